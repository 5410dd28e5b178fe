// The D7 command frames of the N846 set, the value rules behind them, the rate codes, the reply texts and
// the status messages.
#include "n846/d7_commands.h"

#include <QTest>

using namespace n846;

namespace {
// Builds expected bytes from spaced hex text. The spaces are removed before QByteArray::fromHex
// reads the digit pairs, so "D7 F2 06" gives three bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
}  // namespace

class TestD7Commands : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void identity_addresses_data();
    void identity_addresses();
    void heartbeat_units_data();
    void heartbeat_units();
    void heartbeat_texts_data();
    void heartbeat_texts();
    void passive_address_characters_data();
    void passive_address_characters();
    void baud_codes();
    void address_types();
    void status_messages();
};

void TestD7Commands::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // Frames open with D7 and the command byte. The probe and the version query stop there.
    // Queries add one sub-byte. The setting frames, except the baud rate, put 01 before their
    // values.
    QTest::newRow("probe") << probe_frame() << hex("D7 FE");
    QTest::newRow("version") << version_query_frame() << hex("D7 EC");
    QTest::newRow("baud query") << baud_query_frame() << hex("D7 F2 10");
    // The rate text is turned into a code first. "115200bps" has no code, so the set frame carries
    // 00.
    QTest::newRow("baud 9600") << baud_set_frame(baud_code_of_text("9600bps")) << hex("D7 F2 06");
    QTest::newRow("baud no rate") << baud_set_frame(baud_code_of_text("115200bps")) << hex("D7 F2 00");
    // The identity query takes sub-byte 04 when it is given and 03 when it is left out.
    QTest::newRow("identity query") << d7_query_frame(cmd_identity, sub_identity_query) << hex("D7 F4 04");
    QTest::newRow("identity query, comm window") << d7_query_frame(cmd_identity) << hex("D7 F4 03");
    // Any command and sub-byte pair can be framed, including ones outside the named constants.
    QTest::newRow("N848 query") << d7_query_frame(0xB1, 0x02) << hex("D7 B1 02");
    // A normal identity set puts 01 before the two address bytes. A forced one puts 02.
    QTest::newRow("identity set") << identity_set_frame(hex("0123"), false) << hex("D7 F4 01 01 23");
    QTest::newRow("identity forced") << identity_set_frame(hex("0123"), true) << hex("D7 F4 02 01 23");
    QTest::newRow("target") << target_set_frame(hex("0000")) << hex("D7 F3 01 00 00");
    // 750 units go out big-endian as 02 EE. At 0.4 s a unit (see the heartbeat rows), that is the
    // 300 seconds in the row name.
    QTest::newRow("heartbeat 300") << heartbeat_set_frame(750) << hex("D7 F6 01 02 EE");
    // The on/off setters send 80 for true and 00 for false.
    QTest::newRow("active") << work_mode_set_frame(true) << hex("D7 F8 01 80");
    QTest::newRow("passive") << work_mode_set_frame(false) << hex("D7 F8 01 00");
    QTest::newRow("formatted") << transfer_format_set_frame(true) << hex("D7 F9 01 80");
    QTest::newRow("transparent") << transfer_format_set_frame(false) << hex("D7 F9 01 00");
    QTest::newRow("mode 1") << hidden_mode_set_frame(true) << hex("D7 FB 01 80");
    QTest::newRow("mode 2") << hidden_mode_set_frame(false) << hex("D7 FB 01 00");
    // The three numbers go out as one byte each, in order, then the type code: 10 becomes 0A and
    // 200 becomes C8.
    QTest::newRow("address params") << address_params_set_frame(3, 2, 10, address_type_code("二进制"))
                                    << hex("D7 E1 01 03 02 0A 01");
    QTest::newRow("address params ascii") << address_params_set_frame(5, 4, 200, address_type_code("16进制ASCII"))
                                          << hex("D7 E1 01 05 04 C8 00");
    // The two address characters are sent as their ASCII bytes: "5C" becomes 35 43.
    QTest::newRow("passive address") << passive_address_set_frame("5C") << hex("D7 E2 01 35 43");
}

