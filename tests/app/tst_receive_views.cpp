// What a user sees in the receive and log boxes of the real windows once a module has sent text: English
// lines, Chinese text as the window decodes it, and hex display. The bytes come from a simulated module on a
// pty through each window's own receive path. Per box: its rows fill the width about as a read-only plain
// text edit of the same font and width fills its lines, no row cuts a word or a hex byte, and no row runs
// past the box's right edge.
// With NMODTOOL_FIT_PICTURES set to a folder, a picture of each window goes there as receive-<case>.png.
#include "support/n847_bench.h"
#include "support/sim_n713_comm.h"

#include "n713/sms_frames.h"
#include "n935/alarm_terminal.h"
#include "n935/form23.h"
#include "n935/register_module.h"
#include "shell/link/ansi_text.h"
#include "shell/link/hex_text.h"
#include "shell/link/receive_box.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

// English lines of one to five records "L0001 the quick brown fox jumps over the lazy dog 0001": the short
// ones fit a row, the long ones wrap in every box.
QByteArray english_lines()
{
    QByteArray text;
    int record = 1;
    for (int records : {1, 5, 2, 4, 3, 1}) {
        if (!text.isEmpty())
            text += "\r\n";
        for (int i = 0; i < records; ++i, ++record) {
            if (i > 0)
                text += ' ';
            text += QStringLiteral("L%1 the quick brown fox jumps over the lazy dog %1")
                        .arg(record, 4, 10, QLatin1Char('0'))
                        .toLatin1();
        }
    }
    return text;
}

// Chinese lines of one to four sentences, full-width punctuation and ASCII digits among the characters.
QString chinese_lines()
{
    QString text;
    int record = 1;
    for (int records : {1, 4, 2, 3}) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        for (int i = 0; i < records; ++i, ++record)
            text += QStringLiteral("第%1行：敏捷的棕色狐狸跳过了那只懒狗，又跑回了山坡。")
                        .arg(record, 4, 10, QLatin1Char('0'));
    }
    return text;
}

// A text as a box holds it: a line break that came is "\n".
QString as_held(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The N713 window's log record of a received message: the hex text, split once after 45 characters.
QString log_record(const QByteArray& bytes)
{
    const QString hex = hex_text(bytes);
    return QStringLiteral("接收  ") + hex.left(45) + QLatin1Char('\n') + hex.mid(45) + QLatin1Char('\n');
}

bool hex_character(QChar c)
{
    return c == QLatin1Char(':') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The box's rows as [start, end) in its text, top to bottom.
QList<std::pair<qsizetype, qsizetype>> rows_of(const ReceiveBox& box)
{
    QList<std::pair<qsizetype, qsizetype>> rows;
    const QString text = box.text();
    for (qsizetype at = 0;;) {
        const auto r = box.row_bounds(at);
        rows << r;
        if (r.second >= text.size() || r.second < at)
            return rows;
        at = text.at(r.second) == QLatin1Char('\n') ? r.second + 1 : r.second;
    }
}

// The lines a read-only plain text edit shows for `text` in `font` with a viewport `width` pixels wide.
int plain_edit_lines(const QString& text, const QFont& font, const QSize& size, int width)
{
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setFont(font);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // as the windows' boxes: the width stays
    edit.resize(size);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit))
        return -1;
    edit.resize(size.width() + width - edit.viewport()->width(), size.height());
    QCoreApplication::processEvents();
    if (edit.viewport()->width() != width)
        return -1;
    edit.setPlainText(text);
    QAbstractTextDocumentLayout* layout = edit.document()->documentLayout();
    int lines = 0;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        layout->blockBoundingRect(b);  // lays the block out if it is not yet
        lines += b.layout()->lineCount();
    }
    return lines;
}

// One window open on a pty with a simulated module behind it, in one display mode.
struct Rig {
    std::unique_ptr<CommBench> n713;
    std::unique_ptr<Bench> terminal;
    std::unique_ptr<N847Bench> n847;
    QPointer<QWidget> window;
    Bench* bench = nullptr;

