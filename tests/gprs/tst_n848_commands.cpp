// The N848's frames and reply texts.
#include "gprs/n847_commands.h"
#include "gprs/n848_commands.h"
#include "n846/d7_commands.h"

#include <QTest>

using n848::Refusal;
Q_DECLARE_METATYPE(n848::Refusal)

class N848CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void domain_data();
    void domain();
    void baud_data();
    void baud();
    void protocol_data();
    void protocol();
    void port_data();
    void port();
    void queries();
    void reply_texts_data();
    void reply_texts();
    void reply_table();
};

void N848CommandsTest::domain_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QByteArray>("frame");
    // The domain frame is D7 B1 01, a length byte, then the name bytes. The blanks inside the hex
    // text are skipped.
    QTest::addRow("name") << QStringLiteral("ab.cn") << int(Refusal::none) << QByteArray::fromHex("D7B101056162 2E636E");
    // A line break goes out as CR LF, so "a\nb" counts 4 bytes.
    QTest::addRow("line break is CR LF") << QStringLiteral("a\nb") << int(Refusal::none)
                                         << QByteArray::fromHex("D7B1010461 0D0A 62");
    // A Latin-1 character is sent as its single byte, E9.
    QTest::addRow("Latin-1 character, one byte") << QStringLiteral("é") << int(Refusal::none) << QByteArray::fromHex("D7B10101E9");
    // 64 characters (length 0x40) still make a frame.
    QTest::addRow("64 characters") << QString(64, QLatin1Char('x')) << int(Refusal::none)
                                   << QByteArray::fromHex("D7B10140") + QByteArray(64, 'x');
    // 65 characters and an empty box give no frame, yet the refusal stays none.
    QTest::addRow("65 characters: no frame") << QString(65, QLatin1Char('x')) << int(Refusal::none) << QByteArray();
    QTest::addRow("empty: no frame") << QString() << int(Refusal::none) << QByteArray();
    // A character beyond Latin-1 is refused, and codes stays empty, so no frame is built.
    QTest::addRow("no single byte") << QStringLiteral("域名") << int(Refusal::not_single_byte) << QByteArray();
}

void N848CommandsTest::domain()
{
    QFETCH(QString, box);
    QFETCH(int, refusal);
    QFETCH(QByteArray, frame);
    QByteArray codes;
    QCOMPARE(int(n848::domain_codes(box, codes)), refusal);
    // domain_frame is given whatever domain_codes left in codes. For the empty, refused and
    // over-long rows it returns an empty frame.
    QCOMPARE(n848::domain_frame(codes), frame);
}

void N848CommandsTest::baud_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("frame");
    // The same code table as the N847: 14400 gives 07, 38400 gives 09 and 57600 gives 0A.
    QTest::addRow("14400bps") << "14400bps" << QByteArray::fromHex("D7F207");
    QTest::addRow("38400bps") << "38400bps" << QByteArray::fromHex("D7F209");
    QTest::addRow("57600bps") << "57600bps" << QByteArray::fromHex("D7F20A");
    // An unknown rate still sends a frame, with code 00.
    QTest::addRow("115200bps is no code") << "115200bps" << QByteArray::fromHex("D7F200");
    QTest::addRow("pasted text") << "9600" << QByteArray::fromHex("D7F200");
}

void N848CommandsTest::baud()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, frame);
    QCOMPARE(n846::baud_set_frame(n846::baud_code_of_text(item)), frame);
}

void N848CommandsTest::protocol_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("frame");
    // Unlike the N847 set frame, no closing 00 follows the protocol byte.
    QTest::addRow("UDP") << QStringLiteral("UDP协议") << QByteArray::fromHex("D7F40100");
    QTest::addRow("TCP") << QStringLiteral("TCP协议") << QByteArray::fromHex("D7F40180");
    // Only the two exact item texts are accepted. Anything else gives no frame.
    QTest::addRow("pasted TCP") << QStringLiteral("TCP") << QByteArray();
    QTest::addRow("empty") << QString() << QByteArray();
}

void N848CommandsTest::protocol()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, frame);
    QByteArray built;
    const Refusal r = n848::protocol_frame(item, built);
    QCOMPARE(built, frame);
    // The refusal is none exactly when a frame was built.
    QCOMPARE(r == Refusal::none, !frame.isEmpty());
}

