// The N935 parameter catalogue: value encodings both ways, list codes, and the walks of the 7D and 77
// payloads.
#include "n935/n935_catalogue.h"
#include "n935/n935_items.h"

#include <QtTest>

using namespace n935;

namespace {
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}
// A payload: the eleven head bytes the walks skip, then the items.
QByteArray payload(const char* items)
{
    return QByteArray(11, '\x4F') + hex(items);
}
}  // namespace

class TstCatalogue : public QObject {
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void texts_and_hex();
    void serial_settings_both_ways();
    void list_codes_data();
    void list_codes();
    void shown_values();
    void parameter_walk_data();
    void parameter_walk();
    void call_number_walk_data();
    void call_number_walk();
};

// Byte numbers fit 0..255 and word numbers fit 0..65535, written high byte first (8000 is 1F40).
// Halves round to the even neighbour, so 2.5 gives 02 and 3.5 gives 04. Empty text reads as 0.
// Negative or too large text gives no value.
void TstCatalogue::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("word");
    QTest::addColumn<QByteArray>("value");  // empty: no item form
    QTest::newRow("empty") << "" << false << hex("00");
    QTest::newRow("255") << "255" << false << hex("FF");
    QTest::newRow("256") << "256" << false << QByteArray();
    QTest::newRow("half to even down") << "2.5" << false << hex("02");
    QTest::newRow("half to even up") << "3.5" << false << hex("04");
    QTest::newRow("negative") << "-1" << false << QByteArray();
    QTest::newRow("word 40") << "40" << true << hex("0028");
    QTest::newRow("word 8000") << "8000" << true << hex("1F40");
    QTest::newRow("word 65535") << "65535" << true << hex("FFFF");
    QTest::newRow("word 65536") << "65536" << true << QByteArray();
    QTest::newRow("huge") << "99999999999999999999999" << true << QByteArray();
}

void TstCatalogue::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, word);
    QFETCH(QByteArray, value);
    const auto v = word ? word_number(text) : byte_number(text);
    // An empty expected array stands for no value. That cannot be confused with a real value,
    // because every value that exists here is one or two bytes long.
    QCOMPARE(v.value_or(QByteArray()), value);
    QCOMPARE(v.has_value(), !value.isEmpty());
}

void TstCatalogue::texts_and_hex()
{
    // ansi_text keeps one byte per character: up to 253 characters, with é as the single byte E9.
    // Any character with no single-byte form, such as 中, refuses the whole text.
    QCOMPARE(*ansi_text(QStringLiteral("ab")), hex("6162"));
    QCOMPARE(*ansi_text(QString()), QByteArray());
    QCOMPARE(*ansi_text(QString(253, QLatin1Char('x'))), QByteArray(253, 'x'));
    QVERIFY(!ansi_text(QString(254, QLatin1Char('x'))));
    QVERIFY(!ansi_text(QStringLiteral("a中")));
    QCOMPARE(*ansi_text(QStringLiteral("é")), hex("E9"));
    // hex_byte needs a full pair, and a colon after it is allowed. A lone digit or a non-hex
    // character gives nothing.
    QCOMPARE(*hex_byte(QStringLiteral("0D:")), hex("0D"));
    QVERIFY(!hex_byte(QStringLiteral("D")));
    QVERIFY(!hex_byte(QStringLiteral("中1")));
    // cut_hex_text drops an unfinished pair at the end and keeps every closed one.
    QCOMPARE(cut_hex_text(QStringLiteral("01:02:0")), QStringLiteral("01:02:"));
    QCOMPARE(*hex_bytes(QStringLiteral("AA BB ")), hex("AABB"));  // the shown form reads back the same
    QCOMPARE(*hex_bytes(QString()), QByteArray());
    // The 253 limit applies to bytes too: 253 pairs read, 254 do not.
    QVERIFY(hex_bytes(QStringLiteral("AA:").repeated(253)));
    QVERIFY(!hex_bytes(QStringLiteral("AA:").repeated(254)));
    QVERIFY(!hex_bytes(QStringLiteral("A中:")));
    // An empty octet box reads as 0, and an octet over 255 refuses the whole address.
    QCOMPARE(*ipv4_bytes({QStringLiteral("192"), QStringLiteral("168"), QString(), QStringLiteral("1")}),
             hex("C0A80001"));
    QVERIFY(!ipv4_bytes({QStringLiteral("1"), QStringLiteral("999"), QString(), QString()}));
}

