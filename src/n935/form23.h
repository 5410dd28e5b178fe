#pragma once
// Form23, the GPS battery-alarm terminal: a plain serial terminal for a module in alarm-data mode. The user
// picks the port's rate, data bits, stop bits and parity, sends hex text once or at an interval, watches what
// the module sends as characters or hex text, and runs a link test that expects its echo frame back.
// Its receive parser is parse_alarm_terminal_input (rx_parser 21).
#include "shell/link/vb_timer.h"

#include <QPointer>
#include <QWidget>

#include <array>

class Link;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ReceiveBox;

class Form23 : public QWidget {
    Q_OBJECT
public:
    explicit Form23(Link& link, QWidget* parent = nullptr);
    ~Form23() override;

    // The open terminal of a link, or null.
    static Form23* current(Link& link);

    // True once the window has run its close handling (it is deleted soon after).
    bool closed() const { return closed_; }
    // Closes the window for a fresh one on the same open port: the port and the panels are left alone.
    void discard();

    // Builds the settings text from the four lists and applies it to the port; nothing until all four
    // lists have a selection.
    void set_baud();

    // Reads and handles every waiting byte (called by the receive parser).
    void receive();

    // What has been received since the window opened or the receive area was last emptied, the newest
    // 1,048,576 characters of it.
    const QString& hex_record() const { return hex_record_; }
    const QString& char_record() const { return char_record_; }

    std::array<QLabel*, 6> Label1{};
    QCheckBox* Check1 = nullptr;  // timed send
    QCheckBox* Check2 = nullptr;  // display mode: unticked characters, ticked hex text
    ReceiveBox* Text1 = nullptr;      // receive area
    QPlainTextEdit* Text2 = nullptr;  // send area
    QLineEdit* Text3 = nullptr;       // send interval, ms
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr;
    VbTimer Timer1;  // timed send
    VbTimer Timer2;  // flush after 200 ms of quiet
    VbTimer Timer3;  // link-test time-out

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void stop_timers();
    void combo_changed();
    void send_area_changed();
    void interval_changed();
    void send_once();
    void timed_send_toggled(bool on);
    void link_test();
    void Timer2_Timer();
    void Timer3_Timer();
    void display_mode_clicked();
    void clear_receive();
    // Advances the link-test matcher by one byte; true when the byte completes the echo.
    bool match_echo(quint8 byte);
    void show_record();
    // Adds text at the end of the receive area, one bounded piece per turn of the event loop.
    void show(const QString& text);
    void show_piece();
    void tell(const QString& text, const QString& title);

    Link& link_;
    QString hex_record_;
    QString char_record_;
    QString to_show_;  // text still to go into the area, from shown_from_ on
    qsizetype shown_from_ = 0;
    bool piece_due_ = false;  // the next piece is queued
    int test_ticks_ = 0;
    bool closed_ = false;
};

// The receive parser of Form23 (rx_parser 21): with no terminal open it reads and drops the bytes.
void parse_alarm_terminal_input(Link& link);

// Registry of the open terminal per link (the parser and the opener find it here).
class Form23Slot : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QPointer<Form23> form;
};
