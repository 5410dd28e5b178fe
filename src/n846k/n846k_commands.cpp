/*
 * Turns the settings texts into checked values and builds the N846K set and query frames on top of
 * preamble_frame. Each parser returns false and leaves its output untouched when the value is out
 * of range. The baud helpers add code 0B for 115200 and hand every other rate to the n846 helpers.
 */
#include "n846k/n846k_commands.h"

#include "n713/preamble_frame.h"
#include "shell/link/box_number.h"
#include "shell/link/hex_text.h"

#include <cmath>

namespace n846k {

QByteArray query_frame(quint8 command, quint8 sub_command)
{
    return preamble_frame(command, sub_command);
}

AddressCheck check_address(const QString& project, const QString& station)
{
    // The project is checked first, so an empty project is reported even when the station is also
    // wrong.
    if (project.isEmpty())
        return AddressCheck::no_project;
    if (station.size() != 3)
        return AddressCheck::bad_station;
    return AddressCheck::ok;
}

QByteArray pack_address(const QString& project, const QString& station)
{
    // A missing character counts as 0. For example, d values 1 and 2, 3, 4 pack into the bytes 12
    // 34.
    auto d = [](const QString& s, int i) { return i < s.size() ? hex_digit_value(s.at(i).unicode()) : quint8(0); };
    QByteArray a(2, '\0');
    a[0] = static_cast<char>(d(project, 0) * 16 + d(station, 0));
    a[1] = static_cast<char>(d(station, 1) * 16 + d(station, 2));
    return a;
}

bool heartbeat_bytes(const QString& text, QByteArray& out)
{
    const double v = leading_number(text);
    // Fractions, infinities and NaN are refused instead of rounded. For example, 300 gives 01 2C.
    if (!std::isfinite(v) || v < 0 || v > 65535 || v != std::floor(v))
        return false;
    const int s = static_cast<int>(v);
    out = QByteArray(2, '\0');
    out[0] = static_cast<char>(s / 256);
    out[1] = static_cast<char>(s % 256);
    return true;
}

bool restart_count_byte(const QString& text, quint8& out)
{
    // Rounding comes before the range check: 2.5 becomes 2, and 255.5 becomes 256 and is refused.
    const double v = round_half_even(leading_number(text));
    if (!std::isfinite(v) || v < 0 || v > 255)
        return false;
    out = static_cast<quint8>(v);
    return true;
}

bool wake_time_units(const QString& text, quint16& out)
{
    const double ms = round_half_even(leading_number(text));
    if (!std::isfinite(ms))
        return false;
    // Rounding twice: 1000 ms gives 2.5 and then 2 units, while 1400 ms gives 3.5 and then 4
    // units. A NaN quotient cannot occur here because ms has already been checked to be finite.
    const double u = round_half_even(ms / 400.0);
    if (u < 0 || u > 65535)
        return false;
    out = static_cast<quint16>(u == 0 ? 0 : u);  // no negative zero
    return true;
}

namespace {
constexpr int rate_0b = 115200;  // the one rate the N846K adds to the N846's codes
}

quint8 baud_code(int rate)
{
    return rate == rate_0b ? 0x0B : n846::baud_code(rate);
}

quint8 baud_code_of_text(const QString& rate_text)
{
    // Only the exact text "115200bps" maps to 0B; every other text is left to the n846 rules.
    return rate_text == QString::number(rate_0b) + QStringLiteral("bps") ? 0x0B : n846::baud_code_of_text(rate_text);
}

int baud_rate_of_code(quint8 code)
{
    return code == 0x0B ? rate_0b : n846::baud_rate_of_code(code);
}

QString baud_rate_text(quint8 code)
{
    const int rate = baud_rate_of_code(code);
    // A rate of 0 means the code has no rate, and gives an empty text.
    return rate ? QString::number(rate) + QStringLiteral("bps") : QString();
}

quint8 address_type_code(const QString& type_text)
{
    if (type_text == QStringLiteral("ASCII"))
        return 0x00;
    if (type_text == QStringLiteral("16进制"))
        return 0x01;
    if (type_text == QStringLiteral("BCD码"))
        return 0x02;
    // The comparison is exact, so any other spelling or an empty text falls into 03.
    return 0x03;
}

namespace {
QByteArray bytes(std::initializer_list<int> values)
{
    // Each value is cut to its low byte by the char cast.
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}
QByteArray word(quint16 v)
{
    // High byte first: 0x0190 gives 01 90.
    return bytes({v >> 8, v & 0xFF});
}
}  // namespace

QByteArray identity_set_frame(const QByteArray& address, bool forced)
{
    // left(2) caps the parameters at two bytes, and a shorter address gives a shorter frame.
    return preamble_frame(cmd_identity, forced ? sub_forced : sub_set, address.left(2));
}

QByteArray target_set_frame(const QByteArray& address)
{
    return preamble_frame(cmd_target, sub_set, address.left(2));
}

QByteArray baud_set_frame(quint8 code)
{
    return preamble_frame(cmd_baud, sub_set, bytes({code}));
}

QByteArray heartbeat_set_frame(const QByteArray& hi_lo)
{
    return preamble_frame(cmd_heartbeat, sub_set, hi_lo.left(2));
}

QByteArray restart_set_frame(quint8 count)
{
    return preamble_frame(cmd_restart, sub_set, bytes({count}));
}

QByteArray work_mode_set_frame(bool active)
{
    return preamble_frame(cmd_work_mode, sub_set, bytes({active ? 1 : 0}));
}

QByteArray transfer_format_set_frame(bool formatted)
{
    return preamble_frame(cmd_transfer_format, sub_set, bytes({formatted ? 1 : 0}));
}

QByteArray hidden_mode_set_frame(quint8 mode)
{
    return preamble_frame(cmd_hidden_mode, sub_set, bytes({mode}));
}

QByteArray address_params_set_frame(quint8 start, quint8 length, quint8 group_max, quint8 type)
{
    return preamble_frame(cmd_address_params, sub_set, bytes({start, length, group_max, type}));
}

QByteArray passive_address_set_frame(const QByteArray& chars)
{
    return preamble_frame(cmd_passive_address, sub_set, chars.left(2));
}

QByteArray power_saving_set_frame(bool on)
{
    return preamble_frame(cmd_power_saving, sub_set, bytes({on ? 1 : 0}));
}

QByteArray wake_mode_set_frame(bool mode2)
{
    // After the mode byte come three zero bytes, which give the 14-byte frame.
    return preamble_frame(cmd_wake_mode, sub_set, bytes({mode2 ? 1 : 0, 0, 0, 0}));
}

QByteArray wake_times_set_frame(quint16 data_units, quint16 idle_units)
{
    // The data time comes before the idle time, each as a high/low pair.
    return preamble_frame(cmd_wake_times, sub_set, word(data_units) + word(idle_units));
}

QByteArray next_start_set_frame(bool identity_setting)
{
    return preamble_frame(cmd_next_start, sub_set, bytes({identity_setting ? 1 : 0}));
}

QByteArray module_type_set_frame(bool sms)
{
    return preamble_frame(cmd_module_type, sub_set, bytes({sms ? 2 : 1}));
}

}  // namespace n846k
