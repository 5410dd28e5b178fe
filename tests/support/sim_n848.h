#pragma once
// A simulated N848 behind a SimModule: answers the four read-back queries from its settings, and the baud
// command with its own code when asked to.
#include <QByteArray>

class SimModule;

struct SimN848 {
    QByteArray domain = "n848.cn";
    quint8 protocol = 0x00;           // 00 UDP, other TCP
    QByteArray port = "08080";        // five digits
    QByteArray version = "N848-V1.07e";  // 11 characters
    bool answer_baud = false;

    // Adds the rules to the module (the settings are read when each query arrives).
    void install(SimModule& module);
};
