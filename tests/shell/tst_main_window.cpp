// The main window: start-up, the start page's timer, the menu bar and its commands, closing.
#include "support/bench.h"

#include "shell/main_window.h"
#include "shell/link/twips.h"
#include "shell/start_page.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

namespace {

// Collects the texts in menu order. A separator gives an empty string, as in the send-mode menu.
QStringList action_texts(const QList<QAction*>& actions)
{
    QStringList t;
    for (QAction* a : actions)
        t << a->text();
    return t;
}

// Finds an MDI frame by the objectName of the widget it holds, and returns nullptr if none
// matches.
QMdiSubWindow* frame_of(MainWindow& w, const QString& name)
{
    for (QMdiSubWindow* sub : w.mdi()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub;
    return nullptr;
}

// A child window with close handling of its own.
class ChildWindow : public QWidget {
public:
    // Every close event bumps the caller's counter; with refuse set the event is ignored, so the
    // close is declined.
    ChildWindow(const QString& name, int& closes, bool refuse) : closes_(closes), refuse_(refuse)
    {
        setObjectName(name);
        setWindowTitle(name);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++closes_;
        if (refuse_)
            e->ignore();
    }

private:
    // A reference, so the counter must outlive the widget.
    int& closes_;
    bool refuse_;
};

// The exact bytes the balance query must write to the port.
const QByteArray balance_query = QByteArray::fromHex("1F2F3F4F5F6F7F8FC802");

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void start_up();
    void start_page_comes_once_after_100_ms();
    void send_mode_menu_follows_the_link();
    void send_mode_items_check_alone_and_clear_the_send_area_data();
    void send_mode_items_check_alone_and_clear_the_send_area();
    void balance_query_writes_its_frame_and_nothing_else();
    void balance_query_on_a_closed_port_does_nothing();
    void clear_commands_choose_the_open_window_data();
    void clear_commands_choose_the_open_window();
    void calculator_items();
    void test_item_hands_a_message_to_the_communication_window();
    void about_box_data();
    void about_box();
    void closing_main_runs_every_childs_close_handling();
    void a_child_that_refuses_keeps_the_program_running();
    void a_child_that_closes_itself_takes_its_frame_data();
    void a_child_that_closes_itself_takes_its_frame();
};

void MainWindowTest::start_up()
{
    // Nonzero values are set before make_main so the test can see start-up reset them to 0 and
    // hide the send-mode menu.
    Bench b;
    b.link->st.comm_open = -1;
    b.link->st.comm_k_open = -1;
    b.link->st.rx_state = 4;
    b.link->sms_Manner.setVisible(true);
    MainWindow& w = b.make_main();
    QCOMPARE(w.objectName(), QStringLiteral("main"));
    QCOMPARE(w.windowTitle(), QStringLiteral("KT58W2716 N713型短信模块测试和设置软件"));
    QCOMPARE(text_of(&w, QStringLiteral("Panel1")), QStringLiteral("串口：未使用"));
    QCOMPARE(text_of(&w, QStringLiteral("Panel2")), QStringLiteral("模块状态：未使用"));
    QCOMPARE(text_of(&w, QStringLiteral("Panel3")), QStringLiteral("发射区字节数：0"));
    QCOMPARE(b.link->st.comm_open, 0);
    QCOMPARE(b.link->st.comm_k_open, 0);
    QCOMPARE(b.link->st.rx_state, 0);
    QVERIFY(b.link->st.serial_port_names.contains(QStringLiteral("COM1")));
    QVERIFY(!b.link->MSComm1.PortOpen());
    // Client area at its design size (the status bar inside it).
    QCOMPARE(w.mdi()->width(), twips(12975));
    QCOMPARE(w.mdi()->height() + w.statusBar()->height(), twips(9060));
    QCOMPARE(w.statusBar()->height(), twips(375));

    // The menu bar in its order; the send-mode menu, the tools and "x" are not shown.
    QCOMPARE(action_texts(w.menuBar()->actions()),
             (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("短信发送方式"), QStringLiteral("工具(&T)"),
                          QStringLiteral("x"), QStringLiteral("窗口"), QStringLiteral("帮助")}));
    // Only the file, window and help menus are visible at start.
    QStringList shown;
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible())
            shown << a->text();
    QCOMPARE(shown, (QStringList{QStringLiteral("文件(&F)"), QStringLiteral("窗口"), QStringLiteral("帮助")}));
    QVERIFY(!b.link->sms_Manner.visible());
    QCOMPARE(action_texts(w.file->actions()),
             (QStringList{QStringLiteral("清空接收区"), QStringLiteral("清空发射区"), QStringLiteral("清空源码区")}));
    QCOMPARE(action_texts(w.sms_Manner->actions()),
             (QStringList{QStringLiteral("汉字"), QStringLiteral("英文"), QStringLiteral("十六进制"), QString(),
                          QStringLiteral("查询余额")}));
    QVERIFY(w.chinese->isChecked());
    QCOMPARE(action_texts(w.tool->actions()), (QStringList{QStringLiteral("计算地址"), QStringLiteral("计算地址K")}));
    QCOMPARE(action_texts(w.help->actions()), QStringList{QStringLiteral("关于")});
    // Menus and items must be findable by these objectNames, which the tests below use.
    for (const char* name : {"file", "sms_Manner", "tool", "windows", "help"})
        QVERIFY2(w.findChild<QMenu*>(QLatin1String(name)), name);
    for (const char* name : {"clear_rece", "clear_send", "clear_yuan", "chinese", "englist", "sendhex", "m_yue",
                             "lookfine", "count_k", "x", "about"})
        QVERIFY2(w.findChild<QAction*>(QLatin1String(name)), name);
}