    Rig(const QString& name, const QString& display)
    {
        if (name == QLatin1String("N713K")) {
            // the active transparent layout: every byte is the message's
            const SendModeMenu::Mode mode = display == QLatin1String("chinese")   ? SendModeMenu::chinese
                                            : display == QLatin1String("english") ? SendModeMenu::englist
                                                                                  : SendModeMenu::sendhex;
            n713 = std::make_unique<CommBench>(1, 0, mode);
            window = n713->window.data();
            bench = &n713->bench;
        } else if (name == QLatin1String("Form23")) {
            terminal = std::make_unique<Bench>();
            bench = terminal.get();
            n935::register_module(*bench->link);
            bench->make_main();
            if (!bench->open())
                return;
            bench->link->st.rx_state = 0;
            bench->link->st.rx_parser = rx_alarm_terminal;
            n935::show_alarm_terminal(*bench->link);
            settle();
            window = Form23::current(*bench->link);
            if (window && display == QLatin1String("HEX"))
                click(window, QStringLiteral("Check2"));
        } else if (name == QLatin1String("Form2")) {
            n847 = std::make_unique<N847Bench>();
            bench = &n847->b;
            n847->choose(QStringLiteral("Option3"));  // the client test tab
            window = n847->form();
            if (window && display == QLatin1String("ASCII"))
                click(window, QStringLiteral("Option1(1)"));
        }
        settle();
    }

    // The module sends each message in pieces the pty takes at once, then stays quiet long enough for the
    // window to show it.
    void module_sends(const QList<QByteArray>& messages)
    {
        for (const QByteArray& m : messages) {
            for (qsizetype at = 0; at < m.size(); at += 4096) {
                bench->module->send(m.mid(at, 4096));
                settle();
            }
            bench->advance(200);
            settle();
        }
    }

    void save_picture(const QString& name)
    {
        const QString folder = qEnvironmentVariable("NMODTOOL_FIT_PICTURES");
        if (folder.isEmpty() || !window)
            return;
        QDir().mkpath(folder);
        QWidget* shown = qobject_cast<QMdiSubWindow*>(window->parentWidget()) ? window->parentWidget() : window.data();
        shown->grab().save(QStringLiteral("%1/receive-%2.png").arg(folder, name));
    }
};

}  // namespace

class ReceiveViewsTest : public QObject {
    Q_OBJECT
private slots:
    void rows_fill_the_box_and_keep_words_and_bytes_whole_data();
    void rows_fill_the_box_and_keep_words_and_bytes_whole();
};

void ReceiveViewsTest::rows_fill_the_box_and_keep_words_and_bytes_whole_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<QByteArray>>("messages");
    QTest::addColumn<QString>("shown");
    // where a row may end inside the text: "word" after a blank, "hex" after the ":" of a byte, "" anywhere
    QTest::addColumn<QString>("breaks");

    const QByteArray english = english_lines();
    const QString latin = QString::fromLatin1(english);
    const QString chinese = chinese_lines();
    // as the N713 module sends it in its Chinese layout: two bytes a character, high byte first
    const QByteArray wide = n713::n713_text_bytes(n713::SendMode::chinese, chinese);
    const QByteArray gbk = to_ansi(chinese);
    const QString nl = QStringLiteral("\n");

    QTest::newRow("N713K-receive-english") << "N713K" << "english" << "Text1(2)" << QList<QByteArray>{english}
                                           << as_held(latin) + nl << "word";
    QTest::newRow("N713K-receive-chinese") << "N713K" << "chinese" << "Text1(2)" << QList<QByteArray>{wide}
                                           << as_held(chinese) + nl << "";
    QTest::newRow("N713K-receive-hex") << "N713K" << "hex" << "Text1(2)" << QList<QByteArray>{english}
                                       << hex_text(english) + nl << "hex";
    // three messages, three records: a line of 15 bytes and a line of the rest each; the last one short, so
    // that the box's end shows a whole record
    const QList<QByteArray> pieces{wide.left(160), wide.mid(160, 240), wide.mid(400, 24)};
    QTest::newRow("N713K-log") << "N713K" << "chinese" << "Text1(0)" << pieces
                               << log_record(pieces[0]) + log_record(pieces[1]) + log_record(pieces[2]) << "hex";
    // the terminal shows a byte a character; Chinese text comes as its GBK bytes in Latin-1
    QTest::newRow("Form23-asc-english") << "Form23" << "ASC" << "Text1"
                                        << QList<QByteArray>{english + "\r\n", english + "\r\n"}
                                        << as_held(latin + nl + latin + nl) << "word";
    QTest::newRow("Form23-asc-chinese-bytes") << "Form23" << "ASC" << "Text1" << QList<QByteArray>{gbk}
                                              << as_held(QString::fromLatin1(gbk)) << "";
    QTest::newRow("Form23-hex") << "Form23" << "HEX" << "Text1" << QList<QByteArray>{english, gbk}
                                << hex_text(english) + nl + hex_text(gbk) + nl << "hex";
    QTest::newRow("Form2-client-hex") << "Form2" << "HEX" << "Text4(0)" << QList<QByteArray>{english, gbk}
                                      << hex_text(english) + nl + hex_text(gbk) + nl << "hex";
    QTest::newRow("Form2-client-ascii") << "Form2" << "ASCII" << "Text4(0)" << QList<QByteArray>{english, english}
                                        << as_held(latin) + nl + as_held(latin) + nl << "word";
}

