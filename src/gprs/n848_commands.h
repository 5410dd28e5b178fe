#pragma once
// The N848's set and query frames and the texts its replies show. Every frame is D7, a command byte, a
// sub-command byte where the command has one (01 set, 02 query), then the parameters, written in one piece;
// no length, checksum or end byte.
#include <QByteArray>
#include <QString>

namespace n848 {

constexpr quint8 cmd_domain = 0xB1;
constexpr quint8 cmd_baud = 0xF2;
constexpr quint8 cmd_port = 0xF3;
constexpr quint8 cmd_protocol = 0xF4;
constexpr quint8 cmd_version = 0xEC;
constexpr quint8 cmd_status = 0xFD;

constexpr int max_domain_length = 64;
constexpr int port_digits = 5;

// Why a set frame was not built.
enum class Refusal { none, empty, too_long, not_single_byte, not_an_item };

// The domain box's character codes, one byte each; a line break goes as CR LF. not_single_byte when a
// character has no single-byte code.
Refusal domain_codes(const QString& box_text, QByteArray& codes);
// D7 B1 01 n c1 .. cn; empty for 0 or more than 64 codes.
QByteArray domain_frame(const QByteArray& codes);
// The baud code of "1200bps" .. "57600bps" (03 .. 0A); 00 for any other text.
quint8 baud_code_of(const QString& rate_text);
// The rate of a code 03 .. 0A; 0 for any other code.
int rate_of_baud_code(quint8 code);
// D7 F2 c (no sub-command byte).
QByteArray baud_frame(quint8 code);
// D7 F4 01 p: "UDP协议" 00, "TCP协议" 80; any other text is refused (not_an_item).
Refusal protocol_frame(const QString& item, QByteArray& frame);
// D7 F3 01 d1 .. d5: the text right-aligned in five characters, padded with "0"; the characters are not
// tested for digits. empty or too_long for 0 or more than five characters.
Refusal port_frame(const QString& text, QByteArray& frame);
// D7 c 02 for the domain, protocol and port queries; D7 EC for the version.
QByteArray query_frame(quint8 command);

// Reply texts. Bytes become characters one for one.
QString byte_text(const QByteArray& bytes);
// The five port digits without up to four leading "0": 02020 -> 2020, 00000 -> 0.
QString port_text(const QByteArray& digits);
// "UDP协议" for 0, "TCP协议" for any other value.
QString protocol_text(quint8 p);

// Status panel 1 for the port and rate in force: "串口：COM3,19200bps".
QString port_panel_text(int port_number, const QString& rate);

// Status reply texts for s = 1, 2, 3 (title and message); false for any other value.
bool status_message(quint8 s, QString& title, QString& text);

}  // namespace n848
