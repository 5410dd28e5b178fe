#pragma once
// The value of a parameter row whose inputs are read as texts: boxes, or the four lists of the serial
// settings. Both parameter windows' set commands take their values from here.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace n935 {

// The value bytes of `tag` from its inputs' texts in the row's order (four for ipv4_bytes and
// serial_settings, one otherwise); nothing when the texts have no value of the tag's encoding, or the tag is
// not one whose value comes from texts (list choices, hex_bytes groups, reply-only tags).
std::optional<QByteArray> encode_value(quint8 tag, const QStringList& texts);
// What the set commands tell when a row's value cannot be sent: the row's caption in the message.
QString refused_value_text(quint8 tag);

}  // namespace n935
