#pragma once
// A simulated N846K behind a SimModule: answers the read-back queries from its parameters, and optionally
// answers set frames (the identity result, the baud reply, or a query-layout echo of any set).
#include <QByteArray>

class SimModule;

struct SimN846k {
    // parameters the queries report
    QByteArray identity = QByteArray::fromHex("12345678");  // I1 I2 X1 X2
    QByteArray version = "N846K-V1.00";                     // 11 characters
    quint16 heartbeat = 300;
    quint8 restart = 5;
    quint8 power_saving = 1;
    quint16 wake_data = 2, wake_idle = 25;
    quint8 wake_mode = 1;
    quint8 work_mode = 0;       // 0 passive
    QByteArray passive = "07";
    quint8 transfer_format = 1; // 0 transparent
    QByteArray target = QByteArray::fromHex("ABCD");
    quint8 hidden_mode = 1;
    QByteArray address_params = QByteArray::fromHex("03020A02");

    // answers to sets
    quint8 identity_result = 0xFA;  // 0: none
    bool echo_sets = false;         // every set (F6 E4 F8 F9 FB E1 D3 DB D2) answered in the query layout

    // 1F .. 8F, then the bytes
    static QByteArray P(const QByteArray& bytes);
    static QByteArray P(const char* hex);

    // Adds the rules to the module (the parameters are read when each query arrives).
    void install(SimModule& module);
};
