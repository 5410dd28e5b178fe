#pragma once
// Data frames of the N846 family: the formatted data frame (D7 01, the other module's address, length,
// data), the passive-mode requests ("$" address "R"/"W" ... 0D) and the lead bytes of the module's
// answers. The N846 window chooses a one- or two-byte length field by the module's firmware; the N846K
// and N713 windows always use two bytes, high byte first.
#include <QByteArray>
#include <QString>

namespace data_frames {

enum class LengthWidth { one_byte, two_bytes };

// Lead and kind bytes of the formatted frame and the module's status frames D7 FA / D7 FC / D7 FF.
constexpr quint8 lead = 0xD7;
constexpr quint8 kind_data = 0x01;
constexpr quint8 status_sent = 0xFA;
constexpr quint8 status_failed = 0xFC;
constexpr quint8 status_not_online = 0xFF;

// Passive requests.
constexpr quint8 request_start = 0x24;  // "$"
constexpr quint8 request_read = 0x52;   // "R"
constexpr quint8 request_write = 0x57;  // "W"
constexpr quint8 request_end = 0x0D;

// Lead bytes of the module's answers to the passive requests.
namespace passive_reply {
constexpr quint8 answer = 0x21;        // "!" answer to the last request
constexpr quint8 sent = 0x25;          // "%" data sent
constexpr quint8 not_online = 0x40;    // "@"
constexpr quint8 format_error = 0x3F;  // "?"
}  // namespace passive_reply

// Most data bytes that one send may carry in the N846 window's variants.
constexpr int n846_max_data(LengthWidth w) { return w == LengthWidth::one_byte ? 240 : 1000; }
// Largest value that a length field holds.
constexpr int max_length_value(LengthWidth w) { return w == LengthWidth::one_byte ? 0xFF : 0xFFFF; }
constexpr int length_field_size(LengthWidth w) { return w == LengthWidth::one_byte ? 1 : 2; }

// The length field for v: one byte, or v / 256 then v % 256. Empty when v does not fit the field.
QByteArray length_field(qint64 v, LengthWidth w);
// Value of a length field at `at` (0 when the bytes are not there).
int read_length(const QByteArray& bytes, int at, LengthWidth w);

// D7 01 r1 r2 n data. Empty when the data is too long for the length field.
QByteArray formatted_frame(const QByteArray& address, const QByteArray& data, LengthWidth w);
// The passive-mode requests:
//   read          "$" a1 a2 "R" 0D (the same in both variants);
//   write         "$" a1 a2 "W" L body 0D, L the number of body bytes; empty when L does not fit the field;
//   memory_check  a write of length 0 and no body: "$" a1 a2 "W" 00 0D or "$" a1 a2 "W" 00 00 0D.
// Only the write carries the body.
enum class PassiveRequest { read, write, memory_check };
QByteArray passive_frame(PassiveRequest request, const QByteArray& module_address, LengthWidth w,
                         const QByteArray& body = {});

// A formatted frame found at the start of some bytes.
struct FormattedFrame {
    enum class Result { complete, incomplete, not_a_data_frame };
    Result result = Result::incomplete;
    QByteArray address;  // r1 r2: the sender in a frame the module delivers
    QByteArray data;
    int size = 0;        // bytes the whole frame takes
};
FormattedFrame read_formatted_frame(const QByteArray& bytes, LengthWidth w);

// Fields taken from the boxes' hex text.
// An address box: characters 1-2 give the first byte, 4-5 the second (characters 3 and 6 are not looked at).
QByteArray address_from_text(const QString& box_text);
// Whole three-character groups of a send text (the N846 window's count and every byte counter).
int whole_data_bytes(const QString& send_text);
// The N846K's count: the length divided by 3 and rounded, so a last pair of digits without its ":"
// counts as a byte and a single last digit does not.
int rounded_data_bytes(const QString& send_text);
// Bytes of a send text: group i gives 16 x character 3i+1 plus character 3i+2; other characters count 0.
QByteArray data_from_text(const QString& send_text, int count);

}  // namespace data_frames