void N848CommandsTest::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("2020") << QStringLiteral("2020") << int(Refusal::none) << QByteArray::fromHex("D7F3013032303230");
    QTest::addRow("8080") << QStringLiteral("8080") << int(Refusal::none) << QByteArray::fromHex("D7F3013038303830");
    // The text is padded on the left with '0' characters to five: "80" goes out as 30 30 30 38 30.
    QTest::addRow("80") << QStringLiteral("80") << int(Refusal::none) << QByteArray::fromHex("D7F3013030303830");
    QTest::addRow("0") << QStringLiteral("0") << int(Refusal::none) << QByteArray::fromHex("D7F3013030303030");
    // Characters are not checked for being digits, so "abc" goes out as "00abc".
    QTest::addRow("abc, no digit test") << QStringLiteral("abc") << int(Refusal::none)
                                        << QByteArray::fromHex("D7F3013030616263");
    QTest::addRow("five") << QStringLiteral("65535") << int(Refusal::none) << QByteArray::fromHex("D7F3013635353335");
    // Each refusal leaves built empty.
    QTest::addRow("empty") << QString() << int(Refusal::empty) << QByteArray();
    QTest::addRow("six") << QStringLiteral("123456") << int(Refusal::too_long) << QByteArray();
    QTest::addRow("no single byte") << QStringLiteral("八零") << int(Refusal::not_single_byte) << QByteArray();
}

void N848CommandsTest::port()
{
    QFETCH(QString, text);
    QFETCH(int, refusal);
    QFETCH(QByteArray, frame);
    QByteArray built;
    QCOMPARE(int(n848::port_frame(text, built)), refusal);
    QCOMPARE(built, frame);
}

void N848CommandsTest::queries()
{
    // A query frame is D7, the command byte, then 02. The version query is D7 EC alone.
    QCOMPARE(n848::query_frame(n848::cmd_domain), QByteArray::fromHex("D7B102"));
    QCOMPARE(n848::query_frame(gprs::n847_protocol), QByteArray::fromHex("D7F402"));
    QCOMPARE(n848::query_frame(gprs::n847_port), QByteArray::fromHex("D7F302"));
    QCOMPARE(n848::query_frame(gprs::n847_version), QByteArray::fromHex("D7EC"));
}

void N848CommandsTest::reply_texts_data()
{
    QTest::addColumn<QByteArray>("field");  // the bytes after the command byte
    QTest::addColumn<QString>("port");
    // port_text skips the first byte, so any byte can stand before the five digits.
    QTest::addRow("02020") << QByteArray("x02020") << QStringLiteral("2020");
    QTest::addRow("00080") << QByteArray("x00080") << QStringLiteral("80");
    QTest::addRow("00000") << QByteArray("x00000") << QStringLiteral("0");
    QTest::addRow("08080") << QByteArray("x08080") << QStringLiteral("8080");
}

void N848CommandsTest::reply_texts()
{
    // The N848's replies carry the N847's fields and are shown by its texts.
    QFETCH(QByteArray, field);
    QFETCH(QString, port);
    QCOMPARE(gprs::port_text(field), port);
}

void N848CommandsTest::reply_table()
{
    // Six rows. Unlike the N847 table there are no F1 or F5 rows, and B1 is added.
    const QList<n846::ReplyRow> table = n848::reply_table();
    const struct {
        quint8 command;
        int state;
        int count;
    } rows[] = {{0xFD, 2, 1}, {0xEC, 3, 11}, {0xF3, 5, 6}, {0xF4, 6, 2}, {0xB1, 7, 2}, {0xF2, 8, 1}};
    QCOMPARE(table.size(), int(std::size(rows)));
    for (const auto& r : rows) {
        const n846::ReplyRow* row = n846::row_of(table, r.command);
        QVERIFY(row);
        QCOMPARE(row->state, r.state);
        QCOMPARE(row->count, r.count);
    }
    // As in the N847 table, FD is the checked row.
    QVERIFY(n846::row_of(table, 0xFD)->checked);
    const n846::ReplyRow* domain = n846::row_of(table, 0xB1);
    // After its two counted bytes, the domain row switches to state 9.
    QCOMPARE(domain->rest_state, 9);
    // rest returns the value of the reply's second byte, the name length: 02 FF gives 255 and 02
    // 00 gives 0.
    QCOMPARE(domain->rest(QByteArray::fromHex("02FF")), 255);
    QCOMPARE(domain->rest(QByteArray::fromHex("0200")), 0);
}

QTEST_MAIN(N848CommandsTest)
#include "tst_n848_commands.moc"
