/*
 * Converts between bytes and the "XX:" hex text of the windows, and applies the typing rules of
 * the hex and digit boxes. Encoding writes two upper-case digits and ":" per byte. Decoding reads
 * characters 3i and 3i+1 and counts a missing character or a non-digit as 0. Every typing function
 * runs each key through filter_hex_key and closes an open pair with ":"; hex_pairs_at_caret does
 * so around a caret and a selection.
 */
#include "shell/link/hex_text.h"

QString hex_byte_text(quint8 byte)
{
    static const char digits[] = "0123456789ABCDEF";
    QString s(2, QChar('0'));
    s[0] = QChar(digits[byte >> 4]);
    s[1] = QChar(digits[byte & 0x0F]);
    return s;
}

QString hex_text(const QByteArray& bytes)
{
    QString s;
    append_hex_text(s, bytes);
    return s;
}

void append_hex_text(QString& text, const QByteArray& bytes)
{
    // Written in place: this runs for every byte of a data stream.
    static const char16_t digits[] = u"0123456789ABCDEF";
    const qsizetype start = text.size();
    // The text grows once by three characters a byte, and the loop then writes through a raw
    // pointer; two bytes after "D7:" give size 9.
    text.resize(start + 3 * bytes.size());
    QChar* out = text.data() + start;
    for (char c : bytes) {
        // char may be signed, so the cast keeps v in 0..255 and both v >> 4 and v & 0x0F index
        // digits within 0..15.
        const auto v = static_cast<quint8>(c);
        *out++ = QChar(digits[v >> 4]);
        *out++ = QChar(digits[v & 0x0F]);
        *out++ = QLatin1Char(':');
    }
}

quint8 hex_digit_value(int code)
{
    if (code >= '0' && code <= '9')
        return static_cast<quint8>(code - '0');
    if (code >= 'A' && code <= 'F')
        return static_cast<quint8>(code - 'A' + 10);
    return 0;
}

quint8 hex_text_byte(const QString& text, int i)
{
    const int p = 3 * i;
    const int hi = p < text.size() ? text.at(p).unicode() : 0;
    const int lo = p + 1 < text.size() ? text.at(p + 1).unicode() : 0;
    // For "D7:" and i = 0, the digits are 'D' (13) and '7' (7), giving 16 * 13 + 7 = 215.
    return static_cast<quint8>(16 * hex_digit_value(hi) + hex_digit_value(lo));
}

QByteArray hex_text_bytes(const QString& text, int count)
{
    QByteArray out;
    if (count <= 0)
        return out;
    out.resize(count);
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<char>(hex_text_byte(text, i));
    return out;
}

int hex_text_whole_bytes(const QString& text)
{
    // A trailing digit or an unclosed pair is not counted: "D7:0" has length 4 and gives 1.
    return static_cast<int>(text.size() / 3);
}

void filter_hex_key(int& k)
{
    // Codes outside 0..126 are returned unchanged, so this filter keeps them.
    if (k < 0 || k > 126)
        return;
    if (k == 8 || (k >= '0' && k <= '9') || (k >= 'A' && k <= 'F'))
        return;
    if (k >= 'a' && k <= 'f') {
        // Lower-case a to f become upper case: 'a' (97) minus 32 is 'A' (65).
        k -= 32;
        return;
    }
    k = 0;
}

void filter_digit_key(int& k)
{
    if (k < 0 || k > 126)
        return;
    if (k == 8 || (k >= '0' && k <= '9'))
        return;
    k = 0;
}

namespace {

void add_typed_key(QString& text, int key)
{
    filter_hex_key(key);
    if (key != 0)
        text += QChar(static_cast<char16_t>(key));
    // A length that leaves 2 on division by 3 means an open pair, and a dropped key still closes
    // it: "D7" plus 'x' becomes "D7:".
    if (text.size() % 3 == 2)
        text += QLatin1Char(':');
}

}  // namespace

QString hex_typing_append(const QString& text, int key)
{
    QString t = text;
    add_typed_key(t, key);
    return t;
}

QString hex_typing_append(const QString& text, const QString& keys)
{
    // One growing copy: a long paste costs its length, not its length times the box's.
    QString t = text;
    // Each key adds at most one character, and a ":" follows every second digit, which gives the
    // size estimate.
    t.reserve(text.size() + keys.size() * 3 / 2 + 1);
    for (QChar c : keys)
        if (c.unicode() != 8)
            add_typed_key(t, c.unicode());
    return t;
}

CaretText hex_pairs_at_caret(const QString& text, int from, int to, const QString& keys, int max_length)
{
    // The caret is clamped to 0..size and the selection end to caret..size, so a reversed or
    // out-of-range [from, to) becomes an empty selection at the caret.
    CaretText r{text, qBound(0, from, static_cast<int>(text.size()))};
    int selection_end = qBound(r.caret, to, static_cast<int>(text.size()));
    // Once a pair is closed the caret is at the end, so a long paste grows one copy at its end.
    r.text.reserve(r.text.size() + keys.size() * 3 / 2 + 1);
    // A max_length of 0 or less means no limit; fits is asked before each insertion and before
    // each ":".
    const auto fits = [&] { return max_length <= 0 || r.text.size() < max_length; };
    for (QChar c : keys) {
        int key = c.unicode();
        if (key == 8)
            continue;
        filter_hex_key(key);
        if (key != 0) {
            // the first kept character replaces the selection; a dropped key leaves it
            r.text.remove(r.caret, selection_end - r.caret);
            selection_end = r.caret;
            if (fits()) {
                r.text.insert(r.caret, QChar(static_cast<char16_t>(key)));
                selection_end = ++r.caret;
            }
        }
        // The ":" always goes at the end, and the caret jumps there: "D7:0" with the caret at 4
        // and key 'C' becomes "D7:0C:" with the caret at 6.
        if (r.text.size() % 3 == 2 && fits()) {
            r.text += QLatin1Char(':');
            selection_end = r.caret = static_cast<int>(r.text.size());
        }
    }
    return r;
}