void TstCatalogue::serial_settings_both_ways()
{
    const auto v = serial_settings(QStringLiteral("57600"), QStringLiteral("8位"), QStringLiteral("1位"),
                                   QStringLiteral("无校验"));
    // Trace: 57600 is E100 in four rate bytes, then 08 data bits, 01 stop bit, 00 parity and a
    // trailing 00. Empty data and stop texts give 00, and 偶校验 gives parity 02.
    QCOMPARE(v, hex("0000E10008010000"));
    QCOMPARE(serial_settings(QStringLiteral("9600"), QString(), QString(), QStringLiteral("偶校验")),
             hex("0000258000000200"));
    // 115200 is written with all four rate bytes zero, while rate_shown reads 0001C200 back as
    // 115200; both are what the assertions fix.
    QCOMPARE(serial_settings(QStringLiteral("115200"), QStringLiteral("5位"), QStringLiteral("2位"),
                             QStringLiteral("奇校验")),
             hex("0000000005020100"));
    QCOMPARE(rate_shown(hex("0001C200")), QStringLiteral("115200"));
    QCOMPARE(rate_shown(hex("FFFFFFFF")), QStringLiteral("4294967295"));
    // Positions are list indices: 8 data bits is the fourth item and 2 stop bits the second.
    // Values with no item give -1.
    QCOMPARE(data_bit_position(8), 3);
    QCOMPARE(data_bit_position(9), -1);
    QCOMPARE(stop_bit_position(2), 1);
    QCOMPARE(parity_position(3), -1);
}

// For each list tag, text naming an item gives its code. Any other text falls back by tag: 0C and
// FF to 1, 33 and 27 to 0, while 13 and 2B give no code at all.
void TstCatalogue::list_codes_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");  // -1: nothing written
    QTest::newRow("single channel") << 0x0C << "单通道" << 0;
    QTest::newRow("multi channel") << 0x0C << "多通道" << 1;
    QTest::newRow("mode, other") << 0x0C << "x" << 1;
    QTest::newRow("wake CALL+DATA") << 0x33 << "CALL+DATA" << 6;
    QTest::newRow("wake, other") << 0x33 << "" << 0;
    QTest::newRow("coding, other") << 0x27 << "x" << 0;
    QTest::newRow("register custom") << 0x13 << "自定义" << 2;
    QTest::newRow("register, other") << 0x13 << "abc" << -1;
    QTest::newRow("prompt, other") << 0x2B << "x" << -1;
    QTest::newRow("module type N713") << 0xFF << "N713" << 1;
    QTest::newRow("module type, other") << 0xFF << "" << 1;
}

void TstCatalogue::list_codes()
{
    QFETCH(int, tag);
    QFETCH(QString, text);
    QFETCH(int, code);
    const auto c = choice_code_of_text(static_cast<quint8>(tag), text);
    // A missing code becomes -1 so it can be compared with the table.
    QCOMPARE(c ? int(*c) : -1, code);
}

