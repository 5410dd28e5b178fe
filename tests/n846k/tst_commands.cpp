// The N846K command set as plain code: frames, address packing, the numbers read from the boxes with their
// rounding and ranges, the passive address characters and baud_code.
#include "n846k/n846k_commands.h"

#include <QTest>

using namespace n846k;

namespace {
// Prepends the eight-byte prefix every frame starts with to the hex given.
QByteArray P(const char* hex)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray::fromHex(hex);
}
}  // namespace

// Checks the command helpers directly, with no window or port. Each data row pairs an input with
// the exact bytes or verdict expected.
class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void addresses_data();
    void addresses();
    void heartbeat_data();
    void heartbeat();
    void restart_count_data();
    void restart_count();
    void wake_times_data();
    void wake_times();
    void passive_address_data();
    void passive_address();
    void baud_codes();
};

void TestCommands::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // Set frames put 01 after the command, then the field; the forced identity set puts 02 there
    // instead. pack_address supplies the two address bytes, "1" and "234" giving 12 34.
    QTest::newRow("identity") << identity_set_frame(pack_address("1", "234"), false) << P("F4011234");
    QTest::newRow("identity forced") << identity_set_frame(pack_address("1", "234"), true) << P("F4021234");
    // The identity query puts 04 after F4, where the other queries end in 03.
    QTest::newRow("identity query") << query_frame(cmd_identity, sub_identity_query) << P("F404");
    QTest::newRow("target") << target_set_frame(pack_address("A", "BCD")) << P("F301ABCD");
    QTest::newRow("baud 115200") << baud_set_frame(baud_code_of_text("115200bps")) << P("F2010B");
    // An unrecognised baud text gives code 00, which is still framed and sent as F2 01 00.
    QTest::newRow("baud none") << baud_set_frame(baud_code_of_text("fast")) << P("F20100");
    QTest::newRow("restart 5") << restart_set_frame(5) << P("E40105");
    QTest::newRow("work active") << work_mode_set_frame(true) << P("F80101");
    QTest::newRow("format transparent") << transfer_format_set_frame(false) << P("F90100");
    QTest::newRow("hidden PPI") << hidden_mode_set_frame(2) << P("FB0102");
    // E1 carries start, length, group maximum and the type code. The BCD item gives 02 and the "无"
    // item gives 03.
    QTest::newRow("address params BCD") << address_params_set_frame(3, 2, 10, address_type_code("BCD码"))
                                        << P("E10103020A02");
    QTest::newRow("address params none") << address_params_set_frame(3, 2, 10, address_type_code("无"))
                                         << P("E10103020A03");
    QTest::newRow("passive 7") << passive_address_set_frame("07") << P("E2013037");
    QTest::newRow("power on") << power_saving_set_frame(true) << P("D30101");
    QTest::newRow("power off") << power_saving_set_frame(false) << P("D30100");
    // DB pads its one choice byte with three zero bytes, making 14 bytes in all. D2 carries two
    // big-endian 16-bit counts, 2 and 25 becoming 00 02 00 19.
    QTest::newRow("wake mode 2") << wake_mode_set_frame(true) << P("DB0101000000");
    QTest::newRow("wake mode 1") << wake_mode_set_frame(false) << P("DB0100000000");
    QTest::newRow("wake times") << wake_times_set_frame(2, 25) << P("D20100020019");
    // 256 comes out as 01 00, showing the second count is two bytes as well.
    QTest::newRow("wake times max") << wake_times_set_frame(65535, 256) << P("D201FFFF0100");
    QTest::newRow("next start data") << next_start_set_frame(false) << P("DA0100");
    QTest::newRow("next start identity") << next_start_set_frame(true) << P("DA0101");
    QTest::newRow("type sms") << module_type_set_frame(true) << P("D10102");
    QTest::newRow("type gprs") << module_type_set_frame(false) << P("D10101");
    // Each query frame is the prefix, the command and 03: ten bytes.
    for (quint8 c : {0xEC, 0xF6, 0xE4, 0xD3, 0xD2, 0xF8, 0xE2, 0xF9, 0xF3, 0xFB, 0xE1, 0xDB})
        QTest::addRow("query %02X", c) << query_frame(c) << (P("") + char(c) + '\x03');
}

void TestCommands::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Spaced hex makes a mismatch print as readable bytes.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
    // Fixed lengths: queries 10, sets 11, 12 or 14.
    QVERIFY(QList<int>({10, 11, 12, 14}).contains(frame.size()));
}

