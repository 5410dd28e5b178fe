/*
 * Builds N935 frames. head() lays down the start byte, the command, a zeroed length and the
 * marker. write_length then fills the length from the finished frame's size, so it must run after
 * the last byte is appended.
 */
#include "n935/n935_frames.h"

namespace n935 {

namespace {
const char marker[] = {'\x1F', '\x2F', '\x3F', '\x4F'};

QByteArray head(quint8 command)
{
    QByteArray f;
    f.append(static_cast<char>(start_byte));
    f.append(static_cast<char>(command));
    f.append(2, '\0');  // length, filled when the frame is complete
    f.append(marker, 4);
    return f;
}

void write_length(QByteArray& frame)
{
    // The size is written high byte first, so an 8-byte command frame carries 00 08.
    frame[2] = static_cast<char>((frame.size() >> 8) & 0xFF);
    frame[3] = static_cast<char>(frame.size() & 0xFF);
}
}  // namespace

QByteArray n935_command_frame(quint8 command)
{
    QByteArray f = head(command);
    write_length(f);
    return f;
}

QByteArray wake_frame()
{
    return n935_command_frame(cmd_wake);
}

std::optional<QByteArray> parameter_item(quint8 tag, const QByteArray& value)
{
    if (value.size() > max_item_value)
        return std::nullopt;
    QByteArray item;
    item.append(static_cast<char>(tag));
    item.append(static_cast<char>(value.size() + 2));
    item.append(value);
    return item;
}

std::optional<QByteArray> tlv_frame(quint8 command, const QByteArray& items)
{
    QByteArray f = head(command);
    // The seven filler bytes bring the head to 15 bytes, which is tlv_head_size.
    f.append(7, '\x4F');
    f.append(items);
    if (command == cmd_set_parameters)
        f.append(static_cast<char>(start_byte));
    // The size is checked before the length is written, because a larger size would not fit the
    // 16-bit field.
    if (f.size() > 0xFFFF)
        return std::nullopt;
    write_length(f);
    return f;
}

}  // namespace n935