void TestD7Commands::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing the hex text makes a failing row print both frames readably.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestD7Commands::identity_addresses_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("station");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("address");
    // The project digit fills the first byte and the two station digits the second: "A" and "FF"
    // give 0A FF.
    QTest::newRow("1 / 23") << "1" << "23" << true << hex("01 23");
    QTest::newRow("A / FF") << "A" << "FF" << true << hex("0A FF");
    QTest::newRow("C / 3E") << "C" << "3E" << true << hex("0C 3E");
    QTest::newRow("0 / 0") << "0" << "0" << true << hex("00 00");
    // A character that is not an upper-case hex digit counts as 0 rather than refusing: "G" gives
    // 00 and "g1" gives 01.
    QTest::newRow("not a digit counts 0") << "G" << "g1" << true << hex("00 01");
    // An empty part, or a station of three digits, makes the call return false.
    QTest::newRow("empty station") << "1F" << "" << false << QByteArray();
    QTest::newRow("empty project") << "" << "12" << false << QByteArray();
    QTest::newRow("three digits") << "1" << "123" << false << QByteArray();
}

void TestD7Commands::identity_addresses()
{
    QFETCH(QString, project);
    QFETCH(QString, station);
    QFETCH(bool, ok);
    QFETCH(QByteArray, address);
    QByteArray out;
    QCOMPARE(identity_address(project, station, out), ok);
    // The output is only compared when the call reports success.
    if (ok)
        QCOMPARE(out.toHex(' '), address.toHex(' '));
}

void TestD7Commands::heartbeat_units_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("units");  // -1: nothing to send
    // Seconds become 0.4 s units, with halves rounded to even. 1 gives 2.5, so 2; 3 gives 7.5, so
    // 8; 5 gives 12.5, so 12. Leading digits alone are read, so "12ab" gives 30. 26214 gives
    // 65535, the largest that fits. 26215 would give 65537.5 and is refused. So are empty text and
    // text starting with a non-digit.
    const QList<QPair<const char*, int>> rows = {
        {"0", 0},       {"1", 2},        {"3", 8},         {"5", 12},      {"7", 18},
        {"102", 255},   {"300", 750},    {"999", 2498},    {"9999", 24998}, {"12ab", 30},
        {"26214", 65535}, {"26215", -1}, {"", -1},         {"x5", -1},
    };
    for (auto [t, u] : rows)
        QTest::addRow("'%s'", t) << QString::fromLatin1(t) << u;
}

void TestD7Commands::heartbeat_units()
{
    QFETCH(QString, text);
    QFETCH(int, units);
    quint16 out = 0;
    // The return value is true exactly when a unit count was produced.
    QCOMPARE(n846::heartbeat_units(text, out), units >= 0);
    if (units >= 0)
        QCOMPARE(int(out), units);
}

void TestD7Commands::heartbeat_texts_data()
{
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("lo");
    QTest::addColumn<QString>("text");
    // The text is the unit count times 0.4 s, with a decimal only when there is a fraction. 0C is
    // 12, giving 4.8; 8000 is 32768, giving 13107.2; FFFF is 65535, giving 26214.
    QTest::newRow("00 0C") << 0x00 << 0x0C << "4.8秒";
    QTest::newRow("00 01") << 0x00 << 0x01 << "0.4秒";
    QTest::newRow("00 03") << 0x00 << 0x03 << "1.2秒";
    QTest::newRow("00 00") << 0x00 << 0x00 << "0秒";
    QTest::newRow("02 EE") << 0x02 << 0xEE << "300秒";
    QTest::newRow("80 00") << 0x80 << 0x00 << "13107.2秒";
    QTest::newRow("FF FF") << 0xFF << 0xFF << "26214秒";
}

void TestD7Commands::heartbeat_texts()
{
    QFETCH(int, hi);
    QFETCH(int, lo);
    QFETCH(QString, text);
    QCOMPARE(heartbeat_text(quint8(hi), quint8(lo)), text);
}

