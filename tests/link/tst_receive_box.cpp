// The receive box: what it holds, shows, copies and reports is exactly what came (a line break only where
// one came), within its bound; the user's selection and scroll position survive appends.
#include "shell/link/receive_box.h"
#include "shell/link/key_filter.h"
#include "support/accessibility.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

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

const QString sentence = QStringLiteral("L0001 the quick brown fox jumps over the lazy dog 0001 L0002 the quick brown "
                                       "fox jumps over the lazy dog 0002 L0003 the quick brown fox jumps over it");

// The rows of the box as text, top to bottom.
QStringList rows_of(const ReceiveBox& box)
{
    QStringList rows;
    for (qsizetype at = 0;;) {
        const auto r = box.row_bounds(at);
        rows << box.text_range(r.first, r.second);
        if (r.second >= box.size())
            return rows;
        at = box.text_range(r.second, r.second + 1) == QLatin1String("\n") ? r.second + 1 : r.second;
    }
}

// Applies told text events to `mirror`; false when one does not fit what the mirror holds.
bool replay(QString& mirror, const QList<ToldEvent>& events, qsizetype* largest)
{
    for (const ToldEvent& e : events) {
        if (e.position < 0 || e.position > mirror.size())
            return false;
        if (!e.removed.isEmpty()) {
            if (mirror.mid(e.position, e.removed.size()) != e.removed)
                return false;
            mirror.remove(e.position, e.removed.size());
        }
        mirror.insert(e.position, e.inserted);
        *largest = std::max({*largest, e.inserted.size(), e.removed.size()});
    }
    return true;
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
    void rows_fill_the_width_as_in_a_plain_text_edit_data();
    void rows_fill_the_width_as_in_a_plain_text_edit();
    void rows_break_after_blanks_and_whole_hex_bytes_data();
    void rows_break_after_blanks_and_whole_hex_bytes();
    void wide_characters_take_their_own_width();
    void tells_assistive_tools_each_change_as_it_is();
    void reports_positions_rows_and_font_to_assistive_tools();
    void a_drag_past_the_edge_scrolls_while_the_mouse_is_still();
    void triple_click_selects_the_line();
    void keys_move_the_view_of_a_box_that_shows();
    void keys_move_the_caret_of_a_box_that_takes_typing();
    void copy_with_the_selection_trimmed_away_keeps_the_clipboard();
    void the_front_is_trimmed_a_character_at_a_time_data();
    void the_front_is_trimmed_a_character_at_a_time();
    void typing_keeps_line_breaks_and_the_caret();
    void a_shorter_box_keeps_following_the_end();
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
    // the bar's last move is painted too once the stream has stopped: a few rows in a box of few rows
    // move its handle
    box.clear();
    QTest::qWait(300);
    for (int i = 0; i < 12; ++i)
        box.append(QStringLiteral("row\r\n"));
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
    box.show();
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

void ReceiveBoxTest::rows_fill_the_width_as_in_a_plain_text_edit_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("width");
    for (const char* family : {"", "宋体"}) {
        for (int width : {200, 330, 747})
            QTest::addRow("%s %d px", *family ? "宋体" : "default font", width) << QString::fromUtf8(family) << width;
    }
}

// Side by side with a read-only plain text edit of the same font and width, holding the same sentence:
// the box's rows hold at least 90% of the edit's characters.
void ReceiveBoxTest::rows_fill_the_width_as_in_a_plain_text_edit()
{
    QFETCH(QString, family);
    QFETCH(int, width);
    QWidget window;
    window.resize(2 * width + 20, 300);
    auto* box = new ReceiveBox(&window);
    auto* edit = new QPlainTextEdit(&window);
    edit->setReadOnly(true);
    box->setGeometry(0, 0, width, 300);
    edit->setGeometry(width + 10, 0, width, 300);
    if (!family.isEmpty()) {
        QFont f(family);
        f.setPointSizeF(10.5);
        box->setFont(f);
        edit->setFont(f);
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(box->viewport()->width(), edit->viewport()->width());
    box->append(sentence);
    edit->setPlainText(sentence);
    QCoreApplication::processEvents();
    const QTextLayout* layout = edit->document()->firstBlock().layout();
    QVERIFY(layout->lineCount() > 1);
    const QStringList rows = rows_of(*box);
    QCOMPARE(rows.join(QString()), sentence);
    const int edit_first = layout->lineAt(0).textLength();
    QVERIFY2(rows.first().size() * 10 >= edit_first * 9,
             qPrintable(QStringLiteral("box row %1 characters, edit line %2").arg(rows.first().size()).arg(edit_first)));
    QVERIFY2(rows.size() * 9 <= layout->lineCount() * 10 + 9,
             qPrintable(QStringLiteral("box %1 rows, edit %2 lines").arg(rows.size()).arg(layout->lineCount())));
}

void ReceiveBoxTest::rows_break_after_blanks_and_whole_hex_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("row_end");  // what ends every row but the last
    QTest::addColumn<int>("unit");         // every row starts at a multiple of it (0: anywhere)
    QTest::addColumn<int>("width");
    for (int width : {90, 131, 200, 513}) {
        QTest::addRow("sentence, %d px", width) << sentence << QStringLiteral(" ") << 0 << width;
        QTest::addRow("hex, %d px", width) << hex_run(400) << QStringLiteral(":") << 3 << width;
    }
    QTest::addRow("hex, three characters wide") << hex_run(40) << QStringLiteral(":") << 3 << 0;
}

