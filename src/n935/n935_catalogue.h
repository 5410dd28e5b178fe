#pragma once
// The N935's tagged parameters: for every tag its caption, value encoding and list items, and the
// conversions between the windows' texts and the item values. No widgets here; both parameter windows
// build their rows on this table.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace n935 {

enum class Encoding {
    byte_number,      // 1 byte, decimal text
    word_number,      // 2 bytes high first, decimal text
    ipv4_bytes,       // 4 bytes from four decimal boxes
    ansi_text,        // one byte per character (single-byte codes only)
    hex_byte,         // 1 byte from the first two hex digits; shown "0D:"
    hex_bytes,        // n bytes from whole "XX:" groups; shown "0D 0A "
    serial_settings,  // 8 bytes: rate (32-bit high first), data bits, stop bits, parity, 00
    choice_code,      // 1 byte, the code of a list item
    signal_pair,      // 2 bytes, shown "25 1F"; reply only
};

struct Choice {
    QString text;
    quint8 code;
};

struct TagInfo {
    quint8 tag;
    QString caption;  // the tick caption, empty for items without a tick of their own
    Encoding encoding;
    QList<Choice> choices;       // list items in list order (choice_code tags)
    std::optional<quint8> other;  // what a list text that names no item is written as; none: nothing
    // Reading back: any value other than 0 shows the second item (two-way lists); otherwise a value shows the
    // item of its code, and a value without an item shows nothing.
    bool nonzero_is_second = false;
};

// The tag's entry, or null for a tag the system does not use.
const TagInfo* tag_info(quint8 tag);
// Tags 01 to 50 that a 7D reply may carry (the reader stops at any other tag that carries a value).
bool is_reply_tag(quint8 tag);

// The item texts of a list tag, in list order.
QStringList choice_texts(quint8 tag);
// The code a list text is written as (exact match, else the tag's `other`); none: nothing is written.
std::optional<quint8> choice_code_of_text(quint8 tag, const QString& text);
// The code of a list position (-1 or past the end: none).
std::optional<quint8> choice_code_of_position(quint8 tag, int position);
// The list position a received value shows, -1 for none.
int choice_position(quint8 tag, quint8 value);

// The rate, data-bit, stop-bit and parity lists of tag 0B.
QStringList rate_texts();
QStringList data_bit_texts();
QStringList stop_bit_texts();
QStringList parity_texts();

// Writers. Each returns the value bytes, or nothing when the text has no value of the encoding (a number out
// of range, more than 253 characters or bytes, a character without a single-byte code).
std::optional<QByteArray> byte_number(const QString& text);
std::optional<QByteArray> word_number(const QString& text);
std::optional<QByteArray> ipv4_bytes(const QStringList& texts);
std::optional<QByteArray> ansi_text(const QString& text);
std::optional<QByteArray> hex_byte(const QString& text);
// From a text already cut to whole groups (see cut_hex_text); the third character of a group is not read.
std::optional<QByteArray> hex_bytes(const QString& text);
// A hex text cut back to whole three-character groups: "01:02:0" -> "01:02:".
QString cut_hex_text(const QString& text);
// Never fails: a list text that names no item gives 0 in its place.
QByteArray serial_settings(const QString& rate, const QString& data_bits, const QString& stop_bits,
                           const QString& parity);

// Readers: value bytes (missing bytes count as 0) to the text a window shows.
QString number_text(const QByteArray& value, Encoding encoding);  // byte_number or word_number
QString hex_byte_shown(const QByteArray& value);                   // "0D:"
QString hex_bytes_shown(const QByteArray& value);                  // "0D 0A "
QString ansi_shown(const QByteArray& value);                       // one character per byte
QString signal_pair_shown(const QByteArray& value);                // "25 1F"
QString rate_shown(const QByteArray& value);                       // decimal 32-bit rate of a 0B value
// Positions in the data-bit, stop-bit and parity lists of bytes 4 to 6 of a 0B value, -1 for none.
int data_bit_position(quint8 code);
int stop_bit_position(quint8 code);
int parity_position(quint8 code);

}  // namespace n935
