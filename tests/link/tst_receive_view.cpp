// Received text in the boxes (long texts in lines, bounded boxes, appends that leave the user's caret) and
// the collector that reads received data in bulk until the line is quiet or a chunk is full.
#include "shell/link/hex_text.h"
#include "shell/link/idle_collector.h"
#include "shell/link/receive_view.h"
#include "support/bench.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

using namespace receive_view;

namespace {
// n bytes 00 01 02 ... as hex text
QString hex_run(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(i);
    return hex_text(b);
}
QString without_breaks(QString s)
{
    return s.remove(QLatin1Char('\n'));
}
}  // namespace

class ReceiveViewTest : public QObject {
    Q_OBJECT
private slots:
    void long_texts_in_lines_data();
    void long_texts_in_lines();
    void show_text_keeps_the_newest_lines();
    void append_keeps_the_caret_and_a_bounded_tail();
    void append_follows_the_end_only_when_the_view_was_there();
    void collector_reads_in_bulk_and_cuts_a_stream_in_chunks();
};

void ReceiveViewTest::long_texts_in_lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addRow("short text as it is") << QStringLiteral("41:42:") << QStringLiteral("41:42:");
    const QString at_limit = QString(literal_chars, QLatin1Char('x'));
    QTest::addRow("at the limit, one line") << at_limit << at_limit;
    // one character more: lines of 48, the last one shorter
    const QString over = QString(literal_chars + 1, QLatin1Char('x'));
    QString lines;
    for (qsizetype i = 0; i < over.size(); i += hex_line_chars)
        lines += over.mid(i, hex_line_chars) + (i + hex_line_chars < over.size() ? QStringLiteral("\n") : QString());
    QTest::addRow("one over the limit") << over << lines;
    // a text's own line breaks start a new count; a line of exactly 48 gets no second break
    const qsizetype run = hex_line_chars * (literal_chars / hex_line_chars + 1);  // whole lines, over the limit
    const QString own = QString(run, QLatin1Char('a')) + QStringLiteral("\n")
                        + QString(hex_line_chars, QLatin1Char('b')) + QStringLiteral("\nccc");
    QString own_shown;
    for (qsizetype i = 0; i < run; i += hex_line_chars)
        own_shown += QString(hex_line_chars, QLatin1Char('a')) + QStringLiteral("\n");
    own_shown += QString(hex_line_chars, QLatin1Char('b')) + QStringLiteral("\nccc");
    QTest::addRow("own line breaks") << own << own_shown;
}

void ReceiveViewTest::long_texts_in_lines()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(receive_view::display_lines(text), shown);
}

void ReceiveViewTest::show_text_keeps_the_newest_lines()
{
    QPlainTextEdit box;
    const QString big = receive_view::display_lines(hex_run(2 * kept_chars / 3));  // twice what a box keeps
    show_text(&box, big);
    const QString kept = box.toPlainText();
    QVERIFY(kept.size() <= kept_chars);
    QVERIFY(kept.size() > kept_chars - hex_line_chars - 1);
    QVERIFY(big.endsWith(kept));
    // it starts at a line start
    QCOMPARE(big.at(big.size() - kept.size() - 1), QLatin1Char('\n'));
    // no undo history is kept for a box filled this way
    QVERIFY(!box.isUndoRedoEnabled());
}

void ReceiveViewTest::append_keeps_the_caret_and_a_bounded_tail()
{
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("first line\nsecond line\n"));
    QTextCursor c = box.textCursor();
    c.setPosition(6);
    c.setPosition(10, QTextCursor::KeepAnchor);  // "line" selected
    box.setTextCursor(c);
    append_text(&box, QStringLiteral("third\n"));
    QCOMPARE(box.toPlainText(), QStringLiteral("first line\nsecond line\nthird\n"));
    QCOMPARE(box.textCursor().selectedText(), QStringLiteral("line"));

    // a stream of appends: the box holds the newest lines, never much more than it keeps
    const QString line = QString(hex_line_chars, QLatin1Char('7')) + QLatin1Char('\n');
    QString chunk;
    for (int i = 0; i < 400; ++i)
        chunk += line;
    qsizetype most = 0;
    for (int n = 0; n < 3 * kept_chars / chunk.size(); ++n) {
        append_text(&box, chunk);
        most = qMax<qsizetype>(most, box.document()->characterCount());
    }
    append_text(&box, QStringLiteral("last\n"));
    QVERIFY(most <= kept_chars + kept_chars / 4 + chunk.size());
    const QString all = box.toPlainText();
    QVERIFY(all.endsWith(line + QStringLiteral("last\n")));
    QVERIFY(all.startsWith(line));  // whole lines were dropped from the top
    QVERIFY(!all.contains(QStringLiteral("first")));
    // one append larger than the box keeps: its newest part
    append_text(&box, receive_view::display_lines(hex_run(kept_chars)));
    QVERIFY(box.toPlainText().size() <= kept_chars);
    QVERIFY(without_breaks(box.toPlainText()).endsWith(hex_run(256).right(300)));
}

void ReceiveViewTest::append_follows_the_end_only_when_the_view_was_there()
{
    QPlainTextEdit box;
    box.resize(200, 100);
    box.show();
    QString many;
    for (int i = 0; i < 200; ++i)
        many += QStringLiteral("line %1\n").arg(i);
    append_text(&box, many);
    QScrollBar* bar = box.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    append_text(&box, QStringLiteral("more\n"));
    QCOMPARE(bar->value(), bar->maximum());
    // the user scrolled up to read: the view stays
    bar->setValue(10);
    append_text(&box, QStringLiteral("and more\n"));
    QCOMPARE(bar->value(), 10);
}

void ReceiveViewTest::collector_reads_in_bulk_and_cuts_a_stream_in_chunks()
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

QTEST_MAIN(ReceiveViewTest)
#include "tst_receive_view.moc"
