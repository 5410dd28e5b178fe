#pragma once
// Bytes as the windows show and take them: "D7:01:" (two upper-case digits and ":" per byte).
#include <QByteArray>
#include <QString>

QString hex_byte_text(quint8 byte);
QString hex_text(const QByteArray& bytes);
// hex_text(bytes) appended to a text (cheap for long streams).
void append_hex_text(QString& text, const QByteArray& bytes);
// "0"-"9" and "A"-"F" give 0-15; every other code (lower case included) gives 0.
quint8 hex_digit_value(int code);
// Byte i of a hex text: characters 3i and 3i+1 (0-based); a character past the end counts as 0.
quint8 hex_text_byte(const QString& text, int i);
// The first `count` bytes of a hex text (callers check the length first where a short text is an error).
QByteArray hex_text_bytes(const QString& text, int count);
// Number of whole "XX:" groups in a text: its length divided by 3, rounded down.
int hex_text_whole_bytes(const QString& text);

// Key filters: a key code (character code of a key press) changed in place, 0 drops the key.
void filter_hex_key(int& key);
void filter_digit_key(int& key);
// Typing rule of the hexadecimal boxes: the key goes through filter_hex_key and is appended at the end,
// then a pair of digits is closed with ":". Returns the new text (backspace is not handled here).
QString hex_typing_append(const QString& text, int key);
// The typing rule for every character of `keys` in turn (a backspace character is no key of a text and is
// skipped), as a paste or a committed text is typed.
QString hex_typing_append(const QString& text, const QString& keys);

// The caret rule of a box of hex pairs: each key goes through filter_hex_key and a kept character goes in at
// the caret (the first one replaces the selection [from, to)); after every key (backspace characters are
// skipped), a text whose length leaves 2 on division by 3 gets ":" at its end and the caret goes there.
// max_length > 0 bounds the text: what would pass it is dropped. Returns the text and its caret.
struct CaretText {
    QString text;
    int caret = 0;
};
CaretText hex_pairs_at_caret(const QString& text, int from, int to, const QString& keys, int max_length = 0);
