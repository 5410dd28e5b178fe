#pragma once
// Form15, the N846K settings window: identity and target addresses, heartbeat and restart count, working
// mode and data format with the address fields, passive-mode address, power saving, baud rate, module type
// and the mode of the next start, and the panel of values read back from the module.
//
// Opened in one of two modes chosen in the N713 working-mode window (mode_option_3: other parameters,
// else mode_option_1: identity address). Its replies are read by parse_n846k_settings_reply (rx_parser 16).
#include "shell/link/vb_timer.h"

#include <QPointer>
#include <QWidget>

#include <array>

class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace n846k {
struct Reply;
}

class Form15 : public QWidget {
    Q_OBJECT
public:
    explicit Form15(Link& link, QWidget* parent = nullptr);
    ~Form15() override;

    // The open settings window of a link, or null.
    static Form15* current(Link& link);

    enum class Mode { none, identity, other_parameters };
    Mode mode() const { return mode_; }
    // Closed (or closing): no longer the settings window of the link.
    bool closed() const { return closed_; }
    // Closes the window without touching the port or the status panel (a fresh window takes its place
    // on the same open port).
    void discard();

    // --- controls (design names) ---
    QLabel* Label3;                      // title
    QLabel* Label4;                      // hidden note of the baud frame
    QLabel* Label5;                      // restart count
    QLabel* Label6;                      // passive-address note
    QLabel* Label7;                      // power saving
    QLabel* Label8;                      // wake times
    QLabel* Label10;                     // wake mode
    std::array<QLabel*, 45> Label1{};    // the Label1 array; unused indices are null
    std::array<QGroupBox*, 11> Frame{};  // Frame1 .. Frame10
    QComboBox *Combo1, *Combo2, *Combo3, *Combo4, *Combo7;
    std::array<QLineEdit*, 13> Text{};   // Text1 .. Text12
    QScrollBar *VScroll3, *VScroll4, *VScroll5, *VScroll8;
    std::array<QPushButton*, 11> Command1{};  // indices 0, 2, 4, 5, 6, 8, 10
    QPushButton *Command2_0, *Command3, *Command4, *Command5;
    std::array<QRadioButton*, 9> Option{};    // Option1 .. Option8
    QWidget *Picture1, *Picture2;
    VbTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6;

    // --- design procedures ---
    void disable_();
    void commanddisable();
    void commandenable();
    void set_slave();
    void set_object();
    void set_baud();

    // Decodes one reply of the module into the panel (called by the settings parser once the reply's
    // frame has ended).
    void show_reply(const n846k::Reply& reply);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void send(const QByteArray& frame);
    void tell(const QString& text, const QString& title);
    void refuse_incomplete();
    bool address_ok(const QString& project, const QString& station);
    // Enables or disables a button of the lock; while the buttons are locked the change is kept for the
    // moment they are given back.
    void set_button_enabled(QPushButton* button, bool on);
    std::array<QPushButton*, 11> lock_buttons() const;

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void VScroll4_Change();
    void toggle_identity_words();

    void heartbeat_clicked();   // Command1(2)
    void refresh_clicked();     // Command1(4)
    void exit_clicked();        // Command1(5)
    void apply_clicked();       // Command1(10)
    void passive_clicked();     // Command2(0)
    void module_type_clicked(); // Command3
    void power_clicked();       // Command4
    void next_start_clicked();  // Command5

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

    void end_write_sequence(VbTimer& timer);
    void baud_reply(quint8 code);

    Link& link_;
    Mode mode_ = Mode::none;
    std::array<bool, 11> saved_button_enabled{};
    bool locked_ = false;
    bool closed_ = false;
    // The heartbeat, apply and power-saving sequences step on their own counter: replies of the module
    // move sequence_step (the read-back's) and must not move these.
    int write_step_ = 0;
    int replace_answer_ = 0;
};

// The receive parser of Form15 (rx_parser 16).
void parse_n846k_settings_reply(Link& link);

// Registry of the open window per link (the parser and the opening hook find it here).
class Form15Slot : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QPointer<Form15> form;
};
