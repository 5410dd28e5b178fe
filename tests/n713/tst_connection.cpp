// The N713 working-mode window against a simulated N713 on a pty: connect, probe, no-answer question,
// baud search, handshake queries, the options that fit, "进入", the watchdog and the mode switch.
#include "support/bench.h"
#include "support/sim_n713.h"

#include "n713/connect_frames.h"
#include "n713/form14.h"
#include "n713/form19.h"
#include "n713/preamble_frame.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace n713 {
// Rig's constructor calls exactly one of these two on the bench's Link: register_connection by
// default, or register_module when it is built with true.
void register_connection(Link& link);
void register_module(Link& link);
}

namespace {
// P is the eight-byte marker that px puts in front of every frame. mode_switch_ack_pairs checks
// ack.startsWith(P) to pick the parser state it expects. parsers_take_any_bytes sends truncated
// copies of it, P.left(n).
const QByteArray P = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// Builds one frame as the marker followed by the given hex. For example, px("FE03") is the eight
// bytes of P and then FE 03, ten bytes in all. Tests compare writes and replies against these
// built frames.
QByteArray px(const char* hex)
{
    return P + QByteArray::fromHex(hex);
}
// The notice expected as the first prompt after "连接" opens the port. prompts_after_lamp removes
// every copy of it, so tests can compare only the prompts that come later.
const QString lamp = QStringLiteral("请确认您的模块信号指示灯已经不在闪烁，否则模块和计算机通信不正常。");
// The Yes/No question asked when the probe gets no reply. In silent_module_answer_no it appears
// 2100 ms after the click. Answering Yes starts the baud search tested in
// baud_search_finds_the_rate and baud_search_gives_up.
const QString no_answer = QStringLiteral("模块和计算机通信失败，请检查串口号、波特率。您需要系统自动检测波特率吗？");
// Expected as the last prompt once the baud search has tried every rate without an answer, or once
// it ticks on a closed port.
const QString search_failed = QStringLiteral("自动检索失败请换一下串口编号再试！");
// Expected both in Form19's Label1 and in st.wait_message while the module restarts after a mode
// switch.
const QString switch_wait = QStringLiteral("您设置了SMS模式，模块已经重新启动，需要等待一点时间");

// A bench with the connection registered; Form14 runs through its hook and the test acts inside its loop.
struct Rig {
    // Bench supplies what these tests drive: the Link under test, the simulated module, the pty,
    // the virtual clock that advance() moves and the prompter that records and answers message
    // boxes.
    Bench b;
    // A QPointer, so it becomes null when Form14 is destroyed. Several tests check !r.form once
    // run() has returned, and fake_windows reads it inside hooks.
    QPointer<Form14> form;
    // Called from the modal hook while Form19 runs its own loop. Tests move the clock and send
    // bytes from inside it, because the switch to Form19 blocks until that window ends.
    std::function<void(Form19&)> on_form19;
    // An entry reads, for example, "Form17.show after Form14 closed".
    QStringList opened;  // hooks "进入" called, with the state of Form14 when it did
    bool registered_all = false;

    // Registers either just the connection window or the whole module. Only
    // enter_opens_the_settings_window passes true, because it needs the real Form17.
    explicit Rig(bool all = false) : registered_all(all)
    {
        if (all)
            n713::register_module(*b.link);
        else
            n713::register_connection(*b.link);
    }
    // Replaces the show hooks of the four windows that "进入" can open with recorders. This lets
    // routing be checked without opening those windows. Each record notes whether Form14 had
    // already closed when the hook was called.
    void fake_windows()
    {
        for (const char* name : {"Form15.show", "Form16.show", "Form17.show", "N713K.show"}) {
            const QString n = QString::fromLatin1(name);
            // The hook's int argument is ignored. Each lambda captures n by value, so each
            // recorder keeps its own window name.
            b.link->hooks.set(n, [this, n](int) {
                opened << n + (form && form->is_closed() ? QStringLiteral(" after Form14 closed")
                                                         : QStringLiteral(" with Form14 open"));
            });
        }
    }
    // Runs body inside Form14's modal loop. It installs a modal hook and then calls the
    // Form14.show hook, which returns only after that loop ends. It returns false if Form14 never
    // went modal, so QVERIFY(r.run(...)) also fails when the window never appeared.
    bool run(const std::function<void(Form14&)>& body)
    {
        bool ran = false;
        b.link->modal_hook = [this, &ran, &body](QDialog* d) {
            if (d->objectName() == QLatin1String("Form14")) {
                // A second Form14 modal during the same run is let through untouched, so body runs
                // only once.
                if (ran)
                    return;
                ran = true;
                // form is set here, before body runs, so the fake_windows recorders and enabled()
                // can reach the dialog.
                form = static_cast<Form14*>(d);
                body(*form);
                // If body left Form14 open, ending it here lets the Form14.show call return. The
                // QPointer check covers a body that closed or deleted the dialog itself.
                if (form && form->isVisible())
                    form->done(0);
            } else if (d->objectName() == QLatin1String("Form19")) {
                // Guarded because on_form19 may end Form19 itself. done(0) is only called on a
                // window that still exists and is shown.
                QPointer<QDialog> w(d);
                if (on_form19)
                    on_form19(*static_cast<Form19*>(d));
                if (w && w->isVisible())
                    w->done(0);
            } else {
                // Any other modal dialog is ended at once, so no unexpected window can stall the
                // test's event loop.
                d->done(0);
            }
        };
        b.link->hooks.call(QStringLiteral("Form14.show"));
        return ran;
    }
    Link& link() { return *b.link; }
    // Returns false both when no widget has that name and when the widget is disabled. A misspelt
    // name therefore reads as "disabled".
    bool enabled(const QString& name) { return find_widget(form, name) && find_widget(form, name)->isEnabled(); }
    // Option is indexed 1 to 5, as the loops in these tests use it. Index 0 is never read here.
    bool checked(int option) { return form->Option[option]->isChecked(); }
    QStringList prompts_after_lamp() const
    {
        // The prompter's texts in the order they were asked; removeAll then drops every copy of
        // the lamp notice.
        QStringList t = b.prompter.texts();
        t.removeAll(lamp);
        return t;
    }
    // The N713 options act on a mouse click only.
    void mouse_click(int option) { QTest::mouseClick(form->Option[option], Qt::LeftButton); }
    // After "连接": the probe 100 ms later, the replies, the five queries and the end of the sequence.
    void connect_and_handshake()
    {
        // Clicks "连接" and then moves the clock 6000 ms. handshake_split_replies shows the five
        // queries at 200, 1200, 2200, 3200 and 4200 ms, so 6000 ms covers the last query at 4200
        // and its reply.
        click(form, QStringLiteral("Command1(0)"));
        b.advance(6000);
    }
};

// Returns the bytes after the last occurrence of marker, or an empty array if it never occurs. If
// the marker is the final frame, the result is also empty. Tests use it to see what was written
// after the last D1 query.
QByteArray after(const QByteArray& all, const QByteArray& marker)
{
    const qsizetype at = all.lastIndexOf(marker);
    return at < 0 ? QByteArray() : all.mid(at + marker.size());
}
}  // namespace

