#pragma once
// The items of a 7D and a 77 reply payload (rx_buffer: frame byte 4 on, the first item at index 11).
// Only the current payload is read: bytes behind it count as 0, so a short reply never reads a longer
// earlier reply's bytes.
#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace n935 {

struct Item {
    quint8 tag = 0;
    QByteArray value;  // the item's value; a fixed-size value reaches past a too-short item into what follows
};

constexpr int first_item_index = 11;

// The walk of a 7D payload: items in the order they stand; an item without value (length 2) is passed over;
// the walk ends at a length below 2 or at a tag that carries a value but no 7D tag is.
QList<Item> parameter_items(const QByteArray& payload);

// The six call-number items 80 to 85 of a 77 payload, expected in this order. An entry is empty when its
// tag was not where it was expected; an expected item with a length below 2 has an empty value.
std::array<std::optional<QByteArray>, 6> call_number_items(const QByteArray& payload);

}  // namespace n935
