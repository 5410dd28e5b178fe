/*
 * Builds the N713 settings request frames and decodes their replies into display texts. Set and
 * query frames go through preamble_frame. The data builders turn the settings window's texts and
 * numbers into the BCD, hex and big-endian bytes each command carries. The decoders read the bytes
 * after the command byte through a bounds-checked accessor. A step table and a next-step function
 * drive the parameter read-back. The D4 functions frame phone-table slots with a CRC-16/MODBUS and
 * check it.
 */
#include "n713/n713_settings_commands.h"

#include "n713/preamble_frame.h"
#include "shell/link/hex_text.h"

#include <cmath>

namespace n713 {

namespace {

// Bounds-checked read: indexes outside the array give 0, so a short reply decodes as zeros rather
// than reading past its end.
quint8 at(const QByteArray& bytes, int i)
{
    return i >= 0 && i < bytes.size() ? static_cast<quint8>(bytes[i]) : 0;
}

QString latin1_text(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes);
}

}  // namespace

QByteArray settings_set_frame(quint8 command, const QByteArray& data)
{
    return preamble_frame(command, sub_set, data);
}

QByteArray settings_query_frame(quint8 command)
{
    return preamble_frame(command, command == cmd_restart_time ? 0x02 : sub_query);
}

QByteArray balance_query_frame()
{
    return preamble_frame(cmd_balance_query, 0x02);
}

quint8 hex_pair(const QString& text, int first)
{
    // Indexes past the end count as character code 0. For example, hex_pair("5A:1C:", 3) reads '1'
    // and 'C' and gives 16 + 12 = 28 (0x1C).
    const int hi = first >= 0 && first < text.size() ? text.at(first).unicode() : 0;
    const int lo = first + 1 >= 0 && first + 1 < text.size() ? text.at(first + 1).unicode() : 0;
    return static_cast<quint8>(16 * hex_digit_value(hi) + hex_digit_value(lo));
}

std::optional<QByteArray> sms_password_data(const QString& text)
{
    // Reads pairs at 0, 3, 6 and 9, so 11 characters are enough: the trailing colon and the
    // separators are never checked.
    if (text.size() < 11)
        return std::nullopt;
    QByteArray d;
    for (int p : {0, 3, 6, 9})
        d.append(static_cast<char>(hex_pair(text, p)));
    return d;
}

std::optional<QByteArray> receiver_number_data(const QString& text)
{
    if (text.size() < 11)
        return std::nullopt;
    // The leading 01 stands in for the first digit. "13812345678" gives 01 38 12 34 56 78.
    QByteArray d(1, '\x01');
    for (int p : {1, 3, 5, 7, 9})
        d.append(static_cast<char>(hex_pair(text, p)));
    return d;
}

std::optional<QByteArray> passive_address_data(const QString& text)
{
    // Only the length is checked; the characters at 2 and 5 are not required to be colons.
    if (text.size() != 6)
        return std::nullopt;
    QByteArray d;
    d.append(static_cast<char>(hex_pair(text, 0)));
    d.append(static_cast<char>(hex_pair(text, 3)));
    return d;
}

quint8 baud_code_of(const QString& rate_text)
{
    static const char* const rates[] = {"1200bps",  "2400bps",  "4800bps",  "9600bps",  "14400bps",
                                        "19200bps", "38400bps", "57600bps", "115200bps"};
    for (int i = 0; i < 9; ++i)
        if (rate_text == QLatin1String(rates[i]))
            return static_cast<quint8>(0x03 + i);
    return 0x00;
}