void TestD7Commands::passive_address_characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("chars");
    // One character is padded with a leading '0' before each character is taken as ASCII: "A"
    // becomes "0A", giving 30 41. Empty text and three characters are refused.
    QTest::newRow("0") << "0" << true << hex("30 30");
    QTest::newRow("A") << "A" << true << hex("30 41");
    QTest::newRow("AB") << "AB" << true << hex("41 42");
    QTest::newRow("FF") << "FF" << true << hex("46 46");
    QTest::newRow("empty") << "" << false << QByteArray();
    QTest::newRow("three") << "100" << false << QByteArray();
}

void TestD7Commands::passive_address_characters()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, chars);
    QByteArray out;
    QCOMPARE(passive_address_chars(text, out), ok);
    if (ok)
        QCOMPARE(out, chars);
}

void TestD7Commands::baud_codes()
{
    // Rates 1200 to 57600 take the consecutive codes 03 to 0A. Each pair is checked through all
    // five conversions, in both directions.
    const QList<QPair<int, int>> rows = {{1200, 0x03},  {2400, 0x04},  {4800, 0x05},  {9600, 0x06},
                                         {14400, 0x07}, {19200, 0x08}, {38400, 0x09}, {57600, 0x0A}};
    for (auto [rate, code] : rows) {
        QCOMPARE(int(baud_code(rate)), code);
        // The text form needs the "bps" suffix. Without it the code is 0, as the last check shows.
        QCOMPARE(int(baud_code_of_text(QString::number(rate) + "bps")), code);
        QCOMPARE(baud_rate_text(quint8(code)), QString::number(rate) + "bps");
        QCOMPARE(baud_settings_text(quint8(code)), QString::number(rate) + ",n,8,1");
        QCOMPARE(baud_rate_of_code(quint8(code)), rate);
    }
    // 0B (115200) is no rate of the N846.
    for (int code : {0x00, 0x02, 0x0B, 0x10}) {
        // Codes outside the table give empty texts and rate 0, whichever direction is asked.
        QCOMPARE(baud_rate_text(quint8(code)), QString());
        QCOMPARE(baud_settings_text(quint8(code)), QString());
        QCOMPARE(baud_rate_of_code(quint8(code)), 0);
    }
    QCOMPARE(int(baud_code(115200)), 0);
    QCOMPARE(int(baud_code_of_text("9600")), 0);
}

void TestD7Commands::address_types()
{
    // The text "无" shares code 2 with "BCD码".
    QCOMPARE(int(address_type_code("16进制ASCII")), 0);
    QCOMPARE(int(address_type_code("二进制")), 1);
    QCOMPARE(int(address_type_code("BCD码")), 2);
    QCOMPARE(int(address_type_code("无")), 2);
    // Index 4 stands for code FF, which reads back the same text as code 3.
    const QStringList texts = {"16进制ASCII", "二进制", "BCD码", "Q73模式", "Q73模式"};
    for (int code = 0; code < texts.size(); ++code)
        QCOMPARE(address_type_text(quint8(code == 4 ? 0xFF : code)), texts[code]);
}

void TestD7Commands::status_messages()
{
    // Statuses 1 to 3 each carry a text and a title. Status 3 has a different title from 1 and 2.
    QCOMPARE(status_message(1).text, QStringLiteral("模块初始化已经完成，您可以接收和发射数据了"));
    QCOMPARE(status_message(1).title, QStringLiteral("提示信息"));
    QCOMPARE(status_message(2).text, QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待"));
    QCOMPARE(status_message(2).title, QStringLiteral("提示信息"));
    QCOMPARE(status_message(3).text, QStringLiteral("模块通信故障，本模块现在无法通信，请等待……"));
    QCOMPARE(status_message(3).title, QStringLiteral("错误提示"));
    // Any other value is no status and yields empty text.
    for (int s : {0, 4, 0xFF}) {
        QVERIFY(!is_status(quint8(s)));
        QVERIFY(status_message(quint8(s)).text.isEmpty());
    }
    // A mode byte of 00 counts as setting mode and 80 does not.
    QVERIFY(in_setting_mode(0x00));
    QVERIFY(!in_setting_mode(0x80));
}

QTEST_MAIN(TestD7Commands)
#include "tst_d7_commands.moc"
