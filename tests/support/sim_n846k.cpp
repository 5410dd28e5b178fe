/*
 * Installs rules on a SimModule that answer a simulated N846K's read-back queries and, when
 * echo_sets is on, its set frames. Every frame starts with the preamble from P. A query is the
 * command byte then 03, and a reply is the command byte then its field, usually a zero byte
 * followed by the value. The reply lambdas reach the members through this, so the values are read
 * when each request arrives and the struct must outlive the rules.
 */
#include "support/sim_n846k.h"

#include "support/sim_module.h"

namespace {
QByteArray b1(quint8 v)
{
    return QByteArray(1, static_cast<char>(v));
}
// Big-endian: 300 gives 01 2C.
QByteArray w(quint16 v)
{
    return b1(static_cast<quint8>(v >> 8)) + b1(static_cast<quint8>(v & 0xFF));
}
}  // namespace

QByteArray SimN846k::P(const QByteArray& bytes)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + bytes;
}

QByteArray SimN846k::P(const char* hex)
{
    return P(QByteArray::fromHex(hex));
}

void SimN846k::install(SimModule& m)
{
    auto query = [](quint8 c, quint8 sub = 0x03) { return P(b1(c) + b1(sub)); };
    auto reply = [](quint8 c, const QByteArray& field) { return P(b1(c) + field); };
    const char b0 = '\0';
    // Identity is queried with sub 04 and answers 03 then four identity bytes, without the zero
    // lead byte the other replies carry.
    m.on(query(0xF4, 0x04), [=](const QByteArray&) { return reply(0xF4, "\x03" + identity.left(4)); });
    m.on(query(0xEC), [=](const QByteArray&) { return reply(0xEC, QByteArray(1, b0) + version.left(11)); });
    m.on(query(0xF6), [=](const QByteArray&) { return reply(0xF6, QByteArray(1, b0) + w(heartbeat)); });
    m.on(query(0xE4), [=](const QByteArray&) { return reply(0xE4, QByteArray(1, b0) + b1(restart)); });
    m.on(query(0xD3), [=](const QByteArray&) { return reply(0xD3, QByteArray(1, b0) + b1(power_saving)); });
    m.on(query(0xD2), [=](const QByteArray&) { return reply(0xD2, QByteArray(1, b0) + w(wake_data) + w(wake_idle)); });
    m.on(query(0xDB), [=](const QByteArray&) { return reply(0xDB, QByteArray(1, b0) + b1(wake_mode)); });
    m.on(query(0xF8), [=](const QByteArray&) { return reply(0xF8, QByteArray(1, b0) + b1(work_mode)); });
    m.on(query(0xE2), [=](const QByteArray&) { return reply(0xE2, QByteArray(1, b0) + passive.left(2)); });
    m.on(query(0xF9), [=](const QByteArray&) { return reply(0xF9, QByteArray(1, b0) + b1(transfer_format)); });
    m.on(query(0xF3), [=](const QByteArray&) { return reply(0xF3, QByteArray(1, b0) + target.left(2)); });
    m.on(query(0xFB), [=](const QByteArray&) { return reply(0xFB, QByteArray(1, b0) + b1(hidden_mode)); });
    m.on(query(0xE1), [=](const QByteArray&) { return reply(0xE1, QByteArray(1, b0) + address_params.left(4)); });

    // Identity sets (normal and forced): the result byte.
    for (quint8 sub : {0x01, 0x02}) {
        m.on(P(b1(0xF4) + b1(sub)), [this](const QByteArray&) {
            // A zero identity_result returns an empty reply, which SimModule never sends, so the
            // set goes unanswered.
            return identity_result ? P(b1(0xF4) + b1(identity_result)) : QByteArray();
        });
    }
    if (!echo_sets)
        return;
    // A set answered with the query layout of its command, value as set (the reply moves a read-back).
    const struct {
        quint8 c;
        int params;
        int field;
    } sets[] = {{0xF6, 2, 3}, {0xE4, 1, 2}, {0xF8, 1, 2}, {0xF9, 1, 2}, {0xFB, 1, 2},
                {0xE1, 4, 5}, {0xD3, 1, 2}, {0xDB, 4, 2}, {0xD2, 4, 5}};
    for (const auto& s : sets) {
        const quint8 c = s.c;
        const int field = s.field;
        // The parameters follow the request; answer once the whole frame is in (rule matches the head).
        m.on(P(b1(c) + b1(0x01)), [=](const QByteArray&) {
            // The echo is field bytes long, all zero except 01 at index 1; for F6, with a field of
            // 3, it is 00 01 00 after the command.
            QByteArray f(field, '\0');
            f[1] = '\x01';
            return reply(c, f);
        });
    }
}
