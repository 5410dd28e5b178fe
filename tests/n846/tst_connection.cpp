// The N846 working-mode window against a simulated N846 on a pty: "确认" and the probe, the status report
// and the window it opens, the query sequence, the no-answer question and the baud search, the re-power
// path through the confirm box and the restart wait, and the watchdog; with the manual clock.
#include "n846/form5.h"
#include "n846/form8.h"
#include "n846/register_module.h"
#include "support/bench.h"
#include "support/sim_n846.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using n846::Form5;

namespace {

// Strips spaces before decoding, so spaced and unspaced frame texts give the same bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Every connect sends this frame first, so many checks count it or compare against it.
const QByteArray probe = hex("D7FE");
// The prompt texts below are compared exactly against what the prompter recorded. A change in any
// character of the window's text makes those checks fail.
const QString lamp = QStringLiteral("请确认您的模块信号指示灯已经不在闪烁，否则模块和计算机通信不正常。");
const QString no_answer = QStringLiteral("模块和计算机通信失败，请检查串口号、波特率。您需要系统自动检测波特率吗？");
const QString ready = QStringLiteral("您的模块可以正常工作了");
const QString not_online = QStringLiteral("您的模块已经加电，但是还没有与网络连接");
const QString search_failed = QStringLiteral("自动检索失败请换一下串口编号再试！");
const QString comm_mismatch = QStringLiteral("   您的模块是在通信模式，程序选择了设置模式。您重新给模块上电后按“确定”");
const QString setting_mismatch = QStringLiteral("   您的模块是在设置模式，程序选择了通信模式。您重新给模块上电后按“确定”");

// Form5 runs modally through its hook; the test acts inside its loop. The confirm box is answered from
// `confirm_ok`, the restart wait runs `in_form11` while it is open.
struct Rig {
    // Owns the pty, the link and the prompter, and drives the manual clock through advance().
    Bench b;
    SimN846 sim;
    // QPointer goes null if Form5 is destroyed, so checks on `form` after the window is gone read
    // false instead of touching freed memory.
    QPointer<Form5> form;
    bool confirm_ok = false;
    QStringList modals;       // modal windows opened after Form5, by name
    QStringList opened;       // window hooks called, with rx_parser and DTR at the time
    QStringList panel1;       // every status panel 1 text
    QString confirm_shown;    // the confirm box's text
    std::function<void()> in_form11;

