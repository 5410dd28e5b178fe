// The N713 communication window's frames, counts, log records and message decoding, as tables.
#include "n713/sms_frames.h"

#include <QTest>

using n713::SendMode;
// Registering SendMode lets it be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(SendMode)

namespace {
// The helper builds test bytes from hex text, so the tables stay readable.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}
}  // namespace

class TstCommFrames : public QObject {
    Q_OBJECT
private slots:
    void phone_number_data();
    void phone_number();
    void text_bytes_data();
    void text_bytes();
    void passive_requests();
    void sms_frame_data();
    void sms_frame();
    void count_limits_data();
    void count_limits();
    void byte_count_data();
    void byte_count();
    void log_record_data();
    void log_record();
    void decode_data();
    void decode();
    void sender_text_data();
    void sender_text();
};

// An 11-digit number becomes 6 BCD bytes. The first digit sits alone in the low nibble of the
// first byte, and the rest follow two per byte. So "12345678901" becomes 01 23 45 67 89 01.
void TstCommFrames::phone_number_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("mobile") << "12345678901" << hex("012345678901");
    QTest::newRow("first digit whole byte") << "98765432100" << hex("098765432100");
    // An upper-case letter packs as its digit value ('A' to A). A lower-case letter or any other
    // character packs as 0. A short text is padded with 0 digits, so the result is always 6 bytes.
    QTest::newRow("letter packed as its digit value") << "1234567890A" << hex("01234567890A");
    QTest::newRow("lower case and other codes count 0") << "1a345678x01" << hex("010345678001");
    QTest::newRow("short text reads 0 past the end") << "123" << hex("012300000000");
}

void TstCommFrames::phone_number()
{
    QFETCH(QString, number);
    QFETCH(QByteArray, bytes);
    QCOMPARE(n713::bcd_phone_number(number), bytes);
}

// Chinese mode gives two big-endian bytes per character ("中" → 4E2D, "A" → 0041). English mode
// gives one byte per character. Hex mode reads two-digit groups separated by colons.
void TstCommFrames::text_bytes_data()
{
    QTest::addColumn<SendMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("汉字 中") << SendMode::chinese << "中" << hex("4E2D");
    QTest::newRow("汉字 A") << SendMode::chinese << "A" << hex("0041");
    QTest::newRow("汉字 line break") << SendMode::chinese << "a\r\nb" << hex("0061000D000A0062");
    QTest::newRow("英文 AB") << SendMode::englist << "AB" << hex("4142");
    QTest::newRow("英文 line break") << SendMode::englist << "A\r\nB" << hex("410D0A42");
    QTest::newRow("hex with colon") << SendMode::sendhex << "D7:01:" << hex("D701");
    QTest::newRow("hex without last colon") << SendMode::sendhex << "D7:01" << hex("D701");
    QTest::newRow("hex one byte") << SendMode::sendhex << "D7:" << hex("D7");
    // A trailing single digit is dropped, and a lower-case hex digit reads as 0, so "d7:" gives
    // 07.
    QTest::newRow("hex single digit dropped") << SendMode::sendhex << "D7:01:A" << hex("D701");
    QTest::newRow("hex lower case counts 0") << SendMode::sendhex << "d7:" << hex("07");
}

void TstCommFrames::text_bytes()
{
    QFETCH(SendMode, mode);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(n713::n713_text_bytes(mode, text), bytes);
}

// Both requests start with 24 and the two address bytes from "0A:1F:", and end with 0D. The read
// request carries 52 in between. The send-status request carries 57 and two zero bytes.
void TstCommFrames::passive_requests()
{
    QCOMPARE(n713::n713_read_sms_request("0A:1F:"), hex("240A1F520D"));
    QCOMPARE(n713::n713_send_status_request("0A:1F:"), hex("240A1F5700000D"));
    QCOMPARE(n713::module_address_bytes("FF:00:"), hex("FF00"));
}

// A formatted frame is a type byte (D8 for English, D7 otherwise), 01, the 6-byte BCD receiver, a
// 2-byte big-endian body length, and then the body. Transparent sends only the body. Any non-zero
// work mode counts as active.
void TstCommFrames::sms_frame_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::addColumn<SendMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("frame");
    const QString r = "12345678901";
    QTest::newRow("active formatted 汉字") << 1 << 1 << SendMode::chinese << "中" << hex("D7010123456789010002" "4E2D");
    QTest::newRow("active formatted 英文 type D8") << 1 << 1 << SendMode::englist << "Hello"
                                                    << hex("D801012345678901" "0005" "48656C6C6F");
    QTest::newRow("active formatted hex type D7") << 1 << 1 << SendMode::sendhex << "11:" << hex("D7010123456789010001" "11");
    QTest::newRow("active transparent 英文") << 1 << 0 << SendMode::englist << "Hi" << hex("4869");
    QTest::newRow("active transparent 汉字") << 2 << 0 << SendMode::chinese << "你好" << hex("4F60597D");
    // Passive mode wraps the frame in 24, the address, 57, a 2-byte length and 0D. Here 000C is
    // 12: 8 header bytes, 2 count bytes and 2 body bytes.
    QTest::newRow("passive formatted 英文") << 0 << 1 << SendMode::englist << "AB"
                                             << hex("240A1F57000C" "D801012345678901" "0002" "4142" "0D");
    QTest::newRow("passive transparent hex") << 0 << 0 << SendMode::sendhex << "11:22:" << hex("240A1F570002" "1122" "0D");
    QTest::newRow("any non-zero format is formatted") << 5 << 7 << SendMode::chinese << "中"
                                                      << hex("D7010123456789010002" "4E2D");
}

