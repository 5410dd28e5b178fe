// The preamble envelope, CRC-16/MODBUS and the receive framing that every preamble reply parser runs.
#include "support/bench.h"

#include "n713/preamble_frame.h"

#include <QtTest>

using Decoded = QList<QByteArray>;  // command byte followed by its fields, per decoded reply

class TstPreamble : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void crc_data();
    void crc();
    void crc_leaves_input_alone();
    void framing_data();
    void framing();
    void two_replies_in_one_event();
};

// The preamble is the eight bytes 1F through 8F. preamble_frame appends the command byte, then the
// second byte, then the parameters unchanged.
void TstPreamble::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("preamble") << frame_preamble() << QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    QTest::newRow("query") << preamble_frame(0xFE, 0x03) << QByteArray::fromHex("1F2F3F4F5F6F7F8FFE03");
    QTest::newRow("set with a parameter")
        << preamble_frame(0xD1, 0x01, QByteArray::fromHex("02")) << QByteArray::fromHex("1F2F3F4F5F6F7F8FD10102");
    QTest::newRow("parameters kept in order, zeros included")
        << preamble_frame(0xF4, 0x01, QByteArray::fromHex("0012"))
        << QByteArray::fromHex("1F2F3F4F5F6F7F8FF4010012");
}

void TstPreamble::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

// For 123456789 the result is the well-known CRC-16/MODBUS check value 0x4B37. Appending that CRC
// low byte first makes the CRC over all 11 bytes 0000. A count of 0 yields the initial value FFFF,
// and a count past the end gives the same result as the bytes present.
void TstPreamble::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");  // high byte first
    const QByteArray digits("123456789");
    QTest::newRow("check value") << digits << 9 << QByteArray::fromHex("4B37");
    QTest::newRow("followed by its CRC low byte first") << digits + QByteArray::fromHex("374B") << 11
                                                       << QByteArray::fromHex("0000");
    QTest::newRow("no bytes") << QByteArray() << 0 << QByteArray::fromHex("FFFF");
    QTest::newRow("count 0 over bytes") << digits << 0 << QByteArray::fromHex("FFFF");
    QTest::newRow("count covers a prefix") << digits + QByteArray("junk") << 9 << QByteArray::fromHex("4B37");
    QTest::newRow("read holding registers") << QByteArray::fromHex("01030000000A") << 6 << QByteArray::fromHex("CDC5");
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << 1 << QByteArray::fromHex("40BF");
    QTest::newRow("count beyond the bytes") << digits << 20 << QByteArray::fromHex("4B37");
}

void TstPreamble::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    QCOMPARE(crc16_modbus(bytes, count).toHex(' '), expected.toHex(' '));
}

// crc16_modbus takes the buffer and leaves it unchanged.
void TstPreamble::crc_leaves_input_alone()
{
    const QByteArray bytes("123456789");
    QByteArray copy = bytes;
    crc16_modbus(copy, 9);
    QCOMPARE(copy, bytes);
}

namespace {
// A reply parser built only from the shared framing: FD has 3 field bytes, F8 and F9 two; others unknown.
struct FramingParser {
    Link& link;
    Decoded decoded;
    // The number of run() calls so far. decoded_in_call records it for each reply, showing which
    // receive event decoded that reply.
    int calls = 0;
    QList<int> decoded_in_call;
    int field_length = 0;
    quint8 command = 0;

    // While bytes remain, state 3 means the field bytes are awaited. take() returns false when
    // they have not all arrived; otherwise the reply is recorded and framing restarts. Outside
    // state 3, framing_step either needs more bytes, consumes marker or noise bytes, or leaves the
    // command byte in comm_bytes[0].
    void run()
    {
        ++calls;
        while (link.MSComm1.InBufferCount() > 0) {
            if (link.st.rx_state == 3) {
                if (!preamble::take(link, field_length))
                    return;
                decoded << QByteArray(1, static_cast<char>(command)) + link.st.comm_bytes;
                decoded_in_call << calls;
                preamble::restart(link);
                continue;
            }
            const preamble::Step step = preamble::framing_step(link);
            if (step == preamble::Step::need_more)
                return;
            if (step == preamble::Step::consumed)
                continue;
            command = static_cast<quint8>(link.st.comm_bytes[0]);
            // FD expects three field bytes, and F8 and F9 expect two. Any other command is passed
            // to unknown_command.
            field_length = command == 0xFD ? 3 : (command == 0xF8 || command == 0xF9) ? 2 : 0;
            if (field_length == 0)
                preamble::unknown_command(link);
            else
                preamble::expect(link, 3, field_length);
        }
    }
};

QByteArray P(const char* hex)
{
    return frame_preamble() + QByteArray::fromHex(hex);
}
}  // namespace