void TstCatalogue::shown_values()
{
    QCOMPARE(choice_position(0x0C, 2), 1);  // any non-zero value reads back as the second item
    // For 13, a value past the list has no position. For 33 the position is value − 1, so 0 has
    // none and 7 is the seventh item. choice_code_of_position inverts this: position 0 gives 1 and
    // position 7 gives none. For 84, position and code are equal.
    QCOMPARE(choice_position(0x13, 5), -1);
    QCOMPARE(choice_position(0x33, 0), -1);
    QCOMPARE(choice_position(0x33, 7), 6);
    QCOMPARE(choice_code_of_position(0x84, 3).value_or(0xEE), 3);
    QCOMPARE(choice_code_of_position(0x33, 0).value_or(0xEE), 1);
    QVERIFY(!choice_code_of_position(0x33, 7));
    QCOMPARE(hex_byte_shown(hex("0D")), QStringLiteral("0D:"));
    QCOMPARE(hex_bytes_shown(hex("0D0A")), QStringLiteral("0D 0A "));
    // The first byte is shown in decimal and the second in hex without a leading zero: 19 1F gives
    // "25 1F" and 19 05 gives "25 5".
    QCOMPARE(signal_pair_shown(hex("191F")), QStringLiteral("25 1F"));
    QCOMPARE(signal_pair_shown(hex("1905")), QStringLiteral("25 5"));
    QCOMPARE(number_text(hex("FFFF"), Encoding::word_number), QStringLiteral("65535"));
    QCOMPARE(ansi_shown(hex("61E9")), QStringLiteral("aé"));
}

// Each item is tag, length, value, and the length counts the tag and length bytes: 0E 04 00 50 is
// four bytes. The walk stops at D7, at an unknown tag carrying a value, at length 1 or at tag FF,
// and yields nothing for any of those. An unknown tag of length 2 is stepped over.
void TstCatalogue::parameter_walk_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("tags");
    QTest::newRow("to the trailer") << payload("0E0400501204 0028D7") << hex("0E12");
    QTest::newRow("unknown tag ends") << payload("0E040050 09040000 12040028") << hex("0E");
    QTest::newRow("empty item passed") << payload("0902 12040028") << hex("12");
    QTest::newRow("length 1 ends") << payload("0E01 12040028") << hex("");
    QTest::newRow("FF ends") << payload("FF0300 12040028") << hex("");
    // 0F claims sixteen bytes though only two are left, and it is still yielded.
    QTest::newRow("item past the payload") << payload("0F10 6162") << hex("0F");
    // The payload is padded with 02 bytes to 1001 bytes, and only the first item comes out.
    QTest::newRow("full buffer") << payload("0E040050").leftJustified(1001, '\x02') << hex("0E");
}

void TstCatalogue::parameter_walk()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, tags);
    QByteArray seen;
    for (const Item& it : parameter_items(payload))
        seen.append(char(it.tag));
    QCOMPARE(seen, tags);
}

// The six slots are the tags 80 to 85 in order. A tag out of that order stops the walk and leaves
// every later slot empty. A length below 2 gives an empty value and moves the walk on two bytes. A
// value running past the payload is read with zeros, so 80 05 61 gives 61 00 00.
void TstCatalogue::call_number_walk_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QList<QByteArray>>("values");  // "-" for an item not shown
    QTest::newRow("all six") << payload("80036181028203018304AABB840300850301")
                             << QList<QByteArray>{"a", "", hex("01"), hex("AABB"), hex("00"), hex("01")};
    QTest::newRow("missing 81") << payload("800361 820301")
                                << QList<QByteArray>{"a", "-", "-", "-", "-", "-"};
    QTest::newRow("length below 2") << payload("8000 8102 820301")
                                    << QList<QByteArray>{"", "", hex("01"), "-", "-", "-"};
    QTest::newRow("behind the payload") << payload("8005 61") << QList<QByteArray>{hex("610000"), "-", "-", "-", "-", "-"};
}

void TstCatalogue::call_number_walk()
{
    QFETCH(QByteArray, payload);
    QFETCH(QList<QByteArray>, values);
    const auto items = call_number_items(payload);
    for (int i = 0; i < 6; ++i) {
        // items holds exactly six optional values, index i for tag 80 + i.
        const auto& v = items[static_cast<size_t>(i)];
        QCOMPARE(v ? *v : QByteArray("-"), values[i]);
    }
}

QTEST_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
