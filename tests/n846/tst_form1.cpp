// The N846 settings window against a simulated N846 on a pty: load in both modes, the work-mode
// interlocks and spinners, every button's frames, the settings parser, the read-back and the apply, with
// the manual clock.
#include "n846/form1.h"
#include "n846/register_module.h"
#include "shell/wait_dialogs.h"
#include "support/bench.h"
#include "support/sim_n846.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A Form1 opened on a bench link with the simulated module, with modal windows recorded by name.
struct Form1Bench {
    Bench b;
    SimN846 sim;
    QPointer<Form1> form;
    QStringList modals;  // modal windows opened, by name

    explicit Form1Bench(Form1::Mode mode = Form1::Mode::other_parameters,
                        const QString& settings = QStringLiteral("9600,n,8,1"), bool with_module = true)
    {
        n846::register_module(*b.link);
        ModuleState& st = b.link->st;
        // The window mode comes from these options: -1 in option 1 selects identity and -1 in
        // option 3 selects other parameters.
        st.mode_option_1 = mode == Form1::Mode::identity ? -1 : 0;
        st.mode_option_3 = mode == Form1::Mode::other_parameters ? -1 : 0;
        b.open(settings);
        // As the N846 handshake leaves the link.
        st.rx_parser = rx_n846_settings;
        st.rx_state = 0;
        // Threshold and input length 1 make every byte wake the parser.
        b.link->MSComm1.setRThreshold(1);
        b.link->MSComm1.setInputLen(1);
        // Pending events are run so the module can answer. If the waiting window is still open
        // afterwards, it is closed so the modal call returns.
        b.link->modal_hook = [this](QDialog* d) {
            modals << d->objectName();
            settle();
            if (d->isVisible())
                close_form10(*b.link);  // nothing answered: let the test go on
        };
        // Without the module nothing answers the window's frames.
        if (with_module)
            sim.install(*b.module);
        form = open();
    }
    // Opens a window through the hook the handshake calls; returns the fresh one.
    Form1* open()
    {
        const QList<Form1*> before = all();
        b.link->hooks.call(QStringLiteral("Form1.show"));
        settle();
        // The new window is the one Form1 absent from the earlier list.
        for (Form1* f : all())
            if (!before.contains(f))
                return f;
        return nullptr;
    }
    static QList<Form1*> all()
    {
        QList<Form1*> forms;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<Form1*>(w))
                forms << f;
        return forms;
    }
    // The QPointer is null once the window has deleted itself, so nothing is deleted twice.
    ~Form1Bench() { delete form.data(); }

    void press(const QString& name)
    {
        click(form, name);
        settle();
    }
    void pick(const QString& combo, const QString& text)
    {
        auto* c = find<QComboBox>(form, combo);
        const int i = c->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        c->setCurrentIndex(i);
        // setCurrentIndex emits no activated signal, so it is emitted by hand as a user's pick
        // would.
        emit c->activated(i);
    }
    // The scroll bars run negative: value -number makes the box show number. For example, a
    // minimum of -2 caps a length at 2.
    void spin(const QString& name, int number) { find<QScrollBar>(form, name)->setValue(-number); }
    void set_text(const QString& box, const QString& text) { find<QLineEdit>(form, box)->setText(text); }
    QString text(const QString& name) const { return text_of(form, name); }
    bool enabled(const QString& name) const { return find_widget(form, name)->isEnabled(); }
    // The frames the module received, cut at each D7.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> out;
        // Each piece is cut at every D7 byte and the D7 is put back on its front.
        for (const QByteArray& part : b.module->received.split('\xD7'))
            if (!part.isEmpty())
                out << QByteArray(1, '\xD7') + part;
        return out;
    }
    void feed(const QByteArray& bytes)
    {
        b.module->send(bytes);
        settle();
    }
    QStringList asked() const { return b.prompter.texts(); }
};

QList<QByteArray> frames_of(std::initializer_list<const char*> hexes)
{
    QList<QByteArray> out;
    for (const char* h : hexes)
        out << hex(h);
    return out;
}

}  // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    void identity_mode_load_and_the_second_identity_word();
    void other_parameter_mode_load_and_exit();
    void opened_again_replaces_the_window();
    void work_mode_interlocks();
    void length_spinner_wants_an_address_type();
    void key_rules();
    void single_frames_data();
    void single_frames();
    void empty_heartbeat_box_sends_nothing();
    void identity_set_waits_and_reports();
    void identity_taken_question_and_forced_set();
    void replies_fill_the_panel();
    void status_reports();
    void baud_answer_switches_the_port();
    void read_back_of_an_active_transparent_module();
    void read_back_with_an_unanswered_target_ends();
    void read_back_ends_at_the_target_address();
    void read_back_without_answers();
    void apply_sequences();
    void apply_checks_refuse();
    void bytes_after_the_window_closed_are_dropped();
};

