/*
 * Registers the simulated N848's rules on a SimModule. Each reply starts with its request's bytes
 * and adds the current setting, which the lambdas read through this when each query arrives.
 */
#include "support/sim_n848.h"

#include "support/sim_module.h"

namespace {
QByteArray b1(quint8 v)
{
    return QByteArray(1, static_cast<char>(v));
}
}  // namespace

void SimN848::install(SimModule& m)
{
    m.on(QByteArray::fromHex("D7B102"), [this](const QByteArray&) {
        // The length byte is cast to quint8, so a domain over 255 bytes gets a wrapped count.
        return QByteArray::fromHex("D7B102") + b1(static_cast<quint8>(domain.size())) + domain;
    });
    m.on(QByteArray::fromHex("D7F402"), [this](const QByteArray&) { return QByteArray::fromHex("D7F402") + b1(protocol); });
    // left(5) cuts a longer port, but a shorter one is sent short.
    m.on(QByteArray::fromHex("D7F302"), [this](const QByteArray&) { return QByteArray::fromHex("D7F302") + port.left(5); });
    m.on(QByteArray::fromHex("D7EC"), [this](const QByteArray&) { return QByteArray::fromHex("D7EC") + version.left(11); });
    // Baud codes 03 through 0A get one rule each, answered with the same frame or an empty array.
    for (int code = 0x03; code <= 0x0A; ++code) {
        const QByteArray frame = QByteArray::fromHex("D7F2") + b1(static_cast<quint8>(code));
        m.on(frame, [this, frame](const QByteArray&) { return answer_baud ? frame : QByteArray(); });
    }
}