void ReceiveViewsTest::rows_fill_the_box_and_keep_words_and_bytes_whole()
{
    QFETCH(QString, window);
    QFETCH(QString, display);
    QFETCH(QString, box);
    QFETCH(QList<QByteArray>, messages);
    QFETCH(QString, shown);
    QFETCH(QString, breaks);

    Rig rig(window, display);
    QVERIFY(rig.window);
    auto* view = find<ReceiveBox>(rig.window, box);
    QVERIFY(view);
    QVERIFY(view->isVisible());
    rig.module_sends(messages);
    QTRY_COMPARE_WITH_TIMEOUT(view->text(), shown, 30000);
    rig.save_picture(QString::fromLatin1(QTest::currentDataTag()));

    const QString text = view->text();
    const int width = view->viewport()->width();
    const auto rows = rows_of(*view);
    QCOMPARE(rows.size(), view->row_count());

    // the rows hold at least about 90% of what a plain text edit's lines hold
    const int lines = plain_edit_lines(text, view->font(), view->QWidget::size(), width);
    QVERIFY2(lines > 0, "the plain text edit takes the box's width");
    QVERIFY2(lines > 1 + text.count(QLatin1Char('\n')), "the text wraps in the edit");
    qInfo("%s: %lld rows, the plain text edit %d lines, %d px wide", QTest::currentDataTag(),
          static_cast<long long>(view->row_count()), lines, width);
    QVERIFY2(view->row_count() * 10 <= lines * 11 + 10,
             qPrintable(QStringLiteral("the box has %1 rows where the edit has %2 lines, %3 px wide")
                            .arg(view->row_count())
                            .arg(lines)
                            .arg(width)));

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const auto [from, to] = rows[i];
        const QString row = text.mid(from, to - from);
        // a row that wraps ends where a word or a hex byte ends
        if (to < text.size() && text.at(to) != QLatin1Char('\n') && to > from) {
            const QChar last = text.at(to - 1), next = text.at(to);
            if (breaks == QLatin1String("hex") && hex_character(last) && hex_character(next))
                QVERIFY2(last == QLatin1Char(':'), qPrintable(QStringLiteral("row %1 cuts a byte: \"%2\" | \"%3\"")
                                                                  .arg(i)
                                                                  .arg(row, text.mid(to, 6))));
            if (breaks == QLatin1String("word"))
                QVERIFY2(blank(last) || blank(next), qPrintable(QStringLiteral("row %1 cuts a word: \"%2\" | \"%3\"")
                                                                    .arg(i)
                                                                    .arg(row, text.mid(to, 6))));
        }
        // the row's last character that is not a blank is drawn within the box's width (rows scrolled
        // out of view lie above or below it, not beside it)
        qsizetype last = to - 1;
        while (last >= from && blank(text.at(last)))
            --last;
        if (last < from)
            continue;
        const QRect r = view->character_rect(last);
        QVERIFY2(r.left() >= 0 && r.right() < width,
                 qPrintable(QStringLiteral("row %1 \"%2\": its last character at x %3..%4, the box is %5 px wide")
                                .arg(i)
                                .arg(row)
                                .arg(r.left())
                                .arg(r.right())
                                .arg(width)));
    }
}

QTEST_MAIN(ReceiveViewsTest)
#include "tst_receive_views.moc"
