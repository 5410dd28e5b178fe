// The N935 connection dialog and the wake timer against a simulated N935 on a pty with the manual clock:
// load, the wake frames and their limit, the module's answer, "取消", and ports that cannot be opened.
#include "support/bench.h"
#include "support/sim_n935.h"

#include "n935/form20.h"
#include "n935/form21.h"
#include "n935/n935_frames.h"
#include "n935/register_module.h"
#include "shell/link/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

namespace {
// The prompt expected when Command1 is clicked, before the port opens.
const QString power_up = QStringLiteral("请重新给模块上电");
// The prompt expected after the last wake frame goes unanswered.
const QString failed = QStringLiteral("连接失败");

// Each Rig registers the module before building the main window and advances 100 ms so the start
// page is up. The prompter hook records, for each prompt, whether MSComm1 was open while it
// showed.
struct Rig {
    Bench b;
    MainWindow* mw = nullptr;
    QPointer<Form20> form;
    QList<bool> port_open_at_prompt;

    Rig()
    {
        n935::register_module(*b.link);
        mw = &b.make_main();
        b.advance(100);  // the start page comes up
        b.prompter.while_open = [this](const Prompt&) { port_open_at_prompt << b.link->MSComm1.PortOpen(); };
    }
    Link& link() { return *b.link; }
    // Clicks the start page's N935 entry and runs `body` while the dialog is open.
    bool run(const std::function<void(Form20&)>& body)
    {
        bool ran = false;
        // The hook runs for every modal dialog. Any dialog other than Form20, or a Form20 after
        // the first, is closed at once so no modal loop waits for input. form is a QPointer, so it
        // turns null once the dialog is deleted.
        b.link->modal_hook = [this, &ran, &body](QDialog* d) {
            if (d->objectName() != QLatin1String("Form20") || ran) {
                d->done(0);
                return;
            }
            ran = true;
            form = static_cast<Form20*>(d);
            body(*form);
            // body may have closed the dialog itself; otherwise done(0) ends its modal loop so run
            // can return.
            if (form && form->isVisible())
                form->done(0);
        };
        // Emitting clicked opens the dialog through the same path as a click on the start page.
        emit mw->start_page()->Label5->clicked();
        return ran;
    }
    // The times at which the simulated module received a wake frame, shifted by `from`.
    QList<qint64> wake_times(qint64 from = 0) const
    {
        QList<qint64> t;
        for (qint64 at : b.module->times_of(n935::wake_frame()))
            t << at - from;
        return t;
    }
    QList<Form21*> windows() const
    {
        // Only Form21 windows in the MDI area that are not closed are counted.
        QList<Form21*> all;
        for (QMdiSubWindow* sub : mw->mdi()->subWindowList())
            if (auto* f = qobject_cast<Form21*>(sub->widget()); f && !f->is_closed())
                all << f;
        return all;
    }
    bool dialog_open() const { return form && form->isVisible(); }
};

// The expected wake schedule: the first frame 100 ms after the click, then one each second.
QList<qint64> every_second_from_100(int count)
{
    QList<qint64> t;
    for (int i = 0; i < count; ++i)
        t << 100 + 1000 * i;
    return t;
}

// Where the wake reply puts the parameter window: centred on the main window's outer size, 500 twips up.
QRect expected_place(QWidget* main)
{
    // lround rounds halves away from zero, so 12240 halves to 6120 and the odd 5355 to 2678.
    const auto half = [](int v) { return static_cast<int>(std::lround(v / 2.0)); };
    // Pixels become twips at 15 per pixel. An 800-pixel-wide frame gives 12000 twips, so the
    // window's left edge is 6000 − 6120 = −120 twips.
    const int w = main->frameGeometry().width() * 15, h = main->frameGeometry().height() * 15;
    return twips_rect(half(w) - half(12240), half(h) - half(5355) - 500, 12240, 5355);
}

// A frame at its designed place: the designed corner, and at least the designed size (a window grows where
// its controls need more room).
bool at_place(const QRect& frame, const QRect& place)
{
    // expandedTo leaves the frame size unchanged only when the frame is at least the designed size
    // in both directions.
    return frame.topLeft() == place.topLeft() && frame.size().expandedTo(place.size()) == frame.size();
}
}  // namespace

class TstConnection : public QObject {
    Q_OBJECT
private slots:
    void load();
    void silent_module_gets_twenty_wake_frames();
    void answer_ends_the_wake_data();
    void answer_ends_the_wake();
    void cancel_stops_the_wake_and_a_later_answer_opens_the_window();
    void port_refused_starts_no_wake_data();
    void port_refused_starts_no_wake();
    void data_mode_hands_the_port_to_the_terminal();
};

