#pragma once
// The N848's set frames and its reply table. The N848 speaks the D7 family (n846's builders, rate codes and
// status messages); its replies carry the same fields as the N847's, shown by the N847's texts
// (n847_commands.h). Where the two differ: queries use the sub-command 02, the protocol frame is four bytes
// (D7 F4 01 p), the port text is sent as it is (no digit test), and the domain name has a counted reply.
#include "gprs/n847_commands.h"
#include "n846/d7_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace n848 {

// The commands are the N847's (gprs::n847_status, n847_version, n847_port, n847_protocol, n847_baud) and one
// of the N848's own:
constexpr quint8 cmd_domain = 0xB1;
constexpr quint8 sub_query = 0x02;
constexpr int max_domain_length = 64;
constexpr int port_digits = 5;

// Why a set frame was not built.
enum class Refusal { none, empty, too_long, not_single_byte, not_an_item };

// The domain box's character codes, one byte each; a line break goes as CR LF. not_single_byte when a
// character has no single-byte code.
Refusal domain_codes(const QString& box_text, QByteArray& codes);
// D7 B1 01 n c1 .. cn; empty for 0 or more than 64 codes.
QByteArray domain_frame(const QByteArray& codes);
// D7 F4 01 p: "UDP协议" 00, "TCP协议" 80; any other text is refused (not_an_item).
Refusal protocol_frame(const QString& item, QByteArray& frame);
// D7 F3 01 d1 .. d5: the text right-aligned in five characters, padded with "0"; the characters are not
// tested for digits. empty or too_long for 0 or more than five characters.
Refusal port_frame(const QString& text, QByteArray& frame);
// The read-back's queries: D7 c 02, and D7 EC for the version.
QByteArray query_frame(quint8 command);

// The reply table: FD 1 (checked), EC 11, F3 6, F4 2, B1 2 then the n bytes its second byte counts, F2 1,
// read in rx_state 2, 3, 5, 6, 7 (9 for the name), 8.
QList<n846::ReplyRow> reply_table();

// Status panel 1 for the port and rate in force: "串口：COM3,19200bps".
QString port_panel_text(int port_number, const QString& rate);

}  // namespace n848
