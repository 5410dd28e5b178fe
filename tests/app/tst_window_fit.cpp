// Every window of the program, in each of its modes and tabs: after load every control it shows lies inside
// its parent's visible area, the controls the design keeps out of view stay out of it, and every workspace
// child at its designed place lies inside the workspace's scrollable area.
#include "support/bench.h"

#include "app/all_modules.h"
#include "n713/form19.h"
#include "n935/form22.h"
#include "shell/converter_window.h"
#include "shell/link/controls.h"
#include "shell/wait_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// A control the design puts out of view, or one inside such a control.
bool kept_out_of_view(const QWidget* w, const QWidget* window)
{
    for (; w && w != window; w = w->parentWidget())
        if (is_kept_out_of_view(w))
            return true;
    return false;
}

// A control of the window's design: the window itself, or a widget placed by hand in it (on the window, in a
// frame or panel, on a tab page), not a part of a composite widget such as a list's field.
bool designed_control(const QWidget* c, const QWidget* window)
{
    if (c == window)
        return true;
    const QWidget* p = c->parentWidget();
    if (!p || c->isWindow() || c->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QStackedWidget*>(p) && qobject_cast<const QTabWidget*>(p->parentWidget()))
        return designed_control(p->parentWidget(), window);
    const QMetaObject* kind = p->metaObject();
    const bool by_hand = p == window || qobject_cast<const QGroupBox*>(p) || kind == &QWidget::staticMetaObject
                         || kind == &QFrame::staticMetaObject;
    return by_hand && designed_control(p, window);
}

QString name_of(const QWidget* c)
{
    if (!c->objectName().isEmpty())
        return c->objectName();
    return QStringLiteral("%1 in %2").arg(QString::fromLatin1(c->metaObject()->className()), name_of(c->parentWidget()));
}

// What is wrong with the fit of a window as it is shown now; empty when nothing is.
QStringList fit_faults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> controls = window->findChildren<QWidget*>();
    controls.prepend(window);
    for (QWidget* c : controls) {
        // A dialog's place on the screen is the window system's business.
        if (!designed_control(c, window) || !c->parentWidget() || c->isWindow())
            continue;
        const QWidget* parent = c->parentWidget();
        const bool inside = QRect(QPoint(0, 0), parent->size()).contains(c->geometry());
        if (is_kept_out_of_view(c) && c->isVisible() && inside)
            faults << QStringLiteral("%1 came into view").arg(name_of(c));
        if (!c->isVisible() || kept_out_of_view(c, window) || inside)
            continue;
        const QRect g = c->geometry();
        faults << QStringLiteral("%1 (%2,%3 %4x%5) outside %6 (%7x%8)")
                      .arg(name_of(c))
                      .arg(g.x())
                      .arg(g.y())
                      .arg(g.width())
                      .arg(g.height())
                      .arg(name_of(parent))
                      .arg(parent->width())
                      .arg(parent->height());
    }
    return faults;
}

// The workspace area that its scroll bars reach, in the coordinates of its viewport.
QRect scrollable_area(QMdiArea* mdi)
{
    const QScrollBar* h = mdi->horizontalScrollBar();
    const QScrollBar* v = mdi->verticalScrollBar();
    const QSize view = mdi->viewport()->size();
    return QRect(h->minimum() - h->value(), v->minimum() - v->value(), view.width() + h->maximum() - h->minimum(),
                 view.height() + v->maximum() - v->minimum());
}

struct Rig {
    Bench b;
    MainWindow* main = nullptr;
    QStringList checked;  // the windows looked at
    QStringList faults;
    // What a test row does while a modal window is open, after its fit was checked (default: closes it).
    std::function<void(QDialog*)> drive;

    Rig()
    {
        register_all_modules(*b.link);
        main = &b.make_main();
        b.advance(100);
        settle();
        b.link->modal_hook = [this](QDialog* d) {
            settle();
            look_at(d);
            if (drive)
                drive(d);
            settle();
            if (d->isVisible())
                d->done(0);
        };
    }
    ~Rig() { b.link->modal_hook = nullptr; }

