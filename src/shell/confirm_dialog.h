#pragma once
// `Dialog`: the confirm box of the N846 handshake. It shows st.confirm_text and waits for "确定" or "取消"
// (both set confirm_ok_1 and confirm_ok_2); 45 s without an answer ends the program.
#include <QDialog>

class Link;
class QLabel;
class QPushButton;
class VbTimer;

class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(Link& link, QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    VbTimer* Timer1;

public slots:
    void reject() override;  // Esc answers "取消"

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    void answer(int flag);
    Link& link_;
    qint16 seconds_left = 45;
    bool answered_ = false;
};