void TstConnection::load()
{
    Rig r;
    // The names are given out of order to show that the list keeps the order of serial_port_names.
    // The receive buffer is filled with 0x55 so its reset to 1001 zero bytes can be seen.
    r.link().st.serial_port_names = QStringList{"COM2", "COM10", "COM1"};
    r.link().st.rx_buffer.fill('\x55');
    QVERIFY(r.run([&](Form20& f) {
        QVERIFY(f.isModal());
        QCOMPARE(f.windowTitle(), QStringLiteral("N713/N935连接设置"));
        QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(f.size(), twips_size(3390, 3240));
        QCOMPARE(f.Label1->text(), QStringLiteral("   请选择串口号，单击 连接模块 按键后，给模块上电"));
        QStringList ports;
        for (int i = 0; i < f.Combo1->count(); ++i)
            ports << f.Combo1->itemText(i);
        QCOMPARE(ports, (QStringList{"COM2", "COM10", "COM1"}));
        QCOMPARE(f.Combo1->currentIndex(), 0);
        QVERIFY(f.Option1->isChecked());
        QVERIFY(!f.Option2->isChecked());
        QCOMPARE(text_of(&f, "Command1"), QStringLiteral("连接模块"));
        QCOMPARE(text_of(&f, "Command2"), QStringLiteral("取消"));
        QCOMPARE(text_of(&f, "Label2(0)"), QStringLiteral("串口号"));
        QCOMPARE(r.link().st.rx_buffer, QByteArray(1001, '\0'));
        // Escape does not close the dialog.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
    }));
}

void TstConnection::silent_module_gets_twenty_wake_frames()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form20& f) {
        // Two rounds show that after a failure the same dialog can start the wake again.
        for (int round = 0; round < 2; ++round) {
            r.b.prompter.clear();
            // forget clears the module's record, so each round's wake times start afresh.
            r.b.module->forget();
            r.port_open_at_prompt.clear();
            const qint64 t0 = r.b.clock.now_ms();
            click(&f, "Command1");
            QCOMPARE(r.b.prompter.texts(), QStringList{power_up});
            QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("提示"));
            // The power-up prompt shows while the port is still closed; the port opens at
            // 57600,n,8,1 only after it.
            QCOMPARE(r.port_open_at_prompt, QList<bool>{false});
            QVERIFY(r.link().MSComm1.PortOpen());
            QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("57600,n,8,1"));
            QCOMPARE(r.link().st.rx_parser, int(rx_n935_link));
            r.b.advance(20000);
            // In 20000 ms the frames go out at 100, 1100, … 19100 ms, twenty of them.
            QCOMPARE(r.wake_times(t0), every_second_from_100(20));
            QVERIFY(!f.Command1->isEnabled());
            QVERIFY(!f.Option1->isEnabled());
            QVERIFY(!f.Option2->isEnabled());
            // While waking, Command1 and both options are disabled; the port list and Command2
            // stay enabled.
            QVERIFY(f.Combo1->isEnabled());
            QVERIFY(f.Command2->isEnabled());
            QCOMPARE(r.b.prompter.texts(), QStringList{power_up});
            // The tick at 20100 ms sends no twenty-first frame. Instead it shows the failure
            // prompt and enables the controls again, while the port stays open with the link
            // parser.
            r.b.advance(100);
            QCOMPARE(r.b.prompter.texts(), (QStringList{power_up, failed}));
            QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("提示"));
            QVERIFY(f.Command1->isEnabled());
            QVERIFY(f.Option1->isEnabled());
            QVERIFY(f.Option2->isEnabled());
            QVERIFY(r.link().MSComm1.PortOpen());
            QCOMPARE(r.link().st.rx_parser, int(rx_n935_link));
            // No frame or prompt follows in the next ten seconds.
            r.b.advance(10000);
            QCOMPARE(r.wake_times(t0).size(), 20);
            QCOMPARE(r.b.prompter.texts().size(), 2);
            QVERIFY(f.isVisible());
        }
    }));
}

// In the first row the module answers the first wake frame with a 00 byte ahead of a 7F short
// frame, written one byte per write. In the second the simulated module answers the third frame.
void TstConnection::answer_ends_the_wake_data()
{
    QTest::addColumn<int>("answered");
    QTest::addColumn<bool>("split");
    QTest::newRow("first frame, noise ahead, one byte per write") << 1 << true;
    QTest::newRow("third frame") << 3 << false;
}

void TstConnection::answer_ends_the_wake()
{
    QFETCH(int, answered);
    QFETCH(bool, split);
    Rig r;
    if (answered == 1)
        r.b.module->on(n935::wake_frame(), QByteArray::fromHex("00") + n935_short_frame(0x7F), 1);
    else
        install_n935(*r.b.module, SimN935{answered, {}, {}, 0, true});
    r.b.module->split = split;
    QVERIFY(r.run([&](Form20& f) {
        click(&f, "Command1");
        r.b.advance(25000);
        // The answer stops the wake before the next frame, so exactly `answered` frames were sent,
        // and it closes the dialog.
        QCOMPARE(r.wake_times().size(), answered);
        QVERIFY(!r.dialog_open());
    }));
    // The dialog has been deleted, not just hidden.
    QVERIFY(!r.form);
    // Only the power-up prompt was shown. The answer opens one parameter window and leaves the
    // port open at the same settings with Timer12 off.
    QCOMPARE(r.b.prompter.texts(), QStringList{power_up});
    QCOMPARE(r.windows().size(), 1);
    QCOMPARE(r.windows().first()->windowTitle(), QStringLiteral("N935普通参数查询与设置"));
    QCOMPARE(r.link().st.rx_parser, int(rx_n935_link));
    QVERIFY(r.link().MSComm1.PortOpen());
    QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("57600,n,8,1"));
    QVERIFY(!r.link().Timer12.Enabled());
}