void TstPreamble::framing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QStringList>("expected");
    const QByteArray status = P("FD010180");
    QTest::newRow("whole") << status << false << QStringList{"fd010180"};
    QTest::newRow("one byte per event") << status << true << QStringList{"fd010180"};
    QTest::newRow("noise before the marker") << QByteArray::fromHex("00FF8F2F") + status << false
                                             << QStringList{"fd010180"};
    QTest::newRow("a second 1F spoils the marker run, the next frame is found")
        << QByteArray::fromHex("1F") + status + P("F80001") << false << QStringList{"f80001"};
    QTest::newRow("damaged marker") << QByteArray::fromHex("1F2F3F005F6F7F8FFD010180") + P("F90000") << false
                                    << QStringList{"f90000"};
    QTest::newRow("unknown command byte is dropped") << P("77F80001") << false << QStringList{"f80001"};
    QTest::newRow("unknown command byte, split") << P("77F80001") << true << QStringList{"f80001"};
    QTest::newRow("two replies") << status + P("F90001") << false << QStringList{"fd010180", "f90001"};
    QTest::newRow("two replies, split") << status + P("F90001") << true << QStringList{"fd010180", "f90001"};
    // The field bytes 1F 2F are taken as fields of F8, not as the start of a marker.
    QTest::newRow("field bytes that look like a marker") << P("F81F2F") + P("F90102") << false
                                                          << QStringList{"f81f2f", "f90102"};
    QTest::newRow("half a reply") << P("FD01") << false << QStringList{};
}

// After any reply is decoded, framing must leave the parser in state 0 with RThreshold and
// InputLen both at 1.
void TstPreamble::framing()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, split);
    QFETCH(QStringList, expected);
    Bench b;
    FramingParser parser{*b.link, {}, 0, {}, 0, 0};
    b.link->dispatcher.set_parser(rx_n713_settings, [&parser] { parser.run(); });
    b.link->st.rx_parser = rx_n713_settings;
    QVERIFY(b.open());
    preamble::restart(*b.link);
    b.module->split = split;
    b.module->send(line);
    settle();
    QStringList got;
    for (const QByteArray& d : parser.decoded)
        got << QString::fromLatin1(d.toHex());
    QCOMPARE(got, expected);
    if (!expected.isEmpty()) {
        QCOMPARE(b.link->st.rx_state, 0);
        QCOMPARE(b.link->MSComm1.RThreshold(), 1);
        QCOMPARE(b.link->MSComm1.InputLen(), 1);
    }
}

// The routing and threshold are set only after all 22 bytes (two 11-byte replies) are buffered.
// One receive event then decodes both replies in call 1, because run() loops until the buffer is
// empty.
void TstPreamble::two_replies_in_one_event()
{
    Bench b;
    FramingParser parser{*b.link, {}, 0, {}, 0, 0};
    b.link->dispatcher.set_parser(rx_n713_settings, [&parser] { parser.run(); });
    QVERIFY(b.open());
    preamble::restart(*b.link);
    b.module->send(P("F80001") + P("F90001"));
    // Both replies wait before the receive event is handled.
    QTRY_COMPARE(b.link->MSComm1.InBufferCount(), 22);
    b.link->st.rx_parser = rx_n713_settings;
    b.link->MSComm1.setRThreshold(1);
    settle();
    QCOMPARE(parser.decoded.size(), 2);
    QCOMPARE(parser.decoded_in_call, (QList<int>{1, 1}));
}

QTEST_MAIN(TstPreamble)
#include "tst_preamble.moc"
