// The N847 command set: parameters from the tab's texts, the frames, the reply counts and the shown texts.
#include "gprs/n847_commands.h"
#include "n846/d7_commands.h"

#include <QTest>

using namespace gprs;

namespace {
// Builds bytes from hex text so the expected frames can be written as hex. Characters that are not
// hex digits are skipped.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}
}  // namespace

// A data-driven Qt test. Each *_data slot adds rows, and the slot of the same name without the
// suffix reads each row through QFETCH.
class N847CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void password_data();
    void password();
    void baud_codes_data();
    void baud_codes();
    void port_data();
    void port();
    void protocol_data();
    void protocol();
    void octets_data();
    void octets();
    void frames_data();
    void frames();
    void reply_lengths();
    void shown_texts_data();
    void shown_texts();
    void octet_shown_form_data();
    void octet_shown_form();
};

void N847CommandsTest::password_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");
    // The text is read as four pairs of characters, and the separator after each pair is never
    // looked at. Only 0-9 and upper-case A-F give their value. Any other character counts 0, so
    // "a1" gives 01 and "zz" gives 00.
    QTest::addRow("pairs") << "12:34:AB:CD:" << H("1234ABCD") << true;
    QTest::addRow("initial text") << "**:**:**:**:" << H("00000000") << true;
    QTest::addRow("lower case and others count 0") << "a1:1a:zz:F0:" << H("011000F0") << true;
    QTest::addRow("colons not read") << "12x34y56z78w" << H("12345678") << true;
    // Four pairs count as complete even without the last separator. A text with only two pairs is
    // not complete, and the bytes it lacks come out as 00.
    QTest::addRow("last colon missing") << "12:34:56:78" << H("12345678") << true;
    QTest::addRow("too short") << "12:34:" << H("12340000") << false;
}

void N847CommandsTest::password()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    QCOMPARE(password_bytes(text), bytes);
    QCOMPARE(password_complete(text), complete);
}

void N847CommandsTest::baud_codes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    const char* rates[] = {"1200bps", "2400bps", "4800bps", "9600bps", "14400bps", "19200bps", "38400bps", "57600bps"};
    // The codes follow the list's order from 3: 1200bps gives 3, 9600bps gives 6 and 57600bps
    // gives 10.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%s", rates[i]) << QString::fromLatin1(rates[i]) << 3 + i;
    // Any text outside the eight rates, including 115200bps, gives code 0.
    QTest::addRow("115200 is no N847 rate") << "115200bps" << 0;
    QTest::addRow("other text") << "9600" << 0;
    QTest::addRow("empty") << "" << 0;
}

void N847CommandsTest::baud_codes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(int(n846::baud_code_of_text(text)), code);
    // Even code 0 still builds a frame: D7 F2 followed by the code byte.
    QCOMPARE(n846::baud_set_frame(n846::baud_code_of_text(text)), QByteArray::fromHex("D7F2") + char(code));
}

void N847CommandsTest::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("chars");
    // Digits are padded on the left with the character '0' to five ASCII characters. The check
    // reads digits only, so 99999 passes.
    QTest::addRow("four digits") << "2020" << true << QByteArray("02020");
    QTest::addRow("two digits") << "80" << true << QByteArray("00080");
    QTest::addRow("five digits, no range test") << "99999" << true << QByteArray("99999");
    // An empty text is accepted and gives five 00 bytes, not five '0' characters.
    QTest::addRow("empty") << "" << true << H("0000000000");
    // A letter, a full-width digit or a blank makes the text fail the check.
    QTest::addRow("a letter") << "80a" << false << QByteArray();
    QTest::addRow("wide digit") << QStringLiteral("８０") << false << QByteArray();
    QTest::addRow("blank") << "8 0" << false << QByteArray();
}

void N847CommandsTest::port()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, chars);
    QCOMPARE(port_text_ok(text), ok);
    // port_chars is compared only for texts that pass port_text_ok.
    if (ok)
        QCOMPARE(port_chars(text), chars);
}

void N847CommandsTest::protocol_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("byte");
    // 0x80 comes only from the exact item text "TCP协议". Every other text, including a bare "TCP",
    // gives 0x00.
    QTest::addRow("TCP") << QStringLiteral("TCP协议") << 0x80;
    QTest::addRow("UDP") << QStringLiteral("UDP协议") << 0x00;
    QTest::addRow("other") << QStringLiteral("TCP") << 0x00;
}

void N847CommandsTest::protocol()
{
    QFETCH(QString, text);
    QFETCH(int, byte);
    QCOMPARE(int(protocol_byte(text)), byte);
    // The N847 set frame is D7 F4 01, then the protocol byte, then a closing 00.
    QCOMPARE(protocol_set_frame(protocol_byte(text)), H("D7F401") + QByteArray(1, char(byte)) + H("00"));
}

void N847CommandsTest::octets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Each decimal octet is packed as BCD into two bytes, right-aligned: "192" gives 01 92 and "6"
    // gives 00 06.
    QTest::addRow("192") << "192" << H("0192");
    QTest::addRow("255") << "255" << H("0255");
    QTest::addRow("54") << "54" << H("0054");
    QTest::addRow("6") << "6" << H("0006");
    QTest::addRow("0") << "0" << H("0000");
    QTest::addRow("empty") << "" << H("0000");
    // A non-digit takes a place as 0, so "1A5" packs 1, 0, 5 into 01 05.
    QTest::addRow("a non-digit counts 0") << "1A5" << H("0105");
    QTest::addRow("hex letters are no digits") << "F" << H("0000");
}

