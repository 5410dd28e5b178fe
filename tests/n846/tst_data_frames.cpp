// Formatted frames, passive requests and the fields taken from the boxes' hex text.
#include "n846/data_frames.h"

#include <QTest>

using namespace data_frames;
using Width = LengthWidth;
using Request = PassiveRequest;

// Registers LengthWidth so it can be a data column.
Q_DECLARE_METATYPE(data_frames::LengthWidth)

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// Returns n bytes counting up from first and wrapping through the char range: run(3, 'A') gives
// "ABC".
QByteArray run(int n, char first = 0)
{
    QByteArray d(n, '\0');
    for (int i = 0; i < n; ++i)
        d[i] = static_cast<char>(first + i);
    return d;
}
}  // namespace

class DataFramesTest : public QObject {
    Q_OBJECT
private slots:
    void length_fields_data();
    void length_fields();
    void formatted_frames_data();
    void formatted_frames();
    void passive_writes_data();
    void passive_writes();
    void reads_and_memory_checks();
    void lengths_that_do_not_fit_build_nothing();
    void reading_a_formatted_frame_data();
    void reading_a_formatted_frame();
    void fields_from_box_text_data();
    void fields_from_box_text();
};

void DataFramesTest::length_fields_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<Width>("width");
    QTest::addColumn<QByteArray>("field");
    // One byte holds 0 to 255. 256 yields an empty field.
    QTest::addRow("one byte 0") << qint64(0) << Width::one_byte << hex("00");
    QTest::addRow("one byte 240") << qint64(240) << Width::one_byte << hex("F0");
    QTest::addRow("one byte 255") << qint64(255) << Width::one_byte << hex("FF");
    QTest::addRow("one byte 256 does not fit") << qint64(256) << Width::one_byte << QByteArray();
    // Two bytes are big-endian, so 1000 gives 03 E8. 65536 and negative values yield empty fields.
    QTest::addRow("two bytes 0") << qint64(0) << Width::two_bytes << hex("00 00");
    QTest::addRow("two bytes 200") << qint64(200) << Width::two_bytes << hex("00 C8");
    QTest::addRow("two bytes 255") << qint64(255) << Width::two_bytes << hex("00 FF");
    QTest::addRow("two bytes 256") << qint64(256) << Width::two_bytes << hex("01 00");
    QTest::addRow("two bytes 1000") << qint64(1000) << Width::two_bytes << hex("03 E8");
    QTest::addRow("two bytes 65535") << qint64(65535) << Width::two_bytes << hex("FF FF");
    QTest::addRow("two bytes 65536 does not fit") << qint64(65536) << Width::two_bytes << QByteArray();
    QTest::addRow("negative") << qint64(-1) << Width::two_bytes << QByteArray();
}

void DataFramesTest::length_fields()
{
    QFETCH(qint64, value);
    QFETCH(Width, width);
    QFETCH(QByteArray, field);
    QCOMPARE(length_field(value, width), field);
    // Every value that fits must read back unchanged from offset 0.
    if (!field.isEmpty())
        QCOMPARE(read_length(field, 0, width), int(value));
}

void DataFramesTest::formatted_frames_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<Width>("width");
    QTest::addColumn<QByteArray>("frame");
    // The layout is D7 01, two address bytes, the data length in the chosen width, then the data.
    QTest::addRow("one byte, 41 42") << hex("5678") << hex("4142") << Width::one_byte << hex("D7 01 56 78 02 41 42");
    QTest::addRow("two bytes, 41 42") << hex("5678") << hex("4142") << Width::two_bytes
                                      << hex("D7 01 56 78 00 02 41 42");
    // Empty data still carries a zero length field.
    QTest::addRow("no data") << hex("1234") << QByteArray() << Width::two_bytes << hex("D7 01 12 34 00 00");
    QTest::addRow("240 bytes, one byte") << hex("0102") << run(240) << Width::one_byte
                                         << hex("D7 01 01 02 F0") + run(240);
    QTest::addRow("250 bytes, two bytes") << hex("0102") << run(250) << Width::two_bytes
                                          << hex("D7 01 01 02 00 FA") + run(250);
    QTest::addRow("1000 bytes, two bytes") << hex("0102") << run(1000) << Width::two_bytes
                                           << hex("D7 01 01 02 03 E8") + run(1000);
}

void DataFramesTest::formatted_frames()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, data);
    QFETCH(Width, width);
    QFETCH(QByteArray, frame);
    QCOMPARE(formatted_frame(address, data, width), frame);
}