quint32 restart_count(double seconds)
{
    const double count = std::rint(seconds / 0.005);
    // Negative, zero and NaN seconds all give 0, since !(count > 0) is true for NaN. Counts too
    // large for 32 bits clamp to FFFFFFFF. For example, 1.2 s gives 240.
    if (!(count > 0))
        return 0;
    if (count >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<quint32>(count);
}

QByteArray restart_time_data(double seconds)
{
    const quint32 c = restart_count(seconds);
    QByteArray d(4, '\0');
    // Big-endian: 240 is sent as 00 00 00 F0.
    d[0] = static_cast<char>(c >> 24);
    d[1] = static_cast<char>((c >> 16) & 0xFF);
    d[2] = static_cast<char>((c >> 8) & 0xFF);
    d[3] = static_cast<char>(c & 0xFF);
    return d;
}

quint16 delay_units(double ms)
{
    // std::rint rounds a half to the even neighbour in the default rounding mode (1000 / 400 -> 2).
    const double u = std::rint(ms / 400.0);
    // Non-positive and NaN delays give 0; large ones clamp to FFFF.
    if (!(u > 0))
        return 0;
    if (u >= 65535.0)
        return 0xFFFF;
    return static_cast<quint16>(u);
}

QByteArray wake_delay_data(double data_ms, double idle_ms)
{
    const quint16 d = delay_units(data_ms);
    const quint16 i = delay_units(idle_ms);
    QByteArray out(4, '\0');
    // Two big-endian 16-bit counts. For example, a 1200 ms data delay and a 2000 ms idle delay
    // give 00 03 00 05.
    out[0] = static_cast<char>(d >> 8);
    out[1] = static_cast<char>(d & 0xFF);
    out[2] = static_cast<char>(i >> 8);
    out[3] = static_cast<char>(i & 0xFF);
    return out;
}

QByteArray wake_mode_data(bool mode2)
{
    QByteArray d(4, '\0');
    d[0] = mode2 ? '\x01' : '\x00';
    return d;
}

std::optional<QByteArray> balance_number_data(const QString& digits)
{
    // The length byte counts the digits of the text as given, before padding. "13800" becomes
    // "13800F", so 05 13 80 0F.
    if (digits.size() > 255)
        return std::nullopt;
    QString t = digits;
    if (t.size() % 2 == 1)
        t += QLatin1Char('F');
    QByteArray d(1, static_cast<char>(digits.size()));
    for (int p = 0; p + 1 < t.size(); p += 2)
        d.append(static_cast<char>(hex_pair(t, p)));
    return d;
}

std::optional<QByteArray> balance_content_data(const QString& text)
{
    if (text.size() > 255)
        return std::nullopt;
    // Any character above 0xFF is rejected before toLatin1 could turn it into '?'.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return std::nullopt;
    QByteArray d(1, static_cast<char>(text.size()));
    d.append(text.toLatin1());
    return d;
}

double leading_number(const QString& text)
{
    // Stops at the first character that cannot continue the number. " -12.5kg" gives -12.5,
    // "1.2.3" gives 1.2 (a second point ends it), and "." or "abc" give 0. Exponents are not read.
    int i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    QString num;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        num += text.at(i++);
    bool point = false;
    bool digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            num += c;
            digit = true;
        } else if (c == QLatin1Char('.') && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0;
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0;
}

int settings_reply_length(quint8 command)
{
    // Each length counts b0 as well. A work-form reply is b0 plus one value, 2 bytes; a receiver
    // number is b0 plus 6 bytes, 7; a version is b0 plus 11 characters, 12. D4 gives 1, which is
    // just its sub-command byte.
    switch (command) {
    case cmd_status: return 1;
    case cmd_work_form:
    case cmd_transfer_format:
    case cmd_password_flag:
    case cmd_baud_rate:
    case cmd_transparent_by:
    case cmd_power_saving:
    case cmd_wake_mode:
    case cmd_balance_type:
    case cmd_balance_number:
    case cmd_balance_content: return 2;
    case cmd_receiver_number: return 7;
    case cmd_sms_password:
    case cmd_restart_time:
    case cmd_address_fields:
    case cmd_wake_delays: return 5;
    case cmd_version: return 12;
    case cmd_passive_address: return 3;
    case cmd_phone_slot: return 1;
    default: return -1;
    }
}

int balance_tail_length(quint8 digit_count)
{
    // 11 digits need 6 bytes; 0 digits give an empty tail.
    return (digit_count + 1) / 2;
}

QString password_flag_text(quint8 v)
{
    return v ? QStringLiteral("有密码") : QStringLiteral("无密码");
}

QString work_form_text(quint8 v)
{
    return v ? QStringLiteral("主动方式") : QStringLiteral("被动方式");
}

QString transfer_format_text(quint8 v)
{
    return v ? QStringLiteral("格式传输") : QStringLiteral("透明传输");
}

QString power_saving_text(quint8 v)
{
    return v ? QStringLiteral("有省电") : QStringLiteral("无省电");
}

QString wake_mode_text(quint8 v)
{
    return v ? QStringLiteral("模式2") : QStringLiteral("模式1");
}

QString balance_type_text(quint8 v)
{
    return v ? QStringLiteral("8位") : QStringLiteral("7位");
}

QString address_type_text(quint8 v)
{
    switch (v) {
    case 0: return QStringLiteral("ASCII");
    case 1: return QStringLiteral("十六进制");
    case 2: return QStringLiteral("BCD码");
    default: return QStringLiteral("Q73模式");
    }
}

QString sms_password_text(const QByteArray& reply)
{
    QByteArray b;
    for (int i = 1; i <= 4; ++i)
        b.append(static_cast<char>(at(reply, i)));
    return hex_text(b);
}

QString receiver_number_text(const QByteArray& reply)
{
    // The "1" restores the first digit that the A2 write replaces with 01, and byte 1 itself is
    // skipped. Bytes 2 to 6 of 38 12 34 56 78 give "13812345678".
    QString t = QStringLiteral("1");
    for (int i = 2; i <= 6; ++i)
        t += hex_byte_text(at(reply, i));
    return t;
}

QString passive_address_text(const QByteArray& reply)
{
    QByteArray b;
    b.append(static_cast<char>(at(reply, 1)));
    b.append(static_cast<char>(at(reply, 2)));
    return hex_text(b);
}

QPair<QString, QString> restart_time_texts(const QByteArray& reply)
{
    QStringList parts;
    for (int i = 1; i <= 4; ++i)
        parts << hex_byte_text(at(reply, i));
    return {parts.join(QLatin1Char(' ')), QStringLiteral("(") + parts.join(QString()) + QStringLiteral(") * 0.005 s")};
}

QString delay_text(quint16 count)
{
    // 15 significant digits hide the binary error of the multiplication, so 3 units show as "1.2",
    // not "1.2000000000000002". The leading zero of "0.4" is cut to ".4"; a count of 0 stays "0".
    QString t = QString::number(count * 0.4, 'g', 15);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    return t;
}

QString wake_delay_text(const QByteArray& reply)
{
    // Reads back the two big-endian counts that wake_delay_data writes.
    const quint16 d = static_cast<quint16>(at(reply, 1) * 256 + at(reply, 2));
    const quint16 i = static_cast<quint16>(at(reply, 3) * 256 + at(reply, 4));
    return delay_text(d) + QStringLiteral("s   ") + delay_text(i) + QStringLiteral("s");
}

QStringList address_field_texts(const QByteArray& reply)
{
    return {QString::number(at(reply, 1)), QString::number(at(reply, 2)), QString::number(at(reply, 3)),
            address_type_text(at(reply, 4))};
}

QString version_text(const QByteArray& reply)
{
    // A reply shorter than 12 bytes gives fewer characters. Only spaces are trimmed, not other
    // padding.
    QString t = latin1_text(reply.mid(1, 11));
    int a = 0;
    int b = static_cast<int>(t.size());
    while (a < b && t.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && t.at(b - 1) == QLatin1Char(' '))
        --b;
    return t.mid(a, b - a);
}

QString balance_number_text(quint8 digit_count, const QByteArray& tail)
{
    QString t;
    // Two hex digits per byte, then the first n of them: tail 13 80 0F with n = 5 gives "13800",
    // dropping the padding F.
    for (char c : tail)
        t += hex_byte_text(static_cast<quint8>(c));
    return t.left(digit_count);
}

QString balance_content_text(const QByteArray& tail)
{
    return latin1_text(tail);
}

QString masked_password_text()
{
    return QStringLiteral("●●:●●:●●:●●:");
}

std::optional<QByteArray> n713_query_frame(int step)
{
    static const struct {
        int step;
        quint8 command;
    } table[] = {
        {0, cmd_version},         {200, cmd_balance_type},   {201, cmd_balance_number},
        {202, cmd_balance_content}, {1, cmd_restart_time},   {2, cmd_password_flag},
        {3, cmd_sms_password},    {4, cmd_work_form},        {5, cmd_passive_address},
        {6, cmd_transfer_format}, {7, cmd_transparent_by},   {8, cmd_receiver_number},
        {9, cmd_address_fields},  {10, cmd_power_saving},    {11, cmd_wake_delays},
        {12, cmd_wake_mode},
    };
    // A linear search by step, so the order of the table entries does not matter.
    for (const auto& e : table)
        if (e.step == step)
            return settings_query_frame(e.command);
    return std::nullopt;
}

int n713_next_query_step(quint8 command, quint8 value)
{
    // The chain runs version, 200, 201, 202, 1, 2, and then branches on the value. Password flag 0
    // skips F1 and goes to 4. An active work form skips E2 and goes to 6. A formatted transfer
    // jumps to 10. FB picks 8 (receiver number) or 9 (address fields), and both go on to 10. D3
    // with 0 gives 100 and DB gives 13; neither has a query frame, so the read-back ends there.
    switch (command) {
    case cmd_version: return 200;
    case cmd_balance_type: return 201;
    case cmd_balance_number: return 202;
    case cmd_balance_content: return 1;
    case cmd_restart_time: return 2;
    case cmd_password_flag: return value ? 3 : 4;
    case cmd_sms_password: return 4;
    case cmd_work_form: return value ? 6 : 5;
    case cmd_passive_address: return 6;
    case cmd_transfer_format: return value ? 10 : 7;
    case cmd_transparent_by: return value ? 8 : 9;
    case cmd_receiver_number: return 10;
    case cmd_address_fields: return 10;
    case cmd_power_saving: return value ? 11 : 100;
    case cmd_wake_delays: return 12;
    case cmd_wake_mode: return 13;
    default: return -1;
    }
}

QByteArray phone_slot_write_frame(const QString& address, const QString& number)
{
    QByteArray f = preamble_frame(cmd_phone_slot, 0x02);
    const char a1 = static_cast<char>(hex_pair(address, 0));
    const char a2 = static_cast<char>(hex_pair(address, 3));
    // The two address bytes go in twice, as in the read frame.
    f.append(a1).append(a2).append(a1).append(a2);
    // Exactly eleven F's empty the slot: six FF bytes in place of 01 and five BCD pairs.
    if (number == QStringLiteral("FFFFFFFFFFF")) {
        f.append(QByteArray(6, '\xFF'));
    } else {
        f.append('\x01');
        for (int p : {1, 3, 5, 7, 9})
            f.append(static_cast<char>(hex_pair(number, p)));
    }
    const QByteArray crc = crc16_modbus(f, 20);
    // The two CRC bytes are appended in the reverse of the order crc16_modbus returns them.
    f.append(crc[1]).append(crc[0]);
    return f;
}

QByteArray phone_slot_read_frame(quint8 high, quint8 low)
{
    QByteArray d;
    d.append(static_cast<char>(high)).append(static_cast<char>(low));
    d.append(static_cast<char>(high)).append(static_cast<char>(low));
    return preamble_frame(cmd_phone_slot, 0x01, d);
}

bool phone_slot_reply_valid(const QByteArray& frame22)
{
    // Running the CRC over a frame with its matching CRC appended gives zero, so no separate
    // comparison is needed. Any length other than 22 is rejected first.
    return frame22.size() == 22 && crc16_modbus(frame22, 22) == QByteArray(2, '\0');
}

QString phone_slot_number_text(const QByteArray& frame22)
{
    // Byte 14 has no leading zero: 01 gives "1", so a number is 11 characters, while an empty
    // slot's FF gives "FF" and twelve F's in all, matching empty_slot_text.
    QString t = QString::number(at(frame22, 14), 16).toUpper();
    for (int i = 15; i <= 19; ++i)
        t += hex_byte_text(at(frame22, i));
    return t;
}

QString phone_slot_address_text(quint8 high, quint8 low)
{
    return hex_byte_text(high) + QLatin1Char(':') + hex_byte_text(low) + QLatin1Char(':');
}

QString empty_slot_text()
{
    return QStringLiteral("FFFFFFFFFFFF");
}

}  // namespace n713
