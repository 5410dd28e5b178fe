#pragma once
// Form15, the N846K settings window: identity and target addresses, heartbeat and restart count, working
// mode and data format with the address fields, passive-mode address, power saving, baud rate, module type
// and the mode of the next start, and the panel of values read back from the module.
//
// Opened in one of two modes chosen in the N713 working-mode window (mode_option_3: other parameters,
// else mode_option_1: identity address). Its replies are read by parse_n846k_settings_reply (rx_parser 16).
// What it shares with the N846 settings window is in SettingsWindow.
#include "n846/settings_window.h"
#include "shell/link/vb_timer.h"

#include <QPointer>

class QRadioButton;

namespace n846k {
struct Reply;
}

class Form15 : public SettingsWindow {
    Q_OBJECT
public:
    explicit Form15(Link& link, QWidget* parent = nullptr);
    ~Form15() override;

    // The open settings window of a link, or null.
    static Form15* current(Link& link);

    // --- controls of its own (design names) ---
    QLabel* Label4 = nullptr;   // hidden note of the baud frame
    QLabel* Label5 = nullptr;   // restart count
    QLabel* Label7 = nullptr;   // power saving
    QLabel* Label8 = nullptr;   // wake times
    QLabel* Label10 = nullptr;  // wake mode
    QPushButton *Command3 = nullptr, *Command4 = nullptr, *Command5 = nullptr;
    std::array<QRadioButton*, 9> Option{};  // Option1 .. Option8
    QWidget *Picture1 = nullptr, *Picture2 = nullptr;
    VbTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6;

    // --- design procedures ---
    void commanddisable();
    void commandenable();
    void set_slave() override;
    void set_object() override;
    void set_baud() override;

    // Decodes one reply of the module into the panel (called by the settings parser once the reply's
    // frame has ended).
    void show_reply(const n846k::Reply& reply);

protected:
    void Combo1_Click() override;
    // The buttons, the shared ones and its own.
    void heartbeat_clicked();            // Command1(2)
    void refresh_clicked() override;     // Command1(4)
    void exit_clicked() override;        // Command1(5)
    void apply_clicked() override;       // Command1(10)
    void passive_clicked() override;     // Command2(0)
    void module_type_clicked();          // Command3
    void power_clicked();                // Command4
    void next_start_clicked();           // Command5

private:
    void build_own_frames();
    void load();
    bool address_ok(const QString& project, const QString& station);
    // Enables or disables a button of the lock; while the buttons are locked the change is kept for the
    // moment they are given back.
    void set_button_enabled(QPushButton* button, bool on);
    std::array<QPushButton*, 11> lock_buttons() const;

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();
    void Timer6_Timer();

    void end_write_sequence(VbTimer& timer);
    void baud_reply(quint8 code);

    std::array<bool, 11> saved_button_enabled{};
    bool locked_ = false;
    // The heartbeat, apply and power-saving sequences step on their own counter: replies of the module
    // move sequence_step (the read-back's) and must not move these.
    int write_step_ = 0;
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