void TstCommFrames::sms_frame()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    QFETCH(SendMode, mode);
    QFETCH(QString, text);
    QFETCH(QByteArray, frame);
    // Every row uses receiver "12345678901" and module address "0A:1F:".
    QCOMPARE(n713::n713_sms_frame(work_mode, transfer_format, mode, text, "12345678901", "0A:1F:"), frame);
}

// The 2-byte count caps a body at 65,535 bytes. Chinese uses 2 bytes per character, so 32,767
// characters fit and 32,768 do not. Passive formatted adds the 10 frame header bytes: 65,525 + 10
// = 65,535 fits. Active transparent has no count, so any length fits.
void TstCommFrames::count_limits_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::addColumn<SendMode>("mode");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("fits");
    QTest::newRow("英文 65535") << 1 << 1 << SendMode::englist << 65535 << true;
    QTest::newRow("英文 65536") << 1 << 1 << SendMode::englist << 65536 << false;
    QTest::newRow("passive transparent 65536") << 0 << 0 << SendMode::englist << 65536 << false;
    QTest::newRow("active transparent: no count field") << 1 << 0 << SendMode::englist << 70000 << true;
    QTest::newRow("active transparent 汉字: no count field") << 1 << 0 << SendMode::chinese << 40000 << true;
    QTest::newRow("汉字 32767 chars") << 1 << 1 << SendMode::chinese << 32767 << true;
    QTest::newRow("汉字 32768 chars") << 1 << 1 << SendMode::chinese << 32768 << false;
    QTest::newRow("passive formatted adds 10") << 0 << 1 << SendMode::englist << 65526 << false;
    QTest::newRow("passive formatted at the limit") << 0 << 1 << SendMode::englist << 65525 << true;
}

void TstCommFrames::count_limits()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    QFETCH(SendMode, mode);
    QFETCH(int, chars);
    QFETCH(bool, fits);
    QCOMPARE(n713::n713_frame_counts_fit(work_mode, transfer_format, mode, QString(chars, 'A')), fits);
}

// In hex mode the count comes out as the number of groups closed by a colon: "D7:0" and "D7:01"
// count 1, and "D7:01:" counts 2.
void TstCommFrames::byte_count_data()
{
    QTest::addColumn<SendMode>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("汉字 你好") << SendMode::chinese << "你好" << 4;
    QTest::newRow("英文 abc") << SendMode::englist << "abc" << 3;
    QTest::newRow("hex D7:0") << SendMode::sendhex << "D7:0" << 1;
    QTest::newRow("hex D7:01:") << SendMode::sendhex << "D7:01:" << 2;
    QTest::newRow("hex D7:01 counts whole groups only") << SendMode::sendhex << "D7:01" << 1;
    QTest::newRow("empty") << SendMode::chinese << "" << 0;
}

void TstCommFrames::byte_count()
{
    QFETCH(SendMode, mode);
    QFETCH(QString, text);
    QFETCH(int, count);
    QCOMPARE(n713::n713_send_byte_count(mode, text), count);
}

// A record is the prefix followed by the hex groups, with a line break after the first 15 bytes.
// Exactly 15 bytes leave an empty second line. The rest stays on one line however long: 40 bytes
// give 15 and then 25.
void TstCommFrames::log_record_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("record");
    auto hx = [](int n) {
        QString s;
        // Starting at 0x10 keeps every value two hex digits, so each byte is exactly three
        // characters. That is why 15 bytes end at index 45.
        for (int i = 0; i < n; ++i)
            s += QStringLiteral("%1:").arg(i + 0x10, 2, 16).toUpper();
        return s;
    };
    QTest::newRow("14 bytes one line") << 14 << "接收  " + hx(14) + "\r\n";
    QTest::newRow("15 bytes and an empty line") << 15 << "接收  " + hx(15) + "\r\n\r\n";
    QTest::newRow("16 bytes") << 16 << "接收  " + hx(15) + "\r\n1F:\r\n";
    QTest::newRow("40 bytes split once") << 40 << "接收  " + hx(15) + "\r\n" + hx(40).mid(45) + "\r\n";
    QTest::newRow("nothing") << 0 << QString("接收  \r\n");
}