// Each slot ending in _data fills the rows that QtTest passes to the slot of the same name without
// that suffix, through QFETCH.
class TstConnection : public QObject {
    Q_OBJECT
private slots:
    void load_fills_the_lists();
    void connect_settings_and_probe_data();
    void connect_settings_and_probe();
    void port_refused_starts_nothing_data();
    void port_refused_starts_nothing();
    void handshake_split_replies();
    void repeated_connect_dtr_data();
    void repeated_connect_dtr();
    void sms_module_options_data();
    void sms_module_options();
    void gprs_module_ready_data();
    void gprs_module_ready();
    void gprs_not_logged_in_data();
    void gprs_not_logged_in();
    void fd_outside_a_probe_is_skipped();
    void replies_decoded_outside_a_handshake();
    void silent_module_answer_no();
    void baud_search_finds_the_rate();
    void baud_search_gives_up();
    void watchdog_closes_a_stalled_status();
    void cancel_stops_the_search();
    void parser_drops_bytes_once_the_window_is_closed();
    void unplug_returns_to_the_port_choice();
    void enter_routes_data();
    void enter_routes();
    void enter_opens_the_settings_window();
    void mode_switch_to_sms();
    void mode_switch_ack_pairs_data();
    void mode_switch_ack_pairs();
    void option_click_in_sms_mode_sends_nothing();
    void option_click_on_a_closed_port();
    void keys_on_the_options_switch_nothing();
    void parsers_take_any_bytes();
};

// Checks the initial state of the window before any connect.
void TstConnection::load_fills_the_lists()
{
    Rig r;
    // The names are given out of order to show the list is sorted as plain strings. COM2, COM10,
    // COM1 become COM1, COM10, COM2, because "COM10" sorts before "COM2".
    r.link().st.serial_port_names = QStringList{"COM2", "COM10", "COM1"};
    QVERIFY(r.run([&](Form14& f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("N713工作方式选择"));
        QStringList ports;
        for (int i = 0; i < f.Combo1->count(); ++i)
            ports << f.Combo1->itemText(i);
        QCOMPARE(ports, (QStringList{"COM1", "COM10", "COM2"}));
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("COM1"));
        QVERIFY(!f.Combo1->isEditable());
        QCOMPARE(f.Combo2->currentText(), QStringLiteral("9600bps"));
        QCOMPARE(f.Combo2->count(), 9);
        QCOMPARE(f.Combo3->currentText(), QStringLiteral("None"));
        QCOMPARE(f.Combo3->count(), 5);
        QCOMPARE(f.Combo4->currentText(), QStringLiteral("1"));
        QCOMPARE(f.Combo4->count(), 2);
        // Before a connect, only "连接" and the other button are usable. "进入" and all five options
        // stay disabled and unchecked.
        QVERIFY(!r.enabled("Command1(2)"));
        QVERIFY(r.enabled("Command1(0)"));
        QVERIFY(r.enabled("Command1(1)"));
        for (int i = 1; i <= 5; ++i) {
            QVERIFY(!f.Option[i]->isEnabled());
            QVERIFY(!f.Option[i]->isChecked());
        }
        // isVisibleTo(&f) checks visibility relative to the dialog, so Option1 is hidden within
        // Form14 while Option4 is shown.
        QVERIFY(!f.Option[1]->isVisibleTo(&f));
        QVERIFY(f.Option[4]->isVisibleTo(&f));
        QCOMPARE(f.PBar->minimum(), 0);
        QCOMPARE(f.PBar->maximum(), 5);
    }));
}

// Each row gives the three combo texts and the results expected from them: the MSComm Settings
// string and the rate set on the pty. For example, "Space" with "2" gives "115200,S,8,2".
void TstConnection::connect_settings_and_probe_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("line_rate");
    QTest::newRow("defaults") << "9600bps" << "None" << "1" << "9600,N,8,1" << 9600;
    QTest::newRow("115200, space, 2 stop bits") << "115200bps" << "Space" << "2" << "115200,S,8,2" << 115200;
    QTest::newRow("1200, even") << "1200bps" << "Even" << "1" << "1200,E,8,1" << 1200;
}

// A silent module lets the probe be observed alone, because no reply can start the handshake.
void TstConnection::connect_settings_and_probe()
{
    QFETCH(QString, rate);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(QString, settings);
    QFETCH(int, line_rate);
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form14& f) {
        f.Combo2->setCurrentText(rate);
        f.Combo3->setCurrentText(parity);
        f.Combo4->setCurrentText(stop);
        // These start at the opposite of the expected values, so the test fails if while_open
        // never ran during the lamp box.
        QByteArray written_during_box = "x";
        bool timer_during_box = true;
        // Runs while the lamp box is shown. settle() first lets pending I/O through, so an early
        // write or a started probe timer would be seen.
        r.b.prompter.while_open = [&](const Prompt&) {
            settle();
            written_during_box = r.b.module->received;
            // due() returns -1 for a timer that is not scheduled, as port_refused_starts_nothing
            // checks, so any value of 0 or more means the probe was already armed.
            timer_during_box = r.b.clock.due(&r.link().Timer8) >= 0;
        };
        click(&f, QStringLiteral("Command1(0)"));
        r.b.prompter.while_open = nullptr;
        QCOMPARE(r.b.prompter.asked.size(), 1);
        const Prompt box = r.b.prompter.asked.first();
        QCOMPARE(box.text, lamp);
        QCOMPARE(box.title, QStringLiteral("注意：系统提示！！！"));
        QCOMPARE(box.icon, PromptIcon::Information);
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QVERIFY(written_during_box.isEmpty());
        QVERIFY(!timer_during_box);

        QVERIFY(r.link().MSComm1.PortOpen());
        QCOMPARE(r.link().MSComm1.Settings(), settings);
        QCOMPARE(r.b.pty.rate(), line_rate);
        // DTR stays off while the handshake parser listens for the probe's reply.
        QCOMPARE(r.link().MSComm1.DTREnable(), false);
        QCOMPARE(r.link().st.rx_parser, int(rx_n713_handshake));
        QVERIFY(!r.enabled("Command1(0)"));
        QVERIFY(!r.enabled("Combo1"));
        QVERIFY(!r.enabled("Combo2"));
        QVERIFY(r.enabled("Command1(1)"));

        // Advancing 99 ms and then 1 ms pins the probe to exactly 100 ms after the click: nothing
        // is written at 99 ms, and FE03 is written at 100 ms.
        r.b.advance(99);
        QVERIFY(r.b.module->received.isEmpty());
        r.b.advance(1);
        QCOMPARE(r.b.module->received.toHex(' '), px("FE03").toHex(' '));
        QCOMPARE(r.b.module->times_of(px("FE03")), (QList<qint64>{100}));
        // Timer9 is still on because no reply came. handshake_split_replies shows it off once a
        // status reply has arrived.
        QVERIFY(r.link().Timer9.Enabled());
    }));
}

// hold has the bench hold the pty as another program would. The other two rows give an empty name
// or a name with no device, and both expect the same message.
void TstConnection::port_refused_starts_nothing_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("message");
    QTest::newRow("held by another program") << QStringList{"COM1"} << true
                                             << QStringLiteral("串口已经打开，请关闭其它程序重试");
    QTest::newRow("no serial port at all") << QStringList{QString()} << false
                                           << QStringLiteral("本机没有这个串口，请选择其它串口重试");
    QTest::newRow("a listed name without a device") << QStringList{"COM7"} << false
                                                    << QStringLiteral("本机没有这个串口，请选择其它串口重试");
}