void TstConnection::cancel_stops_the_wake_and_a_later_answer_opens_the_window()
{
    Rig r;
    r.b.module->silent = true;
    QVERIFY(r.run([&](Form20& f) {
        click(&f, "Command1");
        // In 1100 ms two frames have gone out, at 100 and 1100.
        r.b.advance(1100);
        QCOMPARE(r.wake_times().size(), 2);
        // Command2 hides the dialog and stops the wake: no frame follows in the next 25 seconds.
        click(&f, "Command2");
        QVERIFY(!f.isVisible());
        r.b.advance(25000);
    }));
    QCOMPARE(r.wake_times().size(), 2);
    QCOMPARE(r.b.prompter.texts(), QStringList{power_up});
    // Cancelling leaves the port open and the link parser in place, which is why a late answer
    // still opens the window.
    QVERIFY(r.link().MSComm1.PortOpen());
    QCOMPARE(r.link().st.rx_parser, int(rx_n935_link));
    QVERIFY(r.windows().isEmpty());

    r.b.module->send(n935_short_frame(0x7F));
    settle();
    QCOMPARE(r.windows().size(), 1);
    Form21* w = r.windows().first();
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(frame);
    QVERIFY(at_place(frame->geometry(), expected_place(r.mw)));
    // After the window is moved away, a second answer reuses the same window and puts it back at
    // its place.
    frame->move(3, 4);
    r.b.module->send(n935_short_frame(0x7F));
    settle();
    QCOMPARE(r.windows(), QList<Form21*>{w});
    QVERIFY(at_place(frame->geometry(), expected_place(r.mw)));
}

// Three ways the port cannot be opened: COM2 is listed but mapped to a missing device, COM1 is
// held by another open of the pty, or the only name is empty. A held port and a missing port give
// different messages.
void TstConnection::port_refused_starts_no_wake_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("message");
    const QString missing = QStringLiteral("本机没有这个串口，请选择其它串口重试");
    QTest::newRow("listed port whose device is gone") << QStringList{"COM2", "COM1"} << false << missing;
    QTest::newRow("port held elsewhere") << QStringList{"COM1"} << true
                                         << QStringLiteral("串口已经打开，请关闭其它程序重试");
    QTest::newRow("no serial port at all") << QStringList{QString()} << false << missing;
}

void TstConnection::port_refused_starts_no_wake()
{
    QFETCH(QStringList, names);
    QFETCH(bool, hold);
    QFETCH(QString, message);
    Rig r;
    // COM2 is mapped to a device path that does not exist.
    r.link().ports.append({QStringLiteral("COM2"), QStringLiteral("/dev/nmodtool-no-such-device")});
    r.link().st.serial_port_names = names;
    if (hold)
        QVERIFY(r.b.pty.hold());
    QVERIFY(r.run([&](Form20& f) {
        click(&f, "Command1");
        // The power-up prompt shows before the port is tried, then the port error appears as a
        // warning titled 端口错误.
        QCOMPARE(r.b.prompter.texts(), (QStringList{power_up, message}));
        QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("端口错误"));
        QCOMPARE(r.b.prompter.asked.last().icon, PromptIcon::Warning);
        QVERIFY(!r.link().MSComm1.PortOpen());
        // After the refusal every control is enabled again, no wake timer runs, and nothing is
        // sent in five seconds.
        for (QWidget* w : QList<QWidget*>{f.Command1, f.Command2, f.Option1, f.Option2, f.Combo1})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        QVERIFY(!r.link().Timer12.Enabled());
        r.b.advance(5000);
        QVERIFY(r.b.module->received.isEmpty());
        QVERIFY(f.isVisible());
    }));
}

void TstConnection::data_mode_hands_the_port_to_the_terminal()
{
    Rig r;
    QVERIFY(r.run([&](Form20& f) {
        // With Option2 chosen, Command1 closes the dialog without any prompt or wake frame.
        click(&f, "Option2");
        click(&f, "Command1");
        QVERIFY(!f.isVisible());
        r.b.advance(5000);
    }));
    QVERIFY(r.b.prompter.asked.isEmpty());
    QVERIFY(r.b.module->received.isEmpty());
    // The port is handed over open at 1200,n,8,1 with the alarm terminal parser, and Form23 opens
    // at the top left of the main window's MDI area.
    QVERIFY(r.link().MSComm1.PortOpen());
    QCOMPARE(r.link().MSComm1.Settings(), QStringLiteral("1200,n,8,1"));
    QCOMPARE(r.link().st.rx_parser, int(rx_alarm_terminal));
    QWidget* terminal = find_window(QStringLiteral("Form23"));
    QVERIFY(terminal);
    auto* frame = qobject_cast<QMdiSubWindow*>(terminal->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QCOMPARE(frame->mdiArea(), r.mw->mdi());
}

QTEST_MAIN(TstConnection)
#include "tst_connection.moc"