void TstCommFrames::log_record()
{
    QFETCH(int, bytes);
    QFETCH(QString, record);
    QString h;
    for (int i = 0; i < bytes; ++i)
        h += QStringLiteral("%1:").arg(i + 0x10, 2, 16).toUpper();
    QCOMPARE(n713::n713_log_record("接收  ", h), record);
}

void TstCommFrames::decode_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::addColumn<SendMode>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("has_sender");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("text");
    // The sample is a 10-byte formatted header, the text bytes, and 6 trailing bytes that are not
    // part of the text. The text is taken from between the header and those 6 bytes.
    const QByteArray af = hex("D701012345678901000A") + hex("4F60597D") + hex("112233445566");
    QTest::newRow("active formatted 汉字") << 1 << 1 << SendMode::chinese << af << true << "12345678901" << "你好";
    // The text is chosen by the mode passed in, not by the type byte. English reads each byte as
    // Latin-1, and hex mode lists the groups.
    QTest::newRow("active formatted 英文") << 1 << 1 << SendMode::englist << af << true << "12345678901"
                                            << QString::fromLatin1("\x4F\x60\x59\x7D");
    QTest::newRow("active formatted hex") << 1 << 1 << SendMode::sendhex << af << true << "12345678901" << "4F:60:59:7D:";
    QTest::newRow("D8 decoded by the menu") << 1 << 1 << SendMode::chinese << QByteArray(af).replace(0, 1, hex("D8"))
                                            << true << "12345678901" << "你好";
    // Only 3 text bytes remain before the trailing six, so the odd byte 59 pairs with the first
    // trailing byte 11 and gives U+5911.
    QTest::newRow("odd 汉字 pairs with the byte after")
        << 1 << 1 << SendMode::chinese << hex("D701012345678901000A" "4F6059" "112233445566") << true << "12345678901"
        << QString("你") + QChar(0x5911);
    QTest::newRow("fixed bytes only: empty text") << 1 << 1 << SendMode::chinese
                                                  << hex("D701012345678901000A" "112233445566") << true << "12345678901" << "";
    QTest::newRow("active transparent 英文") << 1 << 0 << SendMode::englist << hex("4869") << false << "" << "Hi";
    QTest::newRow("active transparent 汉字") << 1 << 0 << SendMode::chinese << hex("4F60597D") << false << "" << "你好";
    // In transparent mode an odd last byte has nothing after it and is dropped.
    QTest::newRow("active transparent odd 汉字 byte dropped")
        << 1 << 0 << SendMode::chinese << hex("4F60597D41") << false << "" << "你好";
    // A passive transparent reply is 21, the address, a 2-byte length, the body and 0D.
    QTest::newRow("passive transparent 英文") << 0 << 0 << SendMode::englist << hex("210A1F000248690D") << false << ""
                                               << "Hi";
    QTest::newRow("passive formatted 汉字")
        << 0 << 0 + 1 << SendMode::chinese
        << hex("210A1F0014" "D701012345678901000A" "4F60597D" "112233445566" "0D") << true << "12345678901" << "你好";
    // A clipped formatted frame still yields the BCD digits present: 01 23 gives "123".
    QTest::newRow("active formatted too short: sender clipped") << 1 << 1 << SendMode::chinese << hex("D7010123")
                                                                << true << "123" << "";
    QTest::newRow("passive formatted too short") << 0 << 1 << SendMode::englist << hex("210A1F0014D7") << true << ""
                                                 << "";
    QTest::newRow("passive transparent header only") << 0 << 0 << SendMode::englist << hex("21") << false << "" << "";
    // has_sender follows the transfer format, not the data, so empty formatted input still reports
    // a sender.
    QTest::newRow("nothing at all") << 1 << 1 << SendMode::chinese << QByteArray() << true << "" << "";
    QTest::newRow("nothing, transparent") << 1 << 0 << SendMode::chinese << QByteArray() << false << "" << "";
}

void TstCommFrames::decode()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    QFETCH(SendMode, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, has_sender);
    QFETCH(QString, sender);
    QFETCH(QString, text);
    const n713::ReceivedMessage m = n713::decode_n713_message(bytes, work_mode, transfer_format, mode);
    QCOMPARE(m.has_sender, has_sender);
    QCOMPARE(m.sender, sender);
    QCOMPARE(m.text, text);
}

// The 6 BCD bytes are read as nibbles with leading zeros removed. All zeros leave "0", and nibbles
// A to F appear as upper-case letters.
void TstCommFrames::sender_text_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("mobile") << hex("012345678901") << "12345678901";
    QTest::newRow("first byte without leading zero") << hex("0A2345678901") << "A2345678901";
    QTest::newRow("leading zeros fall away") << hex("000012345678") << "12345678";
    QTest::newRow("all zero") << hex("000000000000") << "0";
    QTest::newRow("padded with F stays as digits") << hex("0123456789FF") << "123456789FF";
}

void TstCommFrames::sender_text()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(n713::n713_sender_text(bytes), text);
}

// No widgets are needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstCommFrames)
#include "tst_comm_frames.moc"