// A refused port yields only the port error, without the lamp notice. A further 5000 ms then shows
// that no probe, timer or second prompt follows.
void TstConnection::port_refused_starts_nothing()
{
    QFETCH(QStringList, names);
    QFETCH(bool, hold);
    QFETCH(QString, message);
    Rig r;
    r.link().st.serial_port_names = names;
    if (hold)
        QVERIFY(r.b.pty.hold());
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        QCOMPARE(r.b.prompter.texts(), QStringList{message});
        QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("端口错误"));
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(r.enabled("Command1(0)"));
        QVERIFY(r.enabled("Combo1"));
        QCOMPARE(r.b.clock.due(&r.link().Timer8), -1);
        r.b.advance(5000);
        QVERIFY(r.b.module->received.isEmpty());
        QCOMPARE(r.b.prompter.asked.size(), 1);
    }));
    // Releases the held pty so it can be opened again after the test.
    if (hold)
        r.b.pty.release();
}

// The module sends its replies in pieces, so each frame has to be put together from separate
// reads.
void TstConnection::handshake_split_replies()
{
    Rig r;
    install_n713(*r.b.module);
    r.b.module->split = true;
    QList<int> bar;
    // Records the progress bar value at each Timer11 tick, or -1 if the window is gone. The
    // expected list {0, 1, 2, 3, 4, 0} is one tick per query and then the reset.
    QObject::connect(&r.link().Timer11, &VbTimer::Timer, [&] { bar << (r.form ? r.form->PBar->value() : -1); });
    bool watchdog_seen = false;
    // Timer5 is the stalled-status watchdog, as watchdog_closes_a_stalled_status shows. A full
    // reply must never let it fire.
    QObject::connect(&r.link().Timer5, &VbTimer::Timer, [&] { watchdog_seen = true; });
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        // By 100 ms the probe has gone out and the status reply has been parsed. Timer9 and Timer5
        // are off, and Timer11 drives the queries.
        r.b.advance(100);
        QVERIFY(!r.link().Timer9.Enabled());
        QVERIFY(!r.link().Timer5.Enabled());
        QVERIFY(r.link().Timer11.Enabled());
        // Bytes 1 and 2 of the stored status come from the simulated module's default status
        // reply.
        QCOMPARE(static_cast<quint8>(r.link().st.module_status[1]), quint8(1));
        QCOMPARE(static_cast<quint8>(r.link().st.module_status[2]), quint8(0x80));
        r.b.advance(6000);
        // The five queries go out 1000 ms apart, starting 100 ms after the status reply: 200,
        // 1200, 2200, 3200 and 4200 ms.
        QCOMPARE(r.b.module->times_of(px("F803")), (QList<qint64>{200}));
        QCOMPARE(r.b.module->times_of(px("F903")), (QList<qint64>{1200}));
        QCOMPARE(r.b.module->times_of(px("EC03")), (QList<qint64>{2200}));
        QCOMPARE(r.b.module->times_of(px("D603")), (QList<qint64>{3200}));
        QCOMPARE(r.b.module->times_of(px("D103")), (QList<qint64>{4200}));
        QCOMPARE(r.b.module->received.toHex(' '),
                 (px("FE03") + px("F803") + px("F903") + px("EC03") + px("D603") + px("D103")).toHex(' '));
        QCOMPARE(bar, (QList<int>{0, 1, 2, 3, 4, 0}));
        QCOMPARE(f.PBar->value(), 0);
        QVERIFY(!r.link().Timer11.Enabled());
        QCOMPARE(r.link().st.connect_query_step, 0);
        // After a handshake, connect_query_step goes back to 0 and baud_probe_step to 1. The same
        // values are checked after the search in baud_search_finds_the_rate.
        QCOMPARE(r.link().st.baud_probe_step, 1);
        QVERIFY(r.prompts_after_lamp().isEmpty());
        QVERIFY(!watchdog_seen);
        QVERIFY(r.link().MSComm1.PortOpen());
        QCOMPARE(r.link().st.work_mode, quint8(1));
        QCOMPARE(r.link().st.transfer_format, quint8(1));

        // A second connect: the first query now comes 1000 ms after the status reply.
        r.b.module->forget();
        const qint64 t0 = r.b.clock.now_ms();
        // The handshake left "连接" disabled, so it is enabled by hand to allow a second click.
        f.Command1[0]->setEnabled(true);
        click(&f, QStringLiteral("Command1(0)"));
        r.b.advance(7000);
        // On the second connect the first query waits 1000 ms after the status reply rather than
        // 100 ms. The probe comes at t0+100, the first query at t0+1100 and the last at t0+5100,
        // so 7000 ms are advanced.
        QCOMPARE(r.b.module->times_of(px("FE03")), (QList<qint64>{t0 + 100}));
        QCOMPARE(r.b.module->times_of(px("F803")), (QList<qint64>{t0 + 1100}));
        QCOMPARE(r.b.module->times_of(px("D103")), (QList<qint64>{t0 + 5100}));
    }));
}

// Each row is a module set up so that a different option is selected after the first handshake.
// dtr_during_box says whether DTR is still on while the lamp box of the second connect is shown.
void TstConnection::repeated_connect_dtr_data()
{
    QTest::addColumn<int>("module_mode");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("dtr_during_box");
    QTest::newRow("SMS, settings option selected") << 2 << QByteArray::fromHex("010180") << false;
    QTest::newRow("GPRS not logged in, other settings selected") << 1 << QByteArray::fromHex("000080") << false;
    QTest::newRow("GPRS ready, communication selected") << 1 << QByteArray::fromHex("010180") << true;
}

// Only the "communication" selection keeps DTR on while the second lamp box is shown. In every row
// DTR is off once the click returns and back on after the handshake.
void TstConnection::repeated_connect_dtr()
{
    QFETCH(int, module_mode);
    QFETCH(QByteArray, status);
    QFETCH(bool, dtr_during_box);
    Rig r;
    SimN713 n;
    n.module_mode = static_cast<quint8>(module_mode);
    n.status = status;
    install_n713(*r.b.module, n);
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QCOMPARE(r.link().MSComm1.DTREnable(), true);
        // Connect again with the options of the first handshake still selected.
        f.Command1[0]->setEnabled(true);
        // Starts opposite to the expected value, so a lamp box that never appears fails the
        // compare.
        bool dtr_in_box = !dtr_during_box;
        r.b.prompter.while_open = [&](const Prompt& p) {
            if (p.text == lamp)
                dtr_in_box = r.link().MSComm1.DTREnable();
        };
        click(&f, QStringLiteral("Command1(0)"));
        r.b.prompter.while_open = nullptr;
        QCOMPARE(dtr_in_box, dtr_during_box);
        QCOMPARE(r.link().MSComm1.DTREnable(), false);
        r.b.advance(6000);
        QCOMPARE(r.link().MSComm1.DTREnable(), true);
    }));
}

// Option1 to Option3 become enabled only when the module reports D6 as 1. Both rows end with
// Option4 selected.
void TstConnection::sms_module_options_data()
{
    QTest::addColumn<int>("d6");
    QTest::addColumn<int>("module_mode");
    QTest::newRow("SMS, D6 0") << 0 << 2;
    QTest::newRow("SMS mode 0, D6 1") << 1 << 0;
}

