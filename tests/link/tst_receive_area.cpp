// The receive area's bounded text: what it keeps, and that an append costs the same however long the
// current line has grown.
#include "shell/link/receive_area.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTest>

class ReceiveAreaTest : public QObject {
    Q_OBJECT
private slots:
    void keeps_the_newest_text_data();
    void keeps_the_newest_text();
    void matches_a_plain_string_whatever_is_appended();
    void clear_starts_afresh();
    void append_cost_does_not_grow_with_the_line();
};

void ReceiveAreaTest::keeps_the_newest_text_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("appends");
    QTest::addColumn<QString>("text");
    const QString long_line = QString(3000, 'a') + QString(1000, 'b');
    QTest::addRow("CR LF is one line break") << 100 << QStringList{"41:", "\r\n", "42:"} << "41:\n42:";
    QTest::addRow("a line longer than a piece") << 5000 << QStringList{long_line} << long_line;
    QTest::addRow("cut inside the first piece") << 3500 << QStringList{long_line} << long_line.right(3500);
    QTest::addRow("cut at a piece's edge") << 4000 - 1024 << QStringList{long_line} << long_line.right(4000 - 1024);
    QTest::addRow("a line break goes with the line before it") << 3 << QStringList{"AB:", "\r\n", "CD:"} << "CD:";
    QTest::addRow("the line break stays when it fits") << 4 << QStringList{"AB:", "\r\n", "CD:"} << "\nCD:";
    QTest::addRow("and the end of the line before") << 5 << QStringList{"AB:", "\r\n", "CD:"} << ":\nCD:";
    QTest::addRow("empty lines") << 3 << QStringList{"\r\n\r\n\r\n\r\n"} << "\n\n\n";
    QTest::addRow("CR LF split over two appends") << 100 << QStringList{"A\r", "\nB\r", "\n", "\n"} << "A\nB\n\n";
    QTest::addRow("a CR alone breaks the line") << 100 << QStringList{"A\rB", "\r", "C"} << "A\nB\nC";
}

void ReceiveAreaTest::keeps_the_newest_text()
{
    QFETCH(int, limit);
    QFETCH(QStringList, appends);
    QFETCH(QString, text);
    QPlainTextEdit edit;
    ReceiveArea area(&edit, limit);
    for (const QString& a : appends)
        area.append(a);
    QCOMPARE(area.text(), text);
    QCOMPARE(area.size(), text.size());
    QCOMPARE(edit.textCursor().position(), edit.document()->characterCount() - 1);  // the caret at the end
}

void ReceiveAreaTest::matches_a_plain_string_whatever_is_appended()
{
    QRandomGenerator rng(7);
    for (int limit : {1, 700, 2500}) {
        QPlainTextEdit edit;
        ReceiveArea area(&edit, limit);
        QString model;
        for (int i = 0; i < 400; ++i) {
            QString piece;
            const int n = static_cast<int>(rng.bounded(3000));
            for (int k = 0; k < n; ++k)
                piece += rng.bounded(60) == 0 ? QStringLiteral("\r\n") : QString(QChar('A' + rng.bounded(6)));
            area.append(piece);
            model += QString(piece).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            model = model.right(limit);
            QCOMPARE(area.text(), model);
        }
        // no block holds more than a piece, so no append lays out more than that
        for (QTextBlock b = edit.document()->firstBlock(); b.isValid(); b = b.next())
            QVERIFY(b.length() - 1 <= ReceiveArea::piece_length);
    }
}

void ReceiveAreaTest::clear_starts_afresh()
{
    QPlainTextEdit edit;
    ReceiveArea area(&edit, 10);
    area.append(QStringLiteral("0123456789AB"));
    area.clear();
    QCOMPARE(area.text(), QString());
    QCOMPARE(area.size(), 0);
    area.append(QStringLiteral("41:"));
    QCOMPARE(area.text(), QStringLiteral("41:"));
}

void ReceiveAreaTest::append_cost_does_not_grow_with_the_line()
{
    // 300 000 bytes in 64-byte reads, no line break. An append lays out the blocks it touches: none may hold
    // more than a piece, and trimming keeps their number to what the limit needs. (A count, not a clock: the
    // machines that run the tests are shared.)
    QPlainTextEdit edit;
    edit.resize(400, 300);
    edit.show();
    ReceiveArea area(&edit, 65536);
    const QString read = QString(64, QLatin1Char('x')).replace(QLatin1Char('x'), QStringLiteral("5A:")).left(192);
    const int appends = 300000 / 64;
    for (int i = 0; i < appends; ++i) {
        area.append(read);
        if (i % 500 == 0)
            edit.viewport()->repaint();
        int blocks = 0;
        if (i % 97 == 0 || i == appends - 1) {
            for (QTextBlock b = edit.document()->firstBlock(); b.isValid(); b = b.next(), ++blocks)
                QVERIFY(b.length() - 1 <= ReceiveArea::piece_length);
            QVERIFY(blocks <= 65536 / ReceiveArea::piece_length + 2);
        }
    }
    QCOMPARE(area.size(), 65536);
    QCOMPARE(area.text(), (QString(read).repeated(appends)).right(65536));
}

QTEST_MAIN(ReceiveAreaTest)
#include "tst_receive_area.moc"
