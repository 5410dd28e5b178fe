#pragma once
// `Form10`: the wait box while an identity address is written and the module's answer is awaited. A growing
// line of ">" shows it is alive; after 90 s it reports the time-out once and closes.
#include <QDialog>

class Link;
class QLabel;
class VbTimer;

class Form10 : public QDialog {
    Q_OBJECT
public:
    Form10(Link& link, QWidget* parent = nullptr);

    // Closes the window (from the parser that read the answer, or after the time-out).
    void close_window();

    QLabel* Label1;
    VbTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;  // no close box and no cancel: Esc does nothing
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    Link& link_;
    QString progress_text;
    qint16 tick_count = 0;
};