// Checks the state after a handshake with a module that reports SMS settings.
void TstConnection::sms_module_options()
{
    QFETCH(int, d6);
    QFETCH(int, module_mode);
    Rig r;
    SimN713 n;
    n.work_mode = 1;
    n.transfer_format = 1;
    n.d6 = static_cast<quint8>(d6);
    n.module_mode = static_cast<quint8>(module_mode);
    install_n713(*r.b.module, n);
    r.fake_windows();
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QVERIFY(r.checked(4));
        QVERIFY(r.enabled("Option4"));
        QVERIFY(r.enabled("Option5"));
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(f.Option[i]->isEnabled(), d6 == 1);
        QVERIFY(r.enabled("Command1(2)"));
        QVERIFY(r.enabled("Command1(1)"));
        for (const char* off : {"Command1(0)", "Combo1", "Combo2", "Label1", "Label2"})
            QVERIFY2(!r.enabled(QString::fromLatin1(off)), off);
        QCOMPARE(r.link().MSComm1.DTREnable(), true);
        // The mode_option fields hold -1 for the selected option and 0 for the others, as
        // enter_routes also checks.
        QCOMPARE(r.link().st.mode_option_4, -1);
        QCOMPARE(r.link().st.mode_option_5, 0);
        QCOMPARE(r.link().st.d6_flag, quint8(d6));
        // After the handshake the parser is back at state 0 and reads one byte at a time
        // (RThreshold and InputLen are 1).
        QCOMPARE(r.link().st.rx_state, 0);
        QCOMPARE(r.link().MSComm1.RThreshold(), 1);
        QCOMPARE(r.link().MSComm1.InputLen(), 1);
        QVERIFY(r.prompts_after_lamp().isEmpty());

        // With Option4 selected, "进入" opens Form17 only after Form14 has closed, and the port
        // stays open for that window.
        click(&f, QStringLiteral("Command1(2)"));
        QCOMPARE(r.opened, QStringList{"Form17.show after Form14 closed"});
        QVERIFY(r.link().MSComm1.PortOpen());
    }));
    QVERIFY(!r.form);  // the window is gone once its loop has ended
}

// The third status byte picks the option: 80 gives Option2, 00 gives Option1, and the row with 40
// also gives Option2.
void TstConnection::gprs_module_ready_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("selected");
    QTest::newRow("communication mode") << QByteArray::fromHex("010180") << 2;
    QTest::newRow("setting mode") << QByteArray::fromHex("010100") << 1;
    QTest::newRow("other mode byte") << QByteArray::fromHex("010140") << 2;
}

void TstConnection::gprs_module_ready()
{
    QFETCH(QByteArray, status);
    QFETCH(int, selected);
    Rig r;
    SimN713 n;
    n.status = status;
    n.module_mode = 1;
    install_n713(*r.b.module, n);
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QVERIFY(r.checked(selected));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(f.Option[i]->isEnabled());
        QVERIFY(!r.enabled("Command1(0)"));
        QVERIFY(!r.enabled("Combo1"));
        QVERIFY(!r.enabled("Combo2"));
        QVERIFY(r.enabled("Command1(2)"));
        QVERIFY(r.enabled("Command1(1)"));
        QCOMPARE(r.link().MSComm1.DTREnable(), true);
        // Only the mode_option field of the selected option is checked, and it must be -1.
        QCOMPARE(selected == 2 ? r.link().st.mode_option_2 : r.link().st.mode_option_1, -1);
        QVERIFY(r.prompts_after_lamp().isEmpty());
        // A ready GPRS module gets nothing after the last query.
        QVERIFY(after(r.b.module->received, px("D103")).isEmpty());
    }));
}

// The two rows answer the "not logged in" prompt with OK or with Cancel.
void TstConnection::gprs_not_logged_in_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The second status byte is 00 here, unlike the ready rows, so a prompt follows the handshake. OK
// writes DA0101 while DTR is off, and Cancel writes nothing. Either way, Option3 is selected and
// the controls, including "连接", are usable again.
void TstConnection::gprs_not_logged_in()
{
    QFETCH(bool, ok);
    Rig r;
    SimN713 n;
    n.status = QByteArray::fromHex("010080");
    n.module_mode = 1;
    install_n713(*r.b.module, n);
    bool dtr_when_sent = true;
    // Records DTR at the moment DA0101 is written. It starts true so that a write with DTR still
    // on fails the !dtr_when_sent check.
    QObject::connect(&r.link().MSComm1, &MsComm::written, [&](const QByteArray& bytes) {
        if (bytes == px("DA0101"))
            dtr_when_sent = r.link().MSComm1.DTREnable();
    });
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        // Sets the answer the next question gets. The prompt itself only appears during the
        // advance that follows.
        r.b.prompter.answer(ok ? PromptAnswer::Ok : PromptAnswer::Cancel);
        r.b.advance(6000);
        const QStringList asked = r.prompts_after_lamp();
        QCOMPARE(asked.size(), 1);
        const Prompt& p = r.b.prompter.asked.last();
        QCOMPARE(p.text, QStringLiteral("您的模块还没有登陆到GPRS网络，请查看模块的WEB红灯亮了以后单击“连接”。您也可以进入身份"
                                        "地址设置。单击“确定”进入身份地址设置，单击“取消”关闭对话框"));
        QCOMPARE(p.title, QStringLiteral("重要提示"));
        QCOMPARE(p.buttons, PromptButtons::OkCancel);
        QCOMPARE(p.icon, PromptIcon::None);
        // After the last query, only DA0101 may be written, and only when OK was chosen.
        QCOMPARE(after(r.b.module->received, px("D103")).toHex(' '),
                 (ok ? px("DA0101") : QByteArray()).toHex(' '));
        if (ok)
            QVERIFY(!dtr_when_sent);
        QVERIFY(r.checked(3));
        for (int i = 3; i <= 5; ++i)
            QVERIFY(f.Option[i]->isEnabled());
        for (const char* on : {"Command1(0)", "Command1(1)", "Command1(2)", "Combo1", "Combo2", "Label1", "Label2"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
        QCOMPARE(r.link().MSComm1.DTREnable(), true);
        QCOMPARE(r.link().st.mode_option_3, -1);
    }));
}

// The status frame arrives before the probe, which is still 100 ms away. It must not be taken as
// the probe's answer, but the parser has to go on to the next frame.
void TstConnection::fd_outside_a_probe_is_skipped()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));  // the probe is still pending: no time-out, no search
        // The status bytes stay unset, and neither the watchdog nor the query timer starts. The
        // following F8 frame still sets work_mode to 5.
        r.b.module->send(px("FD010180") + px("F80005"));
        settle();
        QCOMPARE(static_cast<quint8>(r.link().st.module_status[1]), quint8(0));
        QVERIFY(!r.link().Timer5.Enabled());
        QVERIFY(!r.link().Timer11.Enabled());
        QCOMPARE(r.link().st.work_mode, quint8(5));  // the scan went on to the next frame
        QCOMPARE(r.link().st.rx_state, 0);

        // The module's own one-byte ready report, split.
        r.b.module->split = true;
        // A shorter status frame split into pieces; the F9 frame right after it is still decoded,
        // giving transfer_format 7.
        r.b.module->send(px("FD01") + px("F90007"));
        settle();
        QCOMPARE(r.link().st.transfer_format, quint8(7));
        QVERIFY(!r.link().Timer5.Enabled());
    }));
}

// Replies that arrive without a probe are still decoded when they stand alone.
void TstConnection::replies_decoded_outside_a_handshake()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        // Noise, an unknown command byte, a version of 11 characters, then D6 and F8.
        r.b.module->send(QByteArray::fromHex("0055") + px("77EC00") + QByteArray("N713V2.0.01") + px("D60001") +
                         px("F80000") + px("F90003"));
        settle();
        // From the stream above: D6 sets d6_flag to 1, F8 sets work_mode to 0 and F9 sets
        // transfer_format to 3. The leading noise, the unknown 77 frame and the version text leave
        // the parser back at state 0.
        QCOMPARE(r.link().st.d6_flag, quint8(1));
        QCOMPARE(r.link().st.work_mode, quint8(0));
        QCOMPARE(r.link().st.transfer_format, quint8(3));
        QCOMPARE(r.link().st.rx_state, 0);
        // Each D1 reply sets the options anew.
        r.b.module->send(px("D10002"));
        settle();
        QVERIFY(r.checked(4));
        QVERIFY(f.Option[1]->isEnabled());
        // A stored status is set by hand so the next D1 reply picks the GPRS option from it. The
        // result is Option2 at -1 and Option4 at 0.
        r.link().st.module_status = QByteArray::fromHex("000180");
        r.b.module->send(px("D10001"));
        settle();
        QVERIFY(r.checked(2));
        QCOMPARE(r.link().st.mode_option_2, -1);
        QCOMPARE(r.link().st.mode_option_4, 0);
    }));
}

