#pragma once
// What the N847 data tabs send from their send area, as the writes that carry it: a hex text gives one
// byte per write, a text one character (its GBK bytes) per write. Each write carries the position in the
// text that a progress bar shows once it went out.
#include <QByteArray>
#include <QList>
#include <QString>

namespace gprs {

// The samples that the send areas of the data tabs get from the load and their send-form options.
inline const QString send_hex_sample = QStringLiteral("30:31:32:33:34:35:36:37:38:39:41:42:43:44:45:46:");
inline const QString send_text_sample = QStringLiteral("0123456789ABCDEF");
// A send refused because a character of the text has no GBK form.
inline const QString unsendable_text = QStringLiteral("发射区有不能发送的字符，请修改后再发送");

struct PayloadWrite {
    QByteArray bytes;
    int position = 0;  // 1-based, within the text
};

// One byte per pair starting at characters 1, 4, 7, ... (the character after a pair is not looked at);
// a digit past the end of the text counts 0, as does any character that is no upper-case hex digit.
QList<PayloadWrite> hex_payload(const QString& text);
// One write per character, in GBK. Empty (ok false) when a character has no GBK form: nothing goes out.
QList<PayloadWrite> text_payload(const QString& text, bool* ok);
// Bytes of all the writes together.
int payload_size(const QList<PayloadWrite>& writes);

// Milliseconds the line needs for `bytes` bytes at a port's settings text ("1200,n,8,1": start, data,
// parity and stop bits of each byte), rounded up; 0 when the settings cannot be read.
qint64 line_time_ms(const QString& settings, int bytes);

}  // namespace gprs