void MainWindowTest::start_page_comes_once_after_100_ms()
{
    Bench b;
    MainWindow& w = b.make_main();
    // Timer1 is armed when the window is built, and the start page appears only when it fires.
    QVERIFY(b.link->Timer1.Enabled());
    b.advance(99);
    QVERIFY(!find_window(QStringLiteral("Form3")));
    QVERIFY(w.windows->actions().isEmpty());
    // At 100 ms Form3 appears, Timer1 turns itself off and the window menu gains its "&1" entry.
    b.advance(1);
    QVERIFY(!b.link->Timer1.Enabled());
    QMdiSubWindow* sub = frame_of(w, QStringLiteral("Form3"));
    QVERIFY(sub);
    QVERIFY(sub->isVisible());
    QCOMPARE(sub->size(), QSize(twips(11500), twips(8280)));
    QCOMPARE(sub->windowTitle(), QStringLiteral("沃岚通信"));
    QVERIFY(!(sub->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(sub->windowFlags() & Qt::WindowType_Mask, Qt::SubWindow);
    QCOMPARE(action_texts(w.windows->actions()), QStringList{QStringLiteral("&1 沃岚通信")});
    // The frame keeps 11500 by 8280 twips whatever size is asked for.
    sub->resize(twips_size(6000, 4000));  // a fixed border: no other size
    QCOMPARE(sub->size(), QSize(twips(11500), twips(8280)));

    // Nothing closes it, and it is never shown again.
    sub->close();
    QVERIFY(sub->isVisible());
    // Even with Timer1 re-armed and run for 1000 ms, no second start page is added.
    b.link->Timer1.setEnabled(true);
    b.advance(1000);
    QCOMPARE(w.mdi()->subWindowList().size(), 1);
}

void MainWindowTest::send_mode_menu_follows_the_link()
{
    Bench b;
    MainWindow& w = b.make_main();
    b.link->sms_Manner.setVisible(true);
    QVERIFY(w.sms_Manner->menuAction()->isVisible());
    // The main window's menu mirrors the link's sms_Manner both ways: its check marks and its
    // visibility.
    b.link->sms_Manner.check(SendModeMenu::sendhex);
    QVERIFY(w.sendhex->isChecked());
    QVERIFY(!w.chinese->isChecked());
    b.link->sms_Manner.setVisible(false);
    QVERIFY(!w.sms_Manner->menuAction()->isVisible());
    QVERIFY(w.sendhex->isChecked());  // hiding keeps the mark
}

void MainWindowTest::send_mode_items_check_alone_and_clear_the_send_area_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("mode");
    QTest::addRow("英文 twice") << QStringList{QStringLiteral("englist"), QStringLiteral("englist")}
                              << int(SendModeMenu::englist);
    QTest::addRow("汉字 while checked") << QStringList{QStringLiteral("chinese")} << int(SendModeMenu::chinese);
    QTest::addRow("十六进制 then 汉字") << QStringList{QStringLiteral("sendhex"), QStringLiteral("chinese")}
                                  << int(SendModeMenu::chinese);
    QTest::addRow("汉字 then 十六进制") << QStringList{QStringLiteral("chinese"), QStringLiteral("sendhex")}
                                  << int(SendModeMenu::sendhex);
}

void MainWindowTest::send_mode_items_check_alone_and_clear_the_send_area()
{
    QFETCH(QStringList, items);
    QFETCH(int, mode);
    Bench b;
    MainWindow& w = b.make_main();
    b.link->sms_Manner.setVisible(true);
    // Every trigger of a mode item clears the send area once, even when that item is already
    // checked.
    int clears = 0;
    b.link->hooks.set(QStringLiteral("N713K.clear_send"), [&](int) { ++clears; });
    for (const QString& item : items)
        w.findChild<QAction*>(item)->trigger();
    QCOMPARE(clears, items.size());
    QCOMPARE(int(b.link->sms_Manner.checked()), mode);
    // The marks are indexed by mode value, so this relies on chinese, englist and sendhex being 0,
    // 1 and 2.
    QAction* marks[3] = {w.chinese, w.englist, w.sendhex};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(marks[i]->isChecked(), i == mode);
}

void MainWindowTest::balance_query_writes_its_frame_and_nothing_else()
{
    Bench b;
    MainWindow& w = b.make_main();
    QVERIFY(b.open());
    // State 5, the N713 parser and thresholds of 3 are set first, so the test can check that the
    // query leaves each of them untouched.
    b.link->st.rx_state = 5;
    b.link->st.rx_parser = rx_n713_comm;
    b.link->MSComm1.setRThreshold(3);
    b.link->MSComm1.setInputLen(3);
    settle();
    // Drops the bytes the module got while the port opened, so only the query's bytes are
    // compared.
    b.module->forget();
    w.m_yue->trigger();
    settle();
    QCOMPARE(b.module->received, balance_query);
    QCOMPARE(b.link->st.rx_state, 5);
    QCOMPARE(b.link->st.rx_parser, int(rx_n713_comm));
    QCOMPARE(b.link->MSComm1.RThreshold(), 3);
    QCOMPARE(b.link->MSComm1.InputLen(), 3);
    QVERIFY(b.prompter.asked.isEmpty());
}

void MainWindowTest::balance_query_on_a_closed_port_does_nothing()
{
    Bench b;
    MainWindow& w = b.make_main();
    // At 100 ms the start page is up and the port was never opened. The query must then write
    // nothing, prompt nothing and not end the program.
    b.advance(100);
    w.m_yue->trigger();
    settle();
    QVERIFY(b.module->received.isEmpty());
    QVERIFY(b.prompter.asked.isEmpty());
    QCOMPARE(b.program_ends, 0);
    QVERIFY(!b.link->MSComm1.PortOpen());
    QCOMPARE(text_of(&w, QStringLiteral("Panel1")), QStringLiteral("串口：未使用"));
}

void MainWindowTest::clear_commands_choose_the_open_window_data()
{
    QTest::addColumn<int>("comm_open");
    QTest::addColumn<int>("comm_k_open");
    // In the comm flags, -1 means that window's port is open.
    QTest::addColumn<QString>("window");  // empty: nothing is cleared
    QTest::addRow("N846 open") << -1 << 0 << QStringLiteral("Form8");
    QTest::addRow("N846K open") << 0 << -1 << QStringLiteral("Form16");
    // When both are open, Form8 is chosen.
    QTest::addRow("both open") << -1 << -1 << QStringLiteral("Form8");
    QTest::addRow("none open") << 0 << 0 << QString();
}

void MainWindowTest::clear_commands_choose_the_open_window()
{
    QFETCH(int, comm_open);
    QFETCH(int, comm_k_open);
    QFETCH(QString, window);
    Bench b;
    MainWindow& w = b.make_main();
    QStringList calls;
    for (const QString& f : {QStringLiteral("Form8"), QStringLiteral("Form16")})
        b.link->hooks.set(f + QStringLiteral(".clear_text"), [&calls, f](int i) { calls << f + QString::number(i); });
    b.link->st.comm_open = comm_open;
    b.link->st.comm_k_open = comm_k_open;
    w.clear_rece->trigger();
    w.clear_send->trigger();
    w.clear_yuan->trigger();
    // The three items pass 1, 2 and 0 to clear_text in that order: receive area, send area, source
    // area.
    const QStringList expected = window.isEmpty()
                                     ? QStringList{}
                                     : QStringList{window + QStringLiteral("1"), window + QStringLiteral("2"),
                                                   window + QStringLiteral("0")};
    QCOMPARE(calls, expected);
    QVERIFY(b.prompter.asked.isEmpty());
}

void MainWindowTest::calculator_items()
{
    Bench b;
    MainWindow& w = b.make_main();
    QList<int> args;
    QPointer<QWidget> calc;
    // The hook stands in for showing the calculator. It builds the Form9 window on the first call
    // only, so the second item must reuse it.
    b.link->hooks.set(QStringLiteral("Form9.show"), [&](int k) {
        args << k;
        if (!calc) {
            calc = new QWidget;
            calc->setObjectName(QStringLiteral("Form9"));
            b.link->show_child(calc);
        }
    });
    w.count_k->trigger();
    // count_k sets calc_k to -1 and the K title; lookfine sets 0 and the plain title.
    QCOMPARE(b.link->st.calc_k, -1);
    QCOMPARE(calc->windowTitle(), QStringLiteral("为用户计算地址K"));
    w.lookfine->trigger();
    QCOMPARE(b.link->st.calc_k, 0);
    QCOMPARE(calc->windowTitle(), QStringLiteral("为用户计算地址"));
    QCOMPARE(args, (QList<int>{-1, 0}));
    QMdiSubWindow* sub = frame_of(w, QStringLiteral("Form9"));
    QVERIFY(sub);
    // The frame takes its size from the calculator and its title from the later item.
    QCOMPARE(sub->size(), twips_size(7260, 4650));
    QCOMPARE(sub->windowTitle(), QStringLiteral("为用户计算地址"));
}

void MainWindowTest::test_item_hands_a_message_to_the_communication_window()
{
    Bench b;
    MainWindow& w = b.make_main();
    QString seen;
    // The x item must put its message into rx_hex_text before it calls the N713K.test_message
    // hook.
    b.link->hooks.set(QStringLiteral("N713K.test_message"), [&](int) { seen = b.link->st.rx_hex_text; });
    w.x->trigger();
    const QString expected = QStringLiteral("D7:01:01:38:00:13:80:00:00:0A:4F:60:59:7D:07:12:11:15:53:52:");
    QCOMPARE(seen, expected);
    // 20 bytes at three characters each ("XX:") make 60 characters.
    QCOMPARE(expected.size(), 20 * 3);
}

void MainWindowTest::about_box_data()
{
    QTest::addColumn<int>("key");
    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("Esc") << int(Qt::Key_Escape);
    // A key value of 0 means clicking cmdOK instead of pressing a key.
    QTest::addRow("确定") << 0;
}

void MainWindowTest::about_box()
{
    QFETCH(int, key);
    Bench b;
    MainWindow& w = b.make_main();
    int opened = 0;
    bool left_open = false;
    // The dialog is handed to this hook rather than run. If the key or button left it visible,
    // done(0) ends it and the case fails through left_open.
    b.link->modal_hook = [&](QDialog* d) {
        ++opened;
        QCOMPARE(d->objectName(), QStringLiteral("frmAbout"));
        QVERIFY(d->isModal());
        QCOMPARE(d->windowTitle(), QStringLiteral("N713型短信模块测试和设置软件"));
        QCOMPARE(text_of(d, QStringLiteral("lblTitle")), QStringLiteral("N713型短信模块测试和设置软件"));
        QCOMPARE(text_of(d, QStringLiteral("lblVersion")), QStringLiteral("版本 KT58W27.16"));
        QCOMPARE(text_of(d, QStringLiteral("cmdOK")), QStringLiteral("确定"));
        if (key)
            QTest::keyClick(d, Qt::Key(key));
        else
            click(d, QStringLiteral("cmdOK"));
        if (d->isVisible()) {
            left_open = true;
            d->done(0);
        }
    };
    w.about->trigger();
    QCOMPARE(opened, 1);
    QVERIFY(!left_open);
}

void MainWindowTest::closing_main_runs_every_childs_close_handling()
{
    Bench b;
    MainWindow& w = b.make_main();
    // At 100 ms the start page exists and takes entry "&1" in the window menu.
    b.advance(100);
    int closes_a = 0, closes_b = 0;
    b.link->show_child(new ChildWindow(QStringLiteral("A"), closes_a, false));
    b.link->show_child(new ChildWindow(QStringLiteral("B"), closes_b, false));
    QCOMPARE(action_texts(w.windows->actions()),
             (QStringList{QStringLiteral("&1 沃岚通信"), QStringLiteral("&2 A"), QStringLiteral("&3 B")}));
    int closes_c = 0;
    auto* c = new ChildWindow(QStringLiteral("C"), closes_c, false);
    b.link->show_child(c);
    // C is closed before the main window, so C's frame and menu entry are gone first.
    c->close();
    settle();
    QCOMPARE(w.windows->actions().size(), 3);  // a closed child leaves the list
    // close returns true only when every child accepts. A and B each get exactly one close event,
    // and no frames remain.
    QVERIFY(w.close());
    QCOMPARE(closes_a, 1);
    QCOMPARE(closes_b, 1);
    QVERIFY(w.mdi()->subWindowList().isEmpty());
    QVERIFY(!w.isVisible());
}

void MainWindowTest::a_child_that_refuses_keeps_the_program_running()
{
    Bench b;
    MainWindow& w = b.make_main();
    b.advance(100);
    int closes = 0;
    b.link->show_child(new ChildWindow(QStringLiteral("A"), closes, true));
    // One refusing child makes the main window's close fail. The window and the start page stay
    // shown.
    QVERIFY(!w.close());
    QCOMPARE(closes, 1);
    QVERIFY(w.isVisible());
    QMdiSubWindow* start = frame_of(w, QStringLiteral("Form3"));
    QVERIFY(start);
    QVERIFY(start->isVisible());
}

void MainWindowTest::a_child_that_closes_itself_takes_its_frame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("gone");
    QTest::addRow("close") << QStringLiteral("close") << false << true;
    QTest::addRow("close refused") << QStringLiteral("close") << true << false;
    // WA_DeleteOnClose deletes the child after its close event.
    QTest::addRow("close, deleted on close") << QStringLiteral("delete on close") << false << true;
    // deleteLater destroys the child with no close event, so the expected close count is 0.
    QTest::addRow("deleted") << QStringLiteral("deleteLater") << false << true;
}