void TestCommands::addresses_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("station");
    QTest::addColumn<int>("check");
    QTest::addColumn<QByteArray>("packed");
    // pack_address packs one hex digit of project and three of station into two bytes.
    QTest::newRow("1/234") << "1" << "234" << int(AddressCheck::ok) << QByteArray::fromHex("1234");
    QTest::newRow("A/BCD") << "A" << "BCD" << int(AddressCheck::ok) << QByteArray::fromHex("ABCD");
    QTest::newRow("defaults") << "0" << "000" << int(AddressCheck::ok) << QByteArray::fromHex("0000");
    QTest::newRow("F/FFF") << "F" << "FFF" << int(AddressCheck::ok) << QByteArray::fromHex("FFFF");
    // A non-hex character counts as 0, so "g" and "1z3" pack to 01 03 while still passing the
    // check.
    QTest::newRow("not hex counts 0") << "g" << "1z3" << int(AddressCheck::ok) << QByteArray::fromHex("0103");
    // An empty project is reported before the station is looked at, so both empty gives
    // no_project. A station must be exactly three characters.
    QTest::newRow("no project") << "" << "234" << int(AddressCheck::no_project) << QByteArray();
    QTest::newRow("short station") << "1" << "23" << int(AddressCheck::bad_station) << QByteArray();
    QTest::newRow("long station") << "1" << "2345" << int(AddressCheck::bad_station) << QByteArray();
    QTest::newRow("both missing") << "" << "" << int(AddressCheck::no_project) << QByteArray();
}

void TestCommands::addresses()
{
    QFETCH(QString, project);
    QFETCH(QString, station);
    QFETCH(int, check);
    QFETCH(QByteArray, packed);
    QCOMPARE(int(check_address(project, station)), check);
    // Packing is checked only for rows that give bytes, the refused rows having none.
    if (!packed.isEmpty())
        QCOMPARE(pack_address(project, station).toHex(), packed.toHex());
}

void TestCommands::heartbeat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");
    // heartbeat_bytes writes the number big-endian in two bytes, 300 giving 01 2C and 9999 giving
    // 27 0F. 0 to 65535 pass; 65536 and negatives fail.
    QTest::newRow("300") << "300" << true << QByteArray::fromHex("012C");
    QTest::newRow("255") << "255" << true << QByteArray::fromHex("00FF");
    QTest::newRow("256") << "256" << true << QByteArray::fromHex("0100");
    QTest::newRow("510") << "510" << true << QByteArray::fromHex("01FE");
    QTest::newRow("999") << "999" << true << QByteArray::fromHex("03E7");
    QTest::newRow("9999") << "9999" << true << QByteArray::fromHex("270F");
    QTest::newRow("0") << "0" << true << QByteArray::fromHex("0000");
    QTest::newRow("65535") << "65535" << true << QByteArray::fromHex("FFFF");
    QTest::newRow("65536") << "65536" << false << QByteArray();
    QTest::newRow("negative") << "-1" << false << QByteArray();
}

void TestCommands::heartbeat()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    QByteArray out;
    QCOMPARE(heartbeat_bytes(text, out), ok);
    if (ok)
        QCOMPARE(out.toHex(), bytes.toHex());
}

void TestCommands::restart_count_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");
    QTest::newRow("5") << "5" << true << 5;
    // restart_count_byte rounds halves to even before the 0–255 check, so 2.5 gives 2 and 3.5
    // gives 4.
    QTest::newRow("2.5 to even") << "2.5" << true << 2;
    QTest::newRow("3.5 to even") << "3.5" << true << 4;
    QTest::newRow("0.5") << "0.5" << true << 0;
    QTest::newRow("254.5") << "254.5" << true << 254;
    QTest::newRow("255.4") << "255.4" << true << 255;
    // Text with no leading number counts as 0 and passes. A number followed by other text uses the
    // number.
    QTest::newRow("no number") << "abc" << true << 0;
    QTest::newRow("number first") << "7次" << true << 7;
    QTest::newRow("255") << "255" << true << 255;
    // Rounding comes first: 255.5 becomes 256 and fails, while -0.5 becomes 0 and passes.
    QTest::newRow("255.5 rounds to 256") << "255.5" << false << 0;
    QTest::newRow("256") << "256" << false << 0;
    QTest::newRow("-1") << "-1" << false << 0;
    QTest::newRow("-0.5 rounds to 0") << "-0.5" << true << 0;
    // 1e400 is out of range and fails.
    QTest::newRow("huge") << "1e400" << false << 0;
}

