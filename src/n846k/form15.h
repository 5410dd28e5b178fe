#pragma once
// Form15, the N846K settings window: identity and target addresses, heartbeat and restart count, working
// mode and data format with the address fields, passive-mode address, power saving, baud rate, module type
// and the mode of the next start, and the panel of values read back from the module.
//
// Opened in one of two modes chosen in the N713 working-mode window (mode_option_3: other parameters,
// else mode_option_1: identity address). Its replies are read by parse_n846k_settings_reply (rx_parser 16).
// What it shares with the N846 settings window is in SettingsWindow.
#include "n846/settings_window.h"

#include <QPointer>

class QRadioButton;

namespace n846k {
struct Reply;
}

class Form15 : public SettingsWindow {
    Q_OBJECT
public:
    explicit Form15(Link& link, QWidget* parent = nullptr);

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
    VbTimer Timer6;

    // --- design procedures ---
    void commanddisable();
    void commandenable();

    // Decodes one reply of the module into the panel (called by the settings parser once the reply's
    // frame has ended).
    void show_reply(const n846k::Reply& reply);

protected:
    QByteArray address_of(const QLineEdit* project, const QLineEdit* station) override;
    void Combo1_Click() override;
    // The buttons, the shared ones and its own.
    void heartbeat_clicked();            // Command1(2)
    void refresh_clicked() override;     // Command1(4)
    bool before_exit() override;         // Command1(5)
    void hold_buttons(bool held) override;
    void passive_clicked() override;     // Command2(0)
    void module_type_clicked();          // Command3
    void power_clicked();                // Command4
    void next_start_clicked();           // Command5

private:
    void build_own_frames();
    void load();
    // Enables or disables a button of the lock; while the buttons are locked the change is kept for the
    // moment they are given back.
    void set_button_enabled(QPushButton* button, bool on);
    std::array<QPushButton*, 11> lock_buttons() const;

    void Timer1_Timer() override;
    void Timer2_Timer() override;
    void Timer4_Timer() override;
    void Timer5_Timer() override;
    void Timer6_Timer();

    void baud_reply(quint8 code);

    std::array<bool, 11> saved_button_enabled{};
    bool locked_ = false;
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
