#pragma once
// A simulated N846 behind a SimModule: answers the probe with its status report, the D7 queries from its
// parameters, and the identity and baud sets (other sets only when asked to echo them).
#include <QByteArray>

class SimModule;

struct SimN846 {
    // status report: s0 (1 ready, 2 fault, 3 cannot communicate), s1 (00 setting mode, else communication)
    quint8 status = 0x01;
    quint8 mode = 0x00;
    bool answer_probe = true;

    // parameters the queries report
    QByteArray identity = QByteArray::fromHex("024B1234");  // PP SS X1 X2
    QByteArray version = "N846-V1.07A";                     // 11 characters
    quint16 heartbeat = 750;                                // 0.4-second units
    quint8 work_mode = 0x80;        // 00 passive
    QByteArray passive = "5C";      // two characters
    quint8 transfer_format = 0x00;  // 00 transparent
    QByteArray target = QByteArray::fromHex("0C3E");
    quint8 hidden_mode = 0x00;      // 00 方式2
    QByteArray address_params = QByteArray::fromHex("05 04 C8 00");
    quint8 baud = 0x06;             // the code a baud query reports
    bool answer_target = true;      // F3 03 answered
    quint8 b0 = 0x00;               // the byte before each value

    // answers to sets
    quint8 identity_result = 0xFA;  // 0: none
    bool answer_baud_set = true;    // D7 F2 CC answered with D7 F2 CC
    bool echo_sets = false;         // F3 F6 F8 F9 FB E1 E2 sets answered like queries, value as set

    // Adds the rules to the module (the parameters are read when each request arrives).
    void install(SimModule& module);
};