void TestForm1::identity_mode_load_and_the_second_identity_word()
{
    Form1Bench t(Form1::Mode::identity);
    QVERIFY(t.form);
    QCOMPARE(t.form->windowTitle(), QStringLiteral("N846--身份地址设置"));
    QCOMPARE(t.text("Label3"), QStringLiteral("N846--身份地址设置"));
    for (const char* on : {"Frame2", "Text2", "Text3", "Command1(0)", "Command1(4)", "Command1(5)"})
        QVERIFY2(t.enabled(on), on);
    for (const char* off : {"Frame1", "Frame3", "Frame4", "Frame6", "Frame7", "Command1(10)", "Command1(2)",
                            "Command1(6)", "Command1(8)", "Command2(0)", "Combo7", "Text4"})
        QVERIFY2(!t.form->findChild<QWidget*>(off)->isEnabled(), off);
    // After loading, DTR is on and no read-back is running.
    QVERIFY(t.b.link->MSComm1.DTREnable());
    QCOMPARE(t.b.link->st.refreshing, false);

    QLabel* first = t.form->Label1[0];
    QLabel* second = t.form->Label1[27];
    const int wide = first->width();
    QVERIFY(second->isHidden());
    // A double-click on the first label shows the second identity word beside a narrower first
    // label. A second double-click hides it and restores the width.
    QTest::mouseDClick(first, Qt::LeftButton);
    QVERIFY(!second->isHidden());
    QVERIFY(first->width() < wide);
    QTest::mouseDClick(first, Qt::LeftButton);
    QVERIFY(second->isHidden());
    QCOMPARE(first->width(), wide);
    // Another label does nothing.
    QTest::mouseDClick(t.form->Label1[1], Qt::LeftButton);
    QVERIFY(second->isHidden());
}

