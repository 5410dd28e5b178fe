#pragma once
// Form9, the address calculator: for a peer station and the size of its group, the numbers the group's
// modules can use as addresses hidden in their data, in the chosen encoding. It needs no module.
#include <QWidget>

class Link;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace n846 {

class Form9 : public QWidget {
    Q_OBJECT
public:
    explicit Form9(Link& link, QWidget* parent = nullptr);

    QLabel* Label1[4];       // [2] 组内模块数, [3] 编码方式
    QLineEdit* Text1[5];     // [2] group size, [3] encoding, [4] peer station
    QScrollBar* VScroll3;    // group size
    QScrollBar* VScroll4;    // encoding
    QLabel* Label2;
    QLabel* Label3;
    QPlainTextEdit* Text2;   // the list
    QPushButton* Command1[2];  // 转换, 退出

    void convert_clicked();  // Command1(0)
    void exit_clicked();     // Command1(1)

private:
    Link& link_;
};

}  // namespace n846
