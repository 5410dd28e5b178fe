/*
 * Turns a parameter row's input texts into its tag's value bytes: the catalogue entry's encoding
 * picks the converter. It also builds the message the set commands show when a row's value is
 * refused.
 */
#include "n935/n935_values.h"

#include "n935/n935_catalogue.h"

namespace n935 {

std::optional<QByteArray> encode_value(quint8 tag, const QStringList& texts)
{
    const TagInfo* info = tag_info(tag);
    // ipv4_bytes and serial_settings rows take four texts and every other encoding takes one; any
    // other count refuses the value.
    const int wanted = info && (info->encoding == Encoding::ipv4_bytes || info->encoding == Encoding::serial_settings)
                           ? 4
                           : 1;
    if (!info || texts.size() != wanted)
        return std::nullopt;
    switch (info->encoding) {
    case Encoding::byte_number: return byte_number(texts[0]);
    case Encoding::word_number: return word_number(texts[0]);
    case Encoding::ipv4_bytes: return ipv4_bytes(texts);
    case Encoding::ansi_text: return ansi_text(texts[0]);
    case Encoding::hex_byte: return hex_byte(texts[0]);
    case Encoding::serial_settings: return serial_settings(texts[0], texts[1], texts[2], texts[3]);
    // These encodings are not built from texts, so they fall through to nothing.
    case Encoding::choice_code:
    case Encoding::hex_bytes:
    case Encoding::signal_pair: break;
    }
    return std::nullopt;
}

QString refused_value_text(quint8 tag)
{
    const TagInfo* info = tag_info(tag);
    return QString::fromUtf8("“%1”的值超出范围，未发送").arg(info ? info->caption : QString());
}

}  // namespace n935
