#pragma once
// The N847 command set: the five set commands and five queries written to the module, the encodings of their
// parameters from the client-setting tab's texts, the reply counts, and the texts that show decoded replies.
// Plain code, no widgets.
//
// Every command is D7, a command byte, a sub-command byte (01 set, 03 query; the baud command F2 and the
// version query EC have none), then the parameters; one write, no length, checksum or end byte.
#include "n846/d7_reader.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace gprs {

enum N847Command : quint8 {
    n847_status = 0xFD,
    n847_version = 0xEC,
    n847_password = 0xF1,
    n847_baud = 0xF2,
    n847_port = 0xF3,
    n847_protocol = 0xF4,
    n847_address = 0xF5,
};

// --- parameters from the tab's texts ---

// The password box must hold four pairs: at least 11 characters (the last colon may be missing).
bool password_complete(const QString& text);
// Four bytes from "12:34:AB:CD:": byte k is 16 x digit(3k-2) + digit(3k-1) (characters from 1); the colons
// are not read, and every character that is not 0-9 or A-F counts 0 (asterisks, lower case).
QByteArray password_bytes(const QString& text);
// The rate code of the baud command is n846::baud_code_of_text: "1200bps" .. "57600bps" give 03 .. 0A,
// any other text (115200bps included) 00, which is still sent.
// A port text is sent only when it holds nothing but the digits 0-9 (an empty text included).
bool port_text_ok(const QString& text);
// Five port characters: the text's digits as single-byte codes, right-aligned and padded with "0";
// an empty text gives five 00.
QByteArray port_chars(const QString& text);
// "TCP协议" 80; every other text 00 ("UDP协议" included).
quint8 protocol_byte(const QString& text);
// Two bytes of an octet text of up to three digits: "abc" gives a, 16b + c; "bc" gives 00, 16b + c;
// "c" gives 00, c; empty gives 00 00. A character other than 0-9 counts 0.
QByteArray octet_bytes(const QString& text);
// Eight bytes from four octet texts, the first octet first.
QByteArray address_bytes(const QStringList& octets);

// --- the frames (the D7 builders of n846; the baud command and version query are n846's own) ---

QByteArray password_set_frame(const QByteArray& four);  // D7 F1 01 p1 p2 p3 p4
QByteArray port_set_frame(const QByteArray& five);      // D7 F3 01 d1 .. d5
QByteArray protocol_set_frame(quint8 protocol);         // D7 F4 01 r 00
QByteArray address_set_frame(const QByteArray& eight);  // D7 F5 01 h1 l1 .. h4 l4

// --- replies ---

// The reply table of the settings parser: the bytes after each command byte, FD 1 (checked: only the
// statuses 1-3 are taken), EC 11, F1 5, F3 6, F4 2, F5 9, F2 1, read in rx_state 2, 3, 4, 5, 6, 7, 8.
QList<n846::ReplyRow> n847_reply_table();

// The texts the tab shows. Each takes the reply's bytes after the command byte.
QString password_text(const QByteArray& field);   // the four bytes after the first, as hex text "12:34:AB:CD:"
QString version_text(const QByteArray& field);    // 11 single-byte characters
QString port_text(const QByteArray& field);       // five characters after the first, up to four leading "0" gone
QString protocol_text(const QByteArray& field);   // the second byte: 00 "UDP协议", else "TCP协议"
// One octet of the address encoding: h = 00 shows l in hexadecimal without leading zero, else h in
// hexadecimal then l as two digits (01 92 shows 192).
QString octet_text(quint8 h, quint8 l);
QString address_text(const QByteArray& field);    // four octets after the first byte, joined by "."
// "模块波特率  " rate text "  设置完成" (the rate text empty for a code outside 03 .. 0A).
QString baud_done_text(quint8 code);

}  // namespace gprs
