// The start page: its gradient, entries, tooltips and hand cursor, and DTR at load.
#include "support/bench.h"

#include "shell/main_window.h"
#include "shell/link/twips.h"
#include "shell/start_page.h"

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace {

// Wraps the three channels in an opaque QColor, so the data rows can compare directly against what
// Form3::band_colour returns.
QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

}  // namespace

// Qt Test runs each private slot as a test; a slot ending in _data only fills the rows that the
// slot of the same name without the suffix fetches, once per row.
class StartPageTest : public QObject {
    Q_OBJECT
private slots:
    void band_colours_data();
    void band_colours();
    void band_heights_data();
    void band_heights();
    void gradient_is_painted_whole_at_any_size_data();
    void gradient_is_painted_whole_at_any_size();
    void only_the_n713_entry_shows();
    void n713_entry_opens_form14_modally_once_at_a_time();
    void entries_call_their_openers_data();
    void entries_call_their_openers();
    void moving_over_an_entry_shows_its_tooltip_and_the_hand();
    void load_wants_dtr_on_with_the_port_closed();
};

// Bands are numbered from 1. The rows pin the first band, the last (80), and the neighbours 62 and
// 63, where the step changes from 128 to 126 in red and green and from 255 to 252 in blue.
void StartPageTest::band_colours_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("first") << 1 << rgb(250, 250, 255);
    QTest::addRow("band 62") << 62 << rgb(128, 128, 255);
    QTest::addRow("band 63") << 63 << rgb(126, 126, 252);
    QTest::addRow("last") << 80 << rgb(92, 92, 184);
}

void StartPageTest::band_colours()
{
    QFETCH(int, band);
    QFETCH(QColor, colour);
    QCOMPARE(Form3::band_colour(band), colour);
}

// The rows pin band_height's exact result, not just the smallest covering value. 552 expects 8
// even though 7 bands of 80 would already reach 560.
void StartPageTest::band_heights_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("band");
    QTest::addRow("500") << 500 << 7;
    QTest::addRow("552") << 552 << 8;
    QTest::addRow("80") << 80 << 2;
    QTest::addRow("1") << 1 << 1;
}

void StartPageTest::band_heights()
{
    QFETCH(int, client);
    QFETCH(int, band);
    QCOMPARE(Form3::band_height(client), band);
    QVERIFY(80 * band >= client);  // the bands cover the whole client area
}

// The design row takes its size from twips through twips_size. The other rows are plain pixel
// sizes, one of them smaller than a single band of 80 rows would suggest.
void StartPageTest::gradient_is_painted_whole_at_any_size_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("design") << twips_size(11160, 7875);
    QTest::addRow("500 high") << QSize(600, 500);
    QTest::addRow("small") << QSize(200, 120);
}

// The test grabs the shown page into an image and samples pixels at band boundaries, so it checks
// what was painted rather than what was computed.
void StartPageTest::gradient_is_painted_whole_at_any_size()
{
    QFETCH(QSize, size);
    Bench b;
    Form3 page(*b.link);
    page.resize(size);
    page.show();
    const QImage img = page.grab().toImage();
    QCOMPARE(img.size(), size);
    const int h = Form3::band_height(size.height());
    const int x = 2;  // left edge, clear of the entries and the picture below its top
    const auto at = [&](int y) { return QColor(img.pixel(x, y)); };
    // Band 1 fills rows 0 to h-1 and band 2 starts exactly at row h, so an off-by-one in the band
    // edges fails here.
    QCOMPARE(at(0), Form3::band_colour(1));
    QCOMPARE(at(h - 1), Form3::band_colour(1));
    QCOMPARE(at(h), Form3::band_colour(2));
    // For the 500-high row, h is 7, so middle is 500 / 14 = 35. The sample row is 35 * 7 + 3 =
    // 248, and the expected colour is band 36.
    const int middle = size.height() / (2 * h);  // band index from 0
    QCOMPARE(at(middle * h + h / 2), Form3::band_colour(middle + 1));
    const int last_row = size.height() - 1;
    // The bottom-right pixel belongs to band last_row / h + 1. For 500 high that is 499 / 7 + 1 =
    // 72, which stays within the 80 bands.
    QCOMPARE(QColor(img.pixel(size.width() - 1, last_row)), Form3::band_colour(last_row / h + 1));

    // Resized, the gradient is painted again from its new band height.
    page.resize(size.width(), size.height() * 2);
    // After doubling the height, row h2 must already be band 2. A stretched copy of the old image
    // would put the boundary at twice the old h instead.
    const QImage bigger = page.grab().toImage();
    const int h2 = Form3::band_height(size.height() * 2);
    QCOMPARE(QColor(bigger.pixel(size.width() - 1, h2)), Form3::band_colour(2));
    QCOMPARE(QColor(bigger.pixel(size.width() - 1, bigger.height() - 1)),
             Form3::band_colour((bigger.height() - 1) / h2 + 1));
}

