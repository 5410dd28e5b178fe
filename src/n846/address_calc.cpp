/*
 * Turns a station number into the address numbers its group of modules can use, and writes each
 * one as hex text in one of three encodings. It also maps each encoding to its display name and
 * back. address_lines counts down from station*group_size and keeps only the numbers that
 * address_line can encode.
 */
#include "n846/address_calc.h"

#include "shell/link/hex_text.h"

#include <QByteArray>

namespace n846 {

QString encoding_text(AddressEncoding encoding)
{
    switch (encoding) {
    case AddressEncoding::ascii:
        return QStringLiteral("ASCII");
    case AddressEncoding::hex:
        return QStringLiteral("十六进制");
    case AddressEncoding::bcd:
        return QStringLiteral("BCD码");
    default:
        return {};
    }
}

AddressEncoding encoding_of_text(const QString& text)
{
    for (auto e : {AddressEncoding::ascii, AddressEncoding::hex, AddressEncoding::bcd})
        if (text == encoding_text(e))
            return e;
    return AddressEncoding::none;
}

int station_number(const QString& address, bool k_variant)
{
    auto digit = [&address](int i) { return i < address.size() ? int(hex_digit_value(address.at(i).unicode())) : 0; };
    // Characters 3 and 4 give the low byte. In the K variant character 1 adds its value times 256,
    // so the result is at most 15*256+255 = 4095.
    const int low = digit(3) * 16 + digit(4);
    return k_variant ? digit(1) * 256 + low : low;
}

QString address_line(int v, AddressEncoding encoding)
{
    if (v < 0)
        return {};
    QByteArray bytes;
    switch (encoding) {
    case AddressEncoding::hex:
        if (v > 0xFFFF)
            return {};
        // The hex encoding writes two bytes, high byte first; for example, 300 gives 01 2C.
        bytes = QByteArray(1, char(v / 256)) + char(v % 256);
        break;
    case AddressEncoding::ascii:
        if (v > 0xFFFF)
            return {};
        // The ASCII encoding writes four uppercase hex characters and turns them into bytes; for
        // example, 300 gives "012C", shown as 30 31 32 43.
        bytes = QString::number(v, 16).toUpper().rightJustified(4, QLatin1Char('0')).toLatin1();
        break;
    case AddressEncoding::bcd: {
        if (v >= 16000)
            return {};
        // For example, 1234 gives 0x12 0x34. Thousands may reach 15 (for v below 16000) and fill
        // the whole high nibble of the first byte.
        const int thousands = v / 1000, hundreds = v / 100 % 10, tens = v / 10 % 10, units = v % 10;
        bytes = QByteArray(1, char(thousands * 16 + hundreds)) + char(tens * 16 + units);
        break;
    }
    default:
        return {};
    }
    return hex_text(bytes);
}

QStringList address_lines(int station, int group_size, AddressEncoding encoding)
{
    QStringList lines;
    // qint64 keeps station*group_size from overflowing. For example, station 3 with group_size 4
    // lists 12, 11, 10, 9; a group_size of 0 or less lists nothing.
    const qint64 top = qint64(station) * group_size;
    for (qint64 v = top; v > top - group_size; --v) {
        // Out of reach of every encoding: nothing to list for this number.
        if (v < 0 || v > 0xFFFF)
            continue;
        const QString line = address_line(int(v), encoding);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

}  // namespace n846
