/*
 * Builds the byte frames the N713 connection sends, each through preamble_frame from a command
 * byte, a second byte and an optional payload, and gives the fixed number of bytes the handshake
 * parser reads after each reply's command byte. It also turns a baud-search step, or the
 * working-mode window's list texts, into a serial settings string.
 */
#include "n713/connect_frames.h"

#include "n713/preamble_frame.h"

#include <QStringList>

QByteArray probe_frame()
{
    return preamble_frame(0xFE, 0x03);
}

quint8 connect_query_command(int step)
{
    // Indexed by handshake step; connect_query_frame treats 0 as an unknown step, so none of these
    // commands may be 0.
    static const quint8 commands[] = {0xF8, 0xF9, 0xEC, 0xD6, 0xD1};
    if (step < 0 || step > 4)
        return 0;
    return commands[step];
}

QByteArray connect_query_frame(int step)
{
    const quint8 command = connect_query_command(step);
    // Any step outside 0..4 gives command 0 and so an empty frame, never a frame with command 0.
    if (command == 0)
        return {};
    return preamble_frame(command, 0x03);
}

QByteArray mode_set_frame(bool to_sms)
{
    // The one payload byte picks the mode: 02 for SMS, 01 for GPRS.
    return preamble_frame(0xD1, 0x01, QByteArray(1, to_sms ? '\x02' : '\x01'));
}

QByteArray enter_address_mode_frame()
{
    return preamble_frame(0xDA, 0x01, QByteArray(1, '\x01'));
}

int connect_reply_length(quint8 command)
{
    switch (command) {
    // FD answers the probe rather than a query, so it is listed here although
    // connect_query_command never returns it.
    case 0xFD: return 3;
    case 0xF8:
    case 0xF9:
    case 0xD6:
    case 0xD1: return 2;
    case 0xEC: return 12;
    default: return 0;
    }
}

QString baud_search_settings(int step)
{
    static const char* const rates[] = {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"};
    // Steps start at 1: step 1 maps to rates[0] and gives "1200,n,8,1"; steps 0 and 10 give an
    // empty text.
    if (step < 1 || step > 9)
        return {};
    return QString::fromLatin1(rates[step - 1]) + QStringLiteral(",n,8,1");
}

QString connect_settings_text(const QString& rate, const QString& parity, const QString& stop_bits)
{
    static const QStringList rates = {QStringLiteral("1200bps"),  QStringLiteral("2400bps"),
                                      QStringLiteral("4800bps"),  QStringLiteral("9600bps"),
                                      QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                                      QStringLiteral("38400bps"), QStringLiteral("57600bps"),
                                      QStringLiteral("115200bps")};
    QString text;
    // Only a listed rate counts, and its last three characters "bps" are cut: "115200bps" gives
    // "115200".
    if (rates.contains(rate))
        text += rate.left(rate.size() - 3);
    // Each parity branch also adds the fixed 8 data bits, so an unknown parity text adds neither
    // its letter nor the 8.
    if (parity == QLatin1String("None"))
        text += QStringLiteral(",N,8,");
    else if (parity == QLatin1String("Odd"))
        text += QStringLiteral(",O,8,");
    else if (parity == QLatin1String("Even"))
        text += QStringLiteral(",E,8,");
    else if (parity == QLatin1String("Mark"))
        text += QStringLiteral(",M,8,");
    else if (parity == QLatin1String("Space"))
        text += QStringLiteral(",S,8,");
    // Only "1" or "2" is added as the stop bits; any other text leaves the string ending in the
    // comma after the 8.
    if (stop_bits == QLatin1String("1") || stop_bits == QLatin1String("2"))
        text += stop_bits;
    return text;
}
