#include "support/sim_n846.h"

#include "support/sim_module.h"

namespace {
QByteArray b1(quint8 v)
{
    return QByteArray(1, static_cast<char>(v));
}
QByteArray d7(quint8 command, const QByteArray& rest = {})
{
    return b1(0xD7) + b1(command) + rest;
}
}  // namespace

void SimN846::install(SimModule& m)
{
    m.on(d7(0xFE), [this](const QByteArray&) { return answer_probe ? d7(0xFD, b1(status) + b1(mode)) : QByteArray(); });
    auto query = [&m](quint8 c, quint8 sub, std::function<QByteArray()> answer) {
        m.on(d7(c, b1(sub)), [answer](const QByteArray&) { return answer(); });
    };
    auto with_b0 = [this](quint8 c, const QByteArray& value) { return d7(c, b1(b0) + value); };
    for (quint8 sub : {0x03, 0x04})
        query(0xF4, sub, [this] { return d7(0xF4, b1(0x03) + identity.left(4)); });
    query(0xF6, 0x03, [=] { return with_b0(0xF6, b1(heartbeat >> 8) + b1(heartbeat & 0xFF)); });
    m.on(d7(0xEC), [this](const QByteArray&) { return d7(0xEC, version.left(11)); });
    query(0xF8, 0x03, [=] { return with_b0(0xF8, b1(work_mode)); });
    query(0xE2, 0x03, [=] { return with_b0(0xE2, passive.left(2)); });
    query(0xF9, 0x03, [=] { return with_b0(0xF9, b1(transfer_format)); });
    query(0xFB, 0x03, [=] { return with_b0(0xFB, b1(hidden_mode)); });
    query(0xE1, 0x03, [=] { return with_b0(0xE1, address_params.left(4)); });
    query(0xF3, 0x03, [=] { return answer_target ? with_b0(0xF3, target.left(2)) : QByteArray(); });
    query(0xF2, 0x10, [this] { return d7(0xF2, b1(baud)); });

    // Identity sets (normal and forced): the result byte.
    for (quint8 sub : {0x01, 0x02})
        query(0xF4, sub, [this] { return identity_result ? d7(0xF4, b1(identity_result)) : QByteArray(); });
    // Baud sets: the code back (the program then switches its port).
    for (int code = 0x00; code <= 0x0F; ++code) {
        m.on(d7(0xF2, b1(quint8(code))), [this, code](const QByteArray&) {
            return answer_baud_set ? d7(0xF2, b1(quint8(code))) : QByteArray();
        });
    }
    if (!echo_sets)
        return;
    // A set answered in the query layout with the value set (its parameters follow the head the rule
    // matches, so the echo carries the value the module held before; the layout is what matters).
    const struct {
        quint8 c;
        int value;
    } sets[] = {{0xF3, 2}, {0xF6, 2}, {0xF8, 1}, {0xF9, 1}, {0xFB, 1}, {0xE1, 4}, {0xE2, 2}};
    for (const auto& s : sets) {
        const quint8 c = s.c;
        const int n = s.value;
        query(c, 0x01, [=] { return with_b0(c, QByteArray(n, '\x80')); });
    }
}
