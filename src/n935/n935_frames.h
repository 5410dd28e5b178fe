#pragma once
// The N935 link frames. Every frame starts with the head D7, command, length (whole frame, high byte first)
// and the marker 1F 2F 3F 4F. Commands without data are the head alone; commands with data carry
// tag-length-value items behind seven more 4F bytes. Replies carry the request's command less 0x80.
#include <QByteArray>
#include <QList>

#include <optional>

namespace n935 {

constexpr quint8 start_byte = 0xD7;

// Request commands.
constexpr quint8 cmd_query_call_numbers = 0xF7;
constexpr quint8 cmd_set_call_numbers = 0xF8;
constexpr quint8 cmd_query_module_type = 0xFA;
constexpr quint8 cmd_set_module_type = 0xFB;
constexpr quint8 cmd_alarm_data_mode = 0xFC;
constexpr quint8 cmd_query_parameters = 0xFD;
constexpr quint8 cmd_set_parameters = 0xFE;
constexpr quint8 cmd_wake = 0xFF;

// Reply codes the receiver takes.
constexpr quint8 reply_call_numbers = 0x77;
constexpr quint8 reply_module_type = 0x7A;
constexpr quint8 reply_alarm_data_mode = 0x7C;
constexpr quint8 reply_parameters = 0x7D;
constexpr quint8 reply_set_parameters = 0x7E;
constexpr quint8 reply_wake = 0x7F;

constexpr int command_frame_size = 8;
constexpr int tlv_head_size = 15;   // head and the seven filler bytes; the items follow
constexpr int max_item_value = 253; // the item length byte counts tag and itself
constexpr int module_type_tag = 0xFF;

// The 8-byte frame of a command without data: D7, command, 00 08, 1F 2F 3F 4F.
QByteArray n935_command_frame(quint8 command);
// D7 FF 00 08 1F 2F 3F 4F, repeated until the module answers.
QByteArray wake_frame();
// Tag, length of the whole item (value size + 2), value. A value of more than 253 bytes has no item form:
// nothing is returned, so no writer can send a length byte that wrapped.
std::optional<QByteArray> parameter_item(quint8 tag, const QByteArray& value);
// The 15-byte head, the items in the order given, and the trailer D7 for the set command FE only. The length
// field is written last, from the frame's own size. Nothing is returned when the frame would not fit the
// two-byte length.
std::optional<QByteArray> tlv_frame(quint8 command, const QByteArray& items);

}  // namespace n935
