#pragma once
// The N713 communication window's own frames: the passive read and send-status requests, the SMS / data
// frame in its four layouts, the text encodings, the byte counter of the send area, the log records and
// the taking apart of a received message. Plain functions on bytes and texts.
#include <QByteArray>
#include <QString>

namespace n713 {

// The send mode of the main window's menu "短信发送方式".
enum class SendMode { chinese, englist, sendhex };

// A phone number of 11 characters as six bytes: the first digit in a whole byte, then five bytes of two
// digits each, high digit first. Characters are read by hex_digit_value; a character past the end counts 0.
QByteArray bcd_phone_number(const QString& number);
// The two bytes of a module address typed as hex text "0A:1F:" (characters 1, 2, 4 and 5).
QByteArray module_address_bytes(const QString& text);
// A count as two bytes, high byte first.
QByteArray count_bytes(int count);

// The text bytes of a send text: UCS-2 big-endian (汉字), one byte per character (英文), or the pairs of a
// hex text (十六进制, a last pair without its colon counts, a single digit at the end is dropped).
QByteArray n713_text_bytes(SendMode mode, const QString& text);
// True when every character of the text has a one-byte code (the single-byte code page).
bool single_byte_text(const QString& text);

QByteArray n713_read_sms_request(const QString& address_text);     // 24 a1 a2 52 0D
QByteArray n713_send_status_request(const QString& address_text);  // 24 a1 a2 57 00 00 0D
// The frame of "发送短信" for the layout of work_mode (0 passive) and transfer_format (0 transparent).
QByteArray n713_sms_frame(int work_mode, int transfer_format, SendMode mode, const QString& send_text,
                          const QString& receiver_text, const QString& address_text);
// Whether the counts of this text's frame fit their two-byte fields (the active transparent frame has none).
bool n713_frame_counts_fit(int work_mode, int transfer_format, SendMode mode, const QString& send_text);

// Panel 3's count of the send area: 2 per character (汉字), 1 per character (英文), whole hex groups.
int n713_send_byte_count(SendMode mode, const QString& text);

// A log record: prefix ("发射  " / "接收  ") and the hex text, CR LF; a hex text longer than 44 characters
// is split once after its first 45 characters, the rest on a line of its own without prefix.
QString n713_log_record(const QString& prefix, const QString& hex);

// A received message taken apart by the layout and decoded by the send mode checked when it ends.
struct ReceivedMessage {
    bool has_sender = false;
    QString sender;  // the digits shown in the sender box
    QString text;    // the decoded text (without the closing CR LF)
};
ReceivedMessage decode_n713_message(const QByteArray& bytes, int work_mode, int transfer_format, SendMode mode);
// The sender box text of six sender bytes: the first byte in hex without a leading zero, the other five as
// two hex digits each; leading zeros of a decimal digit text fall away.
QString n713_sender_text(const QByteArray& sender);

}  // namespace n713
