#pragma once
// The N713 settings command set: the set and query frames, the data each set frame carries, and the texts
// that the replies turn into. Plain functions, shared by the settings window and the communication window.
//
// Reply decoders take the reply bytes as a parser reads them after the command byte: b0 (a status byte
// nobody looks at) at index 0, the values from index 1 on. A byte missing from a short array counts 0.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace n713 {

// Command bytes.
enum : quint8 {
    cmd_password_flag = 0xA1,    // whether the module asks for the SMS password
    cmd_sms_password = 0xF1,     // four bytes
    cmd_receiver_number = 0xA2,  // bcd_phone_number
    cmd_passive_address = 0xE2,  // two bytes
    cmd_baud_rate = 0xF2,        // baud_code
    cmd_restart_time = 0xA3,     // 32-bit count of 5-ms units
    cmd_work_form = 0xF8,        // active / passive
    cmd_transfer_format = 0xF9,  // formatted / transparent
    cmd_transparent_by = 0xFB,   // receiver number or address fields
    cmd_address_fields = 0xE1,
    cmd_power_saving = 0xD3,
    cmd_wake_mode = 0xDB,
    cmd_wake_delays = 0xD2,
    cmd_balance_type = 0xC5,
    cmd_balance_number = 0xC6,
    cmd_balance_content = 0xC7,
    cmd_balance_query = 0xC8,
    cmd_version = 0xEC,
    cmd_status = 0xFD,
    cmd_module_mode = 0xD1,
    cmd_phone_slot = 0xD4,
};

enum : quint8 { sub_set = 0x01, sub_query = 0x03 };

// ---- requests ----

// frame_preamble, command, 01, data.
QByteArray settings_set_frame(quint8 command, const QByteArray& data);
// The 10-byte query of a command: sub-command 03, except A3, which is asked with 02.
QByteArray settings_query_frame(quint8 command);
// The balance query of the main menu: C8 02.
QByteArray balance_query_frame();

// ---- data of the set frames ----

// Hex pair: hex_digit_value of the first character times 16 plus that of the second; characters past the end
// or other than 0-9, A-F count 0.
quint8 hex_pair(const QString& text, int first);

// F1: the hex pairs at characters 1-2, 4-5, 7-8, 10-11 of "hh:hh:hh:hh:". None when the text is too short
// for the last pair.
std::optional<QByteArray> sms_password_data(const QString& text);
// A2: 01, then the hex pairs at characters 2-3 ... 10-11 (the digits 2 to 11 as BCD). The first digit is
// not read. None when the text has fewer than 11 characters.
std::optional<QByteArray> receiver_number_data(const QString& text);
// E2: the pairs at characters 1-2 and 4-5 of "hh:hh:". None unless the text is exactly 6 characters long.
std::optional<QByteArray> passive_address_data(const QString& text);
// F2: the baud_code of "1200bps" ... "115200bps", 00 for any other text.
quint8 baud_code_of(const QString& rate_text);
// A3: seconds / 0.005 rounded to the nearest whole number (half to even), as an unsigned 32-bit count.
quint32 restart_count(double seconds);
QByteArray restart_time_data(double seconds);
// D2: a delay in ms as units of 400 ms, rounded to the nearest whole number, half to even (1000 ms -> 2).
quint16 delay_units(double ms);
QByteArray wake_delay_data(double data_ms, double idle_ms);
// DB: m 00 00 00 (m 00 for mode 1, 01 for mode 2).
QByteArray wake_mode_data(bool mode2);
// C6: n, then the digits two to a byte (an "F" after an odd last digit). None when n does not fit a byte.
std::optional<QByteArray> balance_number_data(const QString& digits);
// C7: m, then one byte per character (its single-byte code). None when m does not fit a byte or a
// character has no single-byte code.
std::optional<QByteArray> balance_content_data(const QString& text);

// The number at the start of a text, as the windows read their numeric boxes: leading blanks skipped, an
// optional sign, digits and a decimal point; 0 when there is none.
double leading_number(const QString& text);

// ---- replies ----

// Bytes read after the command byte by the settings window's parser, or -1 for a command outside its
// table. C6 and C7 give the length of their head; the tail follows (balance_tail_length).
int settings_reply_length(quint8 command);
// Tail length of a C6 reply with n digits: (n + 1) div 2.
int balance_tail_length(quint8 digit_count);

QString password_flag_text(quint8 v);    // "有密码" / "无密码"
QString work_form_text(quint8 v);        // "主动方式" / "被动方式"
QString transfer_format_text(quint8 v);  // "格式传输" / "透明传输"
QString power_saving_text(quint8 v);     // "无省电" for 0, "有省电" otherwise
QString wake_mode_text(quint8 v);        // "模式2" / "模式1"
QString balance_type_text(quint8 v);     // "7位" for 0, "8位" otherwise
QString address_type_text(quint8 v);     // "ASCII", "十六进制", "BCD码", "Q73模式"

QString sms_password_text(const QByteArray& reply);     // hex_text of b1..b4
QString receiver_number_text(const QByteArray& reply);  // "1" and b2..b6 as two digits each
QString passive_address_text(const QByteArray& reply);  // hex_text of b1, b2
// A3: "00 0A FC 80" and "(000AFC80) * 0.005 s".
QPair<QString, QString> restart_time_texts(const QByteArray& reply);
// A count of 400-ms units as seconds: ".4", "1.2", "10", "0".
QString delay_text(quint16 count);
// D2: data delay, "s", three blanks, idle delay, "s".
QString wake_delay_text(const QByteArray& reply);
// E1: start position, length, greatest number (decimal) and the address type text.
QStringList address_field_texts(const QByteArray& reply);
// EC: b1..b11 as single-byte characters, blanks at both ends removed.
QString version_text(const QByteArray& reply);
// C6 tail: the first n hex digits of the tail bytes.
QString balance_number_text(quint8 digit_count, const QByteArray& tail);
// C7 tail: the bytes as single-byte characters.
QString balance_content_text(const QByteArray& tail);

// The text shown in place of the SMS password until the user asks to see it.
QString masked_password_text();

// ---- parameter read-back ----

// The query that a value of n713_query_step names (0..12, 200..202), or none.
std::optional<QByteArray> n713_query_frame(int step);
// The step a complete reply sets, by the settings window's rules; -1 when the reply leaves it unchanged.
// (The communication window differs after D3: 11 for the value 1, 12 for any other.)
int n713_next_query_step(quint8 command, quint8 value);

// ---- phone-table slots (command D4) ----

// The 22-byte slot write: the address "hh:hh:" twice, the number as bcd_phone_number with 01 as its first
// byte (six FF for "FFFFFFFFFFF", which empties the slot), then CRC-16/MODBUS of the first 20 bytes, low
// byte first. The caller checks the lengths of the texts.
QByteArray phone_slot_write_frame(const QString& address, const QString& number);
// The 14-byte read of one slot: the two address bytes twice.
QByteArray phone_slot_read_frame(quint8 high, quint8 low);
// A slot reply rebuilt whole (22 bytes) is accepted when the CRC over all of it is zero.
bool phone_slot_reply_valid(const QByteArray& frame22);
// "1" and ten digits for a number, "FFFFFFFFFFFF" for an empty slot: byte 14 in hexadecimal without a
// leading zero, then bytes 15 to 19 as two digits each.
QString phone_slot_number_text(const QByteArray& frame22);
// "hh:hh:" of two address bytes.
QString phone_slot_address_text(quint8 high, quint8 low);
// The phone text of an empty slot.
QString empty_slot_text();

}  // namespace n713
