// The collector that reads received data in bulk until the line is quiet or a chunk is full.
#include "shell/link/hex_text.h"
#include "shell/link/idle_collector.h"
#include "shell/link/receive_box.h"
#include "support/bench.h"

#include <QTest>

class IdleCollectorTest : public QObject {
    Q_OBJECT
private slots:
    void collector_reads_in_bulk_and_cuts_a_stream_in_chunks();
    void a_frame_without_end_keeps_its_head_and_newest_bytes();
};

void IdleCollectorTest::collector_reads_in_bulk_and_cuts_a_stream_in_chunks()
{
    Bench b;
    QVERIFY(b.open());
    VbTimer quiet(b.clock, QStringLiteral("rTimer"), 100, false);
    IdleCollector collector(quiet);
    QString hex;
    QList<qsizetype> full_at;  // collected bytes when a chunk was full
    int reads = 0;
    b.link->dispatcher.set_parser(rx_n846k_comm, [&] {
        ++reads;
        if (collector.collect(b.link->MSComm1, hex)) {
            full_at << hex.size() / 3;
            QVERIFY(!collector.showing());  // the first showing of a stream replaces the box
            hex.clear();
        }
        b.link->MSComm1.setRThreshold(1);
    });
    b.link->st.rx_parser = rx_n846k_comm;
    const qsizetype n = IdleCollector::chunk_bytes + 10;
    QByteArray data(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        data[i] = static_cast<char>(i * 13);
    // in pieces the pty holds, read as they come
    for (qsizetype i = 0; i < n; i += 8192) {
        b.module->send(data.mid(i, 8192));
        settle();
    }
    QCOMPARE(full_at, QList<qsizetype>{IdleCollector::chunk_bytes});
    QCOMPARE(hex, hex_text(data.right(10)));
    QVERIFY(reads < n / 16);  // far fewer reads than bytes
    // the quiet time restarted with the last bytes
    QVERIFY(quiet.Enabled());
    QCOMPARE(quiet.Interval(), 200);
    QCOMPARE(b.clock.due(&quiet), b.clock.now_ms() + 200);
    // the rest of the stream continues the chunk shown before; the showing after that starts afresh
    QVERIFY(collector.showing());
    QVERIFY(!collector.showing());
}

void IdleCollectorTest::a_frame_without_end_keeps_its_head_and_newest_bytes()
{
    // bytes 0, 1, 2, ... as hex text
    auto frame = [](int from, int to) {
        QByteArray d;
        for (int i = from; i < to; ++i)
            d.append(static_cast<char>(i % 251));
        return hex_text(d);
    };
    // head 4, kept 10, step 4: up to 24 bytes stay as they are
    QString hex = frame(0, 24);
    IdleCollector::keep_head_and_tail(hex, 4, 10, 4);
    QCOMPARE(hex, frame(0, 24));
    // 25 bytes: 11 after the head go down to whole steps (8), the newest 13 stay
    hex = frame(0, 25);
    IdleCollector::keep_head_and_tail(hex, 4, 10, 4);
    QCOMPARE(hex, frame(0, 4) + frame(12, 25));
    // a long stream, bounded as it comes: the head and at least the newest `kept` bytes, whole steps gone
    hex.clear();
    for (int i = 0; i < 1000; i += 7) {
        hex += frame(i, i + 7);
        IdleCollector::keep_head_and_tail(hex, 4, 10, 4);
        const qsizetype n = hex.size() / 3;
        QVERIFY(n <= 4 + 2 * 10);
        QVERIFY(hex.startsWith(frame(0, 4)));
        QVERIFY(hex.endsWith(frame(std::max(4, i + 7 - 10), i + 7)));
        QCOMPARE((i + 7 - n) % 4, 0);
    }
    // the real bounds: every box's worth of the newest bytes stays, as hex or as two-byte characters
    QVERIFY(3 * IdleCollector::kept_bytes >= ReceiveBox::default_limit);
    QVERIFY(IdleCollector::kept_bytes / 2 >= ReceiveBox::default_limit);
}

QTEST_MAIN(IdleCollectorTest)
#include "tst_idle_collector.moc"
