/*
 * Holds the fixed table of N935 parameter tags and converts between the texts the windows show and
 * the value bytes of each item. make_table builds the table once, table() keeps it, and tag_info
 * searches it; every list helper below goes through tag_info. Writers return nothing when a text
 * does not fit its encoding. Readers go through at(), so a value shorter than its encoding reads
 * as if padded with zero bytes.
 */
#include "n935/n935_catalogue.h"

#include "shell/link/box_number.h"
#include "shell/link/hex_text.h"

#include <cmath>

namespace n935 {

namespace {

// With the tag and the length byte added, a 253-byte value gives a length of 255, the largest a
// byte holds.
constexpr int max_value = 253;  // the item's length byte also counts the tag and itself

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QList<Choice> three_types()
{
    // The codes run 0 to 2 in list order, so a position and its code are equal for these tags.
    return {{s("无"), 0}, {s("沃岚"), 1}, {s("自定义"), 2}};
}

QList<Choice> on_off()
{
    return {{s("启用"), 0}, {s("不启用"), 1}};
}

QList<TagInfo> make_table()
{
    using E = Encoding;
    // Used as the `other` field of rows whose list text, when it names no item, is not written at
    // all.
    const std::optional<quint8> none;
    // Rows with an empty caption have no tick of their own. Where a fifth field is given, it is
    // the code a list text naming no item is written as: tag 0C writes 1. A trailing true makes
    // choice_position show the second item for any nonzero value, so 0C read as 5 shows position
    // 1. Tag 33 has codes 1 to 7 without that flag, so a received 0 shows nothing. Tags 84 and 85
    // have empty lists, so their codes are list positions.
    QList<TagInfo> t = {
        {0x01, {}, E::ansi_text, {}, none},
        {0x02, s("PPP用户名"), E::ansi_text, {}, none},
        {0x03, s("PPP用户密码"), E::ansi_text, {}, none},
        {0x04, s("接入点名称"), E::ansi_text, {}, none},
        {0x05, s("本地IP"), E::ipv4_bytes, {}, none},
        {0x06, s("最大包长"), E::word_number, {}, none},
        {0x07, s("数据包时间间隔(ms)"), E::word_number, {}, none},
        {0x08, s("数据包分隔标识(HEX)"), E::hex_byte, {}, none},
        {0x0B, s("串口波特率"), E::serial_settings, {}, none},
        {0x0C, s("通道工作模式"), E::choice_code, {{s("单通道"), 0}, {s("主备通道"), 1}, {s("多通道"), 1}}, 1, true},
        {0x0D, s("主IP地址"), E::ipv4_bytes, {}, none},
        {0x0E, s("主端口号"), E::word_number, {}, none},
        {0x0F, s("主域名"), E::ansi_text, {}, none},
        {0x10, s("本地端口"), E::word_number, {}, none},
        {0x12, s("心跳时间"), E::word_number, {}, none},
        {0x13, s("自定义注册包类型"), E::choice_code, three_types(), none},
        {0x14, {}, E::byte_number, {}, none},
        {0x15, {}, E::hex_bytes, {}, none},
        {0x16, s("最大注册次数"), E::byte_number, {}, none},
        {0x17, s("自定义心跳包类型"), E::choice_code, three_types(), none},
        {0x18, {}, E::byte_number, {}, none},
        {0x19, {}, E::hex_bytes, {}, none},
        {0x1A, {}, E::byte_number, {}, none},
        {0x1B, s("自定义注销包类型"), E::choice_code, three_types(), none},
        {0x1C, {}, E::hex_bytes, {}, none},
        {0x1D, s("下线时间(s)"), E::word_number, {}, none},
        {0x1E, s("下线检测方式"), E::choice_code, {{s("空闲"), 0}, {s("定时"), 1}}, 1, true},
        {0x1F, s("重连接间隔"), E::word_number, {}, none},
        {0x20, s("DDP协议"), E::choice_code, on_off(), 1, true},
        {0x21, s("环回测试模式"), E::choice_code, on_off(), 1, true},
        {0x22, s("备通道类型"), E::choice_code, {{s("GPRS"), 0}, {s("SMS"), 1}}, 1, true},
        {0x23, s("从IP地址"), E::ipv4_bytes, {}, none},
        {0x24, s("从端口号"), E::word_number, {}, none},
        {0x25, s("定时检测时间"), E::word_number, {}, none},
        {0x26, s("服务中心号码"), E::ansi_text, {}, none},
        {0x27, s("短信编码方式"), E::choice_code, {{s("7BIT"), 0}, {s("8BIT"), 1}, {s("UCSZ2"), 2}}, 0},
        {0x28, s("SMS启用成功提示"), E::choice_code, on_off(), none, true},
        {0x29, {}, E::byte_number, {}, none},
        {0x2A, {}, E::hex_bytes, {}, none},
        {0x2B, s("SMS启用失败提示"), E::choice_code, on_off(), none, true},
        {0x2C, {}, E::byte_number, {}, none},
        {0x2D, {}, E::hex_bytes, {}, none},
        {0x2F, s("DTU编号"), E::ansi_text, {}, none},
        {0x30, s("调试信息输出"), E::choice_code, {{s("启动"), 0}, {s("不启动"), 1}}, 1, true},
        {0x31, s("通道上线方式"), E::choice_code, {{s("自动"), 0}, {s("唤醒"), 1}}, 1, true},
        {0x32, s("模块连接协议"), E::choice_code, {{s("UDP"), 0}, {s("TCP"), 1}}, 1, true},
        {0x33, s("通道唤醒方式"), E::choice_code,
         {{s("SMS"), 1}, {s("CALL"), 2}, {s("DATA"), 3}, {s("SMS+CALL"), 4}, {s("SMS+DATA"), 5},
          {s("CALL+DATA"), 6}, {s("SMS+CALL+DATA"), 7}},
         0},
        {0x35, s("GSM信号最低要求"), E::byte_number, {}, none},
        {0x36, s("信号强度&误码率"), E::signal_pair, {}, none},
        {0x50, s("从域名"), E::ansi_text, {}, none},
        // call-number group (F8 and 77 only); the two lists are filled by nobody, so codes are positions
        {0x80, s("通话号码"), E::ansi_text, {}, none},
        {0x81, s("话费查询号码"), E::ansi_text, {}, none},
        {0x82, {}, E::byte_number, {}, none},
        {0x83, s("话费查询内容"), E::hex_bytes, {}, none},
        {0x84, s("短信编码方式"), E::choice_code, {}, none},
        {0x85, s("报警功能"), E::choice_code, {}, none},
        // module type (FB and 7A only)
        {0xFF, s("模块类型"), E::choice_code, {{s("N935"), 0}, {s("N713"), 1}}, 1, true},
    };
    return t;
}

const QList<TagInfo>& table()
{
    // A function-local static is built on first use only, so the pointers that tag_info returns
    // stay valid for the rest of the program.
    static const QList<TagInfo> t = make_table();
    return t;
}

// The box's decimal number, whole and inside [0, high]; nothing otherwise.
std::optional<int> whole_number(const QString& text, int high)
{
    // The isfinite test comes before the cast because converting NaN or an infinity to int is
    // undefined. A value above `high`, such as 300 for a byte, gives nothing.
    const double v = round_half_even(leading_number(text));
    if (!std::isfinite(v) || v < 0 || v > high)
        return std::nullopt;
    return static_cast<int>(v);
}

quint8 at(const QByteArray& value, int i)
{
    // A byte past the end of the value reads as 0, so a short reply decodes as if zero-padded.
    return i < value.size() ? static_cast<quint8>(value.at(i)) : 0;
}

int position_of(const QList<quint8>& codes, quint8 code)
{
    // indexOf gives -1 for a code not in the list, which is the "none" position the callers
    // return.
    return static_cast<int>(codes.indexOf(code));
}

}  // namespace

const TagInfo* tag_info(quint8 tag)
{
    // This is a linear search that stops at the first row with the tag. Every tag in the table is
    // distinct, so that row is the only one.
    for (const TagInfo& t : table())
        if (t.tag == tag)
            return &t;
    return nullptr;
}

bool is_reply_tag(quint8 tag)
{
    // The range leaves out tags 80 to 85 and FF even though the table has them, so a 7D walk stops
    // when it meets one that carries a value.
    return tag >= 0x01 && tag <= 0x50 && tag_info(tag) != nullptr;
}

QStringList choice_texts(quint8 tag)
{
    QStringList items;
    // An unknown tag, or a tag with no list, gives an empty list.
    if (const TagInfo* t = tag_info(tag))
        for (const Choice& c : t->choices)
            items << c.text;
    return items;
}

std::optional<quint8> choice_code_of_text(quint8 tag, const QString& text)
{
    const TagInfo* t = tag_info(tag);
    if (!t)
        return std::nullopt;
    for (const Choice& c : t->choices)
        if (c.text == text)
            return c.code;
    // A text matching no item falls back to the row's `other`. For tag 27 that writes 0; for tag
    // 13, whose `other` is none, nothing is written.
    return t->other;
}

std::optional<quint8> choice_code_of_position(quint8 tag, int position)
{
    const TagInfo* t = tag_info(tag);
    if (!t || position < 0)
        return std::nullopt;
    // With no list, the position is the code itself: tag 84 at position 3 writes 3. A position
    // above 255 has no byte form.
    if (t->choices.isEmpty())
        return position <= 255 ? std::optional<quint8>(static_cast<quint8>(position)) : std::nullopt;
    if (position >= t->choices.size())
        return std::nullopt;
    // Otherwise the item's own code is used, so tag 33 at position 0 writes 1.
    return t->choices.at(position).code;
}

int choice_position(quint8 tag, quint8 value)
{
    const TagInfo* t = tag_info(tag);
    if (!t || t->choices.isEmpty())
        return -1;
    // The codes of the list are not consulted here: tag 20 read as 7 shows position 1.
    if (t->nonzero_is_second)
        return value == 0 ? 0 : 1;
    // Tag 27 read as 2 shows position 2, and read as 9 it shows -1.
    for (int i = 0; i < t->choices.size(); ++i)
        if (t->choices.at(i).code == value)
            return i;
    return -1;
}

QStringList rate_texts()
{
    return {s("9600"), s("19200"), s("38400"), s("57600")};
}

QStringList data_bit_texts()
{
    return {s("5位"), s("6位"), s("7位"), s("8位")};
}

QStringList stop_bit_texts()
{
    return {s("1位"), s("2位")};
}

QStringList parity_texts()
{
    return {s("无校验"), s("奇校验"), s("偶校验")};
}

std::optional<QByteArray> byte_number(const QString& text)
{
    const auto n = whole_number(text, 255);
    if (!n)
        return std::nullopt;
    return QByteArray(1, static_cast<char>(*n));
}

std::optional<QByteArray> word_number(const QString& text)
{
    const auto n = whole_number(text, 65535);
    if (!n)
        return std::nullopt;
    QByteArray v(2, '\0');
    // The high byte comes first: 1000 becomes 03 E8.
    v[0] = static_cast<char>(*n / 256);
    v[1] = static_cast<char>(*n % 256);
    return v;
}

std::optional<QByteArray> ipv4_bytes(const QStringList& texts)
{
    QByteArray v;
    for (int i = 0; i < 4; ++i) {
        // texts.value(i) gives an empty string when fewer than four texts are passed, so no index
        // leaves the list.
        const auto b = byte_number(texts.value(i));
        if (!b)
            return std::nullopt;
        v += *b;
    }
    return v;
}

std::optional<QByteArray> ansi_text(const QString& text)
{
    // Each accepted character becomes exactly one byte, so checking the character count is enough
    // to bound the byte count.
    if (text.size() > max_value)
        return std::nullopt;
    QByteArray v;
    v.reserve(text.size());
    for (QChar c : text) {
        // Code points up to 0xFF map straight to one byte. This is the inverse of ansi_shown's
        // fromLatin1.
        if (c.unicode() > 0xFF)
            return std::nullopt;
        v += static_cast<char>(c.unicode());
    }
    return v;
}

std::optional<QByteArray> hex_byte(const QString& text)
{
    // Both digit characters must exist and have single-byte codes before hex_text_byte reads them.
    if (text.size() < 2 || text.at(0).unicode() > 0xFF || text.at(1).unicode() > 0xFF)
        return std::nullopt;
    return QByteArray(1, static_cast<char>(hex_text_byte(text, 0)));
}

std::optional<QByteArray> hex_bytes(const QString& text)
{
    // Each group is three characters. Only the first two characters of each group are checked, at
    // 3i and 3i+1.
    const int n = hex_text_whole_bytes(text);
    if (n > max_value)
        return std::nullopt;
    for (int i = 0; i < n; ++i)
        if (text.at(3 * i).unicode() > 0xFF || text.at(3 * i + 1).unicode() > 0xFF)
            return std::nullopt;
    return hex_text_bytes(text, n);
}

QString cut_hex_text(const QString& text)
{
    // Cutting "01:02:0" counts 2 whole groups and keeps the first 6 characters.
    return text.left(3 * hex_text_whole_bytes(text));
}

QByteArray serial_settings(const QString& rate, const QString& data_bits, const QString& stop_bits,
                           const QString& parity)
{
    // The buffer starts zeroed, so byte 7 stays 00 and a field whose text names no list item stays
    // 0.
    QByteArray v(8, '\0');
    if (rate_texts().contains(rate)) {
        // Only texts from the rate list reach toUInt. 9600 becomes 00 00 25 80.
        const quint32 r = rate.toUInt();
        for (int i = 0; i < 4; ++i)
            v[i] = static_cast<char>((r >> (24 - 8 * i)) & 0xFF);
    }
    const qsizetype d = data_bit_texts().indexOf(data_bits);
    // A list position maps to a byte value: data bits are the position plus 5, so the fourth item
    // gives 8. Stop bits are the position plus 1, and parity is the position itself.
    v[4] = static_cast<char>(d < 0 ? 0 : d + 5);
    const qsizetype st = stop_bit_texts().indexOf(stop_bits);
    v[5] = static_cast<char>(st < 0 ? 0 : st + 1);
    const qsizetype p = parity_texts().indexOf(parity);
    v[6] = static_cast<char>(p < 0 ? 0 : p);
    return v;
}

QString number_text(const QByteArray& value, Encoding encoding)
{
    if (encoding == Encoding::word_number)
        return QString::number(at(value, 0) * 256 + at(value, 1));
    return QString::number(at(value, 0));
}

QString hex_byte_shown(const QByteArray& value)
{
    // A colon is appended so that the shown text matches the "0D:" form that hex_byte reads back.
    return hex_byte_text(at(value, 0)) + QLatin1Char(':');
}

QString hex_bytes_shown(const QByteArray& value)
{
    QString t;
    t.reserve(value.size() * 3);
    for (char c : value)
        t += hex_byte_text(static_cast<quint8>(c)) + QLatin1Char(' ');
    return t;
}

QString ansi_shown(const QByteArray& value)
{
    return QString::fromLatin1(value);
}

QString signal_pair_shown(const QByteArray& value)
{
    // The first byte is shown in decimal and the second in unpadded upper-case hex: bytes 19 1F
    // show "25 1F".
    return QString::number(at(value, 0)) + QLatin1Char(' ') + QString::number(at(value, 1), 16).toUpper();
}

QString rate_shown(const QByteArray& value)
{
    // This is the inverse of bytes 0 to 3 in serial_settings: 00 00 25 80 shows 9600.
    const quint32 r = (quint32(at(value, 0)) << 24) | (quint32(at(value, 1)) << 16) | (quint32(at(value, 2)) << 8)
                      | quint32(at(value, 3));
    return QString::number(r);
}

int data_bit_position(quint8 code)
{
    // This is the inverse of the data-bit byte: code 8 gives position 3, and the 0 left for an
    // unmatched text gives -1.
    return position_of({5, 6, 7, 8}, code);
}

int stop_bit_position(quint8 code)
{
    return position_of({1, 2}, code);
}

int parity_position(quint8 code)
{
    return position_of({0, 1, 2}, code);
}

}  // namespace n935
