#pragma once
// Form4, the N847 mode dialog: server test, client setting or client test, and for the two serial modes
// the port and rate; "确定" opens the port (serial modes) and the test window Form2.
#include <QDialog>

class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class Form4 : public QDialog {
    Q_OBJECT
public:
    explicit Form4(Link& link, QWidget* owner = nullptr);

    QRadioButton* Option1;  // 服务器端测试
    QRadioButton* Option2;  // 客户端设置
    QRadioButton* Option3;  // 客户端测试
    QPushButton* Command1;  // 确定
    QPushButton* Command2;  // 取消
    QGroupBox* Frame1;      // 串口设置
    QLabel* Label1;         // 串口号
    QLabel* Label2;         // 波特率
    QComboBox* Combo1;      // port
    QComboBox* Combo2;      // rate

    void ok_clicked();      // Command1
    void cancel_clicked();  // Command2

    void reject() override;  // no close box, no Escape: only the window's own buttons close it

protected:
    void showEvent(QShowEvent* event) override;

private:
    Link& link_;
};