// No reply ever comes, so the question appears exactly at 2100 ms: the probe at 100 ms plus 2000
// ms of waiting.
void TstConnection::silent_module_answer_no()
{
    Rig r;
    r.b.module->silent = true;
    // The status bar text is set beforehand so the test can show the time-out leaves it as it was.
    r.link().StatusBar1.setText(1, QStringLiteral("串口：未使用"));
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        r.b.advance(2099);
        QVERIFY(r.prompts_after_lamp().isEmpty());
        r.b.advance(1);
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
        QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("系统提示"));
        QCOMPARE(r.b.prompter.asked.last().buttons, PromptButtons::YesNo);
        QVERIFY(!r.link().MSComm1.PortOpen());
        for (const char* on : {"Command1(0)", "Command1(1)", "Combo1", "Combo2"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
        QVERIFY(!r.enabled("Command1(2)"));
        QCOMPARE(r.link().StatusBar1.text(1), QStringLiteral("串口：未使用"));
        // With no Yes given, no search follows: after 20 more seconds only the first FE03 has been
        // written and no further prompt has appeared.
        r.b.advance(20000);
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
        QCOMPARE(r.b.module->received.toHex(' '), px("FE03").toHex(' '));
        // The dialog is back at the choice of port and rate: a new connect works.
        click(&f, QStringLiteral("Command1(0)"));
        QVERIFY(r.link().MSComm1.PortOpen());
    }));
}

namespace {
// One record per FE03 written: the clock time, the MSComm settings and status-bar panel 1 at that
// moment, for checking the search's timing and rates.
struct ProbeSeen {
    qint64 at;
    QString settings;
    QString panel;
};
}  // namespace

// The module answers only at 19200, so the search has to reach that rate. probes[0] is the first
// probe at the chosen 9600. Search probes follow at 3100 ms, 1000 ms after the Yes at 2100, then
// every 1500 ms. So 1200 is tried at 3100 and 19200 at 3100 + 5 × 1500 = 10600.
void TstConnection::baud_search_finds_the_rate()
{
    Rig r;
    install_n713(*r.b.module);
    r.b.module->only_rate = 19200;
    QList<ProbeSeen> probes;
    QObject::connect(&r.link().MSComm1, &MsComm::written, [&](const QByteArray& bytes) {
        if (bytes == px("FE03"))
            probes << ProbeSeen{r.b.clock.now_ms(), r.link().MSComm1.Settings(), r.link().StatusBar1.text(1)};
    });
    QVERIFY(r.run([&](Form14&) {
        click(r.form.data(), QStringLiteral("Command1(0)"));
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(2100);
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
        QVERIFY(r.link().Timer10.Enabled());
        // DTR stays off while the search is running.
        QCOMPARE(r.link().MSComm1.DTREnable(), false);
        r.b.advance(9000);
        const QStringList rates = {"1200", "2400", "4800", "9600", "14400", "19200"};
        // 7 probes in all: the connect probe plus the six rates up to and including 19200.
        QCOMPARE(probes.size(), 1 + rates.size());
        for (int i = 0; i < rates.size(); ++i) {
            const ProbeSeen& p = probes[i + 1];
            QCOMPARE(p.at, 3100 + 1500 * i);
            QCOMPARE(p.settings, rates[i] + QStringLiteral(",n,8,1"));
            QCOMPARE(p.panel, QStringLiteral("串口：COM1--") + rates[i] + QStringLiteral(",n,8,1"));
        }
        QVERIFY(!r.link().Timer10.Enabled());
        QVERIFY(!r.link().Timer9.Enabled());
        // When the rate is found, the search timer stops and baud_probe_step goes back to 1. The
        // handshake then finishes at that rate, with one D1 query and Option4 selected.
        QCOMPARE(r.link().st.baud_probe_step, 1);
        r.b.advance(6000);
        QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("19200,n,8,1"));
        QCOMPARE(r.b.pty.rate(), 19200);
        QCOMPARE(r.b.module->count_of(px("D103")), 1);
        QVERIFY(r.checked(4));
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
    }));
}

// Nine rates are tried. The last probe comes at 2100 + 1000 + 8 × 1500 = 15100, and the failure
// 1500 ms later, at 16600.
void TstConnection::baud_search_gives_up()
{
    Rig r;
    r.b.module->silent = true;
    QList<ProbeSeen> probes;
    QObject::connect(&r.link().MSComm1, &MsComm::written, [&](const QByteArray& bytes) {
        if (bytes == px("FE03"))
            probes << ProbeSeen{r.b.clock.now_ms(), r.link().MSComm1.Settings(), r.link().StatusBar1.text(1)};
    });
    // Set inside while_open, so it holds the clock time at which the failure box is shown.
    qint64 failed_at = -1;
    r.b.prompter.while_open = [&](const Prompt& p) {
        if (p.text == search_failed)
            failed_at = r.b.clock.now_ms();
    };
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(30000);
        QCOMPARE(r.prompts_after_lamp(), (QStringList{no_answer, search_failed}));
        QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("错误提示"));
        QCOMPARE(r.b.prompter.asked.last().buttons, PromptButtons::Ok);
        QCOMPARE(failed_at, 2100 + 14500);
        QStringList settings;
        // Starts at index 1 to skip the connect probe at the combo's rate.
        for (int i = 1; i < probes.size(); ++i)
            settings << probes[i].settings;
        QCOMPARE(settings, (QStringList{"1200,n,8,1", "2400,n,8,1", "4800,n,8,1", "9600,n,8,1", "14400,n,8,1",
                                        "19200,n,8,1", "38400,n,8,1", "57600,n,8,1", "115200,n,8,1"}));
        QCOMPARE(probes.last().at, 2100 + 13000);
        // After the failure the port is closed, the status bar reads as unused, and the port and
        // rate controls are usable again.
        QCOMPARE(r.link().StatusBar1.text(1), QStringLiteral("串口：未使用"));
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(!r.link().Timer10.Enabled());
        QCOMPARE(r.link().st.baud_probe_step, 1);
        for (const char* on : {"Command1(0)", "Command1(1)", "Combo1", "Combo2"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);

        // A second search: first probe 1500 ms after Yes, failure after 15.0 s.
        probes.clear();
        click(&f, QStringLiteral("Command1(0)"));
        const qint64 t0 = r.b.clock.now_ms();
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(30000);
        // 10 records: the connect probe plus the nine rates.
        QCOMPARE(probes.size(), 10);
        QCOMPARE(probes[1].at, t0 + 2100 + 1500);
        QCOMPARE(failed_at, t0 + 2100 + 15000);
    }));
}

