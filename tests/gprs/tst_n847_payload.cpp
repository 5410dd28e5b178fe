// The time a payload needs on the line, by the port's settings.
#include "gprs/n847_payload.h"

#include <QTest>

class N847PayloadTest : public QObject {
    Q_OBJECT
private slots:
    void line_time_data();
    void line_time();
};

void N847PayloadTest::line_time_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<qint64>("ms");
    // One start bit plus the data, parity and stop bits make up a byte. The time is rounded up: 16
    // × 10 × 1000 / 1200 = 133.3, which gives 134.
    QTest::addRow("10 bits a byte") << "1200,n,8,1" << 16 << qint64(134);
    QTest::addRow("exact") << "9600,n,8,1" << 96 << qint64(100);
    // With even parity and two stop bits a byte is 12 bits: 12 × 12 × 1000 / 1200 = 120.
    QTest::addRow("parity and two stop bits") << "1200,e,8,2" << 12 << qint64(120);
    // 1 + 7 + 1.5 = 9.5 bits a byte, so two bytes are 19 bits at 1000 bps, which is 19 ms.
    QTest::addRow("one and a half stop bits") << "1000,n,7,1.5" << 2 << qint64(19);
    QTest::addRow("nothing") << "9600,n,8,1" << 0 << qint64(0);
    // Settings that cannot be read give 0 rather than a guess.
    QTest::addRow("unreadable settings") << "fast" << 16 << qint64(0);
}

void N847PayloadTest::line_time()
{
    QFETCH(QString, settings);
    QFETCH(int, bytes);
    QFETCH(qint64, ms);
    QCOMPARE(gprs::line_time_ms(settings, bytes), ms);
}

// No application object is made, because only a plain function is called.
QTEST_APPLESS_MAIN(N847PayloadTest)
#include "tst_n847_payload.moc"