    // A window's fit on each of its tabs (the window's tab rules may refuse a tab: it is looked at as shown).
    void look_at(QWidget* w)
    {
        checked << w->objectName();
        const QList<QTabWidget*> tabs = w->findChildren<QTabWidget*>();
        QTabWidget* t = tabs.isEmpty() ? nullptr : tabs.first();
        const int start = t ? t->currentIndex() : 0;
        for (int i = 0; i < (t ? t->count() : 1); ++i) {
            if (t) {
                t->setCurrentIndex(i);
                settle();
            }
            for (const QString& f : fit_faults(w))
                faults << w->objectName() + QLatin1String(": ") + f;
            save_picture(w, t ? t->currentIndex() : 0);
        }
        if (t) {
            t->setCurrentIndex(start);
            settle();
        }
        faults.removeDuplicates();
    }
    // Every workspace child: its fit, and its frame inside what the workspace can scroll to.
    void look_at_children()
    {
        QMdiArea* mdi = main->mdi();
        const QRect area = scrollable_area(mdi);
        for (QMdiSubWindow* sub : mdi->subWindowList()) {
            QWidget* w = sub->widget();
            if (!w || !sub->isVisible())
                continue;
            look_at(w);
            if (!area.contains(sub->geometry()))
                faults << w->objectName() + QLatin1String(": frame outside the scrollable workspace");
        }
    }
    // With NMODTOOL_FIT_PICTURES set to a folder, a picture of each window goes there.
    void save_picture(QWidget* w, int tab)
    {
        const QString folder = qEnvironmentVariable("NMODTOOL_FIT_PICTURES");
        if (folder.isEmpty())
            return;
        QWidget* shown = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        shown->grab().save(QStringLiteral("%1/%2%3-%4-%5.png")
                               .arg(folder, QString::fromLatin1(QTest::currentTestFunction()),
                                    QString::fromLatin1(QTest::currentDataTag()), w->objectName())
                               .arg(tab));
    }
    void hook(const char* name, int arg = 0) { b.link->hooks.call(QString::fromLatin1(name), arg); }
    QWidget* child(const char* name) { return find_window(QString::fromLatin1(name)); }
};

struct Case {
    const char* name;
    std::function<void(Rig&)> open;
    QStringList windows;  // the windows the row must have looked at
};

// Form4 set to one of its options, "确定" pressed.
void choose_n847(Rig& r, const char* option)
{
    r.drive = [option](QDialog* d) {
        if (d->objectName() != QLatin1String("Form4"))
            return;
        click(d, QString::fromLatin1(option));
        find<QComboBox>(d, QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("COM1"));
        click(d, QStringLiteral("Command1"));
    };
    r.hook("Form4.show");
    r.drive = nullptr;
    settle();
}

void open_form2_tab(Rig& r, const char* option, int tab)
{
    choose_n847(r, option);
    if (auto* tabs = find<QTabWidget>(r.child("Form2"), QStringLiteral("SSTab1")))
        tabs->setCurrentIndex(tab);
    settle();
}

// The continuous-send dialog of a tab, opened by its button.
std::function<void(Rig&)> continuous_send(const char* option, int tab, const char* button)
{
    return [=](Rig& r) {
        open_form2_tab(r, option, tab);
        click(r.child("Form2"), QString::fromLatin1(button));
        settle();
    };
}

// A communication window opened with the module's way of sending set as its handshake leaves it.
std::function<void(Rig&)> comm_window(const char* hook, int work_mode, int transfer_format, int parser = 0)
{
    return [=](Rig& r) {
        r.b.open();
        r.b.link->st.work_mode = quint8(work_mode);
        r.b.link->st.transfer_format = quint8(transfer_format);
        if (parser)
            r.b.link->st.rx_parser = parser;
        r.hook(hook);
        settle();
    };
}