// The module answers the probe with a bare status command byte and nothing more, so the status
// never completes.
void TstConnection::watchdog_closes_a_stalled_status()
{
    Rig r;
    r.b.module->on(px("FE03"), px("FD"));
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        r.b.advance(100);
        // Timer5 runs from the moment the bare byte arrives at 100 ms. The port is still open at
        // 1099 ms and closed at 1100 ms, with no prompt yet.
        QVERIFY(r.link().Timer5.Enabled());
        QVERIFY(r.link().MSComm1.PortOpen());
        r.b.advance(999);
        QVERIFY(r.link().MSComm1.PortOpen());
        r.b.advance(1);
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(!r.link().Timer5.Enabled());
        QVERIFY(r.prompts_after_lamp().isEmpty());
        // The time-out still asks; a search on the closed port gives up at its first tick.
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(1000);
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
        r.b.advance(20000);
        QCOMPARE(r.prompts_after_lamp(), (QStringList{no_answer, search_failed}));
        // Only the first probe was ever written: the search wrote nothing on the closed port
        // before it gave up.
        QCOMPARE(r.b.module->received.toHex(' '), px("FE03").toHex(' '));
        QVERIFY(!r.link().Timer10.Enabled());
        QCOMPARE(r.link().StatusBar1.text(1), QStringLiteral("串口：未使用"));
        for (const char* on : {"Command1(0)", "Command1(1)", "Combo1", "Combo2"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
    }));
}

// At 3100 ms, two probes have gone out: the connect probe and the first search probe.
void TstConnection::cancel_stops_the_search()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(3100);
        QCOMPARE(r.b.module->count_of(px("FE03")), 2);
        // The other button closes the window and the port at once. After 30 more seconds no probe
        // and no failure box have followed.
        click(&f, QStringLiteral("Command1(1)"));
        QVERIFY(f.is_closed());
        QVERIFY(!r.link().MSComm1.PortOpen());
        r.b.advance(30000);
        QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
        QCOMPARE(r.b.module->count_of(px("FE03")), 2);
    }));
    QVERIFY(!r.form);
    // Any leftover tick finds nothing to do.
    r.link().Timer8.setInterval(100);
    r.link().Timer8.setEnabled(true);
    r.link().Timer10.setEnabled(true);
    r.link().Timer11.setEnabled(true);
    r.b.advance(3000);
    QVERIFY(!r.link().Timer10.Enabled());
    QVERIFY(!r.link().Timer11.Enabled());
    QVERIFY(!r.link().Timer9.Enabled());
    QCOMPARE(r.prompts_after_lamp(), QStringList{no_answer});
}

// The window is closed first. Bytes that arrive afterwards must change neither state nor port
// settings, and must still be drained from the input buffer.
void TstConnection::parser_drops_bytes_once_the_window_is_closed()
{
    Rig r;
    QVERIFY(r.run([&](Form14& f) { click(&f, QStringLiteral("Command1(1)")); }));
    QVERIFY(r.b.open());
    r.link().st.rx_parser = rx_n713_handshake;
    r.link().st.rx_state = 0;
    // Set to 9 as a sentinel, so a decoded F8 frame would show as a change.
    r.link().st.work_mode = 9;
    r.b.module->send(px("F80001") + px("D10001"));
    settle();
    QCOMPARE(r.link().st.work_mode, quint8(9));
    QCOMPARE(r.link().st.gprs_mode_flag, quint8(0));
    QCOMPARE(r.link().st.rx_state, 0);
    QCOMPARE(r.link().MSComm1.RThreshold(), 1);
    QCOMPARE(r.link().MSComm1.InputLen(), 1);
    QCOMPARE(r.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(r.link().MSComm1.DTREnable(), false);
    // The mode-switch parser drops bytes too, and stays selected.
    r.link().st.rx_parser = rx_n713_mode_switch;
    r.b.module->send(px("D10001"));
    settle();
    QCOMPARE(r.link().st.rx_parser, int(rx_n713_mode_switch));
    QCOMPARE(r.link().MSComm1.InBufferCount(), 0);
}

// After a finished handshake, the pty master is closed to simulate a pulled cable.
void TstConnection::unplug_returns_to_the_port_choice()
{
    Rig r;
    SimN713 n;
    install_n713(*r.b.module, n);
    QVERIFY(r.run([&](Form14&) {
        r.connect_and_handshake();
        QVERIFY(r.enabled("Command1(2)"));
        QVERIFY(!r.enabled("Command1(0)"));
        r.b.prompter.clear();
        r.b.pty.close_master();  // the cable is pulled
        // settle(100) lets the port error arrive. advance(10000) shows that no query or probe goes
        // on afterwards.
        settle(100);
        r.b.advance(10000);  // no handshake step goes on on the closed port
        QVERIFY(!r.link().MSComm1.PortOpen());
        // Exactly one prompt, titled as a port error, because the prompter was cleared just
        // before.
        QCOMPARE(r.b.prompter.asked.size(), 1);
        QCOMPARE(r.b.prompter.asked[0].title, QStringLiteral("端口错误"));
        for (const char* on : {"Command1(0)", "Command1(1)", "Combo1", "Combo2", "Label1", "Label2"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
        QVERIFY(!r.enabled("Command1(2)"));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!r.form->Option[i]->isEnabled());
    }));
}

// Each row sets the GPRS flag, the selected option and the stored status, and expects either the
// show hook that "进入" calls or a message. An empty opened means a message is expected.
void TstConnection::enter_routes_data()
{
    QTest::addColumn<int>("gprs");
    QTest::addColumn<int>("option");  // 0: none selected
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("opened");  // hook, or empty
    QTest::addColumn<QString>("message");
    const QString not_online = QStringLiteral("您的模块已经加电，但是还没有与网络连接");
    QTest::newRow("GPRS comm, setting mode") << 1 << 2 << QByteArray::fromHex("000140") << QString()
        << QStringLiteral("您的模块是在设置模式，程序选择了通信模式。请在“N846其他参数设置”中设置登陆方式");
    QTest::newRow("GPRS comm, logged in") << 1 << 2 << QByteArray::fromHex("000180") << "Form16.show" << QString();
    QTest::newRow("GPRS comm, not logged in") << 1 << 2 << QByteArray::fromHex("000080") << QString() << not_online;
    QTest::newRow("GPRS identity, comm mode") << 1 << 1 << QByteArray::fromHex("000180") << QString()
        << QStringLiteral("   您的模块是在通信模式，程序选择了设置模式。请在“N846其他参数设置”中设置登陆方式");
    QTest::newRow("GPRS identity, logged in") << 1 << 1 << QByteArray::fromHex("000100") << "Form15.show" << QString();
    QTest::newRow("GPRS identity, not logged in") << 1 << 1 << QByteArray::fromHex("000000") << QString() << not_online;
    QTest::newRow("GPRS other settings") << 1 << 3 << QByteArray::fromHex("000000") << "Form15.show" << QString();
    QTest::newRow("GPRS, N713 option") << 1 << 4 << QByteArray::fromHex("000180") << QString()
                                       << QStringLiteral("您的模块在GPRS模式下，测试程序在SMS模式");
    QTest::newRow("SMS settings, not ready") << 2 << 4 << QByteArray::fromHex("000000") << "Form17.show" << QString();
    QTest::newRow("SMS comm test, ready") << 0 << 5 << QByteArray::fromHex("000100") << "N713K.show" << QString();
    QTest::newRow("SMS comm test, not ready") << 0 << 5 << QByteArray::fromHex("000000") << QString()
                                              << QStringLiteral("您的模块还没有初始化成功请少后再试");
    QTest::newRow("SMS, GPRS option") << 0 << 2 << QByteArray::fromHex("000180") << QString()
                                      << QStringLiteral("您的模块在SMS模式下，测试程序在GPRS模式");
    QTest::newRow("SMS, nothing selected") << 0 << 0 << QByteArray::fromHex("000180") << QString()
                                           << QStringLiteral("您的模块在SMS模式下，测试程序在GPRS模式");
}

// The state is set directly instead of through a handshake, so each route can be reached alone.
void TstConnection::enter_routes()
{
    QFETCH(int, gprs);
    QFETCH(int, option);
    QFETCH(QByteArray, status);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    Rig r;
    r.fake_windows();
    QVERIFY(r.run([&](Form14& f) {
        QVERIFY(r.b.open());
        r.link().st.gprs_mode_flag = static_cast<quint8>(gprs);
        r.link().st.module_status = status;
        // 5 is a sentinel, used to show which routes start the reply state again at 0.
        r.link().st.rx_state = 5;
        // Option 0 means nothing is selected, and the enabled and checked flags stay as loaded.
        if (option) {
            f.Option[option]->setEnabled(true);
            f.select_option(option);
        }
        f.Command1[2]->setEnabled(true);
        click(&f, QStringLiteral("Command1(2)"));
        // The selected option is stored as -1 in its mode_option field, and the others as 0.
        QCOMPARE(r.link().st.mode_option_1, option == 1 ? -1 : 0);
        QCOMPARE(r.link().st.mode_option_4, option == 4 ? -1 : 0);
        QVERIFY(r.link().MSComm1.PortOpen());
        // A route that opens a window closes Form14 first and asks nothing.
        if (!opened.isEmpty()) {
            QCOMPARE(r.opened, QStringList{opened + " after Form14 closed"});
            QVERIFY(r.b.prompter.asked.isEmpty());
            return;
        }
        QVERIFY(r.opened.isEmpty());
        // On a message the window stays open with its port and option controls usable again.
        QVERIFY(!f.is_closed());
        QCOMPARE(r.b.prompter.texts(), QStringList{message});
        QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("系统提示"));
        QCOMPARE(r.b.prompter.asked.first().icon, PromptIcon::Information);
        for (const char* on : {"Command1(0)", "Combo1", "Combo2", "Option1", "Option2", "Option3", "Option4", "Option5"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
        // Only the mode-mismatch messages start the reply state afresh.
        const bool mismatch = message.contains(QStringLiteral("程序选择了"));
        QCOMPARE(r.link().st.rx_state, mismatch ? 0 : 5);
    }));
}

// Uses the full registration so "进入" opens the real Form17.
void TstConnection::enter_opens_the_settings_window()
{
    Rig r(true);
    // Skipped, not failed, when this build registers no Form17.show hook.
    if (!r.link().hooks.has(QStringLiteral("Form17.show")))
        QSKIP("the settings window is not registered in this build");
    install_n713(*r.b.module);
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QVERIFY(r.checked(4));
        click(&f, QStringLiteral("Command1(2)"));
        QVERIFY(f.is_closed());
    }));
    settle();
    // Once Form17 has taken over, the port stays open and the receive parser is the settings one.
    QCOMPARE(r.link().st.rx_parser, int(rx_n713_settings));
    QVERIFY(r.link().MSComm1.PortOpen());
    // Form17 is found among the top-level widgets and deleted. Holding it in a QPointer means a
    // widget already gone is not deleted twice.
    QList<QPointer<QWidget>> opened;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Form17"))
            opened << w;
    QVERIFY(!opened.isEmpty());
    for (const QPointer<QWidget>& w : opened)
        delete w.data();
}