    // Registers the module's windows on the link. Unless real windows are asked for, it replaces
    // the Form1 and Form8 hooks with recorders, so a test can see which window would open without
    // building it.
    explicit Rig(bool real_windows = false)
    {
        n846::register_module(*b.link);
        if (!real_windows)
            fake_windows();
        // Collects only panel 1 texts, the port line, in the order they were set, so the baud
        // search can be traced rate by rate.
        QObject::connect(&b.link->StatusBar1, &StatusPanels::changed, [this](int panel, const QString& text) {
            if (panel == 1)
                panel1 << text;
        });
    }
    // Each recorded entry carries the parser number and the DTR state at the moment the hook runs.
    // It also notes whether Form5 had already been hidden, which shows the order: window closed
    // first, then the next one opened.
    void fake_windows()
    {
        for (const char* name : {"Form1.show", "Form8.show"}) {
            const QString n = QString::fromLatin1(name);
            b.link->hooks.set(n, [this, n](int) {
                opened << QStringLiteral("%1 parser %2 dtr %3%4")
                              .arg(n)
                              .arg(b.link->st.rx_parser)
                              .arg(b.link->MSComm1.DTREnable())
                              .arg(form && !form->isVisible() ? QStringLiteral(" after Form5 closed") : QString());
            });
        }
    }
    // Installs a modal hook and opens Form5 through its show hook. The body runs inside Form5's
    // modal loop, so timers and pty reads happen while the window is modal, as they would for a
    // user.
    void run(const std::function<void(Form5&)>& body)
    {
        bool ran = false;
        // `ran` and `body` are captured by reference and live only for this call, so the hook must
        // not fire after run returns.
        b.link->modal_hook = [this, &ran, &body](QDialog* d) {
            const QString name = d->objectName();
            if (name == QLatin1String("Form5")) {
                // Only the first Form5 opening runs the body; any later opening returns at once
                // without being driven.
                if (ran)
                    return;
                ran = true;
                form = static_cast<Form5*>(d);
                body(*form);
                // Ends the modal loop if the body left Form5 open, so run always returns.
                if (form && form->isVisible())
                    form->done(0);
                return;
            }
            // Any other modal window is named in `modals`, in order of opening.
            modals << name;
            // Guards against the dialog being deleted by its own button handler before the
            // visibility check.
            QPointer<QDialog> w(d);
            // The confirm box's text is captured before the click, because the answer may change
            // the shared state it was read from.
            if (name == QLatin1String("Dialog")) {
                confirm_shown = b.link->st.confirm_text;
                click(d, confirm_ok ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"));
            } else if (name == QLatin1String("Form11") && in_form11) {
                in_form11();
            }
            if (w && w->isVisible())
                w->done(0);
        };
        // If Form5 never went modal the body never ran, and this check fails the test.
        b.link->hooks.call(QStringLiteral("Form5.show"));
        QVERIFY(ran);
    }
    // Chooses the option, the port and the rate, and clicks "确认".
    void confirm(Form5& f, const QString& option = QStringLiteral("Option2"), const QString& rate = QStringLiteral("9600bps"))
    {
        click(&f, option);
        f.Combo1->setCurrentText(QStringLiteral("COM1"));
        f.Combo2->setCurrentText(rate);
        click(&f, QStringLiteral("Command1(0)"));
    }
    // True only while Form5 exists and its frame and both buttons are enabled. Tests use it to see
    // whether the choice has been given back to the user.
    bool controls_on() const
    {
        return form && form->Frame1->isEnabled() && form->Command1[0]->isEnabled() && form->Command1[1]->isEnabled();
    }
    Link& link() { return *b.link; }
};

}  // namespace

class TstN846Connection : public QObject {
    Q_OBJECT
private slots:
    void load_and_cancel();
    void confirm_opens_the_port_and_probes();
    void confirm_keeps_settings_for_typed_texts();
    void missing_port_starts_nothing();
    void status_opens_the_settings_window_data();
    void status_opens_the_settings_window();
    void queries_open_the_communication_window_data();
    void queries_open_the_communication_window();
    void handshake_hands_the_port_to_form8_data();
    void handshake_hands_the_port_to_form8();
    void not_online_returns_to_the_choice();
    void silent_module_answer_no();
    void baud_search_finds_the_rate();
    void baud_search_gives_up();
    void closed_port_before_the_probe();
    void identity_mismatch_and_restart();
    void communication_mismatch_and_restart();
    void watchdog_closes_a_stalled_status();
    void lost_format_answer_gives_the_choice_back();
    void bytes_after_form5_closed_are_dropped();
};

void TstN846Connection::load_and_cancel()
{
    Rig r;
    QVERIFY(r.b.open());
    r.run([&](Form5& f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("N846工作方式选择"));
        QVERIFY(f.Option2->isChecked());
        // Eight ports and eight rates are listed; COM1 and 9600bps are the defaults.
        QCOMPARE(f.Combo1->count(), 8);
        QCOMPARE(f.Combo1->currentText(), QStringLiteral("COM1"));
        // Each port entry's tooltip is the device path the link maps to that port number.
        QCOMPARE(f.Combo1->itemData(0, Qt::ToolTipRole).toString(), r.link().device_of(1));
        QCOMPARE(f.Combo2->count(), 8);
        QCOMPARE(f.Combo2->itemText(7), QStringLiteral("57600bps"));
        QCOMPARE(f.Combo2->currentText(), QStringLiteral("9600bps"));
        // A typed text stays out of the list.
        f.Combo2->setEditText(QStringLiteral("115200bps"));
        QTest::keyClick(f.Combo2, Qt::Key_Return);
        QCOMPARE(f.Combo2->count(), 8);
        // Cancel hides the window without opening MSComm1 or asking anything.
        click(&f, QStringLiteral("Command1(1)"));
        QVERIFY(!f.isVisible());
    });
    QVERIFY(!r.link().MSComm1.PortOpen());
    QVERIFY(r.b.prompter.asked.isEmpty());
}

