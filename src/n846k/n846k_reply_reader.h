#pragma once
// How the N846K receive parsers cut the module's replies out of the byte stream, and the value texts and
// read-back moves that both N846K parsers share.
//
// A reply is frame_preamble (1F 2F 3F 4F 5F 6F 7F 8F), a command byte and a field whose length the command
// alone fixes (no length, checksum or end byte). The reader keeps its state in st.rx_state and sets the
// port's receive threshold and read length together to the count its state needs, so the next receive
// event comes when that many bytes wait:
//
//   state 0    waits for 1F (any other byte is dropped)
//   state 100  waits for the other seven preamble bytes; a mismatch drops all seven
//   state 1    waits for the command byte; a command the parser does not read is dropped, and the next
//              byte is taken as the command byte
//   2 .. 19    the field of one command (reply_field_state); 15 is the four bytes after the F4 result 03
//
// FD (status) and F4 (identity result) have a one-byte field that the parser may refuse value by value
// (ReplyRules::accept_result): a refused byte is dropped and the next byte is read as the same field.
// The F4 result 03 (the answer to an identity query) goes on to four more bytes; the Reply then holds
// 03 I1 I2 X1 X2.
//
// Use in a parser:
//     n846k::Reply r;
//     while (n846k::next_reply(link, rules, r))
//         decode(r);            // state is back at 0 with threshold 1: message boxes are safe here
// or, in a parser with another role sharing rx_state, one pass at a time with read_step().
#include "n846/d7_reader.h"

#include <QByteArray>
#include <QString>

#include <functional>

class Link;

namespace n846k {

enum ReplyState : int {
    reply_start = 0,
    reply_command = 1,
    reply_identity_words = 15,  // the four bytes after the F4 result 03
    reply_marker = 100,
};

// The reply commands with their field lengths (bytes after the command byte; the F4 result byte alone).
// 0 for a command that has no reply layout.
int reply_field_length(quint8 command);
// The reader's field state of a command (2..19), 0 for a command that has no reply layout.
int reply_field_state(quint8 command);

struct Reply {
    quint8 command = 0;
    QByteArray field;  // p0, p1, ... as received
    // Byte i of the field, 0 past its end.
    quint8 p(int i) const { return i >= 0 && i < field.size() ? static_cast<quint8>(field[i]) : 0; }
};

struct ReplyRules {
    // The command bytes this parser reads (each must have a reply layout).
    QByteArray commands;
    // Called with every byte read as the one-byte result of FD or F4, before anything else is done with
    // it; false drops the byte and keeps the state. Unset: every value is taken.
    std::function<bool(quint8 command, quint8 value)> accept_result;
};

// Every reply command: FD EC E2 F3 F4 F5 F6 F7 F8 F9 FB E1 F2 E4 D3 D2 DB (the settings window's parser).
QByteArray all_reply_commands();

// need_more, consumed, reply: as the D7 reader's steps.
using ReadStep = n846::ReadStep;

// One pass from st.rx_state: reads the one piece that the state needs, when that many bytes wait.
// A state the reader does not know (left by another parser) starts over at state 0.
ReadStep read_step(Link& link, const ReplyRules& rules, Reply& out);
// Passes until a reply (true) or until more bytes are needed (false).
bool next_reply(Link& link, const ReplyRules& rules, Reply& out);
// State 0 with threshold and read length 1.
void reset_reader(Link& link);

// --- shared decoding ---

// The read-back's next step after a reply: F4 (result 03) 1, EC 2, F6 3, E4 4, D3 5 (power saving on) or
// 6, D2 12, DB 6, F8 8 (active) or 7, E2 8, F9 100 (formatted) or 9, F3 10, FB 100 (方式1) or 11 (方式2,
// PPI), E1 100; every other reply (and FB with another value) leaves `step` as it is.
int step_after(const Reply& reply, int step);

// h(p1) ":" h(p2) ":" (target, passive and F5 identity address, the first word of an F4 identity answer).
QString address_text(const Reply& reply);
// h(p3) ":" h(p4) ":" (the second word of an F4 identity answer).
QString second_word_text(const Reply& reply);
// p1 x 256 + p2 in decimal, then "秒".
QString heartbeat_text(const Reply& reply);
// p1 .. p11, one character per byte.
QString version_text(const Reply& reply);
// (hi x 256 + lo) x 0.4 seconds: at most 15 significant digits, no trailing zeros, no point for whole
// numbers and no 0 before the point below 1 (1 -> ".4", 3 -> "1.2", 25 -> "10").
QString wake_time_text(quint8 hi, quint8 lo);
// t(p1, p2) "s" "   " t(p3, p4) "s".
QString wake_times_text(const Reply& reply);
// "主动方式" / "被动方式"
QString work_mode_text(const Reply& reply);
// "格式传输" / "透明传输"
QString transfer_format_text(const Reply& reply);
// "方式1", "方式2", "PPI"; empty for any other value.
QString hidden_mode_text(const Reply& reply);
// "有省电" / "无省电"
QString power_saving_text(const Reply& reply);
// "模式2" / "模式1"
QString wake_mode_text(const Reply& reply);

}  // namespace n846k