// A GPRS module, so Option2 is selected after the handshake. Clicking Option4 writes D10102 and
// shows Form19. The module acknowledges with a refused pair followed by an accepted one.
void TstConnection::mode_switch_to_sms()
{
    Rig r;
    SimN713 n;
    n.module_mode = 1;
    n.switch_ack = QByteArray::fromHex("D100D101");
    install_n713(*r.b.module, n);
    bool form19_seen = false;
    QString wait_text;
    // The flags start opposite to what is expected, so a Form19 that never appeared, or a step
    // that never ran, fails the later checks.
    bool open_at_199 = false, open_at_200 = true, enter_during_wait = true;
    int parser_after_ack = -1, bar_at_50s = -1;
    QByteArray written_after_close = "x";
    bool timer9_after_probe_due = true;
    r.on_form19 = [&](Form19& w) {
        form19_seen = true;
        wait_text = w.Label1->text();
        // "进入" must be disabled while Form19 waits.
        enter_during_wait = r.form->Command1[2]->isEnabled();
        settle();
        // After the acknowledgement, the handshake parser is active again.
        parser_after_ack = r.link().st.rx_parser;
        const qint64 t0 = r.b.clock.now_ms();
        // The port is still open 199 ms after the acknowledgement and closed at 200 ms.
        r.b.advance(199);
        open_at_199 = r.link().MSComm1.PortOpen();
        r.b.advance(1);
        open_at_200 = r.link().MSComm1.PortOpen();
        const int before = static_cast<int>(r.b.module->received.size());
        // A probe re-armed for later falls due within these 3000 ms. It must write nothing on the
        // closed port and must leave Timer9 off.
        r.b.advance(3000);  // the re-armed probe falls due on the closed port
        written_after_close = r.b.module->received.mid(before);
        timer9_after_probe_due = r.link().Timer9.Enabled();
        // Moves to exactly 50000 ms after t0, counting the 3200 ms already spent, so 46800 ms
        // here. The bar reads 50 at that point.
        r.b.advance(50000 - (r.b.clock.now_ms() - t0));
        bar_at_50s = w.ProgressBar1->value();
        r.b.advance(1000);
    };
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QVERIFY(r.checked(2));
        QVERIFY(r.enabled("Option4"));
        r.b.module->forget();
        r.mouse_click(4);
        QVERIFY(form19_seen);
        QCOMPARE(wait_text, switch_wait);
        QCOMPARE(r.link().st.wait_message, switch_wait);
        QVERIFY(!enter_during_wait);
        QCOMPARE(r.b.module->received.toHex(' '), px("D10102").toHex(' '));
        QCOMPARE(parser_after_ack, int(rx_n713_handshake));
        QCOMPARE(r.link().st.connect_query_step, 0);
        QVERIFY(open_at_199);
        QVERIFY(!open_at_200);
        QVERIFY(written_after_close.isEmpty());
        QVERIFY(!timer9_after_probe_due);
        QCOMPARE(bar_at_50s, 50);
        // Form19 is either gone or hidden after the extra second.
        QVERIFY(!find_window(QStringLiteral("Form19")) || !find_window(QStringLiteral("Form19"))->isVisible());
        // Back at the choice of port and rate.
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!f.Option[i]->isEnabled());
        for (const char* on : {"Label1", "Label2", "Combo1", "Combo2", "Command1(0)", "Command1(1)"})
            QVERIFY2(r.enabled(QString::fromLatin1(on)), on);
        QVERIFY(!r.enabled("Command1(2)"));
        QVERIFY(r.prompts_after_lamp().isEmpty());

        // Connecting again finds the module in SMS mode.
        r.b.module->clear_rules();
        install_n713(*r.b.module);
        r.connect_and_handshake();
        QVERIFY(r.checked(4));
        QVERIFY(r.enabled("Command1(2)"));
    }));
}

// Each row gives the acknowledgement bytes sent during the switch and whether the parser should
// accept them and return to the handshake.
void TstConnection::mode_switch_ack_pairs_data()
{
    QTest::addColumn<QByteArray>("ack");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << px("D101") << true;
    QTest::newRow("refused pair, then accepted") << px("D100D101") << true;
    QTest::newRow("refused") << px("D100") << false;
    QTest::newRow("noise and a damaged marker first") << QByteArray::fromHex("33") + QByteArray::fromHex("1F2F3F005F6F7F8F") +
                                                             px("0001") << true;
    QTest::newRow("a broken marker run eats into the next frame")
        << QByteArray::fromHex("1F2F00") + px("0001") << false;
}

