/*
 * Maps serial devices to the names "COM1".."COM40" that the windows use. scan_port_entries takes
 * its list either from the NMODTOOL_PORTS text, through parse_port_override, or from the system's
 * devices, through assign_com_numbers and com_number_for_device. port_names then gives the names
 * alone. Each list holds any COM number at most once.
 */
#include "shell/link/port_list.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QSet>

int port_number_from_name(const QString& name)
{
    for (int n = 1; n <= 40; ++n)
        if (name == QStringLiteral("COM%1").arg(n))
            return n;
    return 0;
}

int com_number_for_device(const QString& device)
{
    // The optional "/dev/" makes a bare name and a full path give the same number: "ttyUSB3" and
    // "/dev/ttyUSB3" both give 17+3 = COM20.
    static const QRegularExpression re(QStringLiteral("^(?:/dev/)?tty(S|USB|ACM)(\\d+)$"));
    const auto m = re.match(device);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const int n = m.captured(2).toInt(&ok);
    if (!ok)
        return 0;
    const QString kind = m.captured(1);
    if (kind == QLatin1String("S"))
        return n < 16 ? n + 1 : 0;
    if (kind == QLatin1String("USB"))
        return n < 16 ? n + 17 : 0;
    return n < 8 ? n + 33 : 0;
}

QList<PortEntry> assign_com_numbers(const QStringList& devices)
{
    QSet<int> used;
    QList<int> numbers;
    // All rule numbers are reserved before any free number is handed out. For "/dev/pts/1",
    // "ttyS0" the pts device gets COM2, because ttyS0 already holds COM1.
    for (const QString& d : devices) {
        int n = com_number_for_device(d);
        // A later device whose rule number is already taken goes to the free-number pass instead
        // of sharing it.
        if (n != 0 && used.contains(n))
            n = 0;
        if (n != 0)
            used.insert(n);
        numbers << n;
    }
    QList<PortEntry> out;
    for (int i = 0; i < devices.size(); ++i) {
        int n = numbers[i];
        if (n == 0) {
            for (int c = 1; c <= 40; ++c)
                if (!used.contains(c)) {
                    n = c;
                    break;
                }
            if (n == 0)
                continue;
            used.insert(n);
        }
        QString dev = devices[i];
        if (!dev.startsWith(QLatin1Char('/')))
            dev = QStringLiteral("/dev/") + dev;
        out.append({QStringLiteral("COM%1").arg(n), dev});
    }
    return out;
}

QList<PortEntry> parse_port_override(const QString& text)
{
    QList<PortEntry> out;
    QSet<int> used;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = static_cast<int>(part.indexOf(QLatin1Char('=')));
        if (eq < 0)
            continue;
        const QString name = part.left(eq).trimmed();
        const QString dev = part.mid(eq + 1).trimmed();
        const int n = port_number_from_name(name);
        if (n == 0 || used.contains(n) || !dev.startsWith(QLatin1Char('/')))
            continue;
        used.insert(n);
        out.append({name, dev});
    }
    return out;
}

QList<PortEntry> scan_port_entries()
{
    // A non-blank override replaces the scan wholly, so an override with no valid entry gives an
    // empty list.
    const QString over = qEnvironmentVariable("NMODTOOL_PORTS");
    if (!over.trimmed().isEmpty())
        return parse_port_override(over);
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    return assign_com_numbers(devices);
}

QStringList port_names(const QList<PortEntry>& entries)
{
    QStringList names;
    for (const PortEntry& e : entries)
        names << e.name;
    // The list is never empty: with no entry it holds one empty name.
    if (names.isEmpty())
        names << QString();
    return names;
}
