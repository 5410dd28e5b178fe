/*
 * Encodes N713 SMS and data frames and takes received messages apart. n713_text_bytes turns the
 * send text into bytes according to the send mode. When transfer_format is not 0, n713_sms_frame
 * wraps those bytes in a formatted body: the type byte, 01, six BCD receiver bytes and a two-byte
 * length. When work_mode is 0, it also wraps them in the addressed frame from $ to CR.
 * decode_n713_message finds the sender and the text at fixed offsets for each layout.
 * n713_frame_counts_fit checks whether the two-byte counts can hold the size.
 */
#include "n713/sms_frames.h"

#include "shell/link/hex_text.h"

namespace n713 {

namespace {

quint8 digit_at(const QString& text, int i)
{
    // A character past the end reads as 0, so a short text is padded with zero digits instead of
    // failing.
    return i < text.size() ? hex_digit_value(text.at(i).unicode()) : 0;
}

char pair_at(const QString& text, int i)
{
    // The two digit values form one byte, high digit first; for example, digit values 3 and 10
    // give 3*16+10 = 58.
    return static_cast<char>(16 * digit_at(text, i) + digit_at(text, i + 1));
}

constexpr char dollar = 0x24;
constexpr char cr = 0x0D;

bool passive(int work_mode) { return work_mode == 0; }
bool formatted(int transfer_format) { return transfer_format != 0; }

// T 01 R0-R5 nH nL D
QByteArray formatted_body(SendMode mode, const QByteArray& text, const QString& receiver_text)
{
    QByteArray body;
    // D8 marks the 英文 mode; the 汉字 and hex modes both use D7.
    body.append(static_cast<char>(mode == SendMode::englist ? 0xD8 : 0xD7));
    body.append('\x01');
    body.append(bcd_phone_number(receiver_text));
    body.append(count_bytes(static_cast<int>(text.size())));
    body.append(text);
    return body;
}

// A passive-mode frame: $ A1 A2 command tail CR.
QByteArray addressed_frame(const QString& address_text, char command, const QByteArray& tail)
{
    QByteArray f;
    f.append(dollar);
    f.append(module_address_bytes(address_text));
    f.append(command);
    f.append(tail);
    f.append(cr);
    return f;
}

}  // namespace

QByteArray bcd_phone_number(const QString& number)
{
    QByteArray r;
    // For characters d0..d10 the bytes are d0, d1d2, d3d4, d5d6, d7d8, d9d10. Characters after the
    // eleventh are ignored.
    r.append(static_cast<char>(digit_at(number, 0)));
    for (int i = 1; i < 11; i += 2)
        r.append(pair_at(number, i));
    return r;
}

QByteArray module_address_bytes(const QString& text)
{
    QByteArray a;
    // Character pairs 0-1 and 3-4 form the two bytes; the colon at index 2 is skipped.
    a.append(pair_at(text, 0));
    a.append(pair_at(text, 3));
    return a;
}

QByteArray count_bytes(int count)
{
    QByteArray c(2, '\0');
    // Only the low 16 bits of the count are kept, so counts above 65535 wrap;
    // n713_frame_counts_fit reports that case beforehand.
    c[0] = static_cast<char>((count >> 8) & 0xFF);
    c[1] = static_cast<char>(count & 0xFF);
    return c;
}

QByteArray n713_text_bytes(SendMode mode, const QString& text)
{
    QByteArray d;
    switch (mode) {
    case SendMode::chinese:
        d.reserve(text.size() * 2);
        for (QChar c : text) {
            // Each UTF-16 code unit is written high byte first. A character outside the BMP
            // arrives here as two surrogate units, so it becomes four bytes.
            d.append(static_cast<char>(c.unicode() >> 8));
            d.append(static_cast<char>(c.unicode() & 0xFF));
        }
        break;
    case SendMode::englist:
        d.reserve(text.size());
        for (QChar c : text)
            d.append(static_cast<char>(c.unicode() & 0xFF));
        break;
    case SendMode::sendhex: {
        // Each byte takes three characters "XX:". Adding 1 lets a last pair without its colon
        // count: "0A:1F" (5 characters) gives 2 bytes, and "0A:1" (4 characters) gives 1.
        const int k = static_cast<int>((text.size() + 1) / 3);
        d.reserve(k);
        for (int i = 0; i < k; ++i)
            d.append(pair_at(text, 3 * i));
        break;
    }
    }
    return d;
}

bool single_byte_text(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

QByteArray n713_read_sms_request(const QString& address_text)
{
    return addressed_frame(address_text, '\x52', {});
}

QByteArray n713_send_status_request(const QString& address_text)
{
    return addressed_frame(address_text, '\x57', count_bytes(0));
}

QByteArray n713_sms_frame(int work_mode, int transfer_format, SendMode mode, const QString& send_text,
                          const QString& receiver_text, const QString& address_text)
{
    const QByteArray d = n713_text_bytes(mode, send_text);
    const QByteArray body = formatted(transfer_format) ? formatted_body(mode, d, receiver_text) : d;
    if (!passive(work_mode))
        return body;
    // The passive formatted count covers the text plus the 10 bytes of the formatted body: the
    // type byte, 01, six phone bytes and the two length bytes.
    const int count = static_cast<int>(formatted(transfer_format) ? d.size() + 10 : d.size());
    return addressed_frame(address_text, '\x57', count_bytes(count) + body);
}

bool n713_frame_counts_fit(int work_mode, int transfer_format, SendMode mode, const QString& send_text)
{
    if (!passive(work_mode) && !formatted(transfer_format))
        return true;  // the text alone: no count field to fill
    qint64 n = 0;
    switch (mode) {
    case SendMode::chinese: n = 2 * static_cast<qint64>(send_text.size()); break;
    case SendMode::englist: n = send_text.size(); break;
    case SendMode::sendhex: n = (send_text.size() + 1) / 3; break;
    }
    // These are the same 10 body bytes that n713_sms_frame adds to its passive formatted count.
    if (passive(work_mode) && formatted(transfer_format))
        n += 10;
    return n <= 0xFFFF;
}

int n713_send_byte_count(SendMode mode, const QString& text)
{
    switch (mode) {
    case SendMode::chinese: return static_cast<int>(2 * text.size());
    case SendMode::englist: return static_cast<int>(text.size());
    case SendMode::sendhex: return hex_text_whole_bytes(text);
    }
    return 0;
}

QString n713_log_record(const QString& prefix, const QString& hex)
{
    const QString crlf = QStringLiteral("\r\n");
    if (hex.size() <= 44)
        return prefix + hex + crlf;
    // The split happens only above 44 characters; for example, 46 characters give a first line of
    // 45 and a second line of 1.
    return prefix + hex.left(45) + crlf + hex.mid(45) + crlf;
}

QString n713_sender_text(const QByteArray& sender)
{
    if (sender.isEmpty())
        return {};
    // The first byte is written without a leading zero and the others as two digits each, so the
    // bytes 01 38 12 34 56 78 give "13812345678".
    QString digits = QString::number(static_cast<quint8>(sender[0]), 16).toUpper();
    for (int i = 1; i < sender.size(); ++i)
        digits += hex_byte_text(static_cast<quint8>(sender[i]));
    bool decimal = true;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            decimal = false;
    if (!decimal)
        return digits;  // no decimal number (a padded or damaged sender): shown as received
    int lead = 0;
    // The loop stops one character before the end, so an all-zero text keeps a single "0".
    while (lead < digits.size() - 1 && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    return digits.mid(lead);
}

ReceivedMessage decode_n713_message(const QByteArray& bytes, int work_mode, int transfer_format, SendMode mode)
{
    // u is the last index; for empty bytes it is -1, so every text range below is empty and at is
    // never called.
    const int u = static_cast<int>(bytes.size()) - 1;
    int sender_first = -1;
    int first = 0;
    int last = u;
    // Offsets for each layout: active formatted has the sender at 2, text from 10, and its last 6
    // bytes are not text; passive formatted has the sender at 7, text from 15, and its last 7
    // bytes are not text. Passive transparent has text from 5 to the byte before the last, and
    // active transparent uses every byte.
    if (!passive(work_mode) && formatted(transfer_format)) {
        sender_first = 2;
        first = 10;
        last = u - 6;
    } else if (passive(work_mode) && formatted(transfer_format)) {
        sender_first = 7;
        first = 15;
        last = u - 7;
    } else if (passive(work_mode)) {
        first = 5;
        last = u - 1;
    }

    ReceivedMessage m;
    if (sender_first >= 0) {
        m.has_sender = true;
        // a message too short for its layout shows the sender bytes that are there
        m.sender = n713_sender_text(bytes.mid(sender_first, 6));
    }

    // at does no bounds check itself; the loops below keep i within 0..u.
    auto at = [&bytes](int i) { return static_cast<quint8>(bytes[i]); };
    // last is clamped to u. In a message too short for its layout, first ends up above last, and
    // every case then adds nothing.
    last = qMin(last, u);
    switch (mode) {
    case SendMode::chinese:
        for (int i = first; i <= last; i += 2) {
            // an odd last byte pairs with the byte after the text; with none after it, it is dropped
            if (i + 1 > u)
                break;
            m.text += QChar(static_cast<char16_t>(at(i) * 256 + at(i + 1)));
        }
        break;
    case SendMode::englist:
        for (int i = first; i <= last; ++i)
            m.text += QChar(static_cast<char16_t>(at(i)));
        break;
    case SendMode::sendhex:
        if (first <= last)
            m.text = hex_text(bytes.mid(first, last - first + 1));
        break;
    }
    return m;
}

}  // namespace n713