// A row breaks after a blank, or after the ":" of a hex byte, where one lies in the row; the text comes
// in small pieces, as reads do.
void ReceiveBoxTest::rows_break_after_blanks_and_whole_hex_bytes()
{
    QFETCH(QString, text);
    QFETCH(QString, row_end);
    QFETCH(int, unit);
    QFETCH(int, width);
    ReceiveBox box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // as the windows' boxes: the width stays
    box.show();
    const int chrome = box.width() - box.viewport()->width();
    if (width == 0)  // room for "XX:" and a little more, but not for two bytes
        width = chrome + 8 + int(QFontMetricsF(box.font()).horizontalAdvance(QStringLiteral("0F:0"))) + 1;
    box.resize(width, 150);
    append_in_pieces(box, text, 7);
    const QStringList rows = rows_of(box);
    QVERIFY(rows.size() > 1);
    QCOMPARE(rows.join(QString()), text);
    qsizetype at = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (unit > 0)
            QVERIFY2(at % unit == 0, qPrintable(QStringLiteral("row %1 starts at %2").arg(i).arg(at)));
        if (i + 1 < rows.size())
            QVERIFY2(rows[i].endsWith(row_end), qPrintable(QStringLiteral("row %1: \"%2\"").arg(i).arg(rows[i])));
        // the row's characters lie within the box, blanks at its end apart
        const qsizetype last = at + QStringView(rows[i]).trimmed().size() - 1;
        QVERIFY(box.character_rect(last).right() < box.viewport()->width() - 3);
        at += rows[i].size();
    }
    // the same rows when the box is laid out again at once (a resize)
    box.resize(width + 1, 150);
    box.resize(width, 150);
    QCOMPARE(rows_of(box), rows);
}

// A wide character takes its own advance: the characters of a row follow each other without overlap or
// gap, each as wide as the font measures it, and a wrapped row of them stays within the box.
void ReceiveBoxTest::wide_characters_take_their_own_width()
{
    ReceiveBox box;
    box.resize(260, 200);
    box.show();
    const QString text = QStringLiteral("中文测试，abc你好世界。Ab1 ") + QString(60, QChar(0x6C34)) + QStringLiteral("z");
    box.append(text);
    const QFontMetricsF fm(box.font());
    int rows_seen = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QRect a = box.character_rect(i);
        const QRect b = box.character_rect(i + 1);
        QVERIFY2(std::abs(a.width() - fm.horizontalAdvance(text[i])) <= 1,
                 qPrintable(QStringLiteral("character %1: %2 px, the font says %3").arg(i).arg(a.width()).arg(fm.horizontalAdvance(text[i]))));
        QVERIFY(a.right() < box.viewport()->width() - 3);
        if (b.top() == a.top()) {
            QVERIFY2(b.left() == a.right() + 1, qPrintable(QStringLiteral("between %1 and %2").arg(i).arg(i + 1)));
        } else {
            ++rows_seen;
            QCOMPARE(b.left(), 4);
        }
    }
    QVERIFY(rows_seen >= 2);
    // and where Qt's own text layout puts them in that font
    const QString first_row = rows_of(box).first();
    QTextLayout layout(first_row, box.font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    for (int i = 0; i < first_row.size(); ++i)
        QVERIFY2(std::abs(box.character_rect(i).left() - 4 - line.cursorToX(i)) <= 1,
                 qPrintable(QStringLiteral("character %1: %2 px, laid out at %3").arg(i).arg(box.character_rect(i).left() - 4).arg(line.cursorToX(i))));
}