void MainWindowTest::a_child_that_closes_itself_takes_its_frame()
{
    QFETCH(QString, how);
    QFETCH(bool, refuse);
    QFETCH(bool, gone);
    Bench b;
    MainWindow& w = b.make_main();
    b.advance(100);
    int closes = 0;
    auto* child = new ChildWindow(QStringLiteral("A"), closes, refuse);
    b.link->show_child(child);
    QCOMPARE(w.mdi()->subWindowList().size(), 2);
    if (how == QLatin1String("deleteLater")) {
        child->deleteLater();
    } else {
        child->setAttribute(Qt::WA_DeleteOnClose, how == QLatin1String("delete on close"));
        child->close();
    }
    // Deleting the child posts further deferred deletions for its frame, so several rounds are
    // run.
    for (int i = 0; i < 3; ++i) {  // the child goes, then its frame
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gone means only the start page's frame is left.
    QCOMPARE(frame_of(w, QStringLiteral("A")) == nullptr && w.mdi()->subWindowList().size() == 1, gone);
    QCOMPARE(closes, how == QLatin1String("deleteLater") ? 0 : 1);  // its close handling ran once
    // The window menu lists the start page, plus the child when it stayed.
    QCOMPARE(w.windows->actions().size(), gone ? 1 : 2);
    QVERIFY(frame_of(w, QStringLiteral("Form3")));
}

QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
