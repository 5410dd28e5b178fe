#pragma once
// The continuous-send dialog of the N847 data tabs (Form6 of the client test, Form7 of the server test):
// a count, an interval box, "开始" and "停止". "开始" starts Timer1 at 100 ms and zeroes send_count; each
// tick reads the interval box as the next interval (a text that is no whole number 0-65535 counts 0: no
// more ticks, the dialog stays), then runs the owner's send action; a send that reports true is counted
// and shown. "停止" closes the dialog. It has no close box: Escape and the window manager do not close it.
#include "shell/link/vb_timer.h"

#include <QDialog>
#include <QSize>

#include <array>
#include <functional>

class Link;
class QLabel;
class QLineEdit;
class QPushButton;

struct ContinuousSendSetup {
    QString form_name;             // "Form6"
    QString caption;               // "客户端--连续发送数据"
    QSize size_twips;              // the dialog's size in twips
    std::function<bool()> send;    // one send; true counts it
};

class ContinuousSendDialog : public QDialog {
    Q_OBJECT
public:
    ContinuousSendDialog(Link& link, ContinuousSendSetup setup, QWidget* owner);
    ~ContinuousSendDialog() override;

    QLabel* Label1;                          // "发送数据次数："
    QLabel* Label2;                          // the count
    QLabel* Label3;                          // "发送数据间隔"
    QLineEdit* Text1;                        // the interval in ms
    std::array<QPushButton*, 2> Command1{};  // "开始", "停止"
    VbTimer Timer1;

    void Command1_Click(int index);
    void Timer1_Timer();

public slots:
    void reject() override;  // no close box: only "停止" closes

private:
    Link& link_;
    std::function<bool()> send_;
};

// An interval text: a whole number 0-65535 gives itself, any other text 0.
int continuous_send_interval(const QString& text);

// Shows a fresh dialog modally, centred on its owner, until "停止" (or the owner goes away).
void run_continuous_send(Link& link, ContinuousSendSetup setup, QWidget* owner);
