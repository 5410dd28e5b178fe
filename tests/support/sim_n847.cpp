/*
 * Installs rules that answer a simulated N847's D7 queries with fields read from its members at
 * reply time. It also confirms each baud-rate set code from 00 to 0B by echoing the set frame
 * while confirm_baud is on.
 */
#include "support/sim_n847.h"

#include "support/sim_module.h"

void SimN847::install(SimModule& m)
{
    const QByteArray d7 = QByteArray::fromHex("D7");
    // A reply is D7, the command and sub bytes from the hex text, then the field.
    auto reply = [d7](const char* command_and_first, const QByteArray& rest) {
        return d7 + QByteArray::fromHex(command_and_first) + rest;
    };
    m.on(QByteArray::fromHex("D7EC"), [=](const QByteArray&) { return reply("EC", version.left(11)); });
    m.on(QByteArray::fromHex("D7F103"), [=](const QByteArray&) { return reply("F103", password.left(4)); });
    m.on(QByteArray::fromHex("D7F403"),
         [=](const QByteArray&) { return reply("F403", QByteArray(1, static_cast<char>(protocol))); });
    m.on(QByteArray::fromHex("D7F303"), [=](const QByteArray&) { return reply("F303", port.left(5)); });
    m.on(QByteArray::fromHex("D7F503"), [=](const QByteArray&) { return reply("F503", address.left(8)); });
    // A baud-rate set is confirmed with its code.
    for (int code = 0x00; code <= 0x0B; ++code) {
        const QByteArray set = QByteArray::fromHex("D7F2") + QByteArray(1, static_cast<char>(code));
        // An empty reply while confirm_baud is off means nothing is sent.
        m.on(set, [this, set](const QByteArray&) { return confirm_baud ? set : QByteArray(); });
    }
}