void DataFramesTest::passive_writes_data()
{
    QTest::addColumn<Width>("width");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("outer");  // L
    QTest::addColumn<QByteArray>("inner");  // n
    // L counts the whole formatted body. Two data bytes give 5+2 = 7 with one-byte lengths and 6+2
    // = 8 with two-byte lengths. 240 gives 245 = F5, 200 gives 206 = CE, 250 gives 256 = 01 00,
    // 300 gives 306 = 01 32, and 1000 gives 1006 = 03 EE.
    QTest::addRow("2 bytes, one-byte lengths") << Width::one_byte << 2 << hex("07") << hex("02");
    QTest::addRow("2 bytes, two-byte lengths") << Width::two_bytes << 2 << hex("00 08") << hex("00 02");
    QTest::addRow("240 bytes, one-byte lengths") << Width::one_byte << 240 << hex("F5") << hex("F0");
    QTest::addRow("200 bytes") << Width::two_bytes << 200 << hex("00 CE") << hex("00 C8");
    QTest::addRow("250 bytes") << Width::two_bytes << 250 << hex("01 00") << hex("00 FA");
    QTest::addRow("300 bytes") << Width::two_bytes << 300 << hex("01 32") << hex("01 2C");
    QTest::addRow("1000 bytes") << Width::two_bytes << 1000 << hex("03 EE") << hex("03 E8");
}

void DataFramesTest::passive_writes()
{
    QFETCH(Width, width);
    QFETCH(int, n);
    QFETCH(QByteArray, outer);
    QFETCH(QByteArray, inner);
    // Two bytes use 41 42; the longer rows count up from 'A'.
    const QByteArray data = n == 2 ? hex("41 42") : run(n, 'A');
    const QByteArray body = formatted_frame(hex("5678"), data, width);
    // The write is 24, the two passive address bytes, 57, L, the body, and 0D.
    const QByteArray expected = hex("24 12 34 57") + outer + hex("D7 01 56 78") + inner + data + hex("0D");
    QCOMPARE(passive_frame(Request::write, hex("1234"), width, body), expected);
}

void DataFramesTest::reads_and_memory_checks()
{
    // the known frames of the two variants
    QCOMPARE(passive_frame(Request::write, hex("1234"), Width::one_byte,
                           formatted_frame(hex("5678"), hex("4142"), Width::one_byte)),
             hex("24 12 34 57 07 D7 01 56 78 02 41 42 0D"));
    QCOMPARE(passive_frame(Request::write, hex("1234"), Width::two_bytes,
                           formatted_frame(hex("5678"), hex("4142"), Width::two_bytes)),
             hex("24 12 34 57 00 08 D7 01 56 78 00 02 41 42 0D"));
    // a bare body (the N846K in transparent transfer): L counts the data alone
    QCOMPARE(passive_frame(Request::write, hex("1234"), Width::two_bytes, hex("4142")), hex("24 12 34 57 00 02 41 42 0D"));
    // the read is five bytes in both variants; the memory check six or seven
    QCOMPARE(passive_frame(Request::read, hex("1234"), Width::two_bytes), hex("24 12 34 52 0D"));
    // The width does not change a read.
    QCOMPARE(passive_frame(Request::read, hex("1234"), Width::one_byte), hex("24 12 34 52 0D"));
    // only a write carries a body
    QCOMPARE(passive_frame(Request::read, hex("1234"), Width::two_bytes, hex("4142")), hex("24 12 34 52 0D"));
    // A memory check drops the body and sends a zero length in the chosen width.
    QCOMPARE(passive_frame(Request::memory_check, hex("1234"), Width::two_bytes, hex("4142")),
             hex("24 12 34 57 00 00 0D"));
    QCOMPARE(passive_frame(Request::memory_check, hex("1234"), Width::one_byte), hex("24 12 34 57 00 0D"));
    QCOMPARE(passive_frame(Request::memory_check, hex("1234"), Width::two_bytes), hex("24 12 34 57 00 00 0D"));
    // a short address is padded, never read past its end
    QCOMPARE(passive_frame(Request::read, hex("12"), Width::one_byte), hex("24 12 00 52 0D"));
}

void DataFramesTest::lengths_that_do_not_fit_build_nothing()
{
    // 256 data bytes do not fit a one-byte length, so nothing is built. 255 do, giving 5+255
    // bytes.
    QVERIFY(formatted_frame(hex("0102"), run(256), Width::one_byte).isEmpty());
    QCOMPARE(formatted_frame(hex("0102"), run(255), Width::one_byte).size(), 5 + 255);
    // The two-byte limit is the same: 65536 builds nothing and 65535 gives 6+65535.
    QVERIFY(formatted_frame(hex("0102"), QByteArray(65536, 'x'), Width::two_bytes).isEmpty());
    QCOMPARE(formatted_frame(hex("0102"), QByteArray(65535, 'x'), Width::two_bytes).size(), 6 + 65535);
    // the outer length of a passive write counts the whole body
    const QByteArray body = formatted_frame(hex("0102"), QByteArray(65530, 'x'), Width::two_bytes);
    QCOMPARE(body.size(), 65536);
    // The inner length 65530 fits, but the body is 6+65530 = 65536 bytes, too many for the outer
    // length.
    QVERIFY(passive_frame(Request::write, hex("1234"), Width::two_bytes, body).isEmpty());
    // A bare body of 256 bytes also overflows a one-byte L.
    QVERIFY(passive_frame(Request::write, hex("1234"), Width::one_byte, run(250) + run(6)).isEmpty());
}

