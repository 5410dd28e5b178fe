#pragma once
// Form19, the wait window after an N713 mode switch: closes the port while the module restarts, counts
// 50 s on its bar and then ends (accepted); the working-mode window that opened it goes back to the choice
// of port and rate.
#include <QDialog>

class Link;
class QLabel;
class QProgressBar;
class VbTimer;

class Form19 : public QDialog {
    Q_OBJECT
public:
    Form19(Link& link, QWidget* owner = nullptr);
    ~Form19() override;

    QLabel* Label1;
    QProgressBar* ProgressBar1;
    VbTimer* Timer1;  // 1000 ms: the bar, and the end
    VbTimer* Timer2;  // 200 ms, once: closes the port

    void reject() override;  // no close box: the window ends by itself

private:
    void tick_close_port();
    void tick_progress();
    Link& link_;
    quint8 progress_step_ = 0;
};
