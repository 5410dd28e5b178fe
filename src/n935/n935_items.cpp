/*
 * Splits reply payloads into items. All reads go through byte_at and bytes_at, which yield zeros
 * past the payload's end, so no read leaves the buffer.
 */
#include "n935/n935_items.h"

#include "n935/n935_catalogue.h"

namespace n935 {

namespace {

int fixed_size(Encoding e)
{
    switch (e) {
    case Encoding::byte_number:
    case Encoding::hex_byte:
    case Encoding::choice_code: return 1;
    case Encoding::word_number:
    case Encoding::signal_pair: return 2;
    case Encoding::ipv4_bytes: return 4;
    case Encoding::serial_settings: return 8;
    case Encoding::ansi_text:
    case Encoding::hex_bytes: return 0;
    }
    return 0;
}

quint8 byte_at(const QByteArray& payload, int i)
{
    return i >= 0 && i < payload.size() ? static_cast<quint8>(payload.at(i)) : 0;
}

QByteArray bytes_at(const QByteArray& payload, int from, int count)
{
    QByteArray v = payload.mid(from, count);
    v.resize(count, '\0');
    return v;
}

}  // namespace

QList<Item> parameter_items(const QByteArray& payload)
{
    QList<Item> items;
    int p = first_item_index;
    for (;;) {
        const quint8 tag = byte_at(payload, p);
        const int length = byte_at(payload, p + 1);
        // Running past the end reads a length of 0, so this test also ends the walk at the
        // payload's end.
        if (length < 2)
            break;
        if (length > 2) {
            if (!is_reply_tag(tag))
                break;
            // An item's value is never shorter than its encoding's fixed size. A word tag with
            // length 3 yields 2 bytes, the second taken from what follows; the position still
            // moves on by length alone.
            const int size = std::max(length - 2, fixed_size(tag_info(tag)->encoding));
            items.append({tag, bytes_at(payload, p + 2, size)});
        }
        p += length;
    }
    return items;
}

std::array<std::optional<QByteArray>, 6> call_number_items(const QByteArray& payload)
{
    std::array<std::optional<QByteArray>, 6> items;
    int p = first_item_index;
    for (int i = 0; i < 6; ++i) {
        const quint8 tag = byte_at(payload, p);
        const int length = byte_at(payload, p + 1);
        // The position passes over the tag and the length even when the tag is not the expected
        // one, and passes over the value only when it is.
        p += 2;
        if (tag != 0x80 + i)
            continue;
        const int size = std::max(length - 2, 0);  // the position never moves back
        items[static_cast<size_t>(i)] = bytes_at(payload, p, size);
        p += size;
    }
    return items;
}

}  // namespace n935