void TstN846Connection::confirm_opens_the_port_and_probes()
{
    Rig r;
    r.sim.answer_probe = false;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        // Runs while each prompt is open. For the lamp prompt it checks that the controls are
        // already disabled and the port already open, so the port opens before the user is asked
        // to look at the lamp.
        r.b.prompter.while_open = [&](const Prompt& p) {
            if (p.text != lamp)
                return;
            QCOMPARE(p.title, QStringLiteral("注意：系统提示！！！"));
            QCOMPARE(p.icon, PromptIcon::Information);
            // Here the choice is blocked.
            QVERIFY(!r.controls_on());
            QVERIFY(r.link().MSComm1.PortOpen());
        };
        r.confirm(f, QStringLiteral("Option1"), QStringLiteral("4800bps"));
        r.b.prompter.while_open = nullptr;
        QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("4800,n,8,1"));
        QCOMPARE(r.link().MSComm1.CommPort(), 1);
        QVERIFY(r.link().MSComm1.DTREnable());
        QCOMPARE(r.link().st.rx_parser, int(rx_n846_handshake));
        // "Option1" records -1 in mode_option_1 and 0 in mode_option_2, and leaves
        // setting_mode_wanted at -1.
        QCOMPARE(r.link().st.setting_mode_wanted, -1);
        QCOMPARE(r.link().st.mode_option_1, -1);
        QCOMPARE(r.link().st.mode_option_2, 0);
        QVERIFY(!r.controls_on());
        // The probe goes out exactly 100 ms after "确认": nothing at 99 ms, the probe at 100 ms.
        r.b.advance(99);
        settle();
        QVERIFY(r.b.module->received.isEmpty());
        r.b.advance(1);
        settle();
        QCOMPARE(r.b.module->received, probe);
        // Once the probe is out, Timer2 is set to 5000 ms.
        QCOMPARE(r.link().Timer2.Interval(), 5000);
    });
}

void TstN846Connection::confirm_keeps_settings_for_typed_texts()
{
    Rig r;
    // The port is opened at 2400 first. The typed port and rate below are not in the lists, so
    // "确认" keeps CommPort 1 and the 2400 settings while still opening the port and starting the
    // handshake.
    QVERIFY(r.b.open(QStringLiteral("2400,n,8,1")));
    r.run([&](Form5& f) {
        f.Combo1->setEditText(QStringLiteral("COM12"));
        f.Combo2->setEditText(QStringLiteral("115200bps"));
        click(&f, QStringLiteral("Command1(0)"));
        QVERIFY(r.link().MSComm1.PortOpen());
        QCOMPARE(r.link().MSComm1.CommPort(), 1);
        QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("2400,n,8,1"));
        QCOMPARE(r.link().st.rx_parser, int(rx_n846_handshake));
    });
}

// A port with no device behind it raises the port error at once. It sends nothing over the
// following 3000 ms, gives the controls back, and leaves a parser set beforehand untouched.
void TstN846Connection::missing_port_starts_nothing()
{
    Rig r;
    r.sim.install(*r.b.module);
    r.link().st.rx_parser = rx_n846_settings;
    r.run([&](Form5& f) {
        f.Combo1->setCurrentText(QStringLiteral("COM2"));  // no device behind it
        click(&f, QStringLiteral("Command1(0)"));
        r.b.advance(3000);
        settle();
        QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("本机没有这个串口，请选择其它串口重试")});
        QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("端口错误"));
        QVERIFY(r.controls_on());
        QVERIFY(r.b.module->received.isEmpty());
        QCOMPARE(r.link().st.rx_parser, int(rx_n846_settings));
    });
}

// The status column holds the two bytes loaded into the simulator's status and mode. `split` makes
// the pty deliver the answer one byte at a time, so the parser must join a reply spread over
// several reads.
void TstN846Connection::status_opens_the_settings_window_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("status");  // s0 s1
    QTest::addColumn<bool>("split");
    QTest::newRow("identity, ready, setting mode") << "Option1" << hex("0100") << false;
    QTest::newRow("identity, byte by byte") << "Option1" << hex("0100") << true;
    // For "Option3" the status and mode bytes differ from the other rows, yet the same window
    // opens.
    QTest::newRow("other settings: the status is not looked at") << "Option3" << hex("0280") << false;
}

