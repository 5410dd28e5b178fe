/*
 * Validates the N848 client boxes and builds their D7 frames. It reports through Refusal why a
 * frame was not built, in which case the frame stays empty. It reuses the N847 encoders where the
 * formats agree. The reply table and port panel text serve the N848 test window's parser.
 */
#include "gprs/n848_commands.h"

#include "gprs/n847_commands.h"
#include "n846/d7_commands.h"
#include "shell/link/ansi_text.h"
#include "shell/link/link.h"

namespace n848 {

Refusal domain_codes(const QString& box_text, QByteArray& codes)
{
    QString text = box_text;
    // Line breaks are collapsed to LF first, so an existing CR LF is not turned into CR CR LF.
    // "a\r\nb" and "a\nb" both become "a\r\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool ok = true;
    codes = to_single_byte(text, &ok);
    if (!ok) {
        codes.clear();
        return Refusal::not_single_byte;
    }
    return Refusal::none;
}

QByteArray domain_frame(const QByteArray& codes)
{
    if (codes.isEmpty() || codes.size() > max_domain_length)
        return {};
    // The count byte is prefixed: three codes give D7 B1 01 03 followed by the three codes.
    return n846::d7_set_frame(cmd_domain, QByteArray(1, static_cast<char>(codes.size())) + codes);
}

Refusal protocol_frame(const QString& item, QByteArray& frame)
{
    frame.clear();
    if (item != QStringLiteral("UDP协议") && item != QStringLiteral("TCP协议"))
        return Refusal::not_an_item;
    // This frame carries a single protocol byte, unlike the N847's two-byte parameter.
    frame = n846::d7_set_frame(gprs::n847_protocol, QByteArray(1, static_cast<char>(gprs::protocol_byte(item))));
    return Refusal::none;
}

Refusal port_frame(const QString& text, QByteArray& frame)
{
    frame.clear();
    // The checks run in order: empty, then length, then code form. The converted bytes are
    // discarded, since only validity is needed.
    if (text.isEmpty())
        return Refusal::empty;
    if (text.size() > port_digits)
        return Refusal::too_long;
    bool ok = true;
    to_single_byte(text, &ok);
    if (!ok)
        return Refusal::not_single_byte;
    // port_chars left-pads with '0', so "80" is sent as the five characters "00080".
    frame = gprs::port_set_frame(gprs::port_chars(text));
    return Refusal::none;
}

QByteArray query_frame(quint8 command)
{
    // The version query is n846's own frame and has no sub-command. Every other query gets 02.
    return command == gprs::n847_version ? n846::version_query_frame() : n846::d7_query_frame(command, sub_query);
}

QList<n846::ReplyRow> reply_table()
{
    // The domain row's count 2 covers the sub-command and the length byte. The bytes that length
    // counts are read afterwards in state 9.
    return {{gprs::n847_status, 2, 1, true},
            {gprs::n847_version, 3, 11},
            {gprs::n847_port, 5, 6},
            {gprs::n847_protocol, 6, 2},
            {cmd_domain, 7, 2, false, 9, n846::counted_rest},
            {gprs::n847_baud, 8, 1}};
}

QString port_panel_text(int port_number, const QString& rate)
{
    return string_table(101) + QStringLiteral("COM") + QString::number(port_number) + QLatin1Char(',') + rate
           + QStringLiteral("bps");
}

}  // namespace n848
