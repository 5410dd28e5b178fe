/*
 * Encodes read-back replies for a simulated N846K from a SimN846kParams and installs them as fixed
 * rules on a SimModule, along with hex helpers for the tests. Each reply is computed when the rule
 * is installed, so params changed afterwards do not affect the installed rules.
 */
#include "support/sim_n846k_comm.h"

#include "support/sim_module.h"

namespace {
QByteArray b(int v)
{
    return QByteArray(1, static_cast<char>(v));
}
QByteArray be16(int v)
{
    // Big-endian pair: 25 gives 00 19.
    return b(v / 256) + b(v % 256);
}
const char b0 = '\x00';  // the byte before the value, not interpreted
}  // namespace

QByteArray hex(const char* text)
{
    // Spaces are removed first, so "AB CD" gives the two bytes AB and CD.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
QString hex_of(const QByteArray& bytes)
{
    QString s;
    for (char c : bytes)
        s += QStringLiteral("%1:").arg(static_cast<quint8>(c), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QByteArray n846k_reply(quint8 command, const QByteArray& field)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + b(command) + field;
}

QByteArray n846k_query(quint8 command)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + b(command) + b(3);
}

QByteArray n846k_answer(quint8 command, const SimN846kParams& p)
{
    const QByteArray lead(1, b0);
    switch (command) {
    // Identity replies start with 03 instead of the zero lead byte.
    case 0xF4: return n846k_reply(command, b(3) + p.identity + p.identity_extra);
    // leftJustified with truncation pads the version with spaces or cuts it, giving exactly 11
    // characters.
    case 0xEC: return n846k_reply(command, lead + p.version.leftJustified(11, ' ', true));
    case 0xF6: return n846k_reply(command, lead + be16(p.heartbeat));
    case 0xE4: return n846k_reply(command, lead + b(p.restart_count));
    case 0xD3: return n846k_reply(command, lead + b(p.power_saving ? 1 : 0));
    case 0xD2: return n846k_reply(command, lead + be16(p.wake_data_units) + be16(p.wake_idle_units));
    case 0xDB: return n846k_reply(command, lead + b(p.wake_mode));
    case 0xF8: return n846k_reply(command, lead + b(p.work_mode));
    case 0xE2: return n846k_reply(command, lead + p.passive_address);
    case 0xF9: return n846k_reply(command, lead + b(p.transfer_format));
    case 0xF3: return n846k_reply(command, lead + p.target);
    case 0xFB: return n846k_reply(command, lead + b(p.hidden_mode));
    case 0xE1: return n846k_reply(command, lead + p.address_params);
    default: return {};
    }
}

void answer_n846k_queries(SimModule& module, const SimN846kParams& p, const QByteArray& silent_on)
{
    for (quint8 c : {0xF4, 0xEC, 0xF6, 0xE4, 0xD3, 0xD2, 0xDB, 0xF8, 0xE2, 0xF9, 0xF3, 0xFB, 0xE1}) {
        // A skipped command gets no rule, so its query goes unanswered.
        if (silent_on.contains(static_cast<char>(c)))
            continue;
        module.on(n846k_query(c), n846k_answer(c, p));
    }
}
