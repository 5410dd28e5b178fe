#pragma once
// Form14, the N713 working-mode window: port, rate, parity and stop bits, "连接" to find the module,
// the working-mode options the handshake offers, and "进入" to the window that fits.
#include <QDialog>

class Link;
class N713Link;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

class Form14 : public QDialog {
    Q_OBJECT
public:
    Form14(Link& link, QWidget* owner = nullptr);
    ~Form14() override;

    QFrame* Frame1;
    QRadioButton* Option[6];  // Option[1]..Option[5]; [0] unused
    QLabel* Label1;           // "波特率"
    QLabel* Label2;           // "串口号"
    QLabel* Label3[2];
    QComboBox* Combo1;        // port
    QComboBox* Combo2;        // rate
    QComboBox* Combo3;        // parity
    QComboBox* Combo4;        // stop bits
    QPushButton* Command1[3]; // 连接, 取消, 进入
    QProgressBar* PBar;

    bool is_closed() const { return closed_; }
    // Value of an option as the module-level flags keep it: -1 selected, 0 not.
    int option_value(int i) const;
    void select_option(int i);
    void clear_options();
    void set_options_enabled(int from, int to, bool on);
    // mode_option_1..5 := the Values of Option1..Option5.
    void record_options();
    // "连接", "取消", the port and rate lists usable again (no answer, search given up).
    void enable_connect_controls();
    // Back at the choice of port and rate: the options and "进入" off, the port and rate usable.
    void back_to_port_choice();
    void set_progress(int value);

    void connect_clicked();   // Command1(0)
    void cancel_clicked();    // Command1(1)
    void enter_clicked();     // Command1(2)
    void option_mouse_up();   // mouse released on Option4 / Option5

    void reject() override;   // no close box, no Escape: only the window's own buttons close it

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish(int result);
    void restore();
    void port_lost();
    Link& link_;
    N713Link& n713_;
    bool closed_ = false;
};

// The link's working-mode window while it is open; null once it is closed or gone.
Form14* live_form14(Link& link);
