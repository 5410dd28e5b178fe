// The N847 mode dialog and the test window's opening, tab rules and close, against a simulated N847 on
// a pty.
#include "support/n847_bench.h"

#include "shell/link/twips.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

class Form4Test : public QObject {
    Q_OBJECT
private slots:
    void opens_on_server_test();
    void client_setting_opens_port_and_tab_1();
    void each_mode_opens_its_tab_data();
    void each_mode_opens_its_tab();
    void rates_give_settings_data();
    void rates_give_settings();
    void texts_outside_the_lists_keep_the_port();
    void tab_rules_in_serial_modes();
    void server_mode_keeps_tab_0_and_the_port();
    void port_errors_keep_the_dialog_data();
    void port_errors_keep_the_dialog();
    void cancel_closes_the_port();
    void closing_the_window_closes_the_port();
    void window_is_a_child_of_main_without_close_box();
};

void Form4Test::opens_on_server_test()
{
    N847Bench n;
    bool checked = false, frame_enabled = true, left_column_order = false;
    // The callback runs while the mode dialog is open, and its findings are kept in locals and
    // checked after it returns.
    n.run_form4([&](Form4* f) {
        checked = f->Option1->isChecked();
        // With server test chosen the port frame starts disabled; it is enabled only for the two
        // client modes.
        frame_enabled = f->Frame1->isEnabled();
        QCOMPARE(f->windowTitle(), QStringLiteral("N847工作方式选择"));
        // top to bottom: server test, client test, client setting
        left_column_order = f->Option1->y() < f->Option3->y() && f->Option3->y() < f->Option2->y();
        QCOMPARE(f->Combo1->currentText(), QStringLiteral("COM1"));
        QCOMPARE(f->Combo2->currentText(), QStringLiteral("9600bps"));
        click(f, QStringLiteral("Option2"));
        QVERIFY(f->Frame1->isEnabled());
        click(f, QStringLiteral("Option1"));
        QVERIFY(!f->Frame1->isEnabled());
        click(f, QStringLiteral("Option3"));
        QVERIFY(f->Frame1->isEnabled());
        // no close box, no Escape
        f->reject();
        QVERIFY(f->isVisible());
        click(f, QStringLiteral("Command2"));
    });
    QVERIFY(checked);
    QVERIFY(!frame_enabled);
    QVERIFY(left_column_order);
    // No dialog was left open after run_form4 returned, and no test window was made.
    QCOMPARE(n.stuck_dialogs, 0);
    QVERIFY(!n.form());
}

void Form4Test::client_setting_opens_port_and_tab_1()
{
    N847Bench n;
    n.choose(QStringLiteral("Option2"), QStringLiteral("COM2"), QStringLiteral("38400bps"));
    QVERIFY(n.form());
    Link& l = n.link();
    QVERIFY(l.MSComm1.PortOpen());
    QCOMPARE(l.MSComm1.CommPort(), 2);
    QCOMPARE(l.MSComm1.Settings(), QStringLiteral("38400,n,8,1"));
    QCOMPARE(n.b.pty.rate(), 38400);
    QVERIFY(l.MSComm1.DTREnable());
    // The client-setting mode selects the settings parser and mode 1; the tab index matches the
    // mode number.
    QCOMPARE(n.st().rx_parser, int(rx_n847_settings));
    QCOMPARE(n.st().n847_mode, 1);
    QCOMPARE(n.form()->SSTab1->currentIndex(), 1);
    QCOMPARE(n.form()->windowTitle(), QStringLiteral("N847 测试软件"));
    QCOMPARE(n.label(2), QStringLiteral("38400bps"));
    QCOMPARE(n.label(19), QStringLiteral("COM2"));
    // Until read back, every module value shows ten asterisks, while the PC port's rate and COM
    // labels show the dialog's choices.
    for (int i : {0, 1, 3, 4, 5})
        QCOMPARE(n.label(i), QStringLiteral("**********"));
    const QString sample = QStringLiteral("30:31:32:33:34:35:36:37:38:39:41:42:43:44:45:46:");
    QCOMPARE(text_of(n.form(), QStringLiteral("Text4(1)")), sample);
    QCOMPARE(text_of(n.form(), QStringLiteral("Text6")), sample);
    // Opening the window sends nothing to the module.
    QVERIFY(n.sent().isEmpty());
}

void Form4Test::each_mode_opens_its_tab_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("parser");
    QTest::addColumn<bool>("dtr");
    // Server test leaves the port closed and DTR off; of the three modes only client setting
    // raises DTR.
    QTest::addRow("server test") << "Option1" << 0 << int(rx_none) << false;
    QTest::addRow("client setting") << "Option2" << 1 << int(rx_n847_settings) << true;
    QTest::addRow("client test") << "Option3" << 2 << int(rx_n847_data) << false;
}