// Uses the real Form1, so the window's title can be read after Form5 closes.
void TstN846Connection::status_opens_the_settings_window()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, status);
    QFETCH(bool, split);
    Rig r(true);
    r.b.make_main();
    r.sim.status = quint8(status[0]);
    r.sim.mode = quint8(status[1]);
    r.sim.install(*r.b.module);
    r.b.module->split = split;
    r.run([&](Form5& f) {
        r.confirm(f, option);
        // The probe is answered within the first 100 ms, and that answer alone closes Form5.
        r.b.advance(100);
        settle();
        QVERIFY(!f.isVisible());
    });
    QWidget* form1 = find_window(QStringLiteral("Form1"));
    QVERIFY(form1);
    QCOMPARE(form1->windowTitle(), option == QLatin1String("Option1") ? QStringLiteral("N846--身份地址设置")
                                                                     : QStringLiteral("N846--其它参数设置"));
    QCOMPARE(r.link().st.rx_parser, int(rx_n846_settings));
    QVERIFY(r.link().MSComm1.DTREnable());
    QCOMPARE(r.b.prompter.texts().last(), ready);
    QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("系统提示"));
    // The no-answer question never comes, and the probe was the only frame of the handshake.
    r.b.advance(3000);
    settle();
    QVERIFY(!r.b.prompter.texts().contains(no_answer));
    QCOMPARE(r.b.module->count_of(probe), 1);
    QVERIFY(!r.link().Timer5.Enabled());
}

// Each row sets the module's work mode, format and version, and gives the parser Form8 must get,
// the expected short_length_firmware, the queries after the probe, and when the version query goes
// out.
void TstN846Connection::queries_open_the_communication_window_data()
{
    QTest::addColumn<quint8>("work_mode");
    QTest::addColumn<quint8>("format");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("split");
    QTest::addColumn<int>("parser");
    QTest::addColumn<int>("short_length");
    QTest::addColumn<QByteArray>("queries");
    QTest::addColumn<qint64>("version_at");
    // After the probe at 100 ms, queries go out every 500 ms: D7F803 at 600, D7F903 at 1100 and
    // D7EC at 1600. The passive row skips D7F903, so its D7EC comes at 1100.
    const QByteArray all = hex("D7F803 D7F903 D7EC");
    QTest::newRow("formatted, byte by byte") << quint8(0x80) << quint8(0x80) << QByteArray("N846-PLUS-1") << true
                                             << int(rx_n846_formatted) << 0 << all << qint64(1600);
    QTest::newRow("transparent, eighth character I") << quint8(0x80) << quint8(0x00) << QByteArray("N846-V1I.00")
                                                     << false << int(rx_n846_transparent) << 0 << all << qint64(1600);
    QTest::newRow("passive: no format query") << quint8(0x00) << quint8(0x80) << QByteArray("N846-08-A01") << false
                                              << int(rx_n846_passive) << -1 << hex("D7F803 D7EC") << qint64(1100);
    QTest::newRow("eighth character H: one length byte") << quint8(0x80) << quint8(0x80) << QByteArray("N846-V1H.00")
                                                         << false << int(rx_n846_formatted) << -1 << all << qint64(1600);
}

// Runs the probe and the query ticks with the window hooks recorded, then checks the full byte
// stream, the query times and the state Form8 is opened with.
void TstN846Connection::queries_open_the_communication_window()
{
    QFETCH(quint8, work_mode);
    QFETCH(quint8, format);
    QFETCH(QByteArray, version);
    QFETCH(bool, split);
    QFETCH(int, parser);
    QFETCH(int, short_length);
    QFETCH(QByteArray, queries);
    QFETCH(qint64, version_at);
    Rig r;
    r.sim.status = 0x01;
    r.sim.mode = 0x80;
    r.sim.b0 = 0x00;
    r.sim.work_mode = work_mode;
    r.sim.transfer_format = format;
    r.sim.version = version;
    r.sim.install(*r.b.module);
    r.b.module->split = split;
    // Left at formatted, so the transparent row proves the mode is worked out again from this
    // handshake's answers.
    r.link().st.detected_comm_mode = rx_n846_formatted;  // left by an earlier connect
    // Preset to the opposite of the expected value (expected 0 starts at -1, expected -1 starts at
    // 0), so each row proves the version answer sets the flag rather than leaving it.
    r.link().st.short_length_firmware = short_length == 0 ? -1 : 0;
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.advance(100);
        settle();
        QVERIFY(f.isVisible());
        // Four 500 ms ticks reach 2100 ms, past the last query at 1600, by which time Form5 must
        // have closed.
        for (int i = 0; i < 4; ++i) {
            r.b.advance(500);
            settle();
        }
        QVERIFY(!f.isVisible());
    });
    QCOMPARE(r.b.module->received, probe + queries);
    QCOMPARE(r.b.module->times_of(hex("D7F803")), QList<qint64>{600});
    QCOMPARE(r.b.module->times_of(hex("D7EC")), QList<qint64>{version_at});
    // Form8 is opened exactly once, after Form5 is hidden, with DTR already off.
    QCOMPARE(r.opened, QStringList{QStringLiteral("Form8.show parser %1 dtr 0 after Form5 closed").arg(parser)});
    QCOMPARE(r.link().st.rx_parser, parser);
    QCOMPARE(r.link().st.short_length_firmware, short_length);
    QVERIFY(!r.link().MSComm1.DTREnable());
    QVERIFY(!r.link().Timer6.Enabled());
    QCOMPARE(r.b.prompter.texts().last(), ready);
}

