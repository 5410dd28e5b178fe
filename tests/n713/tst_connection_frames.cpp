// Frames and texts of the N713 connection.
#include "n713/connect_frames.h"

#include <QtTest>

// Checks the N713 connection helpers as plain functions through data-driven rows: the frames built
// for the probe, the connect queries and the mode switches, the reply length expected for each
// command byte, the list of baud settings walked during a search, and the settings text built from
// the combo-box choices. Each *_data slot fills a table that the slot of the same name without the
// suffix reads row by row through QFETCH.
class TstConnectionFrames : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void reply_lengths_data();
    void reply_lengths();
    void search_settings();
    void settings_text_data();
    void settings_text();
};

void TstConnectionFrames::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // Every frame starts with the same eight-byte prefix, and rows differ only in the bytes after
    // it, so a change to the prefix fails every row at once.
    const QByteArray p = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QTest::newRow("probe") << probe_frame() << p + QByteArray::fromHex("FE03");
    QTest::newRow("query 0") << connect_query_frame(0) << p + QByteArray::fromHex("F803");
    QTest::newRow("query 1") << connect_query_frame(1) << p + QByteArray::fromHex("F903");
    QTest::newRow("query 2") << connect_query_frame(2) << p + QByteArray::fromHex("EC03");
    QTest::newRow("query 3") << connect_query_frame(3) << p + QByteArray::fromHex("D603");
    QTest::newRow("query 4") << connect_query_frame(4) << p + QByteArray::fromHex("D103");
    // Indices 0 to 4 give the five query commands in connect order. Any index outside that range,
    // negative ones included, yields an empty frame, which a caller can read as the end of the
    // sequence.
    QTest::newRow("query 5 ends the sequence") << connect_query_frame(5) << QByteArray();
    QTest::newRow("query -1") << connect_query_frame(-1) << QByteArray();
    QTest::newRow("to SMS mode") << mode_set_frame(true) << p + QByteArray::fromHex("D10102");
    QTest::newRow("to GPRS mode") << mode_set_frame(false) << p + QByteArray::fromHex("D10101");
    QTest::newRow("enter identity-address mode") << enter_address_mode_frame() << p + QByteArray::fromHex("DA0101");
}

void TstConnectionFrames::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    // Comparing spaced hex rather than the raw arrays makes a failure print both frames byte by
    // byte in readable form.
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TstConnectionFrames::reply_lengths_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");
    QTest::newRow("FD status") << 0xFD << 3;
    QTest::newRow("F8") << 0xF8 << 2;
    QTest::newRow("F9") << 0xF9 << 2;
    QTest::newRow("EC version") << 0xEC << 12;
    QTest::newRow("D6") << 0xD6 << 2;
    QTest::newRow("D1") << 0xD1 << 2;
    // Zero means no reply is expected for that byte. These rows cover a request command, a command
    // that gets no answer and a prefix byte.
    QTest::newRow("FE is a request, not a reply") << 0xFE << 0;
    QTest::newRow("DA has no reply") << 0xDA << 0;
    QTest::newRow("1F") << 0x1F << 0;
}

void TstConnectionFrames::reply_lengths()
{
    QFETCH(int, command);
    QFETCH(int, length);
    // The column holds an int to keep the table simple, and the cast narrows it to the single
    // command byte the function takes.
    QCOMPARE(connect_reply_length(static_cast<quint8>(command)), length);
}

void TstConnectionFrames::search_settings()
{
    const QStringList expected = {"1200,n,8,1",  "2400,n,8,1",  "4800,n,8,1",  "9600,n,8,1",  "14400,n,8,1",
                                  "19200,n,8,1", "38400,n,8,1", "57600,n,8,1", "115200,n,8,1"};
    QStringList got;
    // Steps are one-based: step 1 gives the slowest rate and step 9 the fastest, so a search can
    // count up from 1 and stop on the empty string at 10.
    for (int step = 1; step <= 9; ++step)
        got << baud_search_settings(step);
    QCOMPARE(got, expected);
    QVERIFY(baud_search_settings(0).isEmpty());
    QVERIFY(baud_search_settings(10).isEmpty());
}

void TstConnectionFrames::settings_text_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("expected");
    // The rate must match a listed text including its bps unit, the parity one of five capitalised
    // names, and the stop bits a listed value. The last rows pin the exact string produced when
    // one part is not matched; for example, 300bps gives ',N,8,1' with the rate left empty.
    QTest::newRow("defaults") << "9600bps" << "None" << "1" << "9600,N,8,1";
    QTest::newRow("fast, space, two stops") << "115200bps" << "Space" << "2" << "115200,S,8,2";
    QTest::newRow("odd") << "1200bps" << "Odd" << "1" << "1200,O,8,1";
    QTest::newRow("even") << "14400bps" << "Even" << "2" << "14400,E,8,2";
    QTest::newRow("mark") << "57600bps" << "Mark" << "1" << "57600,M,8,1";
    QTest::newRow("rate outside the list") << "300bps" << "None" << "1" << ",N,8,1";
    QTest::newRow("rate without its unit") << "9600" << "None" << "1" << ",N,8,1";
    QTest::newRow("parity outside the list") << "9600bps" << "none" << "1" << "96001";
    QTest::newRow("stop bits outside the list") << "9600bps" << "None" << "1.5" << "9600,N,8,";
}

void TstConnectionFrames::settings_text()
{
    QFETCH(QString, rate);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(QString, expected);
    QCOMPARE(connect_settings_text(rate, parity, stop), expected);
}

QTEST_MAIN(TstConnectionFrames)
#include "tst_connection_frames.moc"
