#pragma once
// The D7 command frames of the N846 family and the N846 command set: builders, the value encodings the
// settings windows send, the texts the parsers show, the rate codes of the baud command and the module's
// status report. Plain code, no widgets.
//
// A frame is D7, the command byte, the sub-command byte where the command has one, then the parameters;
// its length is fixed by the command: no length field, checksum or end byte. It is written in one write.
// Two-byte numbers go high byte first.
#include <QByteArray>
#include <QString>

namespace n846 {

enum Command : quint8 {
    cmd_lead = 0xD7,
    cmd_identity = 0xF4,
    cmd_target = 0xF3,
    cmd_baud = 0xF2,
    cmd_heartbeat = 0xF6,
    cmd_work_mode = 0xF8,
    cmd_transfer_format = 0xF9,
    cmd_hidden_mode = 0xFB,
    cmd_address_params = 0xE1,
    cmd_passive_address = 0xE2,
    cmd_version = 0xEC,
    cmd_probe = 0xFE,
    cmd_status = 0xFD,
    cmd_f5 = 0xF5,  // read and shown, never asked for
    cmd_f7 = 0xF7,
};

enum SubCommand : quint8 {
    sub_set = 0x01,
    sub_forced = 0x02,          // identity address taken over from another module
    sub_query = 0x03,
    sub_identity_query = 0x04,  // the settings window's identity query
};

// Result bytes of an identity set (the F4 reply's first byte; 03 opens a query answer).
enum IdentityResult : quint8 {
    identity_answer = 0x03,
    identity_set_ok = 0xFA,
    identity_set_failed = 0xFC,
    identity_taken = 0x08,
    identity_not_online = 0x0A,
};

// The first byte of an F4 reply that the settings windows take: 03 or one of the set results.
bool is_identity_first_byte(quint8 value);

// D7, command, then the rest as given (sub-command and parameters).
QByteArray d7_frame(quint8 command, const QByteArray& rest = {});
// D7 command 01 parameters.
QByteArray d7_set_frame(quint8 command, const QByteArray& parameters);
// D7 command sub (03 for the N846 and N847 queries, 02 for the N848's, 04 the settings identity query).
QByteArray d7_query_frame(quint8 command, quint8 sub = sub_query);
// D7 FE: asks the module for its status report.
QByteArray probe_frame();
// D7 EC (two bytes).
QByteArray version_query_frame();
// D7 F2 10 (10 is no rate code).
QByteArray baud_query_frame();
// D7 F2 CC (no sub-command).
QByteArray baud_set_frame(quint8 code);

// --- values from the settings window's boxes ---

// identity_address, N846 packing: one byte from the project box, one from the station box, each from one or
// two hexadecimal digits (one digit d: d; two: 16 x d1 + d2, digits by hex_digit_value). False (nothing to
// send) when either box holds no character or more than two.
bool identity_address(const QString& project, const QString& station, QByteArray& out);
// D7 F4 01|02 PP SS
QByteArray identity_set_frame(const QByteArray& address, bool forced);
// D7 F3 01 PP SS
QByteArray target_set_frame(const QByteArray& address);

// Heartbeat count of 0.4-second units from the seconds at the start of a text: v = 2.5 x s rounded to the
// even whole number on a half. False when the text starts with no digit or v exceeds 65535.
bool heartbeat_units(const QString& seconds_text, quint16& out);
// D7 F6 01 HI LO
QByteArray heartbeat_set_frame(quint16 units);

// D7 F8 01 80 (主动方式) | 00
QByteArray work_mode_set_frame(bool active);
// D7 F9 01 80 (格式传输) | 00
QByteArray transfer_format_set_frame(bool formatted);
// D7 FB 01 80 (方式1) | 00 (方式2)
QByteArray hidden_mode_set_frame(bool mode1);
// Address type: "16进制ASCII" 00, "二进制" 01, any other text 02.
quint8 address_type_code(const QString& type_text);
// D7 E1 01 ST LN MX TY
QByteArray address_params_set_frame(quint8 start, quint8 length, quint8 group_max, quint8 type);

// Passive-mode address as two ASCII characters: one character c gives "0" c, two go as they are; false for
// an empty text, three or more characters, or a character outside ASCII.
bool passive_address_chars(const QString& text, QByteArray& out);
// D7 E2 01 C1 C2
QByteArray passive_address_set_frame(const QByteArray& chars);

// --- baud_code: the rate codes of the baud command ---

// 1200 03, 2400 04, 4800 05, 9600 06, 14400 07, 19200 08, 38400 09, 57600 0A; 00 for any other rate.
quint8 baud_code(int rate);
// baud_code of a rate text "9600bps"; 00 for a text that is no rate.
quint8 baud_code_of_text(const QString& rate_text);
// "9600bps" for 06; empty for a code that is no rate.
QString baud_rate_text(quint8 code);
// The rate of a code, 0 for none.
int baud_rate_of_code(quint8 code);
// The port settings text of a code, "9600,n,8,1"; empty for a code that is no rate.
QString baud_settings_text(quint8 code);

// --- texts of reply values ---

// (hi x 256 + lo) x 0.4 seconds in decimal ("0.4", "4.8", "26214"), then "秒".
QString heartbeat_text(quint8 hi, quint8 lo);
// "Q73模式" for every type from 03 up; "16进制ASCII", "二进制", "BCD码" for 00, 01, 02.
QString address_type_text(quint8 code);

// --- status_report: D7 FD s0 [s1] ---

// s0: 1 ready (initialisation complete), 2 communication fault (maybe not logged in to the network),
// 3 cannot communicate now. Any other value is no status.
bool is_status(quint8 s0);
// s1 of the probe's answer: 00 the module is in its setting mode, any other value communication mode.
inline bool in_setting_mode(quint8 s1) { return s1 == 0x00; }

struct StatusMessage {
    QString text;   // empty for a byte that is no status
    QString title;
};
// The message box the N846, N847 and N848 windows show for a status byte.
StatusMessage status_message(quint8 s0);

}  // namespace n846