void TstN846Connection::handshake_hands_the_port_to_form8_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("two length bytes") << QByteArray("N846-PLUS-1") << hex("D7 01 0102 0001 31");
    QTest::newRow("one length byte") << QByteArray("N846-08-A01") << hex("D7 01 0102 01 31");
}

// The real communication window takes the port as the handshake leaves it and sends in the length variant
// that the version answer chose.
void TstN846Connection::handshake_hands_the_port_to_form8()
{
    // Uses the real Form8, byte-by-byte delivery during the handshake, and the two version strings
    // that lead to the two frame shapes.
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, frame);
    Rig r(true);
    r.b.make_main();
    r.sim.mode = 0x80;
    r.sim.work_mode = 0x80;
    r.sim.transfer_format = 0x80;
    r.sim.version = version;
    r.sim.install(*r.b.module);
    r.b.module->split = true;
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.advance(100);
        settle();
        // Three ticks reach 1600 ms, the time of the version query, and that answer closes Form5.
        for (int i = 0; i < 3; ++i) {
            r.b.advance(500);
            settle();
        }
        QVERIFY(!f.isVisible());
    });
    QCOMPARE(r.b.module->times_of(hex("D7F903")), QList<qint64>{1100});
    QCOMPARE(r.b.module->times_of(hex("D7EC")), QList<qint64>{1600});
    auto* form8 = qobject_cast<Form8*>(find_window(QStringLiteral("Form8")));
    QVERIFY(form8);
    QCOMPARE(form8->windowTitle(), QStringLiteral("N846-主动/格式传输"));
    QCOMPARE(r.link().st.rx_parser, int(rx_n846_formatted));
    QVERIFY(!r.link().MSComm1.DTREnable());
    QCOMPARE(r.b.prompter.texts().last(), ready);
    // Whole writes again, and the handshake bytes are forgotten, so `received` holds only the
    // frame sent by Form8.
    r.b.module->split = false;
    r.b.module->forget();
    form8->setText1(3, QStringLiteral("01:02:"));
    form8->setText1(2, QStringLiteral("31:"));
    click(form8, QStringLiteral("Command1(0)"));
    settle();
    QCOMPARE(r.b.module->received, frame);
}

// A status of 0x02 with a setting-mode answer stops at the not-online prompt. The port closes but
// DTR stays on, the chosen rate stays selected, and the parser stays on the handshake.
void TstN846Connection::not_online_returns_to_the_choice()
{
    Rig r;
    r.sim.status = 0x02;
    r.sim.mode = 0x80;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        r.confirm(f, QStringLiteral("Option2"), QStringLiteral("19200bps"));
        r.b.advance(100);
        settle();
        QCOMPARE(r.b.prompter.texts().last(), not_online);
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(r.link().MSComm1.DTREnable());
        QVERIFY(r.controls_on());
        QCOMPARE(f.Combo2->currentText(), QStringLiteral("19200bps"));
        QCOMPARE(r.link().st.rx_parser, int(rx_n846_handshake));
        // Over 3000 ms more no second probe and no no-answer question come, and no window hook is
        // called.
        r.b.advance(3000);
        settle();
        QCOMPARE(r.b.module->received, probe);
        QVERIFY(!r.b.prompter.texts().contains(no_answer));
    });
    QVERIFY(r.opened.isEmpty());
}

