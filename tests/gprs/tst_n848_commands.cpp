// The N848's frames and reply texts.
#include "gprs/n848_commands.h"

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
};

void N848CommandsTest::domain_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("name") << QStringLiteral("ab.cn") << int(Refusal::none) << QByteArray::fromHex("D7B101056162 2E636E");
    QTest::addRow("line break is CR LF") << QStringLiteral("a\nb") << int(Refusal::none)
                                         << QByteArray::fromHex("D7B1010461 0D0A 62");
    QTest::addRow("Latin-1 character, one byte") << QStringLiteral("é") << int(Refusal::none) << QByteArray::fromHex("D7B10101E9");
    QTest::addRow("64 characters") << QString(64, QLatin1Char('x')) << int(Refusal::none)
                                   << QByteArray::fromHex("D7B10140") + QByteArray(64, 'x');
    QTest::addRow("65 characters: no frame") << QString(65, QLatin1Char('x')) << int(Refusal::none) << QByteArray();
    QTest::addRow("empty: no frame") << QString() << int(Refusal::none) << QByteArray();
    QTest::addRow("no single byte") << QStringLiteral("域名") << int(Refusal::not_single_byte) << QByteArray();
}

void N848CommandsTest::domain()
{
    QFETCH(QString, box);
    QFETCH(int, refusal);
    QFETCH(QByteArray, frame);
    QByteArray codes;
    QCOMPARE(int(n848::domain_codes(box, codes)), refusal);
    QCOMPARE(n848::domain_frame(codes), frame);
}

void N848CommandsTest::baud_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("rate");  // back from the code
    const struct {
        const char* item;
        const char* hex;
        int rate;
    } rows[] = {{"1200bps", "D7F203", 1200},   {"2400bps", "D7F204", 2400},   {"4800bps", "D7F205", 4800},
                {"9600bps", "D7F206", 9600},   {"14400bps", "D7F207", 14400}, {"19200bps", "D7F208", 19200},
                {"38400bps", "D7F209", 38400}, {"57600bps", "D7F20A", 57600}, {"115200bps", "D7F200", 0},
                {"9600", "D7F200", 0},         {"", "D7F200", 0}};
    for (const auto& r : rows)
        QTest::addRow("%s", r.item) << QString::fromLatin1(r.item) << QByteArray::fromHex(r.hex) << r.rate;
}

void N848CommandsTest::baud()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, frame);
    QFETCH(int, rate);
    const quint8 code = n848::baud_code_of(item);
    QCOMPARE(n848::baud_frame(code), frame);
    QCOMPARE(n848::rate_of_baud_code(code), rate);
}

void N848CommandsTest::protocol_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("UDP") << QStringLiteral("UDP协议") << QByteArray::fromHex("D7F40100");
    QTest::addRow("TCP") << QStringLiteral("TCP协议") << QByteArray::fromHex("D7F40180");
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
    QCOMPARE(r == Refusal::none, !frame.isEmpty());
}

void N848CommandsTest::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("2020") << QStringLiteral("2020") << int(Refusal::none) << QByteArray::fromHex("D7F3013032303230");
    QTest::addRow("8080") << QStringLiteral("8080") << int(Refusal::none) << QByteArray::fromHex("D7F3013038303830");
    QTest::addRow("80") << QStringLiteral("80") << int(Refusal::none) << QByteArray::fromHex("D7F3013030303830");
    QTest::addRow("0") << QStringLiteral("0") << int(Refusal::none) << QByteArray::fromHex("D7F3013030303030");
    QTest::addRow("abc, no digit test") << QStringLiteral("abc") << int(Refusal::none)
                                        << QByteArray::fromHex("D7F3013030616263");
    QTest::addRow("five") << QStringLiteral("65535") << int(Refusal::none) << QByteArray::fromHex("D7F3013635353335");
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
    QCOMPARE(n848::query_frame(n848::cmd_domain), QByteArray::fromHex("D7B102"));
    QCOMPARE(n848::query_frame(n848::cmd_protocol), QByteArray::fromHex("D7F402"));
    QCOMPARE(n848::query_frame(n848::cmd_port), QByteArray::fromHex("D7F302"));
    QCOMPARE(n848::query_frame(n848::cmd_version), QByteArray::fromHex("D7EC"));
}

void N848CommandsTest::reply_texts_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<QString>("port");
    QTest::addRow("02020") << QByteArray("02020") << QStringLiteral("2020");
    QTest::addRow("00080") << QByteArray("00080") << QStringLiteral("80");
    QTest::addRow("00000") << QByteArray("00000") << QStringLiteral("0");
    QTest::addRow("08080") << QByteArray("08080") << QStringLiteral("8080");
    QTest::addRow("12345") << QByteArray("12345") << QStringLiteral("12345");
    QTest::addRow("0a0b0") << QByteArray("0a0b0") << QStringLiteral("a0b0");
}

void N848CommandsTest::reply_texts()
{
    QFETCH(QByteArray, digits);
    QFETCH(QString, port);
    QCOMPARE(n848::port_text(digits), port);
    QCOMPARE(n848::protocol_text(0x00), QStringLiteral("UDP协议"));
    QCOMPARE(n848::protocol_text(0x01), QStringLiteral("TCP协议"));
    QCOMPARE(n848::protocol_text(0x80), QStringLiteral("TCP协议"));
    QCOMPARE(n848::byte_text(QByteArray::fromHex("41E9FF")), QStringLiteral("Aé\u00FF"));
}

QTEST_MAIN(N848CommandsTest)
#include "tst_n848_commands.moc"
