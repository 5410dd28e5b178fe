#pragma once
// Form20, the N935 connection dialog: the port and the mode. In parameter mode it opens the port at
// 57600 baud, asks for the module to be powered up again and has the main window's Timer12 send the wake
// frame until the module answers; in data mode it hands the port to the alarm terminal.
#include <QDialog>

class Link;
class N935Link;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class Form20 : public QDialog {
    Q_OBJECT
public:
    Form20(Link& link, QWidget* owner = nullptr);
    ~Form20() override;

    QFrame* Frame1;
    QLabel* Label1;        // the instruction
    QRadioButton* Option1; // "参数设置"
    QRadioButton* Option2; // "数据通信"
    QLabel* Label2_0;      // "串口号"
    QComboBox* Combo1;     // the port
    QPushButton* Command1; // "连接模块"
    QPushButton* Command2; // "取消"

    bool is_closed() const { return closed_; }
    void connect_clicked();  // Command1
    void cancel_clicked();   // Command2
    // The wake gave up: the dialog is ready for another try.
    void enable_connect_controls();
    // The module answered the wake: the dialog closes.
    void close_connected();

    void reject() override;  // no close box, no Escape: only the dialog's own buttons close it

private:
    void connect_parameter_mode(int port_number);
    void connect_data_mode(int port_number);
    void finish(int result);
    Link& link_;
    N935Link& n935_;
    bool closed_ = false;
};