// No answer to the probe: the question comes 1000 ms after the probe, at 1100 ms, not at 1099 ms.
void TstN846Connection::silent_module_answer_no()
{
    Rig r;
    r.sim.answer_probe = false;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.advance(100);
        settle();
        // The answer is queued for the next question the prompter is asked.
        r.b.prompter.answer(PromptAnswer::No);
        r.b.advance(999);
        settle();
        QVERIFY(!r.b.prompter.texts().contains(no_answer));
        r.b.advance(1);
        settle();
        QCOMPARE(r.b.prompter.texts().last(), no_answer);
        QCOMPARE(r.b.prompter.asked.last().buttons, PromptButtons::YesNo);
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(r.controls_on());
        // After "No" nothing more is sent for 10 s, and only two prompts were ever asked: the lamp
        // and the no-answer question.
        r.b.advance(10000);
        settle();
        QCOMPARE(r.b.module->received, probe);
        QCOMPARE(r.b.prompter.asked.size(), 2);
    });
}

// The pty passes data only at 38400, so only the search step at that rate gets the status. The
// 0x02 status then ends the search with the not-online prompt.
void TstN846Connection::baud_search_finds_the_rate()
{
    Rig r;
    r.sim.status = 0x02;
    r.sim.mode = 0x80;
    r.sim.install(*r.b.module);
    r.b.module->only_rate = 38400;
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(100);
        settle();
        r.b.advance(1000);
        settle();
        QCOMPARE(r.b.prompter.texts().last(), no_answer);
        // Cleared after the question, so panel1 holds only the rates the search tries.
        r.panel1.clear();
        for (int i = 0; i < 10; ++i) {
            r.b.advance(1000);
            settle();
        }
        QCOMPARE(f.Combo2->currentText(), QStringLiteral("38400bps"));
        QVERIFY(r.controls_on());
    });
    QStringList expected;
    for (const char* rate : {"1200", "2400", "4800", "9600", "14400", "19200", "38400"})
        expected << QStringLiteral("串口：COM1--%1,n,8,1").arg(QLatin1String(rate));
    QCOMPARE(r.panel1, expected);
    const QList<qint64> probes = r.b.module->times_of(probe);
    // The first probe is at 100 ms, the question at 1100 ms, and then one probe per second from
    // 2100 ms for 1200, 2400, 4800, 9600, 14400, 19200 and 38400. 57600 is never tried because
    // 38400 answered.
    QCOMPARE(probes, (QList<qint64>{100, 2100, 3100, 4100, 5100, 6100, 7100, 8100}));
    QCOMPARE(r.b.prompter.texts().last(), not_online);
    QVERIFY(!r.link().MSComm1.PortOpen());
    QCOMPARE(r.link().st.rx_parser, int(rx_n846_handshake));
    // After a successful search the step counter is 1 and Timer7 is stopped.
    QCOMPARE(r.link().st.baud_probe_step, 1);
    QVERIFY(!r.link().Timer7.Enabled());
}

// With no answer at any rate the search tries all eight rates and gives up. Running it twice on
// the same window shows a second search starts from the same state.
void TstN846Connection::baud_search_gives_up()
{
    Rig r;
    r.sim.answer_probe = false;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        for (int round = 0; round < 2; ++round) {
            r.confirm(f);
            r.b.prompter.answer(PromptAnswer::Yes);
            r.b.advance(1100);
            settle();
            // Cleared each round, so the panel counts are per round: eight rates, then the
            // unused-port text.
            r.panel1.clear();
            for (int i = 0; i < 9; ++i) {
                r.b.advance(1000);
                settle();
            }
            QCOMPARE(r.b.prompter.texts().last(), search_failed);
            QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("错误提示"));
            QCOMPARE(r.panel1.first(), QStringLiteral("串口：COM1--1200,n,8,1"));
            QCOMPARE(r.panel1.at(7), QStringLiteral("串口：COM1--57600,n,8,1"));
            QCOMPARE(r.panel1.last(), QStringLiteral("串口：未使用"));
            QCOMPARE(r.panel1.size(), 9);
            QVERIFY(!r.link().MSComm1.PortOpen());
            QVERIFY(r.controls_on());
            QVERIFY(!r.link().Timer7.Enabled());
        }
    });
    // Each round sends the first probe and one probe per rate, 9 in all, so 18 over both rounds.
    QCOMPARE(r.b.module->count_of(probe), 2 * 9);
}

