/*
 * Sets up the bench: COM1 points at the pty through the environment before the port scan, and a
 * program end closes the port instead of quitting.
 */
#include "support/bench.h"


Bench::Bench()
{
    qputenv("NMODTOOL_PORTS", QStringLiteral("COM1=%1").arg(pty.device()).toLocal8Bit());
    link = std::make_unique<Link>(clock, prompter);
    link->scan_serial_ports();
    module = std::make_unique<SimModule>(pty, &clock);
    link->program_end = [this] {
        ++program_ends;
        link->MSComm1.setPortOpen(false);
    };
    QObject::connect(&link->MSComm1, &MsComm::dtrChanged, [this](bool on) { dtr_history << on; });
}

Bench::~Bench()
{
    // The window goes first, and the port closes before the module and link it uses.
    main.reset();
    if (link)
        link->MSComm1.setPortOpen(false);
    module.reset();
    link.reset();
    qunsetenv("NMODTOOL_PORTS");
}

bool Bench::open(const QString& settings)
{
    return link->open_port(1, settings);
}
