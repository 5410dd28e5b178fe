// The collector that reads received data in bulk until the line is quiet or a chunk is full.
#include "shell/link/hex_text.h"
#include "shell/link/idle_collector.h"
#include "support/bench.h"

#include <QTest>

class IdleCollectorTest : public QObject {
    Q_OBJECT
private slots:
    void collector_reads_in_bulk_and_cuts_a_stream_in_chunks();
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

QTEST_MAIN(IdleCollectorTest)
#include "tst_idle_collector.moc"