// Each change is told as it is: an append as an insertion at its place, a trimmed front as a removal, a
// typed character as its insertion. Replayed on a copy, the told changes give the box's text.
void ReceiveBoxTest::tells_assistive_tools_each_change_as_it_is()
{
    AccessibilityOn on;
    const int limit = 1000;
    ReceiveBox box(nullptr, limit);
    box.resize(300, 200);
    box.show();
    QString mirror;
    qsizetype largest = 0;
    box.append(letters(limit));
    QVERIFY(replay(mirror, on.take_text_events(), &largest));
    QCOMPARE(mirror, box.text());
    // at the bound, 17 characters in: 17 out at the front, 17 told in at the end, and no more
    largest = 0;
    box.append(QStringLiteral("0123456789abcdef\n"));
    const QList<ToldEvent> events = on.take_text_events();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].type, QAccessible::TextRemoved);
    QCOMPARE(events[0].position, 0);
    QCOMPARE(events[0].removed, letters(17));
    QCOMPARE(events[1].type, QAccessible::TextInserted);
    QCOMPARE(events[1].position, limit - 17);
    QCOMPARE(events[1].inserted, QStringLiteral("0123456789abcdef\n"));
    QVERIFY(replay(mirror, events, &largest));
    QCOMPARE(mirror, box.text());
    // random reads with line breaks of every kind, some longer than the bound: every event is as small
    // as its change
    QRandomGenerator rng(7);
    const QString alphabet = QStringLiteral("abc01:\r\n 中");
    for (int round = 0; round < 300; ++round) {
        QString piece;
        const int n = 1 + int(rng.bounded(round % 50 == 0 ? 2500 : 60));
        for (int i = 0; i < n; ++i)
            piece += alphabet.at(int(rng.bounded(int(alphabet.size()))));
        largest = 0;
        box.append(piece);
        QVERIFY(replay(mirror, on.take_text_events(), &largest));
        QCOMPARE(mirror, box.text());
        QVERIFY2(largest <= std::min<qsizetype>(n, limit), qPrintable(QStringLiteral("%1 told for %2 come").arg(largest).arg(n)));
    }
    // typing at the bound: the typed character where it goes, the front that made room
    box.setReadOnly(false);
    box.set_selection(500, 500);
    largest = 0;
    box.insert(QStringLiteral("X"));
    QVERIFY(replay(mirror, on.take_text_events(), &largest));
    QCOMPARE(mirror, box.text());
    QCOMPARE(largest, 1);
    box.clear();
    QVERIFY(replay(mirror, on.take_text_events(), &largest));
    QCOMPARE(mirror, QString());
}

void ReceiveBoxTest::reports_positions_rows_and_font_to_assistive_tools()
{
    ReceiveBox box;
    box.resize(200, 150);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.append(sentence + QStringLiteral("\n中文"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(a && a->textInterface());
    QAccessibleTextInterface* t = a->textInterface();
    box.scroll_to(0);
    const QStringList rows = rows_of(box);
    // rows as lines, with the line break that ends one
    int start = -1, end = -1;
    QCOMPARE(t->textAtOffset(3, QAccessible::LineBoundary, &start, &end), rows[0]);
    QCOMPARE(start, 0);
    QCOMPARE(t->textAfterOffset(3, QAccessible::LineBoundary, &start, &end), rows[1]);
    QCOMPARE(start, int(rows[0].size()));
    QCOMPARE(t->textBeforeOffset(start + 1, QAccessible::LineBoundary, &start, &end), rows[0]);
    const int last_of_sentence = int(sentence.size()) - 1;
    QCOMPARE(t->textAtOffset(last_of_sentence, QAccessible::LineBoundary, &start, &end), rows[rows.size() - 2] + "\n");
    // where each character is drawn, and back
    for (int i : {0, 1, 7, int(rows[0].size()), int(sentence.size()) + 1}) {
        const QRect r = t->characterRect(i);
        QCOMPARE(r, QRect(box.viewport()->mapToGlobal(box.character_rect(i).topLeft()), box.character_rect(i).size()));
        QVERIFY(r.width() > 0 && r.height() > 0);
        QCOMPARE(t->offsetAtPoint(r.center() - QPoint(r.width() / 4, 0)), i);
    }
    QVERIFY(t->characterRect(int(rows[0].size())).top() > t->characterRect(0).top());
    // its one font
    const QString attributes = t->attributes(5, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, int(box.size()));
    QVERIFY2(attributes.contains(QStringLiteral("font-family:\"%1\"").arg(QFontInfo(box.font()).family())), qPrintable(attributes));
    QVERIFY2(attributes.contains(QStringLiteral("font-size:%1pt").arg(qRound(QFontInfo(box.font()).pointSizeF()))), qPrintable(attributes));
}

void ReceiveBoxTest::a_drag_past_the_edge_scrolls_while_the_mouse_is_still()
{
    ReceiveBox box;
    box.resize(300, 120);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    for (int i = 0; i < 300; ++i)
        box.append(QStringLiteral("line %1\n").arg(i, 3, 10, QLatin1Char('0')));
    box.verticalScrollBar()->setValue(0);
    QWidget* v = box.viewport();
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(1, 8));  // before the first character
    QTest::mouseMove(v, QPoint(20, v->height() + 40));
    const qsizetype moved_to = box.top_row();
    // held still below the box: it keeps scrolling, and the selection grows with it
    QTRY_VERIFY(box.top_row() > moved_to + 20);
    QVERIFY2(box.selected_text().startsWith(QStringLiteral("line 000\nline 001\n")), qPrintable(box.selected_text().left(40)));
    QVERIFY(box.selection_end() > 9 * (box.top_row() + 1));
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(20, v->height() + 40));
    const qsizetype released_at = box.top_row();
    QTest::qWait(300);
    QCOMPARE(box.top_row(), released_at);
    // and up past the top
    QTest::mousePress(v, Qt::LeftButton, {}, QPoint(6, 8));
    QTest::mouseMove(v, QPoint(6, -30));
    QTRY_VERIFY(box.top_row() < released_at - 10);
    QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(6, -30));
}

