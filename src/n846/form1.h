#pragma once
// Form1, the N846 settings window: identity and target addresses, heartbeat, working mode with transfer
// format and the address fields, passive-mode address, baud rate, and the panel of values read back.
//
// Opened by the N846 handshake in one of two modes chosen in its working-mode window (mode_option_3: other
// parameters, tested first; else mode_option_1: identity address). Its replies are read by
// parse_n846_settings_reply (rx_parser 1). What it shares with the N846K settings window is in
// SettingsWindow.
#include "n846/readback_reply.h"
#include "n846/settings_window.h"

#include <QPointer>

namespace n846 {
struct Reply;
}

class Form1 : public SettingsWindow {
    Q_OBJECT
public:
    explicit Form1(Link& link, QWidget* parent = nullptr);

    QLabel* Label2 = nullptr;  // caption of the baud list

    // --- design procedures ---
    void set_heart();

    // Acts on one reply of the module (called by the settings parser once the reply has ended).
    void show_reply(const n846::Reply& reply);

protected:
    QByteArray address_of(const QLineEdit* project, const QLineEdit* station) override;
    void Combo1_Click() override;
    void refresh_clicked() override;  // Command1(4)
    void hold_buttons(bool held) override;  // Command1(10)
    void passive_clicked() override;  // Command2(0)

private:
    void load();

    void Timer1_Timer() override;
    void Timer2_Timer() override;
    void Timer4_Timer() override;
    void Timer5_Timer() override;

    void end_refresh();
    void hidden_mode1_answered();
    void baud_reply(quint8 code);

    // Times a 方式1 answer has sent this read-back back to the target address.
    int target_returns_ = 0;
};

// The receive parser of Form1 (rx_parser 1); drops every byte while no window is open.
void parse_n846_settings_reply(Link& link, const QPointer<Form1>& form);
