#pragma once
// The windows know ports as "COM1".."COM40"; behind each name stands a Linux serial device.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct PortEntry {
    QString name;    // "COM3"
    QString device;  // "/dev/ttyS2"
};

// "COM1".."COM40" give 1..40; any other text (lower case, blanks, "COM03", "") gives 0.
int port_number_from_name(const QString& name);

// COM number of a device by its name: ttyS<n> -> n+1 (COM1..COM16), ttyUSB<n> -> 17+n (COM17..COM32),
// ttyACM<n> -> 33+n (COM33..COM40); 0 for a device outside the rule.
int com_number_for_device(const QString& device);

// Names for devices in the order given; devices outside the rule take the lowest free number.
// A device that finds no number from 1 to 40 is left out.
QList<PortEntry> assign_com_numbers(const QStringList& devices);

// "COM1=/dev/pts/5,COM3=/dev/ttyUSB0": the order of the text is kept; entries that are not
// "COMn=<absolute path>" with n from 1 to 40 are left out.
QList<PortEntry> parse_port_override(const QString& text);

// The port list of this run: $NMODTOOL_PORTS when set and not empty, else the system's serial devices.
QList<PortEntry> scan_port_entries();

// The names in order; one empty name when there is none.
QStringList port_names(const QList<PortEntry>& entries);