void ReceiveBoxTest::triple_click_selects_the_line()
{
    ReceiveBox box;
    box.resize(150, 150);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.append(QStringLiteral("first line\n") + sentence + QStringLiteral("\nlast"));
    box.verticalScrollBar()->setValue(0);
    QWidget* v = box.viewport();
    const QPoint on_second = box.character_rect(int(QStringLiteral("first line\n").size()) + 3).center();
    QTest::mouseClick(v, Qt::LeftButton, {}, on_second);
    QTest::mouseDClick(v, Qt::LeftButton, {}, on_second);
    QCOMPARE(box.selected_text(), QStringLiteral("L0001"));
    QTest::mouseClick(v, Qt::LeftButton, {}, on_second);
    QCOMPARE(box.selected_text(), sentence + QStringLiteral("\n"));  // the whole line, all its rows
    // a later single click is a click again
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(v, Qt::LeftButton, {}, on_second);
    QVERIFY(!box.has_selection());
}

void ReceiveBoxTest::keys_move_the_view_of_a_box_that_shows()
{
    ReceiveBox box;
    box.resize(300, 120);
    box.show();
    box.setFocus();
    for (int i = 0; i < 100; ++i)
        box.append(QStringLiteral("row %1\n").arg(i));
    QScrollBar* bar = box.verticalScrollBar();
    const int page = bar->pageStep();
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.top_row(), 0);
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(box.top_row(), page);
    QTest::keyClick(&box, Qt::Key_Space);
    QCOMPARE(box.top_row(), 2 * page);
    QTest::keyClick(&box, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(box.top_row(), page);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(box.top_row(), 0);
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(box.text().size(), box.size());  // the keys typed nothing
}

void ReceiveBoxTest::keys_move_the_caret_of_a_box_that_takes_typing()
{
    ReceiveBox box;
    box.setReadOnly(false);
    install_key_filter(&box, KeyRule::HexTyping);
    box.resize(300, 120);
    box.show();
    box.setFocus();
    box.append(QStringLiteral("41:42:\n43:44:45:"));
    box.set_selection(3, 3);
    QTest::keyClick(&box, Qt::Key_Left);
    QCOMPARE(box.caret(), 2);
    QTest::keyClick(&box, Qt::Key_Right);
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(box.caret(), 4);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.caret(), 6);
    QTest::keyClick(&box, Qt::Key_Right);  // over the line break
    QCOMPARE(box.caret(), 7);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(box.caret(), 16);
    QTest::keyClick(&box, Qt::Key_Home);
    QCOMPARE(box.caret(), 7);
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(box.caret(), 0);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.caret(), 7);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(box.selected_text(), QStringLiteral("43"));
    QTest::keyClick(&box, Qt::Key_Left);  // a selection collapses to its start
    QCOMPARE(box.caret(), 7);
    QVERIFY(!box.has_selection());
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box.selected_text(), QStringLiteral("43:44:45:"));
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(box.caret(), 0);
    QVERIFY(!box.has_selection());
    QCOMPARE(box.text(), QStringLiteral("41:42:\n43:44:45:"));  // moving typed nothing
}