// The bench clock is advanced 100 ms before the page is read, so the visibility checks see the
// page after that run.
void StartPageTest::only_the_n713_entry_shows()
{
    Bench b;
    MainWindow& w = b.make_main();
    b.advance(100);
    Form3* page = w.start_page();
    QVERIFY(page);
    QCOMPARE(page->objectName(), QStringLiteral("Form3"));
    QVERIFY(page->Label2->isVisible());
    QCOMPARE(page->Label2->text(), QStringLiteral("N713型短信模块测试和设置软件"));
    QCOMPARE(page->Label2->font().pointSize(), 24);
    QVERIFY(page->Label2->font().bold() && page->Label2->font().italic());
    QVERIFY(find<QFrame>(page, QStringLiteral("Line2"))->isVisible());
    // QVERIFY2 reports the failing object name. The hidden labels still carry their own captions,
    // which the lines below check.
    for (const char* hidden : {"Label1", "Label5", "Label6", "Line1", "Line4", "Line5"})
        QVERIFY2(!find_widget(page, QLatin1String(hidden))->isVisible(), hidden);
    QCOMPARE(page->Label5->text(), QStringLiteral("N935K测试程序"));
    QCOMPARE(page->Label6->text(), QStringLiteral("N846K测试程序"));
    QCOMPARE(page->Label1->text(), QStringLiteral("N846测试程序"));
    // The three pictures are found by their indexed names, Label3(0) to Label3(2).
    for (int i = 0; i < 3; ++i)
        QVERIFY(find_widget(page, QStringLiteral("Label3(%1)").arg(i))->isVisible());
    QVERIFY(find_widget(page, QStringLiteral("Image1"))->isVisible());
}

void StartPageTest::n713_entry_opens_form14_modally_once_at_a_time()
{
    Bench b;
    MainWindow& w = b.make_main();
    b.advance(100);
    Form3* page = w.start_page();
    // opened counts modal runs, open_now is the current nesting depth of Form14, and most_open is
    // the deepest that nesting ever got.
    int opened = 0, open_now = 0, most_open = 0;
    b.link->hooks.set(QStringLiteral("Form14.show"), [&](int) {
        QDialog dlg;
        dlg.setObjectName(QStringLiteral("Form14"));
        ++open_now;
        most_open = std::max(most_open, open_now);
        b.link->run_modal(&dlg);
        --open_now;
    });
    // Clicks go through the window system, as the user's do, so a modal window blocks them.
    QWindow* window = w.windowHandle();
    QVERIFY(window);
    // The centre of Label2 is mapped into main-window coordinates, because the clicks are
    // delivered to the top-level window and not to the label.
    const QPoint entry = page->Label2->mapTo(&w, page->Label2->rect().center());
    bool left_open = false;
    // modal_hook runs for each dialog while it is modal. During the first one it clicks the entry
    // again. If that click got through, a second Form14 would nest and most_open would reach 2.
    b.link->modal_hook = [&](QDialog* d) {
        ++opened;
        QVERIFY(d->isModal());
        if (open_now == 1)
            QTest::mouseClick(window, Qt::LeftButton, {}, entry);  // does not reach the start page
        // done(0) ends the modal run, so the hook's run_modal returns. A dialog still visible
        // after that is recorded as left open.
        d->done(0);
        if (d->isVisible())
            left_open = true;
    };
    // Two clicks in sequence must each open one dialog, giving opened == 2 while never more than
    // one is open at a time.
    QTest::mouseClick(window, Qt::LeftButton, {}, entry);
    QTest::mouseClick(window, Qt::LeftButton, {}, entry);
    QCOMPARE(opened, 2);
    QCOMPARE(most_open, 1);
    QVERIFY(!left_open);
}

