/*
 * Converts the client-setting texts into N847 parameter bytes and set frames, and decodes the
 * module's replies back into the texts the tab shows. The encoders and decoders are built as
 * pairs. octet_bytes packs "192" as 01 92, and octet_text turns 01 92 back into "192". port_chars
 * pads "80" to "00080", and port_text strips it back to "80". The decoders read through at(), so a
 * reply shorter than its table count decodes its missing bytes as 00 rather than failing.
 */
#include "gprs/n847_commands.h"

#include "n846/d7_commands.h"
#include "shell/link/hex_text.h"

namespace gprs {

namespace {

QByteArray one(quint8 b)
{
    return QByteArray(1, static_cast<char>(b));
}

// An index outside the array yields 0, which is how short reply fields decode as zeros.
quint8 at(const QByteArray& bytes, int i)
{
    return i >= 0 && i < bytes.size() ? static_cast<quint8>(bytes[i]) : 0;
}

// Anything that is not 0-9 yields 0, so "1a2" is encoded as if it were "102".
quint8 digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? static_cast<quint8>(c.unicode() - '0') : 0;
}

}  // namespace

bool password_complete(const QString& text)
{
    return text.size() >= 11;
}

QByteArray password_bytes(const QString& text)
{
    // Pair k starts at character 3k. In "12:34:AB:CD:", k = 2 reads 'A' and 'B' and gives AB. A
    // pair past the end passes character code 0 to hex_digit_value.
    QByteArray out(4, '\0');
    for (int k = 0; k < 4; ++k) {
        const int hi = 3 * k < text.size() ? text.at(3 * k).unicode() : 0;
        const int lo = 3 * k + 1 < text.size() ? text.at(3 * k + 1).unicode() : 0;
        out[k] = static_cast<char>(16 * hex_digit_value(hi) + hex_digit_value(lo));
    }
    return out;
}

bool port_text_ok(const QString& text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QByteArray port_chars(const QString& text)
{
    if (text.isEmpty())
        return QByteArray(5, '\0');
    // Only the last five characters are kept, so "1234567" sends "34567". A shorter text is
    // left-padded with the character '0'.
    QByteArray digits = text.right(5).toLatin1();
    return QByteArray(5 - digits.size(), '0') + digits;
}

quint8 protocol_byte(const QString& text)
{
    return text == QStringLiteral("TCP协议") ? 0x80 : 0x00;
}

QByteArray octet_bytes(const QString& text)
{
    // Only the first three characters count. Their digits are packed as decimal digits in hex
    // nibbles: "255" gives 02 55.
    const QString t = text.left(3);
    QByteArray out(2, '\0');
    if (t.size() == 3) {
        out[0] = static_cast<char>(digit(t[0]));
        out[1] = static_cast<char>(16 * digit(t[1]) + digit(t[2]));
    } else if (t.size() == 2) {
        out[1] = static_cast<char>(16 * digit(t[0]) + digit(t[1]));
    } else if (t.size() == 1) {
        out[1] = static_cast<char>(digit(t[0]));
    }
    return out;
}

QByteArray address_bytes(const QStringList& octets)
{
    QByteArray out;
    // QStringList::value gives an empty string for a missing octet, so a list shorter than four
    // still yields eight bytes, padded with 00 00.
    for (int i = 0; i < 4; ++i)
        out += octet_bytes(octets.value(i));
    return out;
}

QByteArray password_set_frame(const QByteArray& four)
{
    return n846::d7_set_frame(n847_password, four.left(4));
}

QByteArray port_set_frame(const QByteArray& five)
{
    return n846::d7_set_frame(n847_port, five.left(5));
}

QByteArray protocol_set_frame(quint8 protocol)
{
    // the protocol byte and a byte that is always 00
    return n846::d7_set_frame(n847_protocol, one(protocol) + one(0x00));
}

QByteArray address_set_frame(const QByteArray& eight)
{
    return n846::d7_set_frame(n847_address, eight.left(8));
}

QList<n846::ReplyRow> n847_reply_table()
{
    return {{n847_status, 2, 1, true},  {n847_version, 3, 11}, {n847_password, 4, 5}, {n847_port, 5, 6},
            {n847_protocol, 6, 2},      {n847_address, 7, 9},  {n847_baud, 8, 1}};
}

QString password_text(const QByteArray& field)
{
    QByteArray four;
    // Field byte 0 is skipped. Bytes 1..4 are the password, and at() fills any that are missing
    // with 00.
    for (int i = 1; i <= 4; ++i)
        four += one(at(field, i));
    return hex_text(four);
}

QString version_text(const QByteArray& field)
{
    return QString::fromLatin1(field.left(11));
}

QString port_text(const QByteArray& field)
{
    QString s = QString::fromLatin1(field.mid(1, 5));
    int zeros = 0;
    // At most four zeros are removed, so "00000" shows as "0" rather than an empty text.
    while (zeros < 4 && zeros < s.size() && s.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return s.mid(zeros);
}

QString protocol_text(const QByteArray& field)
{
    return at(field, 1) == 0x00 ? QStringLiteral("UDP协议") : QStringLiteral("TCP协议");
}

QString octet_text(quint8 h, quint8 l)
{
    // With no hundreds digit, the low byte printed in hex reads as the decimal value: 00 92 shows
    // "92".
    if (h == 0)
        return QString::number(l, 16).toUpper();
    return QString::number(h, 16).toUpper() + hex_byte_text(l);
}

QString address_text(const QByteArray& field)
{
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets << octet_text(at(field, 1 + 2 * i), at(field, 2 + 2 * i));
    return octets.join(QLatin1Char('.'));
}

QString baud_done_text(quint8 code)
{
    return QStringLiteral("模块波特率  ") + n846::baud_rate_text(code) + QStringLiteral("  设置完成");
}

}  // namespace gprs
