#pragma once
// Form8: the N846 communication window. Sends the user's data in the way the module was found working in
// (passive requests, formatted frames or bare bytes, chosen by rx_parser at load), polls a passive module
// for its stored data or its memory state, logs every frame, and reads the module's parameters back into
// its panel. Its receive side (parsers 4, 5, 6 and the idle flush) is declared below; the read-back ticks
// and parser 12 are in n846_comm_refresh.
#include "n846/comm_window.h"

class Form8 : public CommWindow {
    Q_OBJECT
public:
    explicit Form8(Link& link, QWidget* parent = nullptr);

    // Panel 2: "模块状态：" and the word.
    void set_status(const QString& word);

    // The three senders: each builds its frame from the boxes, writes it, logs it and sets panel 2.
    // False when the write failed (nothing logged then).
    bool send_beidong();
    bool send_geshi();
    bool send_stand_touming();

    // Ends the parameter read-back: the port goes back to the data parser at state 0, count 1.
    void end_refresh();
    // An FB 方式1 answer: the target address is asked next; the second time in one read-back it ends
    // instead, so a module that never answers F3 cannot keep the read-back going.
    void target_address_next();

    VbTimer& Timer1 = flush_timer;  // idle flush of the transparent mode

protected:
    void send_data() override;
    void passive_request(bool memory_check) override;
    void start_refresh() override;
    void leave() override;
    void show_data(bool quiet) override;

private:
    void load();
    bool write_data(const QByteArray& frame);

    int target_returns_ = 0;
};

namespace n846 {
// Prefixes of the log entries.
inline const QString log_sent_command = QStringLiteral("发射命令：  ");
inline const QString log_sent_data = QStringLiteral("发射数据：  ");
inline const QString log_received_command = QStringLiteral("接收命令：  ");
inline const QString log_received_data = QStringLiteral("接收数据：  ");

// The receive side: one parser for each way of sending, chosen by rx_parser, and the showing of what the
// transparent mode collected (Form8::show_data).
//
//   4  parse_n846_passive_input      the module's answers "!", "%", "@", "?" to the passive requests
//   5  parse_n846_formatted_input    formatted data frames D7 01 and the status frames D7 FA / D7 FF
//   6  parse_n846_transparent_input  bare bytes, collected in frame_text until 100 ms of quiet (Timer1);
//                                    a stream without such a pause is shown every 64 KiB while it runs
//
// Length fields are one byte or two (high byte first) by short_length_firmware; a two-byte length is read
// unsigned. With the window gone every parser drops what waits and touches nothing else.
void parse_n846_passive_input(Link& link, Form8* form);
void parse_n846_formatted_input(Link& link, Form8* form);
void parse_n846_transparent_input(Link& link, Form8* form);

}  // namespace n846
