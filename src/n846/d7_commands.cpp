/*
 * Builds the D7 command frames and converts between the settings boxes' texts, the parameter bytes
 * and the texts shown for reply values. Every frame comes from d7_frame: the lead byte, the
 * command byte, then an optional sub-command and parameters joined by byte_of. The set builders
 * add sub_set in front of their parameters through d7_set_frame. A single rate table serves the
 * baud conversions in both directions.
 */
#include "n846/d7_commands.h"

#include "shell/link/hex_text.h"

namespace n846 {

namespace {

// Only the low eight bits of v survive the char cast, so callers pass values that already fit one
// byte.
QByteArray byte_of(int v)
{
    return QByteArray(1, static_cast<char>(v));
}

// Searched linearly by baud_code, baud_code_of_text and baud_rate_of_code, and the first match
// wins. No entry has code 0, so 0 can stand for "no rate" in every direction.
constexpr struct {
    int rate;
    quint8 code;
} rates[] = {{1200, 0x03},  {2400, 0x04},  {4800, 0x05},  {9600, 0x06},
             {14400, 0x07}, {19200, 0x08}, {38400, 0x09}, {57600, 0x0A}};

// One box of an address: one or two hexadecimal digits.
bool address_byte(const QString& box, quint8& out)
{
    // Two digits d1 d2 give 16 x d1 + d2, one digit gives its own value, and the result is cut to
    // a byte by the cast.
    if (box.isEmpty() || box.size() > 2)
        return false;
    int v = 0;
    for (QChar c : box)
        v = v * 16 + hex_digit_value(c.unicode());
    out = static_cast<quint8>(v);
    return true;
}

}  // namespace

bool is_identity_first_byte(quint8 v)
{
    return v == identity_answer || v == identity_set_ok || v == identity_set_failed || v == identity_taken ||
           v == identity_not_online;
}

QByteArray d7_frame(quint8 command, const QByteArray& rest)
{
    return byte_of(cmd_lead) + byte_of(command) + rest;
}

QByteArray d7_set_frame(quint8 command, const QByteArray& parameters)
{
    return d7_frame(command, byte_of(sub_set) + parameters);
}

QByteArray d7_query_frame(quint8 command, quint8 sub)
{
    return d7_frame(command, byte_of(sub));
}

QByteArray probe_frame()
{
    return d7_frame(cmd_probe);
}

QByteArray version_query_frame()
{
    return d7_frame(cmd_version);
}

QByteArray baud_query_frame()
{
    return d7_frame(cmd_baud, byte_of(0x10));
}

QByteArray baud_set_frame(quint8 code)
{
    return d7_frame(cmd_baud, byte_of(code));
}

bool identity_address(const QString& project, const QString& station, QByteArray& out)
{
    quint8 pp = 0, ss = 0;
    if (!address_byte(project, pp) || !address_byte(station, ss))
        return false;
    out = byte_of(pp) + byte_of(ss);
    return true;
}

QByteArray identity_set_frame(const QByteArray& address, bool forced)
{
    // Only the first two address bytes go into the frame, so a longer address is cut and a shorter
    // one gives a shorter frame.
    return d7_frame(cmd_identity, byte_of(forced ? sub_forced : sub_set) + address.left(2));
}

QByteArray target_set_frame(const QByteArray& address)
{
    return d7_set_frame(cmd_target, address.left(2));
}

bool heartbeat_units(const QString& seconds_text, quint16& out)
{
    qint64 s = 0;
    int digits = 0;
    // Reading stops at the first non-digit, so "12秒" gives s = 12.
    for (QChar c : seconds_text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // The clamp keeps s * 10 from overflowing on a long run of digits. A clamped s gives v =
        // 2500000, which fails the 0xFFFF check below.
        s = qMin<qint64>(s * 10 + (c.unicode() - '0'), 1000000);
        ++digits;
    }
    if (digits == 0)
        return false;
    // 2.5 x s, a half (odd s) going to the even neighbour.
    qint64 v = s * 5 / 2;
    // For odd s, 2.5 x s ends in .5 and the division truncated it. For s = 3, v = 7 is odd and
    // becomes 8; for s = 5, v = 12 is even and stays.
    if (s % 2 == 1 && v % 2 == 1)
        ++v;
    if (v > 0xFFFF)
        return false;
    out = static_cast<quint16>(v);
    return true;
}

QByteArray heartbeat_set_frame(quint16 units)
{
    // The high byte goes first. For units = 300 the parameters are 01 2C.
    return d7_set_frame(cmd_heartbeat, byte_of(units >> 8) + byte_of(units & 0xFF));
}

QByteArray work_mode_set_frame(bool active)
{
    return d7_set_frame(cmd_work_mode, byte_of(active ? 0x80 : 0x00));
}

QByteArray transfer_format_set_frame(bool formatted)
{
    return d7_set_frame(cmd_transfer_format, byte_of(formatted ? 0x80 : 0x00));
}

QByteArray hidden_mode_set_frame(bool mode1)
{
    return d7_set_frame(cmd_hidden_mode, byte_of(mode1 ? 0x80 : 0x00));
}

quint8 address_type_code(const QString& type_text)
{
    if (type_text == QStringLiteral("16进制ASCII"))
        return 0x00;
    if (type_text == QStringLiteral("二进制"))
        return 0x01;
    // An empty text, "BCD码" or anything else unmatched gives 02.
    return 0x02;
}

QByteArray address_params_set_frame(quint8 start, quint8 length, quint8 group_max, quint8 type)
{
    return d7_set_frame(cmd_address_params, byte_of(start) + byte_of(length) + byte_of(group_max) + byte_of(type));
}

bool passive_address_chars(const QString& text, QByteArray& out)
{
    if (text.isEmpty() || text.size() > 2)
        return false;
    // A single character c gives the two characters "0" c, so "5" is sent as "05".
    const QString two = text.size() == 1 ? QStringLiteral("0") + text : text;
    for (QChar c : two)
        if (c.unicode() > 0x7F)
            return false;
    out = two.toLatin1();
    return true;
}

QByteArray passive_address_set_frame(const QByteArray& chars)
{
    return d7_set_frame(cmd_passive_address, chars.left(2));
}

quint8 baud_code(int rate)
{
    for (const auto& r : rates)
        if (r.rate == rate)
            return r.code;
    return 0;
}

quint8 baud_code_of_text(const QString& rate_text)
{
    for (const auto& r : rates)
        if (rate_text == QString::number(r.rate) + QStringLiteral("bps"))
            return r.code;
    return 0;
}

int baud_rate_of_code(quint8 code)
{
    for (const auto& r : rates)
        if (r.code == code)
            return r.rate;
    return 0;
}

QString baud_rate_text(quint8 code)
{
    const int rate = baud_rate_of_code(code);
    // A code that is not in the table gives rate 0, and with it an empty text.
    return rate ? QString::number(rate) + QStringLiteral("bps") : QString();
}

QString baud_settings_text(quint8 code)
{
    const int rate = baud_rate_of_code(code);
    return rate ? QString::number(rate) + QStringLiteral(",n,8,1") : QString();
}

QString heartbeat_text(quint8 hi, quint8 lo)
{
    // Tenths of a second, exactly: no rounding noise, no trailing zero.
    const int tenths = (hi * 256 + lo) * 4;
    QString s = QString::number(tenths / 10);
    if (tenths % 10)
        s += QLatin1Char('.') + QString::number(tenths % 10);
    return s + QStringLiteral("秒");
}

QString address_type_text(quint8 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("16进制ASCII");
    case 1:
        return QStringLiteral("二进制");
    case 2:
        return QStringLiteral("BCD码");
    default:
        // Every code from 03 up falls here, including 03 itself.
        return QStringLiteral("Q73模式");
    }
}

bool is_status(quint8 s0)
{
    return s0 >= 1 && s0 <= 3;
}

StatusMessage status_message(quint8 s0)
{
    switch (s0) {
    case 1:
        return {QStringLiteral("模块初始化已经完成，您可以接收和发射数据了"), QStringLiteral("提示信息")};
    case 2:
        return {QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待"), QStringLiteral("提示信息")};
    case 3:
        return {QStringLiteral("模块通信故障，本模块现在无法通信，请等待……"), QStringLiteral("错误提示")};
    default:
        // For a byte that fails is_status, the text and the title are both empty.
        return {};
    }
}

}  // namespace n846