// Label6 opens Form14 just as Label2 does. An empty entry means no label is clicked, and
// show_form13 is called directly.
void StartPageTest::entries_call_their_openers_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("hook");
    QTest::addRow("N713") << QStringLiteral("Label2") << QStringLiteral("Form14.show");
    QTest::addRow("N846K") << QStringLiteral("Label6") << QStringLiteral("Form14.show");
    QTest::addRow("N935K") << QStringLiteral("Label5") << QStringLiteral("Form20.show");
    QTest::addRow("N846") << QStringLiteral("Label1") << QStringLiteral("Form5.show");
    QTest::addRow("N848 port dialog, bound to no control") << QString() << QStringLiteral("Form13.show");
}

// Every opener hook is installed and appends its own name. Expecting exactly one call catches both
// a wrong opener and an extra one.
void StartPageTest::entries_call_their_openers()
{
    QFETCH(QString, entry);
    QFETCH(QString, hook);
    Bench b;
    Form3 page(*b.link);
    QStringList calls;
    // h is captured by value, so each lambda records the name it was installed under and not the
    // loop's last value.
    for (const QString& h : {QStringLiteral("Form14.show"), QStringLiteral("Form20.show"), QStringLiteral("Form5.show"),
                             QStringLiteral("Form13.show")})
        b.link->hooks.set(h, [&calls, h](int) { calls << h; });
    if (entry.isEmpty()) {
        page.show_form13();
    } else {
        auto* label = find<EntryLabel>(&page, entry);
        QVERIFY(label);
        // Emitting clicked directly tests the wiring from entry to opener without going through
        // mouse handling.
        emit label->clicked();
    }
    QCOMPARE(calls, QStringList{hook});
}

// A synthetic move at (5, 5) is sent to each label. Tooltip and cursor are read after the move, so
// the checks hold whether the label sets them in advance or in its move handler.
void StartPageTest::moving_over_an_entry_shows_its_tooltip_and_the_hand()
{
    Bench b;
    Form3 page(*b.link);
    page.show();
    const QList<QPair<EntryLabel*, QString>> tips = {
        {page.Label2, QStringLiteral("单击进入 N713K 测试")},
        {page.Label5, QStringLiteral("单击进入 N935 测试")},
        {page.Label6, QStringLiteral("单击进入 有省电功能N846K 测试，用户不需要固定IP地址")},
        {page.Label1, QStringLiteral("单击进入 N846 测试，用户不需要固定IP地址")},
    };
    for (const auto& [label, tip] : tips) {
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QCOMPARE(label->toolTip(), tip);
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    }
}

void StartPageTest::load_wants_dtr_on_with_the_port_closed()
{
    Bench b;
    b.make_main();
    // Nothing touches DTR during construction. The single true recorded after the 100 ms advance
    // comes from the load step, and the port is still closed at that point.
    QVERIFY(b.dtr_history.isEmpty());
    b.advance(100);
    QCOMPARE(b.dtr_history, QList<bool>{true});
    QVERIFY(b.link->MSComm1.DTREnable());
    QVERIFY(!b.link->MSComm1.PortOpen());
    // The wish is applied when a window opens the port.
    QVERIFY(b.open());
    QVERIFY(b.link->MSComm1.DTREnable());
}

QTEST_MAIN(StartPageTest)
#include "tst_start_page.moc"