void Form4Test::each_mode_opens_its_tab()
{
    QFETCH(QString, option);
    QFETCH(int, tab);
    QFETCH(int, parser);
    QFETCH(bool, dtr);
    N847Bench n;
    n.choose(option);
    QVERIFY(n.form());
    QCOMPARE(n.form()->SSTab1->currentIndex(), tab);
    QCOMPARE(n.st().n847_mode, tab);
    QCOMPARE(n.st().n847_tab_memo, tab);
    QCOMPARE(n.st().rx_parser, parser);
    // The port is open in both client modes and stays closed in server test.
    QCOMPARE(n.link().MSComm1.PortOpen(), tab != 0);
    QCOMPARE(n.link().MSComm1.DTREnable(), dtr);
}

void Form4Test::rates_give_settings_data()
{
    QTest::addColumn<QString>("rate");
    // Every listed rate has to reach both the settings string and the pty's line rate.
    for (const char* r : {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600"})
        QTest::addRow("%s", r) << QString::fromLatin1(r);
}

void Form4Test::rates_give_settings()
{
    QFETCH(QString, rate);
    N847Bench n;
    n.choose(QStringLiteral("Option3"), QStringLiteral("COM2"), rate + QStringLiteral("bps"));
    QCOMPARE(n.link().MSComm1.Settings(), rate + QStringLiteral(",n,8,1"));
    QCOMPARE(n.b.pty.rate(), rate.toInt());
}

void Form4Test::texts_outside_the_lists_keep_the_port()
{
    N847Bench n;
    Link& l = n.link();
    // A port used before: COM2 at 19200.
    QVERIFY(l.open_port(2, QStringLiteral("19200,n,8,1")));
    n.choose(QStringLiteral("Option2"), QStringLiteral("COM9"), QStringLiteral("115200bps"));
    QVERIFY(n.form());
    QVERIFY(l.MSComm1.PortOpen());
    QCOMPARE(l.MSComm1.CommPort(), 2);
    QCOMPARE(l.MSComm1.Settings(), QStringLiteral("19200,n,8,1"));
    QCOMPARE(n.label(2), QStringLiteral("19200bps"));
    QVERIFY(n.b.prompter.asked.isEmpty());
}

void Form4Test::tab_rules_in_serial_modes()
{
    N847Bench n;
    n.choose(QStringLiteral("Option2"));
    Link& l = n.link();
    // Mimics a reply cut off mid-text, with the port waiting for 11 bytes.
    l.MSComm1.setRThreshold(11);
    l.MSComm1.setInputLen(11);
    // Cleared so that only DTR changes made by the tab switches below are recorded.
    n.b.dtr_history.clear();

    // In serial modes tab 0 is refused: the tab stays where it was, and neither DTR nor the parser
    // changes.
    n.select_tab(0);  // refused
    QCOMPARE(n.form()->SSTab1->currentIndex(), 1);
    QVERIFY(l.MSComm1.DTREnable());
    QCOMPARE(n.st().rx_parser, int(rx_n847_settings));
    QVERIFY(n.b.dtr_history.isEmpty());

    n.select_tab(2);
    QVERIFY(!l.MSComm1.DTREnable());
    QCOMPARE(n.st().rx_parser, int(rx_n847_data));
    QCOMPARE(n.st().n847_tab_memo, 2);
    // the data tab reads byte by byte whatever count a cut-off reply left
    QCOMPARE(l.MSComm1.RThreshold(), 1);
    QCOMPARE(l.MSComm1.InputLen(), 1);

    n.select_tab(0);  // refused again, back to 2
    QCOMPARE(n.form()->SSTab1->currentIndex(), 2);
    QCOMPARE(n.st().rx_parser, int(rx_n847_data));

    n.select_tab(1);
    QVERIFY(l.MSComm1.DTREnable());
    QCOMPARE(n.st().rx_parser, int(rx_n847_settings));
    // Only two DTR writes were recorded: off on entering the data tab and on on returning to the
    // setting tab.
    QCOMPARE(n.b.dtr_history, (QList<bool>{false, true}));
    QVERIFY(l.MSComm1.PortOpen());
}

void Form4Test::server_mode_keeps_tab_0_and_the_port()
{
    // Runs with the port first closed and then open at 4800; server mode touches neither the port,
    // DTR nor the parser.
    for (bool port_open : {false, true}) {
        N847Bench n;
        Link& l = n.link();
        if (port_open)
            QVERIFY(l.open_port(2, QStringLiteral("4800,n,8,1")));
        l.MSComm1.setDTREnable(true);
        n.st().rx_parser = rx_n713_comm;
        n.choose(QStringLiteral("Option1"));
        QVERIFY(n.form());
        for (int t : {1, 2}) {
            n.select_tab(t);
            QCOMPARE(n.form()->SSTab1->currentIndex(), 0);
        }
        QCOMPARE(l.MSComm1.PortOpen(), port_open);
        QVERIFY(l.MSComm1.DTREnable());
        QCOMPARE(n.st().rx_parser, int(rx_n713_comm));
        // A closed port keeps the default 9600 settings, and an open one keeps its 4800.
        QCOMPARE(l.MSComm1.Settings(), port_open ? QStringLiteral("4800,n,8,1") : QStringLiteral("9600,n,8,1"));
    }
}

void Form4Test::port_errors_keep_the_dialog_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("message");
    // COM3 has no device; COM2 is held open by another user of the pty, which is released after
    // the dialog.
    QTest::addRow("no device") << "COM3" << false << QStringLiteral("本机没有这个串口，请选择其它串口重试");
    QTest::addRow("held") << "COM2" << true << QStringLiteral("串口已经打开，请关闭其它程序重试");
}

void Form4Test::port_errors_keep_the_dialog()
{
    QFETCH(QString, port);
    QFETCH(bool, hold);
    QFETCH(QString, message);
    N847Bench n;
    if (hold)
        QVERIFY(n.b.pty.hold());
    bool stayed = false;
    n.run_form4([&](Form4* f) {
        click(f, QStringLiteral("Option2"));
        f->Combo1->setCurrentText(port);
        click(f, QStringLiteral("Command1"));
        // Checked before Command2, after the error box: the dialog still shows the choices made so
        // far.
        stayed = f->isVisible() && f->Option2->isChecked() && f->Combo1->currentText() == port;
        click(f, QStringLiteral("Command2"));
    });
    if (hold)
        n.b.pty.release();
    QVERIFY(stayed);
    QCOMPARE(n.b.prompter.asked.size(), 1);
    QCOMPARE(n.b.prompter.asked[0].text, message);
    QCOMPARE(n.b.prompter.asked[0].title, QStringLiteral("端口错误"));
    QCOMPARE(n.b.prompter.asked[0].icon, PromptIcon::Information);
    QVERIFY(!n.form());
    // the values already set stay
    QCOMPARE(n.st().n847_mode, 1);
    QCOMPARE(n.st().rx_parser, int(rx_n847_settings));
}

void Form4Test::cancel_closes_the_port()
{
    N847Bench n;
    QVERIFY(n.link().open_port(2, QStringLiteral("9600,n,8,1")));
    // Cancel closes a port left open from before, and no window opens.
    n.run_form4([](Form4* f) { click(f, QStringLiteral("Command2")); });
    QVERIFY(!n.link().MSComm1.PortOpen());
    QVERIFY(!n.form());
    QCOMPARE(n.stuck_dialogs, 0);
}

void Form4Test::closing_the_window_closes_the_port()
{
    N847Bench n;
    n.choose(QStringLiteral("Option3"));
    QVERIFY(n.link().MSComm1.PortOpen());
    QPointer<Form2> f = n.form();
    f->close();
    settle();
    QVERIFY(!f);
    QVERIFY(!n.link().MSComm1.PortOpen());
    // nothing resets the parser or the memo
    QCOMPARE(n.st().rx_parser, int(rx_n847_data));
    QCOMPARE(n.st().n847_tab_memo, 2);
}

void Form4Test::window_is_a_child_of_main_without_close_box()
{
    N847Bench n;
    MainWindow& mw = n.b.make_main();
    n.choose(QStringLiteral("Option2"));
    QPointer<Form2> first = n.form();
    auto* frame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    QVERIFY(frame);
    // The designed corner and width; taller where the tabs' controls need it.
    QCOMPARE(frame->pos(), QPoint(0, 0));
    // twips() converts the designed size: the width is exactly 11500 twips and the height at least
    // 8280.
    QCOMPARE(frame->width(), twips(11500));
    QVERIFY(frame->height() >= twips(8280));
    QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));

    // Opened again: one window, on the port the dialog opened.
    n.choose(QStringLiteral("Option3"));
    settle();
    QVERIFY(!first);
    QVERIFY(n.form());
    QVERIFY(n.link().MSComm1.PortOpen());
    QCOMPARE(n.form()->SSTab1->currentIndex(), 2);

    // The main window closing its children closes the port.
    mw.mdi()->closeAllSubWindows();
    settle();
    QVERIFY(!n.form());
    QVERIFY(!n.link().MSComm1.PortOpen());
}

QTEST_MAIN(Form4Test)
#include "tst_form4.moc"
