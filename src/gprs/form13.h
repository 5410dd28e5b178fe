#pragma once
// Form13, the N848 port dialog: port and rate, "确定" opens the port with DTR on and the test window,
// "取消" closes the port and the dialog.
#include <QDialog>

#include <functional>

class Link;
class QComboBox;
class QPushButton;

class Form13 : public QDialog {
    Q_OBJECT
public:
    Form13(Link& link, QWidget* owner = nullptr);
    ~Form13() override;

    // Opens the test window once the port is open (set by whoever shows the dialog).
    std::function<void()> open_test_window;

    void reject() override;  // no close box, no Escape: only the two buttons close it

private:
    void confirm();  // Command1
    void cancel();   // Command2
    Link& link_;
    QComboBox* combo1_;
    QComboBox* combo2_;
};
