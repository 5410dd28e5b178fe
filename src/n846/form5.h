#pragma once
// Form5, the N846 working-mode window: what to do with the module (communication test, identity address,
// other settings), the port and the rate; "确认" opens the port and hands over to the link timers and the
// handshake parsers, "取消" closes the port and the window.
#include <QDialog>

class Link;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace n846 {

class Form5 : public QDialog {
    Q_OBJECT
public:
    Form5(Link& link, QWidget* owner = nullptr);

    QFrame* Frame1;
    QRadioButton* Option1;  // 身份地址设置
    QRadioButton* Option2;  // 模块通信方式
    QRadioButton* Option3;  // 其他参数设置
    QLabel* Label1;         // 波特率
    QLabel* Label2;         // 串口号
    QComboBox* Combo1;      // port
    QComboBox* Combo2;      // rate
    QPushButton* Command1[2];  // 确认, 取消

    bool is_closed() const { return closed_; }
    // The handshake was given up or refused: the choice is the user's again.
    void enable_controls();
    // Closed by a handshake parser that opens the next window.
    void close_window();

    void confirm_clicked();  // Command1(0)
    void cancel_clicked();   // Command1(1)

    void reject() override;  // no control box: Esc does nothing

private:
    Link& link_;
    bool closed_ = false;
};

}  // namespace n846