// Rows selected near the top, trimmed away by what came after: a copy then leaves the clipboard as it
// was, as in other text boxes.
void ReceiveBoxTest::copy_with_the_selection_trimmed_away_keeps_the_clipboard()
{
    ReceiveBox box(nullptr, 10);
    box.show();
    box.append(QStringLiteral("abcdefghij"));
    box.set_selection(2, 5);
    QCOMPARE(box.selected_text(), QStringLiteral("cde"));
    box.append(QStringLiteral("0123"));  // part of it goes
    QCOMPARE(box.selected_text(), QStringLiteral("e"));
    box.append(QStringLiteral("456789"));  // all of it goes
    QVERIFY(!box.has_selection());
    QCOMPARE(box.selected_text(), QString());
    QApplication::clipboard()->setText(QStringLiteral("copied before"));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    box.copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("copied before"));
    QMenu* menu = box.createStandardContextMenu();
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("edit-copy"))->isEnabled());
    delete menu;
}

void ReceiveBoxTest::the_front_is_trimmed_a_character_at_a_time_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("kept");
    const QString pair = QString::fromUcs4(U"\U0001F600");
    QTest::addRow("a lone low half") << 2 << QStringLiteral("ab") + QChar(0xDE00) + QStringLiteral("c")
                                     << QString(QChar(0xDE00)) + QStringLiteral("c");
    QTest::addRow("a lone high half") << 2 << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("bc") << QStringLiteral("bc");
    QTest::addRow("a pair goes whole") << 2 << QStringLiteral("a") + pair + QStringLiteral("c") << QStringLiteral("c");
    QTest::addRow("a pair stays whole") << 2 << QStringLiteral("ab") + pair << pair;
}

void ReceiveBoxTest::the_front_is_trimmed_a_character_at_a_time()
{
    QFETCH(int, limit);
    QFETCH(QString, sent);
    QFETCH(QString, kept);
    ReceiveBox box(nullptr, limit);
    box.append(sent);
    QCOMPARE(box.text(), kept);
    QCOMPARE(box.size(), kept.size());
}

void ReceiveBoxTest::typing_keeps_line_breaks_and_the_caret()
{
    // a paste that ends in CR, just before a line break: two breaks, the pasted one and the one there
    ReceiveBox box;
    box.setReadOnly(false);
    box.show();
    box.setFocus();
    box.append(QStringLiteral("ab\ncd"));
    box.set_selection(2, 2);
    QApplication::clipboard()->setText(QStringLiteral("X\r"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QStringLiteral("abX\n\ncd"));
    QCOMPARE(box.caret(), 4);
    // typed at the bound: the front makes room, the caret stays after what was typed
    ReceiveBox full(nullptr, 10);
    full.setReadOnly(false);
    full.show();
    full.setFocus();
    full.append(QStringLiteral("0123456789"));
    full.set_selection(5, 5);
    QTest::keyClicks(&full, QStringLiteral("X"));
    QCOMPARE(full.text(), QStringLiteral("1234X56789"));
    QCOMPARE(full.caret(), 5);
    // a selection over a line break replaced; backspace over a pair takes the pair
    full.set_selection(3, 7);
    full.insert(QStringLiteral("\r\n") + QString::fromUcs4(U"\U0001F600"));
    QCOMPARE(full.text(), QStringLiteral("123\n") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("789"));
    QCOMPARE(full.caret(), 6);
    QTest::keyClick(&full, Qt::Key_Backspace);
    QCOMPARE(full.text(), QStringLiteral("123\n789"));
    QCOMPARE(full.caret(), 4);
}

void ReceiveBoxTest::a_shorter_box_keeps_following_the_end()
{
    ReceiveBox box;
    box.resize(300, 300);
    box.show();
    for (int i = 0; i < 100; ++i)
        box.append(QStringLiteral("row %1\n").arg(i));
    QScrollBar* bar = box.verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    box.resize(300, 120);
    QCOMPARE(bar->value(), bar->maximum());
    box.append(QStringLiteral("one more\n"));
    QCOMPARE(bar->value(), bar->maximum());
    box.resize(120, 120);  // narrower: more rows, still at the end
    box.append(letters(300));
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(box.top_row(), box.row_count() - bar->pageStep());
}

QTEST_MAIN(ReceiveBoxTest)
#include "tst_receive_box.moc"
