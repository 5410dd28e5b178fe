/*
 * Builds preamble-framed requests and replies for a simulated N713 and installs one rule per
 * handshake query on a SimModule. Each reply is computed once from the SimN713 values at install
 * time.
 */
#include "support/sim_n713.h"

#include "support/sim_module.h"

namespace {
QByteArray request(const char* hex)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray::fromHex(hex);
}
QByteArray value_reply(quint8 command, quint8 value)
{
    // A value reply is the command byte, a zero byte, then the value.
    QByteArray r(1, static_cast<char>(command));
    r.append('\0');
    r.append(static_cast<char>(value));
    return n713_reply(r);
}
}  // namespace

QByteArray n713_reply(const QByteArray& after_preamble)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + after_preamble;
}

void install_n713(SimModule& module, const SimN713& n)
{
    module.on(request("FE03"), n713_reply(QByteArray::fromHex("FD") + n.status));
    module.on(request("F803"), value_reply(0xF8, n.work_mode));
    module.on(request("F903"), value_reply(0xF9, n.transfer_format));
    // The version field is EC 00 followed by at most 11 characters, padded with spaces to 13 bytes
    // in all.
    QByteArray version = QByteArray::fromHex("EC00") + n.version.left(11);
    while (version.size() < 13)
        version.append(' ');
    module.on(request("EC03"), n713_reply(version));
    module.on(request("D603"), value_reply(0xD6, n.d6));
    module.on(request("D103"), value_reply(0xD1, n.module_mode));
    if (!n.switch_ack.isEmpty())
        module.on(request("D10102"), n713_reply(n.switch_ack));
}