void TestForm1::other_parameter_mode_load_and_exit()
{
    Form1Bench t(Form1::Mode::other_parameters, QStringLiteral("19200,n,8,1"));
    QCOMPARE(t.form->windowTitle(), QStringLiteral("N846--其它参数设置"));
    QCOMPARE(t.text("Combo7"), QStringLiteral("19200bps"));
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--19200,n,8,1"));
    QVERIFY(t.b.link->MSComm1.DTREnable());
    QVERIFY(!t.enabled("Frame2"));
    QVERIFY(!t.enabled("Command1(0)"));
    for (const char* on : {"Frame1", "Combo1", "Frame3", "Frame4", "Frame6", "Command1(10)", "Command1(8)"})
        QVERIFY2(t.enabled(on), on);
    // The passive frame and the dependent work-mode fields wait for a choice.
    for (const char* off : {"Frame7", "Command2(0)", "VScroll8", "Combo2", "Combo3", "Combo4", "Text5"})
        QVERIFY2(!t.form->findChild<QWidget*>(off)->isEnabled(), off);
    // The boxes start at 0 and 300.
    QCOMPARE(t.text("Text2"), QStringLiteral("0"));
    QCOMPARE(t.text("Text4"), QStringLiteral("300"));
    // Timer5 stops at its first tick; Timer1 never runs.
    QVERIFY(t.form->Timer5.Enabled());
    // 50 ms on the manual clock lets Timer5 tick once.
    t.b.advance(50);
    QVERIFY(!t.form->Timer5.Enabled());
    QVERIFY(!t.form->Timer1.Enabled());

    // Exit closes the port, resets the status bar and hides or deletes the window.
    t.press("Command1(5)");
    QVERIFY(!t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
    QVERIFY(!t.form || t.form->isHidden());
}

void TestForm1::opened_again_replaces_the_window()
{
    Form1Bench t;
    QPointer<Form1> old = t.form;
    // A second open schedules the old window for deferred delete. Flushing those events shows it
    // gone, leaving one Form1.
    t.form = t.open();
    QVERIFY(t.form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!old);
    QCOMPARE(Form1Bench::all().size(), 1);
    // The port stays open for the fresh window.
    QVERIFY(t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
}

void TestForm1::work_mode_interlocks()
{
    Form1Bench t;
    // Each list enables only the next one once it has a choice.
    t.pick("Combo1", "主动方式");
    QVERIFY(t.enabled("Combo2"));
    QVERIFY(!t.enabled("Combo3"));
    t.pick("Combo2", "透明传输");
    QVERIFY(t.enabled("Combo3"));
    QVERIFY(!t.enabled("Combo4"));
    t.pick("Combo3", "方式2");
    for (const char* on : {"Combo4", "Text5", "Text6", "Text7", "VScroll3", "VScroll4", "VScroll5"})
        QVERIFY2(t.enabled(on), on);
    // This address type fills all three boxes with 1.
    t.pick("Combo4", "16进制ASCII");
    for (const char* box : {"Text5", "Text6", "Text7"})
        QCOMPARE(t.text(box), QStringLiteral("1"));
    t.spin("VScroll4", 4);
    QCOMPARE(t.text("Text6"), QStringLiteral("4"));
    // Another type carries at most two address bytes: the length comes down.
    t.pick("Combo4", "二进制");
    QCOMPARE(t.text("Text6"), QStringLiteral("2"));
    // The new minimum -2 keeps the spinner at two or fewer.
    QCOMPARE(t.form->VScroll4->minimum(), -2);

    // Passive mode empties the boxes, resets the lists to "无", and disables them with a grey base.
    t.pick("Combo1", "被动方式");
    for (const char* box : {"Text5", "Text6", "Text7"})
        QCOMPARE(t.text(box), QString());
    for (const char* c : {"Combo2", "Combo3", "Combo4"}) {
        QCOMPARE(t.text(c), QStringLiteral("无"));
        QVERIFY2(!t.enabled(c), c);
        QCOMPARE(find_widget(t.form, c)->palette().color(QPalette::Disabled, QPalette::Base), QColor(224, 224, 224));
    }
    QVERIFY(t.enabled("Frame7"));
    QVERIFY(t.enabled("Command2(0)"));
    // The spinner value is shown as two hex digits: 92 gives 5C.
    t.spin("VScroll8", 92);
    QCOMPARE(t.text("Text9"), QStringLiteral("5C"));
    t.spin("VScroll8", 255);
    QCOMPARE(t.text("Text9"), QStringLiteral("FF"));

    // Back in active mode the passive frame closes and only the first dependent list reopens.
    t.pick("Combo1", "主动方式");
    QVERIFY(!t.enabled("Frame7"));
    QVERIFY(t.enabled("Combo2"));
    QVERIFY(!t.enabled("Combo3"));

    // 格式传输 closes the level below.
    t.pick("Combo2", "透明传输");
    t.pick("Combo3", "方式2");
    t.pick("Combo4", "BCD码");
    t.pick("Combo2", "格式传输");
    QCOMPARE(t.text("Combo3"), QStringLiteral("无"));
    QCOMPARE(t.text("Combo4"), QStringLiteral("无"));
    QCOMPARE(t.text("Text5"), QString());
    QVERIFY(!t.enabled("Combo3"));
    QVERIFY(!t.enabled("VScroll3"));
    // None of these changes raises a prompt.
    QVERIFY(t.asked().isEmpty());
}

void TestForm1::length_spinner_wants_an_address_type()
{
    Form1Bench t;
    t.pick("Combo1", "主动方式");
    t.pick("Combo2", "透明传输");
    t.pick("Combo3", "方式2");
    // Spinning the length before an address type is chosen raises an error prompt and leaves the
    // box empty.
    t.spin("VScroll4", 2);
    QCOMPARE(t.asked(), QStringList{QStringLiteral("您必须选择地址的类型才可以选择地址的长度")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));
    QCOMPARE(t.text("Text6"), QString());
    // The other spinners still write their boxes.
    t.spin("VScroll3", 7);
    t.spin("VScroll5", 30);
    QCOMPARE(t.text("Text5"), QStringLiteral("7"));
    QCOMPARE(t.text("Text7"), QStringLiteral("30"));
}

void TestForm1::key_rules()
{
    Form1Bench t;
    for (const char* box : {"Text8", "Text1"}) {
        t.set_text(box, "");
        // Lower case is raised, non-hex characters are dropped, and the trailing b is not kept, so
        // these boxes hold two characters.
        type_keys(t.form, box, "ag-1b");
        QCOMPARE(t.text(box), QStringLiteral("A1"));
    }
    t.set_text("Text4", "");
    // Text4 takes digits only: x is dropped and 5 would be a fifth character.
    type_keys(t.form, "Text4", "12x345");
    QCOMPARE(t.text("Text4"), QStringLiteral("1234"));
    // The list boxes take no typing.
    type_keys(t.form, "Combo1", "abc");
    QCOMPARE(t.text("Combo1"), QStringLiteral("无"));
}

void TestForm1::single_frames_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("boxes");  // name=text pairs
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("waits");  // Form10 shown
    // The mode is stored as an int because the column type is int.
    const int identity = int(Form1::Mode::identity), other = int(Form1::Mode::other_parameters);
    // This is the only row where the button waits on Form10 for the module's answer.
    QTest::newRow("identity C 3E") << identity << QStringList{"Text2=C", "Text3=3E"} << "Command1(0)"
                                   << hex("D7 F4 01 0C 3E") << true;
    QTest::newRow("identity empty station") << identity << QStringList{"Text2=1F", "Text3="} << "Command1(0)"
                                            << QByteArray() << false;
    // The target boxes start so that the frame carries 00 00.
    QTest::newRow("target default") << other << QStringList{} << "Command1(6)" << hex("D7 F3 01 00 00") << false;
    QTest::newRow("target A FF") << other << QStringList{"Text8=A", "Text1=FF"} << "Command1(6)"
                                 << hex("D7 F3 01 0A FF") << false;
    QTest::newRow("target empty") << other << QStringList{"Text8="} << "Command1(6)" << QByteArray() << false;
    // 5 s is 12 units (0C), 7 s is 18 (12 hex), and 9999 s is 24998 (61 A6).
    QTest::newRow("heartbeat 5") << other << QStringList{"Text4=5"} << "Command1(2)" << hex("D7 F6 01 00 0C") << false;
    QTest::newRow("heartbeat 7") << other << QStringList{"Text4=7"} << "Command1(2)" << hex("D7 F6 01 00 12") << false;
    QTest::newRow("heartbeat 9999") << other << QStringList{"Text4=9999"} << "Command1(2)" << hex("D7 F6 01 61 A6")
                                    << false;
    QTest::newRow("heartbeat default") << other << QStringList{} << "Command1(2)" << hex("D7 F6 01 02 EE") << false;
    QTest::newRow("baud 57600") << other << QStringList{"Combo7=57600bps"} << "Command1(8)" << hex("D7 F2 0A")
                                << false;
}

void TestForm1::single_frames()
{
    QFETCH(int, mode);
    QFETCH(QStringList, boxes);
    QFETCH(QString, button);
    QFETCH(QByteArray, sent);
    QFETCH(bool, waits);
    Form1Bench t{static_cast<Form1::Mode>(mode)};
    // The baud set stays unanswered, so the port rate does not move during the test.
    t.sim.answer_baud_set = false;
    for (const QString& pair : boxes) {
        const QString name = pair.section('=', 0, 0), value = pair.section('=', 1);
        if (name.startsWith("Combo"))
            t.pick(name, value);
        else
            t.set_text(name, value);
    }
    t.press(button);
    QCOMPARE(t.b.module->received.toHex(' '), sent.toHex(' '));
    QCOMPARE(t.modals.contains(QStringLiteral("Form10")), waits);
}

void TestForm1::empty_heartbeat_box_sends_nothing()
{
    Form1Bench t;
    t.set_text("Text4", "");
    t.press("Command1(2)");
    // An empty heartbeat box raises the incomplete-parameters prompt and sends nothing.
    QCOMPARE(t.asked(), QStringList{QStringLiteral("模块设置时参数不全")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QVERIFY(t.b.module->received.isEmpty());

    // The passive-mode address from its spinner.
    t.pick("Combo1", "被动方式");
    t.spin("VScroll8", 92);
    t.press("Command2(0)");
    QCOMPARE(t.b.module->received.toHex(' '), hex("D7 E2 01 35 43").toHex(' '));
}

void TestForm1::identity_set_waits_and_reports()
{
    Form1Bench t(Form1::Mode::identity);
    // Result 0A gives the not-online error once the set is answered.
    t.sim.identity_result = 0x0A;
    t.set_text("Text2", "2");
    t.set_text("Text3", "4B");
    t.press("Command1(0)");
    QCOMPARE(t.b.module->received, hex("D7 F4 01 02 4B"));
    QCOMPARE(t.modals, QStringList{QStringLiteral("Form10")});
    // Form10 was shown while waiting and is closed or gone once the result arrives.
    QVERIFY(!find_window(QStringLiteral("Form10")) || find_window(QStringLiteral("Form10"))->isHidden());
    QCOMPARE(t.asked(), QStringList{QStringLiteral("对不起，您的模块没有上网")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));

    // The other results, each one box; a first byte that is no result is dropped and the next examined.
    const struct {
        const char* bytes;
        const char* text;
        const char* title;
    } results[] = {{"D7 F4 FA", "模块身份地址设置成功", "系统提示"},
                   {"D7 F4 FC", "对不起，模块身份地址设置失败", "错误提示"},
                   {"D7 F4 55 FA", "模块身份地址设置成功", "系统提示"}};
    for (const auto& r : results) {
        t.b.prompter.clear();
        // Each result is fed into the same window. The 55 before FA is refused and FA is then
        // read.
        t.feed(hex(r.bytes));
        QCOMPARE(t.asked(), QStringList{QString::fromUtf8(r.text)});
        QCOMPARE(t.b.prompter.asked[0].title, QString::fromUtf8(r.title));
        QCOMPARE(t.b.link->st.rx_state, 0);
    }
}

void TestForm1::identity_taken_question_and_forced_set()
{
    for (bool yes : {true, false}) {
        Form1Bench t(Form1::Mode::identity);
        // Result 08 asks yes/no, and the answer decides whether Timer3 is started.
        t.sim.identity_result = 0x08;
        t.b.prompter.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        t.set_text("Text2", "2");
        t.set_text("Text3", "4B");
        t.press("Command1(0)");
        QCOMPARE(t.asked(), QStringList{QStringLiteral("您设置的身份地址已经被占用，要替换它吗？")});
        QCOMPARE(t.b.prompter.asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));
        QCOMPARE(t.form->Timer3.Enabled(), yes);
        // From here the module answers FA, so a forced set succeeds.
        t.sim.identity_result = 0xFA;
        // Timer3 fires at 200 ms. At 199 nothing more has been sent, and at 200 the forced frame
        // with 02 goes out.
        t.b.advance(199);
        QCOMPARE(t.b.module->received, hex("D7 F4 01 02 4B"));
        t.b.advance(1);
        // With No, no second frame and no second wait window follow.
        if (!yes) {
            QCOMPARE(t.b.module->received, hex("D7 F4 01 02 4B"));
            QCOMPARE(t.modals.size(), 1);
            continue;
        }
        QCOMPARE(t.b.module->received, hex("D7 F4 01 02 4B D7 F4 02 02 4B"));
        QCOMPARE(t.modals, (QStringList{QStringLiteral("Form10"), QStringLiteral("Form10")}));
        QCOMPARE(t.asked().last(), QStringLiteral("模块身份地址设置成功"));
        QVERIFY(!t.form->Timer3.Enabled());
    }
}

void TestForm1::replies_fill_the_panel()
{
    Form1Bench t;
    t.b.module->split = true;
    // The noise 3C and 55 is skipped. 01 2C is 300 units, 300 × 0.4 = 120 s.
    t.feed(hex("3C D7 55 D7 F6 09 01 2C"));
    QCOMPARE(t.text("Label1(3)"), QStringLiteral("120秒"));
    t.b.module->split = false;
    t.feed(hex("D7 F8 00 00 D7 F9 00 80"));
    QCOMPARE(t.text("Label1(4)"), QStringLiteral("被动方式"));
    QCOMPARE(t.text("Label1(5)"), QStringLiteral("格式传输"));

    const struct {
        const char* bytes;
        const char* label;
        const char* text;
    } rows[] = {
        {"D7 F4 03 01 23 45 67", "Label1(0)", "01:23:"},
        {"D7 F4 03 01 23 45 67", "Label1(27)", "45:67:"},
        {"D7 F3 00 0C 3E", "Label1(1)", "0C:3E:"},
        {"D7 E2 00 30 41", "Label1(30)", "30:41:"},
        {"D7 F6 00 00 01", "Label1(3)", "0.4秒"},
        {"D7 F6 00 FF FF", "Label1(3)", "26214秒"},
        {"D7 F8 00 01", "Label1(4)", "主动方式"},
        {"D7 F9 00 00", "Label1(5)", "透明传输"},
        {"D7 FB 00 80", "Label1(6)", "方式1"},
        {"D7 FB 00 00", "Label1(6)", "方式2"},
        {"D7 E1 00 03 02 0A 03", "Label1(7)", "3"},
        {"D7 E1 00 03 02 0A 03", "Label1(33)", "10"},
        {"D7 E1 00 03 02 0A 03", "Label1(34)", "Q73模式"},
        {"D7 E1 00 03 02 0A 01", "Label1(34)", "二进制"},
        {"D7 F5 00 AB CD 00 00 00 00 00 00", "Label1(0)", "AB:CD:"},
        {"D7 F7 00 01 02 03 04", "Label1(2)", "01:02:03:04:"},
        {"D7 EC 3C 62 3E 4E 38 34 36 2D 56 31 2E", "Label1(9)", "<b>N846-V1."},
    };
    // Each reply is fed alone. The identity answer fills Label1(0) and Label1(27). E1's bytes go
    // to Label1(7), Label1(33) in decimal (0A shows as 10) and Label1(34). F8 00 01 already reads
    // as active.
    for (const auto& r : rows) {
        t.feed(hex(r.bytes));
        QCOMPARE(t.text(QString::fromLatin1(r.label)), QString::fromUtf8(r.text));
    }
    // The version label is plain text, so "<b>" is shown as typed.
    QCOMPARE(t.form->Label1[9]->textFormat(), Qt::PlainText);
    QVERIFY(t.asked().isEmpty());
    // After every reply the reader is back in state 0 with threshold 1.
    QCOMPARE(t.b.link->st.rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
}

void TestForm1::status_reports()
{
    Form1Bench t;
    // Status 02 after the refused 04 leaves Timer1 running. After 03 and 01 it is off.
    t.form->Timer1.setEnabled(true);
    t.feed(hex("D7 FD 04 02"));
    QCOMPARE(t.asked(), QStringList{QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("提示信息"));
    QVERIFY(t.form->Timer1.Enabled());
    t.b.prompter.clear();
    t.feed(hex("D7 FD 03 D7 FD 01"));
    QCOMPARE(t.asked(), (QStringList{QStringLiteral("模块通信故障，本模块现在无法通信，请等待……"),
                                     QStringLiteral("模块初始化已经完成，您可以接收和发射数据了")}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));
    QVERIFY(!t.form->Timer1.Enabled());
}

void TestForm1::baud_answer_switches_the_port()
{
    Form1Bench t;
    // 38400bps is code 09. The module echoes it, the pty moves to 38400, and the status bar and
    // prompt follow.
    t.pick("Combo7", "38400bps");
    t.press("Command1(8)");
    QCOMPARE(t.b.module->received, hex("D7 F2 09"));
    QCOMPARE(t.b.pty.rate(), 38400);
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--38400,n,8,1"));
    QCOMPARE(t.asked(), QStringList{QStringLiteral("模块波特率  38400bps  设置完成")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));

    // A code that names no rate: the port stays, the box has nothing between its parts.
    t.b.prompter.clear();
    // Code 0B names no rate: the settings stay and the prompt has nothing between its parts.
    t.feed(hex("D7 F2 0B"));
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("38400,n,8,1"));
    QCOMPARE(t.asked(), QStringList{QStringLiteral("模块波特率    设置完成")});

    // During a read-back: the port switches, the label shows the rate, no box.
    t.b.prompter.clear();
    // With the module silent the read-back stays open. An F2 06 then moves the pty to 9600 and
    // fills the label. The status bar keeps its earlier text and no prompt appears.
    t.b.module->silent = true;
    t.press("Command1(4)");
    t.b.advance(100);
    QVERIFY(t.b.link->st.refreshing);
    t.feed(hex("D7 F2 06"));
    QCOMPARE(t.b.pty.rate(), 9600);
    QCOMPARE(t.text("Label1(2)"), QStringLiteral("9600bps"));
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--38400,n,8,1"));
    QVERIFY(t.asked().isEmpty());
}

void TestForm1::read_back_of_an_active_transparent_module()
{
    Form1Bench t;
    t.sim.work_mode = 0x80;
    t.sim.transfer_format = 0x00;
    t.sim.hidden_mode = 0x00;
    // The button is disabled and the heartbeat label shows *** at once. The first query waits for
    // the 100 ms tick.
    t.press("Command1(4)");
    QVERIFY(!t.enabled("Command1(4)"));
    QCOMPARE(t.text("Label1(3)"), QStringLiteral("***"));
    QVERIFY(t.b.module->received.isEmpty());
    for (int i = 0; i < 10; ++i)
        t.b.advance(100);
    // One query goes out per 100 ms tick. This active, transparent, 方式2 module ends with E1 03 at
    // 700 ms.
    QCOMPARE(t.frames(), frames_of({"D7 F4 04", "D7 F6 03", "D7 EC", "D7 F8 03", "D7 F9 03", "D7 FB 03", "D7 E1 03"}));
    const QList<qint64> at = {t.b.module->times_of(hex("D7 F4 04"))[0], t.b.module->times_of(hex("D7 E1 03"))[0]};
    QCOMPARE(at, (QList<qint64>{100, 700}));
    QVERIFY(t.enabled("Command1(4)"));
    QVERIFY(!t.b.link->st.refreshing);
    QCOMPARE(t.text("Label1(0)"), QStringLiteral("02:4B:"));
    QCOMPARE(t.text("Label1(27)"), QStringLiteral("12:34:"));
    QCOMPARE(t.text("Label1(3)"), QStringLiteral("300秒"));
    QCOMPARE(t.text("Label1(9)"), QStringLiteral("N846-V1.07A"));
    QCOMPARE(t.text("Label1(4)"), QStringLiteral("主动方式"));
    QCOMPARE(t.text("Label1(5)"), QStringLiteral("透明传输"));
    QCOMPARE(t.text("Label1(6)"), QStringLiteral("方式2"));
    QCOMPARE(t.text("Label1(8)"), QStringLiteral("4"));
    QCOMPARE(t.text("Label1(34)"), QStringLiteral("16进制ASCII"));
    // Fields that are never queried keep their stars.
    QCOMPARE(t.text("Label1(1)"), QStringLiteral("**:**:"));
    QCOMPARE(t.text("Label1(2)"), QStringLiteral("******"));
    QCOMPARE(t.text("Label1(30)"), QStringLiteral("**:**:"));
}

void TestForm1::read_back_with_an_unanswered_target_ends()
{
    Form1Bench t;
    // 80 here selects 方式1, so F3 03 is asked. Left unanswered, the sequence goes on with F2 10,
    // repeats from F6 03 and then stops.
    t.sim.hidden_mode = 0x80;
    t.sim.answer_target = false;
    t.press("Command1(4)");
    for (int i = 0; i < 25; ++i)
        t.b.advance(100);
    QCOMPARE(t.frames(), frames_of({"D7 F4 04", "D7 F6 03", "D7 EC", "D7 F8 03", "D7 F9 03", "D7 FB 03", "D7 F3 03",
                                    "D7 F2 10", "D7 F6 03", "D7 EC", "D7 F8 03", "D7 F9 03", "D7 FB 03"}));
    QVERIFY(t.enabled("Command1(4)"));
    QVERIFY(!t.form->Timer2.Enabled());
    // The step counter is back at 0 and the baud label holds the F2 answer, 9600.
    QCOMPARE(t.b.link->st.sequence_step, 0);
    QCOMPARE(t.text("Label1(2)"), QStringLiteral("9600bps"));
}

void TestForm1::read_back_ends_at_the_target_address()
{
    Form1Bench u;
    u.sim.hidden_mode = 0x80;
    u.press("Command1(4)");
    for (int i = 0; i < 12; ++i)
        u.b.advance(100);
    // An answered F3 ends the read-back there.
    QCOMPARE(u.frames(), frames_of({"D7 F4 04", "D7 F6 03", "D7 EC", "D7 F8 03", "D7 F9 03", "D7 FB 03", "D7 F3 03"}));
    QCOMPARE(u.text("Label1(1)"), QStringLiteral("0C:3E:"));
    QVERIFY(u.enabled("Command1(4)"));
}

void TestForm1::read_back_without_answers()
{
    Form1Bench t;
    t.b.module->silent = true;
    t.press("Command1(4)");
    // With no answers the button is still disabled at 700 ms and enabled at 800.
    for (int i = 0; i < 7; ++i)
        t.b.advance(100);
    QVERIFY(!t.enabled("Command1(4)"));
    t.b.advance(100);
    QVERIFY(t.enabled("Command1(4)"));
    for (int i = 0; i < 5; ++i)
        t.b.advance(100);
    // Without a work-mode answer, E2 03 follows F8 03, and the sequence still runs to E1 03.
    QCOMPARE(t.frames(), frames_of({"D7 F4 04", "D7 F6 03", "D7 EC", "D7 F8 03", "D7 E2 03", "D7 F9 03", "D7 FB 03",
                                    "D7 E1 03"}));
    QCOMPARE(t.text("Label1(0)"), QStringLiteral("**:**:"));
    QVERIFY(!t.b.link->st.refreshing);
}

void TestForm1::apply_sequences()
{
    // The result is the same whether the module echoes sets or not. The rules are cleared and the
    // module reinstalled so the echo setting takes effect.
    for (bool echo : {false, true}) {
        Form1Bench t;
        t.sim.echo_sets = echo;
        t.b.module->clear_rules();
        t.sim.install(*t.b.module);
        t.pick("Combo1", "主动方式");
        t.pick("Combo2", "格式传输");
        t.press("Command1(10)");
        QVERIFY(!t.enabled("Command1(10)"));
        for (int i = 0; i < 5; ++i)
            t.b.advance(100);
        QCOMPARE(t.frames(), frames_of({"D7 F8 01 80", "D7 F9 01 80"}));
        // The second frame follows one tick after the first, at 200 ms.
        QCOMPARE(t.b.module->times_of(hex("D7 F9 01 80")), QList<qint64>{200});
        QVERIFY(t.enabled("Command1(10)"));
    }
    {
        // Active, transparent, 方式2 with its address fields: four frames.
        Form1Bench t;
        t.pick("Combo1", "主动方式");
        t.pick("Combo2", "透明传输");
        t.pick("Combo3", "方式2");
        // This type is code 00, and the spinners give 05 04 C8.
        t.pick("Combo4", "16进制ASCII");
        t.spin("VScroll3", 5);
        t.spin("VScroll4", 4);
        t.spin("VScroll5", 200);
        t.press("Command1(10)");
        for (int i = 0; i < 6; ++i)
            t.b.advance(100);
        QCOMPARE(t.frames(), frames_of({"D7 F8 01 80", "D7 F9 01 00", "D7 FB 01 00", "D7 E1 01 05 04 C8 00"}));
        QVERIFY(t.enabled("Command1(10)"));
    }
    {
        // 被动方式 chosen after the first frame: the apply ends at the list that reads "无".
        Form1Bench t;
        t.pick("Combo1", "主动方式");
        t.pick("Combo2", "透明传输");
        t.pick("Combo3", "方式1");
        t.press("Command1(10)");
        t.b.advance(100);
        // Picking passive resets the lists below to "无", so the apply stops at the next list and
        // Timer4 is off.
        t.pick("Combo1", "被动方式");
        for (int i = 0; i < 5; ++i)
            t.b.advance(100);
        QCOMPARE(t.frames(), frames_of({"D7 F8 01 80"}));
        QVERIFY(t.enabled("Command1(10)"));
        QVERIFY(!t.form->Timer4.Enabled());
        // 被动方式 alone: one frame, the button back at once.
        t.b.module->forget();
        t.press("Command1(10)");
        t.b.advance(100);
        QCOMPARE(t.frames(), frames_of({"D7 F8 01 00"}));
        QVERIFY(t.enabled("Command1(10)"));
    }
}

void TestForm1::apply_checks_refuse()
{
    // Each case stops at the first level still unchosen.
    const QList<QStringList> cases = {
        {},                                               // nothing chosen
        {"Combo1=主动方式"},                               // no format
        {"Combo1=主动方式", "Combo2=透明传输"},             // no hidden mode
        {"Combo1=主动方式", "Combo2=透明传输", "Combo3=方式2"},  // no address type
    };
    for (const QStringList& picks : cases) {
        Form1Bench t;
        for (const QString& p : picks)
            t.pick(p.section('=', 0, 0), p.section('=', 1));
        t.press("Command1(10)");
        QCOMPARE(t.asked(), QStringList{QStringLiteral("模块设置时参数不全")});
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
        QVERIFY(t.enabled("Command1(10)"));
        // Nothing is sent afterwards either, even 500 ms later.
        t.b.advance(500);
        QVERIFY(t.b.module->received.isEmpty());
    }
}

void TestForm1::bytes_after_the_window_closed_are_dropped()
{
    Form1Bench t;
    t.press("Command1(5)");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!t.form);
    // The port opened again by another window while rx_parser still selects this parser.
    QVERIFY(t.b.open());
    // The parser is still selected, left mid-field in state 8. Incoming bytes reset it to state 0
    // with threshold 1 and an emptied buffer, and raise no prompt.
    t.b.link->st.rx_state = 8;
    t.feed(hex("D7 FD 01 D7 F4 0A 55"));
    QCOMPARE(t.b.link->st.rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 0);
    QVERIFY(t.asked().isEmpty());
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
