#pragma once
// A simulated N847 behind a SimModule: answers the five settings queries from its values (read when each
// query arrives) and confirms a baud-rate set with its code.
#include <QByteArray>

class SimModule;

struct SimN847 {
    QByteArray version = "N847-V3.05k";             // 11 characters
    QByteArray password = QByteArray::fromHex("1234ABCD");
    quint8 protocol = 0x80;                         // 00 UDP, else TCP
    QByteArray port = "00443";                      // five characters
    QByteArray address = QByteArray::fromHex("0172001600050009");  // 172.16.5.9
    bool confirm_baud = true;

    void install(SimModule& module);
};