// Closing the port before the 100 ms probe tick stops the handshake. Nothing is sent within 5000
// ms, no further prompt comes, and the controls are given back.
void TstN846Connection::closed_port_before_the_probe()
{
    Rig r;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        r.confirm(f);
        r.link().MSComm1.setPortOpen(false);
        r.b.advance(5000);
        settle();
        QVERIFY(r.b.module->received.isEmpty());
        QVERIFY(r.controls_on());
        QCOMPARE(r.b.prompter.texts(), QStringList{lamp});
    });
}

// Uses the real Form1 and Form11. "Option1" against a module reporting communication mode raises
// the mismatch confirm box, answered first with Cancel and then with OK.
void TstN846Connection::identity_mismatch_and_restart()
{
    Rig r(true);
    r.b.make_main();
    r.sim.status = 0x01;
    r.sim.mode = 0x80;
    r.sim.install(*r.b.module);
    r.run([&](Form5& f) {
        // "取消": back to the choice with the port open.
        r.confirm(f, QStringLiteral("Option1"));
        r.b.advance(100);
        settle();
        QCOMPARE(r.modals, QStringList{QStringLiteral("Dialog")});
        QCOMPARE(r.confirm_shown, comm_mismatch);
        QVERIFY(r.link().MSComm1.DTREnable());
        QVERIFY(r.controls_on());
        QVERIFY(r.link().MSComm1.PortOpen());
        QCOMPARE(r.link().st.rx_parser, int(rx_n846_handshake));

        // "确定": the restart wait, 50 ms later.
        r.confirm_ok = true;
        r.modals.clear();
        r.in_form11 = [&] {
            QCOMPARE(r.link().st.rx_parser, int(rx_n846_rehandshake));
            QWidget* wait = find_window(QStringLiteral("Form11"));
            QVERIFY(wait && wait->isVisible());
            // A status of 03 keeps both the wait window and Form5 open; only 01 closes them.
            r.b.module->send(hex("D7FD03"));
            settle();
            QVERIFY(wait->isVisible());
            QVERIFY(f.isVisible());
            r.b.module->send(hex("D7FD01"));
            settle();
            QVERIFY(!wait->isVisible());
            QVERIFY(!f.isVisible());
        };
        const int written = r.b.module->received.size();
        r.confirm(f, QStringLiteral("Option1"));
        r.b.advance(100);
        settle();
        QCOMPARE(r.modals, QStringList{QStringLiteral("Dialog")});
        // Form11 opens 50 ms after the answer: not after 49 ms, only after 50 ms.
        r.b.advance(49);
        settle();
        QCOMPARE(r.modals.size(), 1);
        r.b.advance(1);
        settle();
        QCOMPARE(r.modals, (QStringList{QStringLiteral("Dialog"), QStringLiteral("Form11")}));
        // The second "确认" sends one more probe and nothing else.
        QCOMPARE(r.b.module->received.mid(written), probe);
    });
    // The restart ends with Form1 open, the settings parser on the port, DTR on, and the ready
    // prompt.
    QVERIFY(find_window(QStringLiteral("Form1")));
    QCOMPARE(r.link().st.rx_parser, int(rx_n846_settings));
    QVERIFY(r.link().MSComm1.DTREnable());
    QCOMPARE(r.b.prompter.texts().last(), ready);
}

// A communication-mode choice against a setting-mode module. OK leads to Form11, and the 01 status
// sent there closes Form5 and starts the queries.
void TstN846Connection::communication_mismatch_and_restart()
{
    Rig r;
    r.sim.status = 0x01;
    r.sim.mode = 0x00;
    r.sim.work_mode = 0x80;
    r.sim.transfer_format = 0x00;
    r.sim.install(*r.b.module);
    // Set before run, so the first confirm box is answered OK.
    r.confirm_ok = true;
    r.run([&](Form5& f) {
        r.in_form11 = [&] {
            // Forgets the earlier probe, so the later comparison holds only frames sent after the
            // restart.
            r.b.module->forget();
            r.b.module->send(hex("D7FD01"));
            settle();
            QVERIFY(!f.isVisible());
            QVERIFY(r.link().MSComm1.DTREnable());
            // The first query goes out 500 ms after the restart status; the second 500 ms later.
            r.b.advance(500);
            settle();
            QCOMPARE(r.b.module->received, hex("D7F803"));
            r.b.advance(500);
            settle();
        };
        r.confirm(f);
        r.b.advance(100);
        settle();
        QCOMPARE(r.confirm_shown, setting_mismatch);
        // DTR has just been turned off when the box shows the mismatch.
        QCOMPARE(r.b.dtr_history.last(), false);
        r.b.advance(50);
        settle();
    });
    // Only the first two queries are sent. Form8 opens after Form5 closed, and no further query
    // follows in the next 2000 ms.
    QCOMPARE(r.b.module->received, hex("D7F803 D7F903"));
    QCOMPARE(r.opened, QStringList{QStringLiteral("Form8.show parser 6 dtr 0 after Form5 closed")});
    QVERIFY(!r.link().Timer6.Enabled());
    r.b.advance(2000);
    settle();
    QVERIFY(!r.b.module->received.contains(hex("D7EC")));
}