void N847CommandsTest::octets()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(octet_bytes(text), bytes);
}

void N847CommandsTest::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // The password frame is D7 F1 01 followed by the four password bytes.
    QTest::addRow("password") << password_set_frame(password_bytes("12:34:AB:CD:")) << H("D7F1011234ABCD");
    // The port goes out as ASCII characters: "02020" is 30 32 30 32 30.
    QTest::addRow("port 2020") << port_set_frame(port_chars("2020")) << H("D7F3013032303230");
    QTest::addRow("port empty") << port_set_frame(port_chars("")) << H("D7F3010000000000");
    QTest::addRow("protocol TCP") << protocol_set_frame(0x80) << H("D7F4018000");
    // Each octet becomes its two BCD bytes in order: 192 gives 0192, 0 gives 0000, 2 gives 0002
    // and 10 gives 0010.
    QTest::addRow("address 192.0.2.10")
        << address_set_frame(address_bytes({"192", "0", "2", "10"})) << H("D7F5010192000000020010");
}

void N847CommandsTest::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex makes a failure show which byte differs.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void N847CommandsTest::reply_lengths()
{
    // command, count, state
    const int rows[][3] = {{0xFD, 1, 2}, {0xEC, 11, 3}, {0xF1, 5, 4}, {0xF3, 6, 5},
                           {0xF4, 2, 6}, {0xF5, 9, 7}, {0xF2, 1, 8}};
    // Exactly seven commands have a row. Only FD, the status reply, is checked, and D7, F6 and 00
    // have no row.
    const QList<n846::ReplyRow> table = n847_reply_table();
    QCOMPARE(table.size(), 7);
    for (const auto& r : rows) {
        const n846::ReplyRow* row = n846::row_of(table, static_cast<quint8>(r[0]));
        QVERIFY(row);
        QCOMPARE(row->count, r[1]);
        QCOMPARE(row->state, r[2]);
        QCOMPARE(row->checked, r[0] == 0xFD);
    }
    for (quint8 other : {0xD7, 0xF6, 0x00})
        QVERIFY(!n846::row_of(table, other));
}

void N847CommandsTest::shown_texts_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    // Each reply field starts with one byte that the shown texts skip (03 here). Password bytes
    // are shown as hex pairs, each followed by a colon.
    QTest::addRow("password") << password_text(H("031234ABCD")) << "12:34:AB:CD:";
    QTest::addRow("version") << version_text("N847-V3.05k") << "N847-V3.05k";
    // The five ASCII port digits lose their leading zeros. All zeros show as "0".
    QTest::addRow("port 2020") << port_text(QByteArray("\x03" "02020")) << "2020";
    QTest::addRow("port 80") << port_text(QByteArray("\x03" "00080")) << "80";
    QTest::addRow("port 0") << port_text(QByteArray("\x03" "00000")) << "0";
    // 00 shows UDP, while both 80 and 01 show TCP.
    QTest::addRow("UDP") << protocol_text(H("0300")) << QStringLiteral("UDP协议");
    QTest::addRow("TCP 80") << protocol_text(H("0380")) << QStringLiteral("TCP协议");
    QTest::addRow("TCP 01") << protocol_text(H("0301")) << QStringLiteral("TCP协议");
    // After the lead byte come four two-byte BCD groups: 0205, 0100, 0000, 0006 give 205.100.0.6.
    QTest::addRow("address") << address_text(H("030205010000000006")) << "205.100.0.6";
    QTest::addRow("address 172.16.5.9") << address_text(H("030172001600050009")) << "172.16.5.9";
    QTest::addRow("baud 9600") << baud_done_text(0x06) << QStringLiteral("模块波特率  9600bps  设置完成");
    // Code 0B lies outside the 3 to 10 range of rates, so the rate between the two double blanks
    // is empty.
    QTest::addRow("baud outside") << baud_done_text(0x0B) << QStringLiteral("模块波特率    设置完成");
}

void N847CommandsTest::shown_texts()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void N847CommandsTest::octet_shown_form_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("l");
    QTest::addColumn<QString>("text");
    // The text is h's low digit followed by l's two hex digits, with leading zeros dropped: 01,92
    // gives "192" and 00,06 gives "6".
    QTest::addRow("192") << 0x01 << 0x92 << "192";
    QTest::addRow("205") << 0x02 << 0x05 << "205";
    QTest::addRow("100") << 0x01 << 0x00 << "100";
    QTest::addRow("54") << 0x00 << 0x54 << "54";
    QTest::addRow("6") << 0x00 << 0x06 << "6";
    QTest::addRow("0") << 0x00 << 0x00 << "0";
    // The digits are written as hex without any BCD check, so 0A,0B shows "A0B".
    QTest::addRow("not BCD") << 0x0A << 0x0B << "A0B";
}

void N847CommandsTest::octet_shown_form()
{
    QFETCH(int, h);
    QFETCH(int, l);
    QFETCH(QString, text);
    QCOMPARE(octet_text(static_cast<quint8>(h), static_cast<quint8>(l)), text);
}

QTEST_MAIN(N847CommandsTest)
#include "tst_n847_commands.moc"