void DataFramesTest::reading_a_formatted_frame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Width>("width");
    QTest::addColumn<int>("result");  // 0 complete, 1 incomplete, 2 not a data frame
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("size");
    // size is header plus data: 6+2 = 8 with two-byte lengths and 5+2 = 7 with one.
    QTest::addRow("two bytes") << hex("D7 01 12 34 00 02 AA BB") << Width::two_bytes << 0 << hex("1234") << hex("AABB")
                               << 8;
    QTest::addRow("one byte") << hex("D7 01 12 34 02 AA BB") << Width::one_byte << 0 << hex("1234") << hex("AABB") << 7;
    // Bytes past the declared data are left alone. size 6 tells the caller where the next frame,
    // D7 FA, begins.
    QTest::addRow("more follows") << hex("D7 01 12 34 01 AA D7 FA") << Width::one_byte << 0 << hex("1234")
                                  << hex("AA") << 6;
    QTest::addRow("no data") << hex("D7 01 12 34 00 00") << Width::two_bytes << 0 << hex("1234") << QByteArray() << 6;
    // Three bytes are declared but one is present, so the result is incomplete with empty fields
    // and size 0.
    QTest::addRow("data missing") << hex("D7 01 12 34 00 03 AA") << Width::two_bytes << 1 << QByteArray()
                                  << QByteArray() << 0;
    QTest::addRow("header missing") << hex("D7 01 12") << Width::two_bytes << 1 << QByteArray() << QByteArray() << 0;
    QTest::addRow("nothing") << QByteArray() << Width::two_bytes << 1 << QByteArray() << QByteArray() << 0;
    // D7 followed by anything but 01, or a lead other than D7, is no data frame.
    QTest::addRow("status frame") << hex("D7 FA") << Width::two_bytes << 2 << QByteArray() << QByteArray() << 0;
    QTest::addRow("other lead") << hex("21 12 34") << Width::two_bytes << 2 << QByteArray() << QByteArray() << 0;
}

void DataFramesTest::reading_a_formatted_frame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Width, width);
    QFETCH(int, result);
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, data);
    QFETCH(int, size);
    const FormattedFrame f = read_formatted_frame(bytes, width);
    QCOMPARE(int(f.result), result);
    QCOMPARE(f.address, address);
    QCOMPARE(f.data, data);
    QCOMPARE(f.size, size);
}

void DataFramesTest::fields_from_box_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("rounded");
    QTest::addColumn<QByteArray>("bytes");  // data_from_text(text, rounded)
    // Text runs in groups of three characters such as "41:". whole is length/3 and rounded is
    // (length+1)/3. Five characters give 1 and 2, seven give 2 and 2, and "41" rounds up to one
    // byte.
    QTest::addRow("empty") << "" << 0 << 0 << QByteArray();
    QTest::addRow("one digit") << "4" << 0 << 0 << QByteArray();
    QTest::addRow("one pair") << "41" << 0 << 1 << hex("41");
    QTest::addRow("one group") << "41:" << 1 << 1 << hex("41");
    QTest::addRow("41:4 (4 characters)") << "41:4" << 1 << 1 << hex("41");
    QTest::addRow("41:42 (5 characters)") << "41:42" << 1 << 2 << hex("4142");
    QTest::addRow("41:42:") << "41:42:" << 2 << 2 << hex("4142");
    QTest::addRow("7 characters") << "41:42:4" << 2 << 2 << hex("4142");
    // Any character outside 0-9 and A-F counts as 0: "G1" gives 01, "ab" gives 00, and the single
    // wide character in 中1 gives 0.
    QTest::addRow("G1: counts G as 0") << "G1:" << 1 << 1 << hex("01");
    QTest::addRow("lower case counts 0") << "ab:" << 1 << 1 << hex("00");
    // Only the first two characters of each group are read, so x and y are skipped.
    QTest::addRow("third character not looked at") << "12x34y" << 2 << 2 << hex("1234");
    QTest::addRow("wide character counts 0") << QStringLiteral("中1:") << 1 << 1 << hex("01");
}

void DataFramesTest::fields_from_box_text()
{
    QFETCH(QString, text);
    QFETCH(int, whole);
    QFETCH(int, rounded);
    QFETCH(QByteArray, bytes);
    QCOMPARE(whole_data_bytes(text), whole);
    QCOMPARE(rounded_data_bytes(text), rounded);
    // The bytes are decoded for the rounded count of groups.
    QCOMPARE(data_from_text(text, rounded), bytes);
}

QTEST_APPLESS_MAIN(DataFramesTest)
#include "tst_data_frames.moc"