void TestCommands::restart_count()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, count);
    // out starts at 99, so rows expecting 0 show that the function wrote it.
    quint8 out = 99;
    QCOMPARE(restart_count_byte(text, out), ok);
    if (ok)
        QCOMPARE(int(out), count);
}

void TestCommands::wake_times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("units");
    // wake_time_units divides milliseconds by 400 and rounds halves to even: 1000 gives 2.5, which
    // becomes 2, and 1200 gives 3 exactly.
    QTest::newRow("1000") << "1000" << true << 2;     // 2.5 to even
    QTest::newRow("10000") << "10000" << true << 25;
    QTest::newRow("1200") << "1200" << true << 3;
    QTest::newRow("600") << "600" << true << 2;       // 1.5 to even
    QTest::newRow("200") << "200" << true << 0;       // 0.5 to even
    QTest::newRow("1000.5 ms") << "1000.5" << true << 2;  // 1000 ms first
    QTest::newRow("1400") << "1400" << true << 4;     // 3.5 to even
    // An empty box counts as 0 units and passes.
    QTest::newRow("empty") << "" << true << 0;
    // 26214000 / 400 = 65535 exactly, and 26214199 gives 65535.4975, which rounds down. 26214200
    // gives 65535.5, which rounds to 65536 and is too big for 16 bits.
    QTest::newRow("max") << "26214000" << true << 65535;
    QTest::newRow("rounds to max") << "26214199" << true << 65535;
    QTest::newRow("beyond") << "26214200" << false << 0;  // 65535.5 -> 65536
    // -400 gives -1 and fails, but -200 gives -0.5, which rounds to 0 and passes.
    QTest::newRow("negative") << "-400" << false << 0;
    QTest::newRow("small negative") << "-200" << true << 0;
}

void TestCommands::wake_times()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, units);
    // out starts at 7, so rows expecting 0 show that the function wrote it.
    quint16 out = 7;
    QCOMPARE(wake_time_units(text, out), ok);
    if (ok)
        QCOMPARE(int(out), units);
}

void TestCommands::passive_address_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("chars");
    // passive_address_chars writes the number as two ASCII digits with a leading zero, so 7
    // becomes '0' '7', bytes 30 37. Three digits or an empty text fail.
    QTest::newRow("7") << "7" << true << QByteArray::fromHex("3037");
    QTest::newRow("42") << "42" << true << QByteArray::fromHex("3432");
    QTest::newRow("0") << "0" << true << QByteArray::fromHex("3030");
    QTest::newRow("99") << "99" << true << QByteArray::fromHex("3939");
    QTest::newRow("100") << "100" << false << QByteArray();
    QTest::newRow("255") << "255" << false << QByteArray();
    QTest::newRow("empty") << "" << false << QByteArray();
}

void TestCommands::passive_address()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, chars);
    QByteArray out;
    QCOMPARE(passive_address_chars(text, out), ok);
    if (ok)
        QCOMPARE(out.toHex(), chars.toHex());
}

void TestCommands::baud_codes()
{
    // Every rate has code 03 to 0B and must map both ways: from the number, from the text with
    // "bps", back to text and back to the rate.
    const QList<QPair<int, int>> table = {{1200, 0x03},  {2400, 0x04},  {4800, 0x05},
                                          {9600, 0x06},  {14400, 0x07}, {19200, 0x08},
                                          {38400, 0x09}, {57600, 0x0A}, {115200, 0x0B}};
    for (auto [rate, code] : table) {
        QCOMPARE(int(baud_code(rate)), code);
        QCOMPARE(int(baud_code_of_text(QString::number(rate) + "bps")), code);
        QCOMPARE(baud_rate_text(quint8(code)), QString::number(rate) + "bps");
        QCOMPARE(baud_rate_of_code(quint8(code)), rate);
    }
    // 300 has no code. The text must be exactly the rate plus "bps", so a missing suffix or a
    // trailing space gives 0.
    QCOMPARE(int(baud_code(300)), 0);
    QCOMPARE(int(baud_code_of_text("9600")), 0);
    QCOMPARE(int(baud_code_of_text("9600bps ")), 0);
    // Codes outside 03 to 0B give an empty text.
    QCOMPARE(baud_rate_text(0x00), QString());
    QCOMPARE(baud_rate_text(0x0C), QString());
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
