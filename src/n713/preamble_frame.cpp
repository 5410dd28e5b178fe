/*
 * Builds preamble frames and their CRC, and runs the start, marker and command states that every
 * reply parser shares. framing_step reads one byte at a time until it sees 0x1F. It then takes the
 * next seven bytes as one block and compares them with the rest of the marker. A match moves on to
 * a one-byte command read; a mismatch starts the search again.
 */
#include "n713/preamble_frame.h"

#include "shell/link/link.h"
#include "shell/link/rx_fields.h"

QByteArray frame_preamble()
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F");
}

QByteArray preamble_frame(quint8 command, quint8 sub_command, const QByteArray& parameters)
{
    QByteArray f = frame_preamble();
    f.append(static_cast<char>(command));
    f.append(static_cast<char>(sub_command));
    f.append(parameters);
    return f;
}

QByteArray crc16_modbus(const QByteArray& bytes, int count)
{
    quint16 reg = 0xFFFF;
    // The count is clamped to 0..size: a negative count returns the starting register FFFF, and a
    // count past the end covers the whole array.
    const int n = qBound(0, count, static_cast<int>(bytes.size()));
    for (int i = 0; i < n; ++i) {
        reg ^= static_cast<quint8>(bytes[i]);
        for (int b = 0; b < 8; ++b) {
            // Each bit is shifted out to the right, and the reflected polynomial 0xA001 is applied
            // whenever that bit was 1.
            const bool out = reg & 1;
            reg >>= 1;
            if (out)
                reg ^= 0xA001;
        }
    }
    QByteArray r(2, '\0');
    r[0] = static_cast<char>(reg >> 8);
    r[1] = static_cast<char>(reg & 0xFF);
    return r;
}

namespace preamble {

void expect(Link& link, int state, int count)
{
    expect_field(link, state, count);
}

void restart(Link& link)
{
    expect(link, state_start, 1);
}

bool take(Link& link, int count)
{
    return take_field(link, count);
}

Step framing_step(Link& link)
{
    switch (link.st.rx_state) {
    case state_start:
        if (!take(link, 1))
            return Step::need_more;
        if (static_cast<quint8>(link.st.comm_bytes[0]) == 0x1F)
            expect(link, state_marker, 7);
        return Step::consumed;
    case state_marker:
        if (!take(link, 7))
            return Step::need_more;
        // The block is compared with marker bytes 2 to 8. On a mismatch those seven bytes are
        // already consumed, so a 1F among them is not searched again.
        if (link.st.comm_bytes == frame_preamble().mid(1))
            expect(link, state_command, 1);
        else
            restart(link);
        return Step::consumed;
    case state_command:
        if (!take(link, 1))
            return Step::need_more;
        return Step::command;
    // Field states belong to each parser, so this function reads nothing for them and returns
    // need_more.
    default:
        return Step::need_more;
    }
}

void unknown_command(Link& link)
{
    expect(link, state_command, 1);
}

}  // namespace preamble