// switch_ack is cleared so the module sends nothing on its own. The test sends ack in pieces from
// inside Form19 and reads the state right after.
void TstConnection::mode_switch_ack_pairs()
{
    QFETCH(QByteArray, ack);
    QFETCH(bool, accepted);
    Rig r;
    SimN713 n;
    n.module_mode = 1;
    n.switch_ack.clear();
    install_n713(*r.b.module, n);
    int parser_seen = -1, state_seen = -1;
    qint64 probe_due = -2;
    r.on_form19 = [&](Form19&) {
        r.b.module->split = true;
        r.b.module->send(ack);
        settle();
        parser_seen = r.link().st.rx_parser;
        state_seen = r.link().st.rx_state;
        // due() is positive only for a timer scheduled in the future, so an accepted switch must
        // have armed Timer8, with a 3000 ms interval.
        probe_due = r.b.clock.due(&r.link().Timer8);
        r.b.advance(52000);
    };
    QVERIFY(r.run([&](Form14&) {
        r.connect_and_handshake();
        r.mouse_click(5);
    }));
    QCOMPARE(parser_seen, accepted ? int(rx_n713_handshake) : int(rx_n713_mode_switch));
    if (accepted) {
        QCOMPARE(state_seen, 0);
        QVERIFY(probe_due > 0);
        QCOMPARE(r.link().Timer8.Interval(), 3000);
    } else {
        // a refused pair keeps the parser on the next pair; a broken marker sends it back to look for 1F
        QCOMPARE(state_seen, ack.startsWith(P) ? 1 : 0);
    }
}

// With the module in SMS mode and Option4 selected, clicking Option5 only changes the selection:
// mode_option_5 becomes -1, mode_option_4 becomes 0, and nothing is written.
void TstConnection::option_click_in_sms_mode_sends_nothing()
{
    Rig r;
    install_n713(*r.b.module);
    QVERIFY(r.run([&](Form14&) {
        r.connect_and_handshake();
        QVERIFY(r.checked(4));
        r.b.module->forget();
        r.mouse_click(5);
        settle();
        QVERIFY(r.b.module->received.isEmpty());
        QCOMPARE(r.link().st.mode_option_5, -1);
        QCOMPARE(r.link().st.mode_option_4, 0);
        QCOMPARE(r.link().st.rx_parser, int(rx_n713_handshake));
        QVERIFY(r.enabled("Command1(2)"));
    }));
}

// The port is closed before the click. No Form19 opens and nothing is written, yet the parser
// switches to mode_switch and Option4 ends up checked.
void TstConnection::option_click_on_a_closed_port()
{
    Rig r;
    SimN713 n;
    n.module_mode = 1;
    install_n713(*r.b.module, n);
    bool form19_seen = false;
    r.on_form19 = [&](Form19&) { form19_seen = true; };
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        r.link().MSComm1.setPortOpen(false);
        r.b.module->forget();
        r.mouse_click(4);
        QVERIFY(!form19_seen);
        QVERIFY(r.b.module->received.isEmpty());
        QCOMPARE(r.link().st.rx_parser, int(rx_n713_mode_switch));
        QVERIFY(r.checked(4));
        QVERIFY(r.enabled("Command1(2)"));
        // A later connect hands the port back to the handshake.
        f.Command1[0]->setEnabled(true);
        click(&f, QStringLiteral("Command1(0)"));
        QCOMPARE(r.link().st.rx_parser, int(rx_n713_handshake));
    }));
}

// Selecting with the keyboard moves the selection only. Just the mouse click starts a switch, with
// one Form19 and D10102.
void TstConnection::keys_on_the_options_switch_nothing()
{
    Rig r;
    SimN713 n;
    n.module_mode = 1;
    install_n713(*r.b.module, n);
    int form19_shown = 0;
    r.on_form19 = [&](Form19&) {
        ++form19_shown;
        // Advances past the restart wait so Form19 ends before the next step.
        r.b.advance(52000);
    };
    QVERIFY(r.run([&](Form14& f) {
        r.connect_and_handshake();
        QVERIFY(r.checked(2));
        r.b.module->forget();
        // Space selects the focused option, the arrow keys move the selection: no mode switch.
        f.Option[4]->setFocus();
        QTest::keyClick(f.Option[4], Qt::Key_Space);
        QVERIFY(r.checked(4));
        QTest::keyClick(f.Option[4], Qt::Key_Down);
        QVERIFY(r.checked(5));
        settle();
        QCOMPARE(form19_shown, 0);
        QVERIFY(r.b.module->received.isEmpty());
        QCOMPARE(r.link().st.rx_parser, int(rx_n713_handshake));
        QVERIFY(r.enabled("Command1(2)"));
        // The mouse switches the module.
        r.mouse_click(5);
        QCOMPARE(form19_shown, 1);
        QCOMPARE(r.b.module->received.toHex(' '), px("D10102").toHex(' '));
        QCOMPARE(r.link().st.mode_option_5, -1);
    }));
}

// A fuzz run with a fixed seed of 713, so every run sends the same 300 chunks.
void TstConnection::parsers_take_any_bytes()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form14& f) {
        click(&f, QStringLiteral("Command1(0)"));
        QRandomGenerator rng(713);
        const quint8 commands[] = {0xFD, 0xF8, 0xF9, 0xEC, 0xD6, 0xD1, 0x1F, 0x00, 0xFF};
        for (int round = 0; round < 300; ++round) {
            QByteArray chunk;
            const int pieces = 1 + rng.bounded(4);
            for (int i = 0; i < pieces; ++i) {
                // Two pieces in three start with the marker and then a command byte from the list.
                // One such marker in nine is cut to 0 to 7 bytes. Each piece then gets 0 to 15
                // random bytes.
                if (rng.bounded(3) != 0) {
                    chunk += P.left(rng.bounded(9) == 0 ? rng.bounded(8) : 8);
                    chunk += static_cast<char>(commands[rng.bounded(9)]);
                }
                const int n = rng.bounded(16);
                for (int k = 0; k < n; ++k)
                    chunk += static_cast<char>(rng.bounded(256));
            }
            // Now and then a probe or search is running, so status replies are taken too.
            r.link().Timer9.setEnabled(rng.bounded(2) == 0);
            r.link().st.rx_parser = rng.bounded(5) == 0 ? int(rx_n713_mode_switch) : int(rx_n713_handshake);
            r.b.module->split = rng.bounded(2) == 0;
            // Reopens the port if some input led to it being closed.
            if (!r.link().MSComm1.PortOpen())
                QVERIFY(r.b.open());
            r.b.module->send(chunk);
            settle();
            const int state = r.link().st.rx_state;
            // After any input, rx_state stays within 0 to 9 or equals 100, and RThreshold stays
            // between 1 and 12.
            QVERIFY2((state >= 0 && state <= 9) || state == 100, qPrintable(QString::number(state)));
            QVERIFY(r.link().MSComm1.RThreshold() >= 1 && r.link().MSComm1.RThreshold() <= 12);
        }
        // The timers that the random frames may have started are switched off, so no tick fires
        // after the loop.
        r.link().Timer9.setEnabled(false);
        r.link().Timer5.setEnabled(false);
        r.link().Timer11.setEnabled(false);
    }));
}

// QTEST_MAIN supplies main(): it creates the application and runs every private slot of
// TstConnection.
QTEST_MAIN(TstConnection)
#include "tst_connection.moc"
