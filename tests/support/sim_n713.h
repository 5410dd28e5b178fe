#pragma once
// A simulated N713 for the connection tests: answers the probe and the five handshake queries, and
// acknowledges the switch to SMS mode. Every answer is a whole preamble reply; `split`, `silent` and
// `only_rate` of the SimModule apply as usual.
#include <QByteArray>

class SimModule;

struct SimN713 {
    QByteArray status = QByteArray::fromHex("010180");  // p0 p1 p2 after FD
    quint8 work_mode = 1;         // F8 b1
    quint8 transfer_format = 1;   // F9 b1
    quint8 d6 = 0;                // D6 b1
    quint8 module_mode = 2;       // D1 b1 (1 GPRS)
    QByteArray version = "N713V1.0.00";
    QByteArray switch_ack = QByteArray::fromHex("D101");  // after P, in answer to D1 01 02 (empty: none)
};

// 1F 2F 3F 4F 5F 6F 7F 8F followed by the bytes given.
QByteArray n713_reply(const QByteArray& after_preamble);
// Rules on the module for every request of the connection.
void install_n713(SimModule& module, const SimN713& n713 = {});