std::function<void(Rig&)> calculator(const char* item)
{
    return [item](Rig& r) {
        r.main->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        settle();
    };
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"start page", [](Rig&) {}, {"Form3"}},
        {"N713 working mode", [](Rig& r) { r.hook("Form14.show"); }, {"Form14"}},
        {"N713 mode switch wait",
         [](Rig& r) {
             QPointer<Form19> f = new Form19(*r.b.link, r.main);
             r.b.link->run_modal(f);
             delete f.data();
         },
         {"Form19"}},
        {"N713 settings", [](Rig& r) { r.b.open(); r.hook("Form17.show"); }, {"Form17"}},
        {"N713 comm passive", comm_window("N713K.show", 0, 0), {"N713K"}},
        {"N713 comm formatted", comm_window("N713K.show", 1, 1), {"N713K"}},
        {"N713 comm transparent", comm_window("N713K.show", 1, 0), {"N713K"}},
        {"N846K settings", [](Rig& r) { r.b.open(); r.hook("Form15.show"); }, {"Form15"}},
        {"N846K comm passive", comm_window("Form16.show", 0, 0), {"Form16"}},
        {"N846K comm formatted", comm_window("Form16.show", 1, 1), {"Form16"}},
        {"N846K comm transparent", comm_window("Form16.show", 1, 0), {"Form16"}},
        {"N846 working mode", [](Rig& r) { r.hook("Form5.show"); }, {"Form5"}},
        {"N846 settings", [](Rig& r) { r.b.open(); r.hook("Form1.show"); }, {"Form1"}},
        {"N846 comm passive", comm_window("Form8.show", 0, 0, rx_n846_passive), {"Form8"}},
        {"N846 comm formatted", comm_window("Form8.show", 0, 0, rx_n846_formatted), {"Form8"}},
        {"N846 comm transparent", comm_window("Form8.show", 0, 0, rx_n846_transparent), {"Form8"}},
        {"calculator", calculator("lookfine"), {"Form9"}},
        {"calculator K", calculator("count_k"), {"Form9"}},
        {"N935 connection", [](Rig& r) { r.hook("Form20.show"); }, {"Form20"}},
        {"N935 parameters", [](Rig& r) { r.hook("Form21.show"); }, {"Form21"}},
        {"N935 advanced parameters", [](Rig& r) { show_form22(*r.b.link); }, {"Form22"}},
        {"N935 alarm terminal", [](Rig& r) { r.hook("Form23.show"); }, {"Form23"}},
        {"N847 mode dialog", [](Rig& r) { r.hook("Form4.show"); }, {"Form4"}},
        {"N847 server tab", [](Rig& r) { open_form2_tab(r, "Option1", 0); }, {"Form4", "Form2"}},
        {"N847 setting tab", [](Rig& r) { open_form2_tab(r, "Option2", 1); }, {"Form4", "Form2"}},
        {"N847 client tab", [](Rig& r) { open_form2_tab(r, "Option3", 2); }, {"Form4", "Form2"}},
        {"N847 server continuous send", continuous_send("Option1", 0, "Command3(0)"), {"Form4", "Form7", "Form2"}},
        {"N847 client continuous send", continuous_send("Option3", 2, "Command2(0)"), {"Form4", "Form6", "Form2"}},
        {"N848 port dialog", [](Rig& r) { r.hook("Form13.show"); }, {"Form13"}},
        {"N848",
         [](Rig& r) {
             r.drive = [](QDialog* d) {
                 find<QComboBox>(d, QStringLiteral("Combo1"))->setCurrentText(QStringLiteral("COM1"));
                 click(d, QStringLiteral("Command1"));
             };
             r.hook("Form13.show");
             r.drive = nullptr;
             settle();
         },
         {"Form13", "Form12"}},
        {"wait for identity address", [](Rig& r) { show_form10(*r.b.link); }, {"Form10"}},
        {"wait for restart", [](Rig& r) { show_form11(*r.b.link); }, {"Form11"}},
        {"confirm",
         [](Rig& r) {
             r.b.link->st.confirm_text = QStringLiteral("请确认您的模块信号指示灯已经不在闪烁，否则模块和计算机通信不正常。");
             show_confirm_dialog(*r.b.link);
         },
         {"Dialog"}},
        {"about", [](Rig& r) { r.main->findChild<QAction*>(QStringLiteral("about"))->trigger(); }, {"frmAbout"}},
        {"converter",
         [](Rig& r) {
             QPointer<Form18> f = new Form18(r.main);
             r.b.link->run_modal(f);
             delete f.data();
         },
         {"Form18"}},
    };
    return table;
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private slots:
    void every_control_in_view_data();
    void every_control_in_view();
    void calculator_reached_by_scrolling();
};

void WindowFitTest::every_control_in_view_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(cases().size()); ++i)
        QTest::newRow(cases()[size_t(i)].name) << i;
}

void WindowFitTest::every_control_in_view()
{
    QFETCH(int, row);
    const Case& c = cases()[size_t(row)];
    Rig r;
    c.open(r);
    settle();
    r.look_at_children();
    for (const QString& w : c.windows)
        QVERIFY2(r.checked.contains(w), qPrintable(w + QLatin1String(" not shown")));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(QLatin1Char('\n'))));
}

void WindowFitTest::calculator_reached_by_scrolling()
{
    // At the main window's default size the calculator's buttons lie below the workspace's bottom.
    Rig r;
    r.main->findChild<QAction*>(QStringLiteral("lookfine"))->trigger();
    settle();
    QMdiArea* mdi = r.main->mdi();
    QWidget* calc = r.child("Form9");
    QVERIFY(calc);
    QWidget* exit = find_widget(calc, QStringLiteral("Command1(1)"));
    const auto in_view = [&] {
        const QRect seen(exit->mapTo(mdi->viewport(), QPoint(0, 0)), exit->size());
        return mdi->viewport()->rect().contains(seen);
    };
    QVERIFY(!in_view());
    r.save_picture(r.main, 0);
    QScrollBar* v = mdi->verticalScrollBar();
    QVERIFY(v->isVisible());
    v->setValue(v->maximum());
    settle();
    QVERIFY(in_view());
    r.save_picture(r.main, 1);
    QVERIFY(find_widget(calc, QStringLiteral("Command1(0)"))->isVisible());
}

QTEST_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