// The probe's answer is cut to two bytes, so the status never completes. Timer5 is running and
// closes the port 1000 ms later, at 1100 ms.
void TstN846Connection::watchdog_closes_a_stalled_status()
{
    Rig r;
    r.b.module->on(probe, hex("D7FD"));
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.prompter.answer(PromptAnswer::Yes);
        r.b.advance(100);
        settle();
        QVERIFY(r.link().Timer5.Enabled());
        r.b.advance(999);
        settle();
        QVERIFY(r.link().MSComm1.PortOpen());
        r.b.advance(1);
        settle();
        QVERIFY(!r.link().MSComm1.PortOpen());
        // "Yes" was queued, so the baud search starts. It cannot work with the port closed and
        // keeps the controls blocked until its first tick.
        QCOMPARE(r.b.prompter.texts(), (QStringList{lamp, no_answer}));
        QVERIFY(!r.controls_on());
        // The search cannot go on without the port: it gives up at its first tick.
        r.b.advance(1000);
        settle();
        QCOMPARE(r.b.prompter.texts().last(), search_failed);
        QVERIFY(r.controls_on());
    });
    QCOMPARE(r.b.module->received, probe);
}

// The module answers the probe, the F8 query and the version query, but not D7F903. The queries
// still go out in order, and the sequence ends with the port closed, Timer6 stopped, Form5 still
// open and no window opened.
void TstN846Connection::lost_format_answer_gives_the_choice_back()
{
    Rig r;
    r.b.module->on(probe, hex("D7FD0180"));
    r.b.module->on(hex("D7F803"), hex("D7F80080"));
    r.b.module->on(hex("D7EC"), hex("D7EC") + QByteArray("N846-PLUS-1"));
    r.run([&](Form5& f) {
        r.confirm(f);
        r.b.advance(100);
        settle();
        for (int i = 0; i < 4; ++i) {
            r.b.advance(500);
            settle();
        }
        QVERIFY(f.isVisible());
        QVERIFY(r.controls_on());
        QVERIFY(!r.link().MSComm1.PortOpen());
        QVERIFY(!r.link().Timer6.Enabled());
    });
    QCOMPARE(r.b.module->received, hex("D7FE D7F803 D7F903 D7EC"));
    QVERIFY(r.opened.isEmpty());
}

// Bytes arriving after Form5 was cancelled are drained even with a handshake parser and a
// mid-frame state preset. The state goes back to 0, the buffer empties, the threshold stays at one
// byte, and no window or prompt follows.
void TstN846Connection::bytes_after_form5_closed_are_dropped()
{
    Rig r;
    QVERIFY(r.b.open());
    r.run([&](Form5& f) { click(&f, QStringLiteral("Command1(1)")); });
    QVERIFY(r.b.open());
    // Preset as if a handshake had been cut off partway through a frame.
    r.link().st.rx_parser = rx_n846_handshake;
    r.link().st.rx_state = 2;
    r.b.module->send(hex("D7FD0100 D7EC") + QByteArray("N846-PLUS-1"));
    settle();
    QCOMPARE(r.link().st.rx_state, 0);
    QCOMPARE(r.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(r.link().MSComm1.RThreshold(), 1);
    QVERIFY(r.opened.isEmpty());
    QVERIFY(r.b.prompter.asked.isEmpty());
}

QTEST_MAIN(TstN846Connection)
#include "tst_connection.moc"
