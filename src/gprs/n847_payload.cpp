/*
 * Splits a send area's text into per-write payloads and estimates how long the serial line takes
 * to carry them. Each write records how far into the text it reaches, for the progress bar.
 */
#include "gprs/n847_payload.h"

#include "shell/link/ansi_text.h"
#include "shell/link/hex_text.h"
#include "shell/link/ms_comm.h"

namespace gprs {

QList<PayloadWrite> hex_payload(const QString& text)
{
    QList<PayloadWrite> out;
    const int size = static_cast<int>(text.size());
    // Pairs start every three characters. For "30:31" (size 5), at = 0 gives 30 at position 3, and
    // at = 3 gives 31 at position 5. qMin keeps the last position within the text.
    for (int at = 0; at < size; at += 3) {
        const quint8 high = hex_digit_value(text.at(at).unicode());
        const quint8 low = at + 1 < size ? hex_digit_value(text.at(at + 1).unicode()) : 0;
        out.append({QByteArray(1, static_cast<char>(high * 16 + low)), qMin(at + 3, size)});
    }
    return out;
}

QList<PayloadWrite> text_payload(const QString& text, bool* ok)
{
    QList<PayloadWrite> out;
    bool good = true;
    // The whole text is converted once only to test it, so nothing is appended if any character
    // fails.
    to_ansi(text, &good);
    if (ok)
        *ok = good;
    if (!good)
        return {};
    // Every GBK character is a single UTF-16 unit, so one unit is one character here.
    for (int i = 0; i < text.size(); ++i)
        out.append({to_ansi(QString(text.at(i))), i + 1});
    return out;
}

int payload_size(const QList<PayloadWrite>& writes)
{
    int n = 0;
    for (const PayloadWrite& w : writes)
        n += static_cast<int>(w.bytes.size());
    return n;
}

qint64 line_time_ms(const QString& settings, int bytes)
{
    const PortSettings s = parse_port_settings(settings);
    if (!s.ok || s.rate <= 0)
        return 0;
    // In half bits, for the one and a half stop bits.
    qint64 half_bits = 2 * (1 + static_cast<int>(s.data_bits) + (s.parity == QSerialPort::NoParity ? 0 : 1));
    half_bits += s.stop_bits == QSerialPort::OneStop ? 2 : s.stop_bits == QSerialPort::OneAndHalfStop ? 3 : 4;
    const qint64 total = half_bits * bytes * 1000;
    const qint64 per = 2LL * s.rate;
    return (total + per - 1) / per;
}

}  // namespace gprs
