/*
 * Builds and parses the N846 data frames. length_field and read_length write and read a
 * high-byte-first length of one or two bytes. formatted_frame and passive_frame assemble outgoing
 * frames around that length. read_formatted_frame checks a received buffer's lead and kind bytes
 * before reading its length. The text helpers turn the boxes' hex text into bytes through
 * hex_text_bytes.
 */
#include "n846/data_frames.h"

#include "shell/link/hex_text.h"

namespace data_frames {

namespace {

// Two address bytes, missing ones as 0 (callers check the box lengths first).
QByteArray two_bytes(const QByteArray& address)
{
    // A longer address is cut to two bytes and a shorter one padded with zeros.
    QByteArray a = address.left(2);
    while (a.size() < 2)
        a.append('\0');
    return a;
}

}  // namespace

QByteArray length_field(qint64 v, LengthWidth w)
{
    // 300 with one_byte gives an empty field; with two_bytes it gives 01 2C.
    if (v < 0 || v > max_length_value(w))
        return {};
    QByteArray f;
    if (w == LengthWidth::two_bytes)
        f.append(static_cast<char>(v / 256));
    f.append(static_cast<char>(v % 256));
    return f;
}

int read_length(const QByteArray& bytes, int at, LengthWidth w)
{
    // The whole field must lie inside the bytes.
    if (at < 0 || at + length_field_size(w) > bytes.size())
        return 0;
    // lo is the field's last byte; for two_bytes, 01 2C reads as 1*256 + 44 = 300.
    const int lo = static_cast<quint8>(bytes[at + length_field_size(w) - 1]);
    if (w == LengthWidth::one_byte)
        return lo;
    return static_cast<quint8>(bytes[at]) * 256 + lo;
}

QByteArray formatted_frame(const QByteArray& address, const QByteArray& data, LengthWidth w)
{
    const QByteArray n = length_field(data.size(), w);
    // The data is longer than the field can count, so no frame is built.
    if (n.isEmpty())
        return {};
    QByteArray f;
    f.reserve(4 + n.size() + data.size());
    f.append(static_cast<char>(lead));
    f.append(static_cast<char>(kind_data));
    f.append(two_bytes(address));
    f.append(n);
    f.append(data);
    return f;
}

QByteArray passive_frame(PassiveRequest request, const QByteArray& module_address, LengthWidth w,
                         const QByteArray& body)
{
    QByteArray l;
    if (request == PassiveRequest::write) {
        l = length_field(body.size(), w);
        if (l.isEmpty())
            return {};
    } else if (request == PassiveRequest::memory_check) {
        // A memory check carries a zero length (00 or 00 00) but no body; a read leaves l empty,
        // so it has no length field.
        l = length_field(0, w);
    }
    QByteArray f;
    f.reserve(6 + l.size() + body.size());
    f.append(static_cast<char>(request_start));
    f.append(two_bytes(module_address));
    // A memory check goes out with the write letter.
    f.append(static_cast<char>(request == PassiveRequest::read ? request_read : request_write));
    f.append(l);
    if (request == PassiveRequest::write)
        f.append(body);
    f.append(static_cast<char>(request_end));
    return f;
}

FormattedFrame read_formatted_frame(const QByteArray& bytes, LengthWidth w)
{
    FormattedFrame r;
    // Only bytes that are present are checked, so an empty buffer or a lone D7 stays incomplete
    // rather than rejected.
    if (bytes.size() >= 1 && static_cast<quint8>(bytes[0]) != lead)
        r.result = FormattedFrame::Result::not_a_data_frame;
    if (bytes.size() >= 2 && static_cast<quint8>(bytes[1]) != kind_data)
        r.result = FormattedFrame::Result::not_a_data_frame;
    if (r.result == FormattedFrame::Result::not_a_data_frame)
        return r;
    // The header is D7, 01, two address bytes and the length field: 5 or 6 bytes.
    const int header = 4 + length_field_size(w);
    if (bytes.size() < header)
        return r;
    const int n = read_length(bytes, 4, w);
    // The result stays incomplete until all n data bytes are there; with two_bytes and n = 3, size
    // is 9.
    if (bytes.size() < header + n)
        return r;
    r.result = FormattedFrame::Result::complete;
    r.address = bytes.mid(2, 2);
    r.data = bytes.mid(header, n);
    r.size = header + n;
    return r;
}

QByteArray address_from_text(const QString& box_text)
{
    return hex_text_bytes(box_text, 2);
}

int whole_data_bytes(const QString& send_text)
{
    // "12:34:5" has 7 characters and gives 2.
    return static_cast<int>(send_text.size() / 3);
}

// "12:34:56" has 8 characters and gives (8+1)/3 = 3; "12:34:5" gives 2.
int rounded_data_bytes(const QString& send_text)
{
    // len / 3 is never halfway, so adding one before the division rounds it.
    return static_cast<int>((send_text.size() + 1) / 3);
}

QByteArray data_from_text(const QString& send_text, int count)
{
    return hex_text_bytes(send_text, count);
}

}  // namespace data_frames
