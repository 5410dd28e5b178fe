// The receive box: what it holds, shows, copies and reports is exactly what came (a line break only where
// one came), within its bound; the user's selection and scroll position survive appends.
#include "shell/link/receive_box.h"
#include "shell/link/key_filter.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

namespace {

QString hex_run(qsizetype bytes)
{
    QString s;
    s.reserve(bytes * 3);
    for (qsizetype i = 0; i < bytes; ++i)
        s += QStringLiteral("%1:").arg(int(i % 256), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

QString letters(qsizetype n)
{
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += QChar(char16_t(u'a' + i % 26));
    return s;
}

// The text as the box holds it: CR LF, CR and LF each one "\n".
QString breaks_as_lf(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void append_in_pieces(ReceiveBox& box, const QString& text, qsizetype piece)
{
    for (qsizetype i = 0; i < text.size(); i += piece)
        box.append(QStringView(text).mid(i, piece));
}

QString copied_all(ReceiveBox& box)
{
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

QString accessible_text(ReceiveBox& box)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    if (!a || !a->textInterface())
        return QStringLiteral("<no text interface>");
    return a->textInterface()->text(0, a->textInterface()->characterCount());
}

}  // namespace

class ReceiveBoxTest : public QObject {
    Q_OBJECT
private slots:
    void comes_back_exactly_data();
    void comes_back_exactly();
    void wrapping_adds_no_breaks();
    void keeps_the_newest_characters_data();
    void keeps_the_newest_characters();
    void selection_and_scroll_survive_appends();
    void follows_the_end_while_at_the_end();
    void a_steady_stream_reaches_the_screen();
    void replace_and_clear();
    void context_menu_copies();
    void typing_box();
    void paints_selection_and_wide_text();
};

void ReceiveBoxTest::comes_back_exactly_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("piece");
    const QString long_line = letters(3000);
    const QString hex = hex_run(100 * 1024 / 3 + 1);  // 100 kB of hex text
    QTest::addRow("3000 letters at once") << long_line << 3000;
    QTest::addRow("3000 letters a byte at a time") << long_line << 1;
    QTest::addRow("3000 letters in 1024s") << long_line << 1024;
    QTest::addRow("100 kB hex at once") << hex << int(hex.size());
    QTest::addRow("100 kB hex in 997s") << hex << 997;
    QTest::addRow("line breaks of every kind, CR LF split") << QStringLiteral("ab\r\ncd\ref\ngh\r\n\r\nij\r") << 3;
    QTest::addRow("Latin-1 past ASCII, then a wide character in the same line")
        << QStringLiteral("caf\u00E9 \u00FF\u0080") + letters(200) + QStringLiteral("\u4E2D\u00E9\n\u00FFz") << 5;
    QTest::addRow("wide characters and controls") << QStringLiteral("你好，世界 abc\t\x01 ") + QString(500, QChar(0x4E2D)) << 7;
}

void ReceiveBoxTest::comes_back_exactly()
{
    QFETCH(QString, sent);
    QFETCH(int, piece);
    ReceiveBox box(nullptr, 1 << 20);
    box.resize(300, 200);
    box.show();
    append_in_pieces(box, sent, piece);
    const QString held = breaks_as_lf(sent);
    QCOMPARE(box.size(), held.size());
    QCOMPARE(box.text(), held);
    QCOMPARE(box.toPlainText(), held);
    QCOMPARE(copied_all(box), held);
    QCOMPARE(box.selected_text(), held);
    QCOMPARE(accessible_text(box), held);
    QCOMPARE(box.text_range(10, 20), held.mid(10, 10));
}

void ReceiveBoxTest::wrapping_adds_no_breaks()
{
    ReceiveBox box;
    box.resize(200, 150);
    box.show();
    const QString line = letters(3000);
    box.append(line);
    const qsizetype narrow_rows = box.row_count();
    QVERIFY2(narrow_rows > 10, "a long line wraps into rows");
    QCOMPARE(box.text(), line);
    box.resize(600, 150);
    QVERIFY(box.row_count() < narrow_rows);
    QCOMPARE(box.text(), line);
    // the same count of wide characters takes about twice the rows
    ReceiveBox wide;
    wide.resize(600, 150);
    wide.show();
    wide.append(QString(3000, QChar(0x4E2D)));
    QVERIFY(wide.row_count() > box.row_count() * 3 / 2);
    // a wide character arriving in a long narrow line keeps its text whole
    wide.append(QStringLiteral("\n") + letters(1000));
    wide.append(QString(QChar(0x4E2D)) + letters(5));
    QCOMPARE(wide.text(), QString(3000, QChar(0x4E2D)) + "\n" + letters(1000) + QChar(0x4E2D) + letters(5));
}

void ReceiveBoxTest::keeps_the_newest_characters_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("max_piece");
    QTest::addRow("small pieces") << 1000 << 40;
    QTest::addRow("pieces longer than the bound") << 300 << 1500;
    QTest::addRow("bound of one") << 1 << 5;
}

void ReceiveBoxTest::keeps_the_newest_characters()
{
    QFETCH(int, limit);
    QFETCH(int, max_piece);
    ReceiveBox box(nullptr, limit);
    box.resize(250, 120);
    box.show();
    QRandomGenerator rng(limit);
    const QString alphabet = QStringLiteral("abcdef0123:\n\r 中");
    QString all;
    for (int round = 0; round < 400; ++round) {
        QString piece;
        const int n = 1 + int(rng.bounded(max_piece));
        for (int i = 0; i < n; ++i)
            piece += alphabet.at(int(rng.bounded(int(alphabet.size()))));
        all += piece;
        box.append(piece);
        const QString held = breaks_as_lf(all).right(limit);
        QCOMPARE(box.size(), held.size());
        if (round % 37 == 0) {
            QCOMPARE(box.text(), held);
            QVERIFY(box.row_count() >= 1 + held.count(QLatin1Char('\n')));
        }
    }
    QCOMPARE(box.text(), breaks_as_lf(all).right(limit));
    // one line far over the bound: its newest characters stay, from a trimmed line start
    box.append(QStringLiteral("\n") + letters(limit * 5));
    QCOMPARE(box.text(), (breaks_as_lf(all) + "\n" + letters(limit * 5)).right(limit));
}

void ReceiveBoxTest::selection_and_scroll_survive_appends()
{
    ReceiveBox box(nullptr, 4000);
    box.resize(300, 120);
    box.show();
    for (int i = 0; i < 50; ++i)
        box.append(QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0')));
    // the user scrolls to the top and selects a word
    box.verticalScrollBar()->setValue(0);
    box.set_selection(5, 8);
    QCOMPARE(box.selected_text(), QStringLiteral("000"));
    box.append(QStringLiteral("more\n"));
    QCOMPARE(box.top_row(), 0);
    QCOMPARE(box.selected_text(), QStringLiteral("000"));
    // scrolled to the middle: stays there
    box.verticalScrollBar()->setValue(20);
    box.append(letters(100));
    QCOMPARE(box.top_row(), 20);
    QCOMPARE(box.verticalScrollBar()->value(), 20);
    // trimming the oldest lines moves the kept rows up with their text; a selection of kept text stays
    box.set_selection(9 * 9 + 5, 9 * 9 + 8);  // "009"
    QCOMPARE(box.selected_text(), QStringLiteral("009"));
    const qsizetype before = box.top_row();
    box.append(QString(4000 - box.size() + 9 * 2, QLatin1Char('x')));  // two lines go
    QCOMPARE(box.selected_text(), QStringLiteral("009"));
    QVERIFY(box.top_row() < before);
    QVERIFY(box.text().startsWith(QStringLiteral("line 002\n")));
}

void ReceiveBoxTest::follows_the_end_while_at_the_end()
{
    ReceiveBox box;
    box.resize(300, 120);
    box.show();
    for (int i = 0; i < 100; ++i)
        box.append(QStringLiteral("row %1\r\n").arg(i));
    QScrollBar* bar = box.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    box.append(letters(2000));
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(box.top_row(), qsizetype(bar->maximum()));
    // the scroll bar moves the view
    bar->setValue(3);
    QCOMPARE(box.top_row(), 3);
    bar->setValue(bar->maximum() - 1);
    QCOMPARE(box.top_row(), bar->maximum() - 1);
    bar->setValue(1);
    QCOMPARE(box.top_row(), 1);
}

// Appends paint on a throttle; a stream that never pauses must still be painted while it lasts, rows
// and scroll bar both, and the bar's last move must reach the screen once it ends.
void ReceiveBoxTest::a_steady_stream_reaches_the_screen()
{
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    };
    ReceiveBox box;
    box.resize(300, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    PaintCounter rows, bar;
    box.viewport()->installEventFilter(&rows);
    box.verticalScrollBar()->installEventFilter(&bar);
    QElapsedTimer t;
    t.start();
    int appends = 0;
    while (t.elapsed() < 1500) {
        // several reads between two turns of the event loop, as a fast line delivers them
        for (int i = 0; i < 4; ++i, ++appends)
            box.append(QStringLiteral("0A:1B:2C:3D:"));
        QTest::qWait(5);
    }
    QVERIFY(rows.paints >= 2);
    QVERIFY(bar.paints >= 2);
    QVERIFY(rows.paints < appends);  // not one paint per append
    QCOMPARE(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
    // the bar's last move is painted too once the stream has stopped
    box.append(QStringLiteral("\r\nend"));
    const int bar_paints = bar.paints;
    QTRY_VERIFY(bar.paints > bar_paints);
}

void ReceiveBoxTest::replace_and_clear()
{
    ReceiveBox box;
    box.append(QStringLiteral("old\r"));
    box.set_text(QStringLiteral("new"));
    QCOMPARE(box.text(), QStringLiteral("new"));
    box.append(QStringLiteral("\nx"));  // the CR before the replacement is no part of this break
    QCOMPARE(box.text(), QStringLiteral("new\nx"));
    box.select_all();
    box.clear();
    QVERIFY(box.isEmpty());
    QCOMPARE(box.text(), QString());
    QVERIFY(!box.has_selection());
    QCOMPARE(box.row_count(), 1);
    box.append(QStringLiteral("again"));
    QCOMPARE(box.text(), QStringLiteral("again"));
    QVERIFY(!box.has_selection());
}

void ReceiveBoxTest::context_menu_copies()
{
    ReceiveBox box;
    const QString sent = hex_run(2000);
    box.append(sent);
    QMenu* menu = box.createStandardContextMenu();
    QAction* select_all = menu->findChild<QAction*>(QStringLiteral("select-all"));
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    QVERIFY(select_all && copy);
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("edit-paste")));  // a receive box takes no paste
    QVERIFY(!copy->isEnabled());
    select_all->trigger();
    delete menu;
    menu = box.createStandardContextMenu();
    copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    QVERIFY(copy->isEnabled());
    QApplication::clipboard()->clear();
    copy->trigger();
    delete menu;
    QCOMPARE(QApplication::clipboard()->text(), sent);
}

void ReceiveBoxTest::typing_box()
{
    ReceiveBox box;
    box.setReadOnly(false);
    install_key_filter(&box, KeyRule::HexTyping);
    box.show();
    box.setFocus();
    box.append(QStringLiteral("41:"));
    QTest::keyClicks(&box, QStringLiteral("3g1"));
    QCOMPARE(box.text(), QStringLiteral("41:31:"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("41:31"));
    // a read-only box takes none of it
    box.setReadOnly(true);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("5"));
    QCOMPARE(box.text(), QStringLiteral("41:31"));
}

void ReceiveBoxTest::paints_selection_and_wide_text()
{
    ReceiveBox box;
    box.resize(200, 100);
    box.append(QStringLiteral("中文 text\t\x01\r\n") + letters(500) + QStringLiteral("\n\nend"));
    box.set_selection(2, 300);
    box.verticalScrollBar()->setValue(1);
    // the rows alone, without the box's border and scroll bar, which differ from the background anyway
    const QImage shot = box.viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
    const QRgb base = box.palette().color(QPalette::Inactive, QPalette::Base).rgb();
    const QRgb band = box.palette().color(QPalette::Inactive, QPalette::Highlight).rgb();
    bool selection = false, text = false;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb c = shot.pixel(x, y) & 0xFFFFFF;
            selection = selection || c == (band & 0xFFFFFF);
            text = text || (c != (base & 0xFFFFFF) && c != (band & 0xFFFFFF));
        }
    }
    QVERIFY2(selection, "the selection is painted");
    QVERIFY2(text, "the text is painted");
}

QTEST_MAIN(ReceiveBoxTest)
#include "tst_receive_box.moc"
