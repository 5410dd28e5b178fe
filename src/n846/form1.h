#pragma once
// Form1, the N846 settings window: identity and target addresses, heartbeat, working mode with transfer
// format and the address fields, passive-mode address, baud rate, and the panel of values read back.
//
// Opened by the N846 handshake in one of two modes chosen in its working-mode window (mode_option_3: other
// parameters, tested first; else mode_option_1: identity address). Its replies are read by
// parse_n846_settings_reply (rx_parser 1).
#include "n846/readback_reply.h"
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
class QScrollBar;

namespace n846 {
struct Reply;
}

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Link& link, QWidget* parent = nullptr);
    ~Form1() override;

    enum class Mode { none, identity, other_parameters };
    Mode mode() const { return mode_; }
    // Closes the window without touching the port or the status panel (a fresh window takes its place on
    // the same open port).
    void discard();

    // --- controls (design names) ---
    QLabel *Label2, *Label3, *Label6;
    std::array<QLabel*, 40> Label1{};     // the Label1 array; unused indices are null
    std::array<QGroupBox*, 8> Frame{};    // Frame1 .. Frame7
    QComboBox *Combo1, *Combo2, *Combo3, *Combo4, *Combo7;
    std::array<QLineEdit*, 10> Text{};    // Text1 .. Text9
    QScrollBar *VScroll3, *VScroll4, *VScroll5, *VScroll8;
    std::array<QPushButton*, 11> Command1{};  // indices 0, 2, 4, 5, 6, 8, 10
    QPushButton* Command2_0;
    VbTimer Timer1, Timer2, Timer3, Timer4, Timer5;

    // --- design procedures ---
    void disable_();
    void set_slave();
    void set_object();
    void set_heart();
    void set_baud();

    // Acts on one reply of the module (called by the settings parser once the reply has ended).
    void show_reply(const n846::Reply& reply);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void build_work_mode_frame();
    void build_value_panel();
    void load();
    void stop_timers();
    void send(const QByteArray& frame);
    void grey_address_group(bool on);

    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void VScroll4_Change();
    void toggle_identity_words();

    void refresh_clicked();  // Command1(4)
    void exit_clicked();     // Command1(5)
    void apply_clicked();    // Command1(10)
    void passive_clicked();  // Command2(0)

    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();

    void end_refresh();
    void end_apply();
    void hidden_mode1_answered();
    void identity_result(quint8 code);
    void baud_reply(quint8 code);

    Link& link_;
    Mode mode_ = Mode::none;
    bool discarded_ = false;
    // The apply steps on a counter of its own: the module's answers move sequence_step (the read-back's).
    int apply_step_ = 0;
    // Times a 方式1 answer has sent this read-back back to the target address.
    int target_returns_ = 0;
};


// The receive parser of Form1 (rx_parser 1); drops every byte while no window is open.
void parse_n846_settings_reply(Link& link, const QPointer<Form1>& form);
