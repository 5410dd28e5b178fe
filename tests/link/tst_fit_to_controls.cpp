// Fitting a window to its controls: it grows (never shrinks, never moves a control) until every control it
// shows lies inside its parent; hidden controls and controls kept out of view are left where they are.
#include "shell/link/controls.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// True when the whole of the widget's geometry lies within its parent's rectangle from the origin;
// the widget must have a parent.
bool inside_parent(const QWidget* w)
{
    return QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry());
}

}  // namespace

class FitToControlsTest : public QObject {
    Q_OBJECT
private slots:
    void free_window_data();
    void free_window();
    void tab_page_grows_its_tab_control_and_the_window();
    void workspace_frame_grows_from_its_place();
};

void FitToControlsTest::free_window_data()
{
    QTest::addColumn<QRect>("control");
    // Kind 1 is hidden with hide(), kind 2 goes through keep_out_of_view, and kind 3 is placed in
    // a group box of 150 by 80.
    QTest::addColumn<int>("kind");  // 0 shown, 1 hidden by the window, 2 kept out of view, 3 inside a frame
    // The grown size is only bounded, between least and most, since no exact margin is required.
    QTest::addColumn<QSize>("least");
    QTest::addColumn<QSize>("most");
    QTest::newRow("inside: nothing changes") << QRect(10, 10, 50, 20) << 0 << QSize(200, 100) << QSize(200, 100);
    // The control's bottom at 110 is past the height of 100, so the height must reach at least
    // 110, and at most 130.
    QTest::newRow("past the bottom") << QRect(10, 90, 50, 20) << 0 << QSize(200, 110) << QSize(200, 130);
    QTest::newRow("past the right") << QRect(180, 10, 50, 20) << 0 << QSize(230, 100) << QSize(250, 100);
    QTest::newRow("hidden past the bottom") << QRect(10, 150, 50, 20) << 1 << QSize(200, 100) << QSize(200, 100);
    QTest::newRow("kept out of view") << QRect(300, 10, 50, 20) << 2 << QSize(200, 100) << QSize(200, 100);
    // The bottom at 90 is past the 80 of the group box, so the box must grow too and still lie
    // inside the window.
    QTest::newRow("past a frame's bottom") << QRect(10, 70, 50, 20) << 3 << QSize(200, 100) << QSize(200, 130);
}

void FitToControlsTest::free_window()
{
    QFETCH(QRect, control);
    QFETCH(int, kind);
    QFETCH(QSize, least);
    QFETCH(QSize, most);
    QWidget window;
    window.resize(200, 100);
    QWidget* holder = &window;
    if (kind == 3) {
        holder = new QGroupBox(&window);
        holder->setGeometry(0, 0, 150, 80);
    }
    auto* b = new QPushButton(holder);
    b->setGeometry(control);
    if (kind == 1)
        b->hide();
    if (kind == 2)
        keep_out_of_view(b);
    fit_to_controls(&window);
    QVERIFY2(window.width() >= least.width() && window.height() >= least.height(), "grown too little");
    QVERIFY2(window.width() <= most.width() && window.height() <= most.height(), "grown too much");
    // Fitting only grows parents; it never moves a control.
    QCOMPARE(b->geometry(), control);  // nothing moves
    QCOMPARE(b->isHidden(), kind == 1);
    if (kind == 0 || kind == 3) {
        QVERIFY(inside_parent(b));
        QVERIFY(holder == &window || inside_parent(holder));
    } else {
        // Hidden and out-of-view controls stay outside their parent.
        QVERIFY(!inside_parent(b));
    }
}

void FitToControlsTest::tab_page_grows_its_tab_control_and_the_window()
{
    QWidget window;
    window.resize(300, 200);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 300, 200);
    auto* first = new QWidget;
    auto* second = new QWidget;
    tabs->addTab(first, QStringLiteral("一"));
    tabs->addTab(second, QStringLiteral("二"));
    // The button reaches 215, past the 200 of the page, on a tab that is not shown when fitting
    // runs.
    auto* low = new QPushButton(second);  // on the tab not shown
    low->setGeometry(10, 190, 80, 25);
    window.show();
    fit_to_controls(&window);
    // Switching to that page after fitting shows the grown size holds for the page, the tab
    // control and the window, with the width left at 300.
    tabs->setCurrentIndex(1);
    QVERIFY(inside_parent(low));
    QVERIFY(inside_parent(second));
    QVERIFY(inside_parent(tabs));
    QCOMPARE(window.width(), 300);
}

void FitToControlsTest::workspace_frame_grows_from_its_place()
{
    QMdiArea mdi;
    mdi.resize(800, 600);
    mdi.show();
    auto* w = new QWidget;
    w->resize(200, 100);
    auto* exit = new QPushButton(w);
    // The button reaches 115, past the designed height of 100.
    exit->setGeometry(20, 90, 80, 25);  // the designed outer size leaves it half cut
    mdi.addSubWindow(w);
    w->show();
    const QRect place(30, 40, 200, 100);
    // The frame must keep the position and width of place and grow in height only, until both the
    // button and the form fit inside it.
    QMdiSubWindow* frame = fix_child_frame(w, place);
    QVERIFY(frame);
    QCOMPARE(frame->pos(), place.topLeft());
    QCOMPARE(frame->width(), place.width());
    QVERIFY(frame->height() > place.height());
    QVERIFY(inside_parent(exit));
    QVERIFY(QRect(QPoint(0, 0), frame->size()).contains(w->geometry()));
}

QTEST_MAIN(FitToControlsTest)
#include "tst_fit_to_controls.moc"
