#pragma once
// `Form11`: the wait box after the user restarted an N846 module. It shows progress until the restart parser
// closes it; its only way out, "退出", ends the program.
#include <QDialog>

class Link;
class QLabel;
class QPushButton;
class VbTimer;

class Form11 : public QDialog {
    Q_OBJECT
public:
    Form11(Link& link, QWidget* parent = nullptr);

    // Closes the window (from the parser that read the module's restart report).
    void close_window();

    QLabel* Label1;
    QLabel* Label2;
    QPushButton* Command1;  // below the inner area, out of the mouse's reach
    QPushButton* Command2;
    VbTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;  // no close box: Esc does nothing
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    Link& link_;
    QString progress_text;
};
