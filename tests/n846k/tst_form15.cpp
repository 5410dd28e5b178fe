// The N846K settings window against a simulated N846K on a pty: load and modes, interlocks, key rules,
// the button lock, and every button's frames and sequences with the manual clock.
#include "shell/link/twips.h"
#include "support/n846k_form15_bench.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

namespace {
// Emits activated itself, because setCurrentIndex does not. The form's handlers for the user's
// choice therefore run as if the item were clicked.
void pick(Form15* f, const QString& combo, const QString& text)
{
    auto* c = find<QComboBox>(f, combo);
    QVERIFY(c);
    const int i = c->findText(text);
    // A missing item fails with its text as the message.
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
    emit c->activated(i);
}
QStringList items(Form15* f, const QString& combo)
{
    auto* c = find<QComboBox>(f, combo);
    QStringList s;
    for (int i = 0; i < c->count(); ++i)
        s << c->itemText(i);
    return s;
}
QScrollBar* spinner(Form15* f, const QString& name)
{
    return find<QScrollBar>(f, name);
}
void set_text(Form15* f, const QString& box, const QString& text)
{
    find<QLineEdit>(f, box)->setText(text);
}
bool enabled(Form15* f, const QString& name)
{
    return find_widget(f, name)->isEnabled();
}
// Reads the Base colour of the disabled palette, the one a greyed box is drawn with. Tests compare
// it with 224, 224, 224.
QColor base_of(Form15* f, const QString& name)
{
    return find_widget(f, name)->palette().color(QPalette::Disabled, QPalette::Base);
}
}  // namespace

// Each test builds a Form15Bench with a simulated module and a manual clock. t.sent() gives the
// frames the module received since the last forget(), and t.asked() the prompt texts.
class TestForm15 : public QObject {
    Q_OBJECT
private slots:
    void load_in_other_parameters_mode();
    void load_in_identity_mode();
    void load_shows_a_rate_the_list_lacks();
    void hook_places_the_window_top_left_of_main();
    void entered_again_while_open();
    void work_mode_interlocks();
    void format_transfer_empties_and_greys_the_address_fields();
    void spinners();
    void key_rules();
    void identity_words_toggle();
    void heartbeat_sequence();
    void heartbeat_refusals();
    void heartbeat_box_emptied_while_running();
    void identity_set();
    void identity_set_refused();
    void identity_replace_accepted();
    void identity_replace_with_boxes_spoilt_meanwhile();
    void identity_replace_declined();
    void target_address();
    void read_back_power_saving_passive_formatted();
    void read_back_transparent_with_address_parameters();
    void read_back_silent_module();
    void power_saving_sequences();
    void power_saving_refuses_wake_times_the_frame_cannot_carry();
    void apply_sequences();
    void apply_refusals_data();
    void apply_refusals();
    void apply_list_set_back_while_running();
    void set_echoes_do_not_derail_write_sequences();
    void passive_address();
    void baud_button_and_reply();
    void hidden_buttons();
    void exit_in_identity_mode();
    void exit_in_other_parameters_mode();
};

void TestForm15::load_in_other_parameters_mode()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("N846K--其它参数设置"));
    QCOMPARE(text_of(f, "Label3"), QStringLiteral("N846K--其它参数设置"));
    // Opening the window hands the receive parser to this window.
    QCOMPARE(t.b.link->st.rx_parser, int(rx_n846k_settings));
    QCOMPARE(text_of(f, "Combo7"), QStringLiteral("9600bps"));
    QCOMPARE(t.b.link->MSComm1.DTREnable(), false);
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QCOMPARE(t.b.link->st.rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    // All but the identity button.
    const QList<bool> s = t.button_states();
    // button_states lists eleven buttons; in this mode only the first, the identity button, is
    // off.
    QCOMPARE(s, QList<bool>({false, true, true, true, true, true, true, true, true, true, true}));
    for (const char* n : {"Combo2", "Combo3", "Combo4", "Text5", "Text6", "Text7", "VScroll3", "VScroll4",
                          "VScroll5", "Label1(13)", "Label1(14)", "Label1(15)", "Label1(16)", "Label1(20)",
                          "Label1(37)"})
        QVERIFY2(!enabled(f, n), n);
    QVERIFY(enabled(f, "Combo1"));
    QVERIFY(enabled(f, "Frame7"));
    QCOMPARE(base_of(f, "Combo2"), QColor(224, 224, 224));
    QCOMPARE(text_of(f, "Combo1"), QStringLiteral("无"));
    // The window uses customised title-bar hints without a close button.
    QVERIFY(f->windowFlags() & Qt::CustomizeWindowHint);
    QVERIFY(!(f->windowFlags() & Qt::WindowCloseButtonHint));

    // DTR wanted off again one second after the load.
    const int lows = int(t.b.dtr_history.count(false));
    // The one-second DTR step fires exactly at 1000 ms, adding one more false, and Timer6 stops
    // afterwards.
    t.b.advance(999);
    QCOMPARE(int(t.b.dtr_history.count(false)), lows);
    t.b.advance(1);
    QCOMPARE(int(t.b.dtr_history.count(false)), lows + 1);
    QVERIFY(!f->Timer6.Enabled());
    QCOMPARE(t.b.dtr_history.first(), true);  // the handshake's level, then lowered by the load
    // Loading sends nothing to the module.
    QVERIFY(t.sent().isEmpty());
}

void TestForm15::load_in_identity_mode()
{
    Form15Bench t(Form15::Mode::identity);
    Form15* f = t.open_with_module();
    QCOMPARE(f->windowTitle(), QStringLiteral("N846K--身份地址设置"));
    QCOMPARE(text_of(f, "Label3"), QStringLiteral("N846K--身份地址设置"));
    // Visible and usable: identity "确定", "参数刷新" and "退出" (the hidden frames' buttons keep theirs).
    QCOMPARE(t.button_states(), QList<bool>({true, false, true, true, false, false, false, false, true, false, true}));
    // Picking the passive mode does not open the passive-address button in this mode.
    pick(f, "Combo1", "被动方式");
    QVERIFY(!enabled(f, "Command2(0)"));
}

// Combo7 shows the port's rate even though the list has no such item.
void TestForm15::load_shows_a_rate_the_list_lacks()
{
    Form15Bench t(Form15::Mode::other_parameters, QStringLiteral("115200,n,8,1"));
    Form15* f = t.open_with_module();
    QCOMPARE(text_of(f, "Combo7"), QStringLiteral("115200bps"));
    QCOMPARE(find<QComboBox>(f, "Combo7")->findText("115200bps"), -1);
}

void TestForm15::hook_places_the_window_top_left_of_main()
{
    Form15Bench t;
    // With a main window the form sits in an MDI subwindow at the top left, sized from 11355 by
    // 8130 twips.
    t.b.make_main();
    Form15* f = t.open_with_module();
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->geometry(), QRect(0, 0, twips(11355), twips(8130)));
    QCOMPARE(frame->windowTitle(), QStringLiteral("N846K--其它参数设置"));
}

void TestForm15::entered_again_while_open()
{
    // The same re-entry is tried both without and with a main window.
    for (bool with_main : {false, true}) {
        Form15Bench t;
        if (with_main)
            t.b.make_main();
        QPointer<Form15> first = t.open_with_module();
        // The working-mode window's handshake took the parser and raised DTR before "进入" again, this time
        // for the identity address.
        t.b.link->st.rx_parser = rx_n713_handshake;
        t.b.link->MSComm1.setDTREnable(true);
        // With these option values the next open gives a window in identity mode, as the second
        // window's mode() shows.
        t.b.link->st.mode_option_3 = 0;
        t.b.link->st.mode_option_1 = -1;
        Form15* second = t.open();
        settle();
        // The first window is gone, and the new one takes the parser back and lowers DTR while the
        // port stays open.
        QVERIFY(!first);
        QVERIFY(second);
        QCOMPARE(second->mode(), Form15::Mode::identity);
        QCOMPARE(t.b.link->st.rx_parser, int(rx_n846k_settings));
        QVERIFY(t.b.link->MSComm1.PortOpen());
        QCOMPARE(t.b.link->MSComm1.DTREnable(), false);
        QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
        // Counts the widgets named Form15 to show that exactly one window is left.
        int windows = 0;
        for (QWidget* w : QApplication::allWidgets())
            windows += w->objectName() == QStringLiteral("Form15");
        QCOMPARE(windows, 1);
        // The fresh window hears the module.
        t.b.module->send(P("E40009"));
        settle();
        QCOMPARE(text_of(second, "Label5"), QStringLiteral("9"));
        QVERIFY(t.sent().isEmpty());
    }
}

void TestForm15::work_mode_interlocks()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    // In passive mode Combo3 offers one item but still shows "无" until picked. Combo2 and the
    // passive-address button open.
    pick(f, "Combo1", "被动方式");
    QCOMPARE(items(f, "Combo3"), QStringList({"方式1"}));
    QCOMPARE(text_of(f, "Combo3"), QStringLiteral("无"));
    QVERIFY(enabled(f, "Combo2"));
    QVERIFY(enabled(f, "Label1(13)"));
    QVERIFY(enabled(f, "Command2(0)"));
    QVERIFY(!enabled(f, "Combo3"));  // the format opens it, not the mode

    // In active mode Combo3 offers three items, and the passive-address button and Frame7 close.
    pick(f, "Combo1", "主动方式");
    QCOMPARE(items(f, "Combo3"), QStringList({"方式1", "方式2", "PPI"}));
    QVERIFY(!enabled(f, "Command2(0)"));
    QVERIFY(!enabled(f, "Frame7"));

    pick(f, "Combo2", "透明传输");
    QVERIFY(enabled(f, "Combo3"));
    QVERIFY(enabled(f, "Label1(14)"));
    pick(f, "Combo3", "方式2");
    for (const char* n : {"Combo4", "Text5", "Text6", "Text7", "VScroll3", "VScroll4", "VScroll5", "Label1(15)",
                          "Label1(16)", "Label1(20)", "Label1(37)"})
        QVERIFY2(enabled(f, n), n);
    // Picking an address type sets all three address boxes to 1.
    pick(f, "Combo4", "BCD码");
    QCOMPARE(text_of(f, "Text5"), QStringLiteral("1"));
    QCOMPARE(text_of(f, "Text6"), QStringLiteral("1"));
    QCOMPARE(text_of(f, "Text7"), QStringLiteral("1"));

    // A new mode resets the hidden-mode list, even over a choice, and leaves the address fields alone.
    pick(f, "Combo1", "被动方式");
    QCOMPARE(text_of(f, "Combo3"), QStringLiteral("无"));
    QCOMPARE(items(f, "Combo3"), QStringList({"方式1"}));
    QVERIFY(enabled(f, "Combo4"));
    QCOMPARE(text_of(f, "Combo4"), QStringLiteral("BCD码"));
    QCOMPARE(text_of(f, "Text5"), QStringLiteral("1"));

    // 方式1 closes the type list, sets it back to "无" and empties Text6, while Combo3 keeps its own
    // choice.
    pick(f, "Combo3", "方式1");
    QVERIFY(!enabled(f, "Combo4"));
    QCOMPARE(text_of(f, "Combo4"), QStringLiteral("无"));
    QCOMPARE(text_of(f, "Text6"), QString());
    QCOMPARE(text_of(f, "Combo3"), QStringLiteral("方式1"));
}

void TestForm15::format_transfer_empties_and_greys_the_address_fields()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "PPI");
    pick(f, "Combo4", "ASCII");
    // Formatted transfer empties and greys Text5 to Text7 and closes both lists below it, setting
    // each back to "无".
    pick(f, "Combo2", "格式传输");
    for (const char* n : {"Text5", "Text6", "Text7"}) {
        QCOMPARE(text_of(f, n), QString());
        QVERIFY(!enabled(f, n));
        QCOMPARE(base_of(f, n), QColor(224, 224, 224));
    }
    for (const char* n : {"Combo3", "Combo4", "VScroll3", "VScroll4", "VScroll5", "Label1(14)", "Label1(15)",
                          "Label1(16)", "Label1(20)", "Label1(37)"})
        QVERIFY2(!enabled(f, n), n);
    QCOMPARE(text_of(f, "Combo3"), QStringLiteral("无"));
    QCOMPARE(text_of(f, "Combo4"), QStringLiteral("无"));
    // Enabled again: the window background, not grey.
    pick(f, "Combo2", "透明传输");
    QVERIFY(find_widget(f, "Combo3")->palette().color(QPalette::Active, QPalette::Base) != QColor(224, 224, 224));
}

void TestForm15::spinners()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "方式2");

    // The up arrow lowers the scroll value, which raises the number shown.
    spinner(f, "VScroll3")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // The box shows the negated scroll value: -2 shows as 2.
    QCOMPARE(spinner(f, "VScroll3")->value(), -2);
    QCOMPARE(text_of(f, "Text5"), QStringLiteral("2"));
    spinner(f, "VScroll5")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(text_of(f, "Text7"), QStringLiteral("2"));
    // Two steps down from 2 would reach 0, but the box stays at its floor.
    spinner(f, "VScroll5")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    spinner(f, "VScroll5")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(text_of(f, "Text7"), QStringLiteral("1"));  // stops at 1

    // Length without an address type: the message, and the box keeps its (empty) text.
    spinner(f, "VScroll4")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(t.asked(), QStringList({"您必须选择地址的类型才可以选择地址的长度"}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));
    QCOMPARE(text_of(f, "Text6"), QString());
    // The scrollbar still moved to -2 while the box stayed empty.
    QCOMPARE(spinner(f, "VScroll4")->value(), -2);

    // ASCII allows 4; another type brings a longer length down to 2.
    pick(f, "Combo4", "ASCII");
    // Once a type is picked, Text6 shows the stored scroll value, 2.
    QCOMPARE(text_of(f, "Text6"), QStringLiteral("2"));
    // Three steps up from 2 would give 5; ASCII caps the length at 4.
    spinner(f, "VScroll4")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    spinner(f, "VScroll4")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    spinner(f, "VScroll4")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(text_of(f, "Text6"), QStringLiteral("4"));
    pick(f, "Combo4", "16进制");
    QCOMPARE(spinner(f, "VScroll4")->value(), -2);
    QCOMPARE(text_of(f, "Text6"), QStringLiteral("2"));

    // The passive address spinner: 0 to 255.
    spinner(f, "VScroll8")->setValue(-42);
    QCOMPARE(text_of(f, "Text9"), QStringLiteral("42"));
    // A value past the range shows 255, and Text9 stays disabled, so only the spinner sets it.
    spinner(f, "VScroll8")->setValue(-300);
    QCOMPARE(text_of(f, "Text9"), QStringLiteral("255"));
    QVERIFY(!enabled(f, "Text9"));
}

void TestForm15::key_rules()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    set_text(f, "Text3", "");
    // Text3 keeps hex digits, upper-cased, and at most three, so "a1g2b" becomes "A12".
    type_keys(f, "Text3", "a1g2b");
    QCOMPARE(text_of(f, "Text3"), QStringLiteral("A12"));
    set_text(f, "Text2", "");
    // Text2 keeps one hex digit: "x" is refused, "f" becomes "F" and "9" no longer fits.
    type_keys(f, "Text2", "xf9");
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("F"));
    set_text(f, "Text4", "");
    // Text4 keeps at most four digits, so "12a3.45" becomes "1234".
    type_keys(f, "Text4", "12a3.45");
    QCOMPARE(text_of(f, "Text4"), QStringLiteral("1234"));
    // Typing into either list changes nothing, and Text5 takes no typed key, while Text10 takes
    // anything.
    type_keys(f, "Combo1", "x");
    QCOMPARE(text_of(f, "Combo1"), QStringLiteral("无"));
    type_keys(f, "Combo7", "1");
    QCOMPARE(text_of(f, "Combo7"), QStringLiteral("9600bps"));
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "方式2");
    type_keys(f, "Text5", "9");
    QCOMPARE(text_of(f, "Text5"), QString());
    set_text(f, "Text10", "");
    type_keys(f, "Text10", "2.5x");
    QCOMPARE(text_of(f, "Text10"), QStringLiteral("2.5x"));
}

void TestForm15::identity_words_toggle()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    QLabel* first = find<QLabel>(f, "Label1(0)");
    QLabel* second = find<QLabel>(f, "Label1(27)");
    QVERIFY(second->isHidden());
    QCOMPARE(first->width(), twips(2055));
    // A double-click elsewhere does nothing. On Label1(0) it toggles Label1(27) and switches
    // Label1(0) between 2055 and 975 twips.
    QTest::mouseDClick(find<QLabel>(f, "Label1(3)"), Qt::LeftButton);
    QVERIFY(second->isHidden());
    QTest::mouseDClick(first, Qt::LeftButton);
    QVERIFY(!second->isHidden());
    QCOMPARE(first->width(), twips(975));
    QTest::mouseDClick(first, Qt::LeftButton);
    QVERIFY(second->isHidden());
    QCOMPARE(first->width(), twips(2055));
}

void TestForm15::heartbeat_sequence()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();
    t.press("Command1(2)");
    QVERIFY(t.all_locked());
    // F6 goes 100 ms after the press with the default 300 as 01 2C. E4 with count 5 follows
    // exactly 1000 ms later, at 1100.
    t.b.advance(100);
    QCOMPARE(t.sent(), P("F601012C"));
    QVERIFY(t.all_locked());
    t.b.advance(999);
    QCOMPARE(t.sent(), P("F601012C"));
    QVERIFY(t.all_locked());
    t.b.advance(1);
    QCOMPARE(t.sent(), P("F601012C") + P("E40105"));
    QCOMPARE(t.b.module->times_of(P("E40105")), QList<qint64>({1100}));
    // The buttons come back as before and Timer1 stops.
    QCOMPARE(t.button_states(), before);
    QVERIFY(!f->Timer1.Enabled());

    // A second run: the first frame a second after the click.
    t.b.module->forget();
    // 510 packs to 01 FE, and 3.5 rounds to even, giving 04.
    set_text(f, "Text4", "510");
    set_text(f, "Text10", "3.5");
    t.press("Command1(2)");
    // On this run the first frame comes 1000 ms after the press instead of 100.
    t.b.advance(999);
    QVERIFY(t.sent().isEmpty());
    t.b.advance(1);
    QCOMPARE(t.sent(), P("F60101FE"));
    t.b.advance(1000);
    QCOMPARE(t.sent(), P("F60101FE") + P("E40104"));
    QCOMPARE(t.button_states(), before);
    QVERIFY(t.asked().isEmpty());
}

void TestForm15::heartbeat_refusals()
{
    const struct {
        const char* heartbeat;
        const char* restart;
    } rows[] = {{"", "5"}, {"300", ""}, {"300", "256"}, {"300", "-1"}};
    for (const auto& row : rows) {
        Form15Bench t;
        Form15* f = t.open_with_module();
        set_text(f, "Text4", row.heartbeat);
        set_text(f, "Text10", row.restart);
        const QList<bool> before = t.button_states();
        t.press("Command1(2)");
        QCOMPARE(t.asked(), QStringList({"模块设置时参数不全"}));
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
        QCOMPARE(t.button_states(), before);
        t.b.advance(3000);
        QVERIFY(t.sent().isEmpty());
    }
}

void TestForm15::heartbeat_box_emptied_while_running()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();
    t.press("Command1(2)");
    t.b.advance(100);
    // Emptying Text10 between the F6 and E4 ticks ends the run with only F6 sent, the buttons
    // restored and Timer1 off.
    set_text(f, "Text10", "");
    t.b.advance(1000);
    QCOMPARE(t.sent(), P("F601012C"));
    QCOMPARE(t.button_states(), before);
    QVERIFY(!f->Timer1.Enabled());
}

void TestForm15::identity_set()
{
    Form15Bench t(Form15::Mode::identity);
    Form15* f = t.open_with_module();
    set_text(f, "Text2", "1");
    set_text(f, "Text3", "234");
    t.press("Command1(0)");
    // Form10 opens modally during the set, and the module's answer closes it; stuck_modals counts
    // those left open.
    QCOMPARE(t.modals, QStringList({"Form10"}));
    QCOMPARE(t.stuck_modals, 0);  // closed by the parser on the module's answer
    QCOMPARE(t.sent(), P("F4011234"));
    QCOMPARE(t.asked(), QStringList({"模块身份地址设置成功"}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));

    // The module's other answers.
    const struct {
        quint8 result;
        const char* text;
    } rows[] = {{0xFC, "对不起，模块身份地址设置失败"}, {0x0A, "对不起，您的模块没有上网"}};
    for (const auto& row : rows) {
        t.b.prompter.clear();
        t.sim.identity_result = row.result;
        t.press("Command1(0)");
        QCOMPARE(t.asked(), QStringList({QString::fromUtf8(row.text)}));
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("错误提示"));
    }
    QCOMPARE(t.stuck_modals, 0);
}

void TestForm15::identity_set_refused()
{
    const struct {
        const char* project;
        const char* station;
        const char* text;
    } rows[] = {{"1", "23", "您输入站点号错误，站点号是 3 位"}, {"", "234", "您还没有输入工程号"}};
    for (const auto& row : rows) {
        Form15Bench t(Form15::Mode::identity);
        Form15* f = t.open_with_module();
        set_text(f, "Text2", row.project);
        set_text(f, "Text3", row.station);
        t.press("Command1(0)");
        QCOMPARE(t.asked(), QStringList({QString::fromUtf8(row.text)}));
        QVERIFY(t.modals.isEmpty());
        QVERIFY(t.sent().isEmpty());
    }
}

void TestForm15::identity_replace_accepted()
{
    Form15Bench t(Form15::Mode::identity);
    Form15* f = t.open_with_module();
    // Answer 08 asks whether to replace. On Yes, Timer3 sends the forced frame F4 02 200 ms later,
    // and the simulated module then answers FA, a success.
    t.sim.identity_result = 0x08;
    t.b.prompter.answer(PromptAnswer::Yes);
    t.b.prompter.while_open = [&](const Prompt& p) {
        if (p.text == QStringLiteral("您设置的身份地址已经被占用，要替换它吗？")) {
            // The question comes once the reply is over.
            QCOMPARE(t.b.link->st.rx_state, 0);
            QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
            t.sim.identity_result = 0xFA;
        }
    };
    set_text(f, "Text2", "1");
    set_text(f, "Text3", "234");
    t.press("Command1(0)");
    QCOMPARE(t.b.prompter.asked[0].buttons, PromptButtons::YesNo);
    QVERIFY(f->Timer3.Enabled());
    t.b.advance(199);
    QCOMPARE(t.sent(), P("F4011234"));
    t.b.advance(1);
    QCOMPARE(t.sent(), P("F4011234") + P("F4021234"));
    QCOMPARE(t.modals, QStringList({"Form10", "Form10"}));
    QCOMPARE(t.stuck_modals, 0);
    QCOMPARE(t.asked(), QStringList({"您设置的身份地址已经被占用，要替换它吗？", "模块身份地址设置成功"}));
    QVERIFY(!f->Timer3.Enabled());
}

void TestForm15::identity_replace_with_boxes_spoilt_meanwhile()
{
    Form15Bench t(Form15::Mode::identity);
    Form15* f = t.open_with_module();
    t.sim.identity_result = 0x08;
    t.b.prompter.answer(PromptAnswer::Yes);
    set_text(f, "Text2", "1");
    set_text(f, "Text3", "234");
    t.press("Command1(0)");
    // The station is spoilt before Timer3 fires. The forced frame is not sent; instead the station
    // error shows and the timer stops.
    set_text(f, "Text3", "23");
    t.b.advance(200);
    QCOMPARE(t.sent(), P("F4011234"));
    QCOMPARE(t.asked().last(), QStringLiteral("您输入站点号错误，站点号是 3 位"));
    QCOMPARE(t.modals.size(), 1);
    QVERIFY(!f->Timer3.Enabled());
}

void TestForm15::identity_replace_declined()
{
    Form15Bench t(Form15::Mode::identity);
    Form15* f = t.open_with_module();
    t.sim.identity_result = 0x08;
    t.b.prompter.answer(PromptAnswer::No);
    // On No, Timer3 stops and only the first frame goes out. The boxes' load-time texts pack to 00
    // 00.
    t.press("Command1(0)");
    QVERIFY(!f->Timer3.Enabled());
    t.b.advance(1000);
    QCOMPARE(t.sent(), P("F4010000"));
}

void TestForm15::target_address()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    set_text(f, "Text8", "A");
    set_text(f, "Text1", "BCD");
    // F3 01 carries the packed target. The same address checks apply as for the identity, with no
    // modal window.
    t.press("Command1(6)");
    QCOMPARE(t.sent(), P("F301ABCD"));
    set_text(f, "Text8", "");
    t.press("Command1(6)");
    QCOMPARE(t.asked(), QStringList({"您还没有输入工程号"}));
    set_text(f, "Text8", "1");
    set_text(f, "Text1", "12");
    t.press("Command1(6)");
    QCOMPARE(t.asked().last(), QStringLiteral("您输入站点号错误，站点号是 3 位"));
    QCOMPARE(t.sent(), P("F301ABCD"));
    QVERIFY(t.modals.isEmpty());
}

void TestForm15::read_back_power_saving_passive_formatted()
{
    Form15Bench t;
    t.sim.power_saving = 1;
    t.sim.work_mode = 0;
    t.sim.transfer_format = 1;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();
    t.b.link->MSComm1.setDTREnable(true);
    // The press locks every button and lowers DTR before the first query.
    t.press("Command1(4)");
    QVERIFY(t.all_locked());
    QCOMPARE(t.b.link->MSComm1.DTREnable(), false);
    // Here the identity query is F4 04 and the rest end in 03. The first goes 100 ms after the
    // press and the rest every 500 ms. Power saving adds D2 and DB, passive adds E2, and formatted
    // transfer stops after F9.
    const QList<QByteArray> order = {P("F404"), P("EC03"), P("F603"), P("E403"), P("D303"),
                                     P("D203"), P("DB03"), P("F803"), P("E203"), P("F903")};
    QByteArray expected;
    for (int i = 0; i < order.size(); ++i) {
        t.b.advance(i == 0 ? 100 : 500);
        expected += order[i];
        QCOMPARE(t.sent().toHex(' '), expected.toHex(' '));
        QVERIFY(t.all_locked());
    }
    // The tick after F9 sends nothing and ends the read-back.
    t.b.advance(500);
    QCOMPARE(t.sent().toHex(' '), expected.toHex(' '));
    QCOMPARE(t.button_states(), before);
    QVERIFY(!f->Timer2.Enabled());
    QCOMPARE(t.b.link->st.sequence_step, 100);

    QCOMPARE(text_of(f, "Label1(0)"), QStringLiteral("12:34:"));
    QCOMPARE(text_of(f, "Label1(27)"), QStringLiteral("56:78:"));
    QCOMPARE(text_of(f, "Label1(9)"), QStringLiteral("N846K-V1.00"));
    QCOMPARE(text_of(f, "Label1(3)"), QStringLiteral("300秒"));
    QCOMPARE(text_of(f, "Label5"), QStringLiteral("5"));
    QCOMPARE(text_of(f, "Label7"), QStringLiteral("有省电"));
    // ".8s" is 2 units of 0.4 s, and "10s" is 25.
    QCOMPARE(text_of(f, "Label8"), QStringLiteral(".8s   10s"));
    QCOMPARE(text_of(f, "Label10"), QStringLiteral("模式2"));
    QCOMPARE(text_of(f, "Label1(4)"), QStringLiteral("被动方式"));
    QCOMPARE(text_of(f, "Label1(30)"), QStringLiteral("30:37:"));
    QCOMPARE(text_of(f, "Label1(5)"), QStringLiteral("格式传输"));
    // Not asked in formatted transfer.
    QCOMPARE(text_of(f, "Label1(1)"), QStringLiteral("**:**:"));
    QCOMPARE(text_of(f, "Label1(6)"), QStringLiteral("********"));
    QVERIFY(t.asked().isEmpty());

    // A second read-back puts the waiting texts back first.
    t.b.module->silent = true;
    t.press("Command1(4)");
    // The press resets the version and wake-time labels to asterisks at once.
    QCOMPARE(text_of(f, "Label1(9)"), QStringLiteral("***********"));
    QCOMPARE(text_of(f, "Label8"), QStringLiteral("**"));
    QCOMPARE(text_of(f, "Label1(27)"), QStringLiteral("56:78:"));  // kept
}

void TestForm15::read_back_transparent_with_address_parameters()
{
    Form15Bench t;
    t.sim.power_saving = 0;
    t.sim.work_mode = 1;
    t.sim.transfer_format = 0;
    t.sim.hidden_mode = 2;
    // 01 02 05 03 show as start 1, length 2, group maximum 5 and the Q73 type text.
    t.sim.address_params = QByteArray::fromHex("01020503");
    Form15* f = t.open_with_module();
    t.press("Command1(4)");
    // Active, transparent and PPI: after F9 come F3, FB and E1, with no D2, DB or E2.
    t.b.advance(100 + 500 * 20);
    QCOMPARE(t.sent().toHex(' '), (P("F404") + P("EC03") + P("F603") + P("E403") + P("D303") + P("F803") +
                                    P("F903") + P("F303") + P("FB03") + P("E103"))
                                       .toHex(' '));
    QCOMPARE(text_of(f, "Label7"), QStringLiteral("无省电"));
    QCOMPARE(text_of(f, "Label1(1)"), QStringLiteral("AB:CD:"));
    QCOMPARE(text_of(f, "Label1(6)"), QStringLiteral("PPI"));
    QCOMPARE(text_of(f, "Label1(7)"), QStringLiteral("1"));
    QCOMPARE(text_of(f, "Label1(8)"), QStringLiteral("2"));
    QCOMPARE(text_of(f, "Label1(33)"), QStringLiteral("5"));
    QCOMPARE(text_of(f, "Label1(34)"), QStringLiteral("Q73模式"));
    QVERIFY(!f->Timer2.Enabled());
}

void TestForm15::read_back_silent_module()
{
    Form15Bench t;
    t.b.module->silent = true;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();
    t.press("Command1(4)");
    t.b.advance(100);
    QCOMPARE(t.sent(), P("F404"));
    // With no answer to F4, the next tick sends nothing and ends the run, and the labels keep
    // their asterisks.
    t.b.advance(500);
    QCOMPARE(t.sent(), P("F404"));
    QCOMPARE(t.button_states(), before);
    QVERIFY(!f->Timer2.Enabled());
    QCOMPARE(text_of(f, "Label1(0)"), QStringLiteral("**:**:"));
    QCOMPARE(text_of(f, "Label1(3)"), QStringLiteral("***"));
    QCOMPARE(text_of(f, "Label5"), QStringLiteral("**"));
}

void TestForm15::power_saving_sequences()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();
    click(f, "Option8");  // 模式2
    t.press("Command4");
    QVERIFY(t.all_locked());
    // D3, DB and D2 go at 100, 1100 and 2100 ms, and the buttons come back one tick after the
    // last. The default wake boxes, 1000 and 10000 ms, become 2 and 25 units.
    t.b.advance(100);
    t.b.advance(1000);
    t.b.advance(1000);
    QCOMPARE(t.sent().toHex(' '), (P("D30101") + P("DB0101000000") + P("D20100020019")).toHex(' '));
    QVERIFY(t.all_locked());
    t.b.advance(1000);
    QCOMPARE(t.button_states(), before);
    QCOMPARE(t.b.module->times_of(P("D20100020019")), QList<qint64>({2100}));

    t.b.module->forget();
    click(f, "Option4");  // 不省电
    t.press("Command4");
    t.b.advance(5000);
    // Without power saving, only D3 00 is sent.
    QCOMPARE(t.sent(), P("D30100"));
    QCOMPARE(t.button_states(), before);
}

void TestForm15::power_saving_refuses_wake_times_the_frame_cannot_carry()
{
    const struct {
        const char* data;
        const char* idle;
    } rows[] = {{"", "10000"}, {"1000", "26214200"}, {"-400", "1000"}};
    for (const auto& row : rows) {
        Form15Bench t;
        Form15* f = t.open_with_module();
        set_text(f, "Text11", row.data);
        set_text(f, "Text12", row.idle);
        const QList<bool> before = t.button_states();
        t.press("Command4");
        QCOMPARE(t.asked(), QStringList({"模块设置时参数不全"}));
        QCOMPARE(t.button_states(), before);
        t.b.advance(5000);
        QVERIFY(t.sent().isEmpty());
    }
    // Without power saving the wake times are not sent, so they are not checked.
    Form15Bench t;
    Form15* f = t.open_with_module();
    set_text(f, "Text11", "");
    click(f, "Option4");
    t.press("Command4");
    t.b.advance(5000);
    QCOMPARE(t.sent(), P("D30100"));
    // A wake box emptied while the sequence runs ends it before the wake times, buttons back.
    t.b.module->forget();
    click(f, "Option3");
    set_text(f, "Text11", "1000");
    const QList<bool> before = t.button_states();
    t.press("Command4");
    t.b.advance(1000);
    set_text(f, "Text12", "");
    t.b.advance(3000);
    QCOMPARE(t.sent(), P("D30101") + P("DB0100000000"));
    QCOMPARE(t.button_states(), before);
}

void TestForm15::apply_sequences()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "方式2");
    pick(f, "Combo4", "BCD码");
    const QList<bool> before = t.button_states();
    // Scroll values are negated into the boxes: -3, -2 and -10 give start 3, length 2 and group
    // 10, sent in E1 with BCD's 02.
    spinner(f, "VScroll3")->setValue(-3);
    spinner(f, "VScroll4")->setValue(-2);
    spinner(f, "VScroll5")->setValue(-10);
    t.press("Command1(10)");
    QVERIFY(t.all_locked());
    t.b.advance(100 + 3000);
    QCOMPARE(t.sent().toHex(' '), (P("F80101") + P("F90100") + P("FB0101") + P("E10103020A02")).toHex(' '));
    // The four frames go 1000 ms apart from 100 ms, so E1 lands at 3100.
    QCOMPARE(t.b.module->times_of(P("E10103020A02")), QList<qint64>({3100}));
    QVERIFY(t.all_locked());
    t.b.advance(1000);
    QCOMPARE(t.button_states(), before);

    // 方式1: three frames.
    t.b.module->forget();
    pick(f, "Combo3", "方式1");
    t.press("Command1(10)");
    t.b.advance(5000);
    QCOMPARE(t.sent(), P("F80101") + P("F90100") + P("FB0100"));
    QCOMPARE(t.button_states(), before);

    // Formatted: two frames; passive mode.
    t.b.module->forget();
    pick(f, "Combo1", "被动方式");
    pick(f, "Combo2", "格式传输");
    t.press("Command1(10)");
    t.b.advance(5000);
    QCOMPARE(t.sent(), P("F80100") + P("F90101"));

    // PPI goes without the address checks, the type list at "无" as 03.
    t.b.module->forget();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "PPI");
    t.press("Command1(10)");
    t.b.advance(5000);
    QCOMPARE(t.sent(), P("F80101") + P("F90100") + P("FB0102") + P("E10103020A03"));
    QVERIFY(t.asked().isEmpty());
}

void TestForm15::apply_refusals_data()
{
    QTest::addColumn<QStringList>("choices");  // Combo1, Combo2, Combo3, Combo4 (empty: leave)
    // Each row leaves at "无" a list that the chosen path still needs.
    QTest::newRow("nothing chosen") << QStringList{"", "", "", ""};
    QTest::newRow("active, no format") << QStringList{"主动方式", "", "", ""};
    QTest::newRow("passive, no format") << QStringList{"被动方式", "", "", ""};
    QTest::newRow("transparent, no hidden mode") << QStringList{"主动方式", "透明传输", "", ""};
    QTest::newRow("mode 2, no type") << QStringList{"主动方式", "透明传输", "方式2", ""};
}

void TestForm15::apply_refusals()
{
    QFETCH(QStringList, choices);
    Form15Bench t;
    Form15* f = t.open_with_module();
    const QStringList combos = {"Combo1", "Combo2", "Combo3", "Combo4"};
    for (int i = 0; i < 4; ++i)
        if (!choices[i].isEmpty())
            pick(f, combos[i], choices[i]);
    const QList<bool> before = t.button_states();
    t.press("Command1(10)");
    QCOMPARE(t.asked(), QStringList({"模块设置时参数不全"}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QCOMPARE(t.button_states(), before);
    t.b.advance(5000);
    QVERIFY(t.sent().isEmpty());
    QVERIFY(!f->Timer4.Enabled());
}

void TestForm15::apply_list_set_back_while_running()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "方式1");
    const QList<bool> before = t.button_states();
    t.press("Command1(10)");
    t.b.advance(1100);  // F8, F9 sent
    pick(f, "Combo1", "被动方式");  // resets the hidden-mode list to "无"
    // Locked meanwhile: the passive-address button the pick opens waits for the end of the sequence.
    QVERIFY(t.all_locked());
    t.b.advance(1000);
    // FB is never sent: the list set back to "无" ends the sequence after F9.
    QCOMPARE(t.sent(), P("F80101") + P("F90100"));
    QList<bool> expected = before;
    // Index 7 is the passive-address button. The passive pick opens it once the sequence gives the
    // buttons back.
    expected[7] = true;
    QCOMPARE(t.button_states(), expected);
    QVERIFY(!f->Timer4.Enabled());
}

void TestForm15::set_echoes_do_not_derail_write_sequences()
{
    Form15Bench t;
    // With echo_sets the module answers each set frame. All three sequences still send the same
    // frames on the same ticks and restore the buttons.
    t.sim.echo_sets = true;
    Form15* f = t.open_with_module();
    const QList<bool> before = t.button_states();

    t.press("Command1(2)");
    t.b.advance(100 + 1000);
    QCOMPARE(t.sent(), P("F601012C") + P("E40105"));
    QCOMPARE(t.button_states(), before);

    t.b.module->forget();
    click(f, "Option8");
    t.press("Command4");
    t.b.advance(100 + 3000);
    QCOMPARE(t.sent(), P("D30101") + P("DB0101000000") + P("D20100020019"));
    QCOMPARE(t.button_states(), before);

    t.b.module->forget();
    pick(f, "Combo1", "主动方式");
    pick(f, "Combo2", "透明传输");
    pick(f, "Combo3", "方式2");
    pick(f, "Combo4", "ASCII");
    const QList<bool> before_apply = t.button_states();
    t.press("Command1(10)");
    t.b.advance(100 + 4000);
    // ASCII with untouched spinners gives start, length and group 1 and type 00.
    QCOMPARE(t.sent(), P("F80101") + P("F90100") + P("FB0101") + P("E101010101 00"));
    QCOMPARE(t.button_states(), before_apply);
    QVERIFY(t.asked().isEmpty());
}

void TestForm15::passive_address()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    pick(f, "Combo1", "被动方式");
    spinner(f, "VScroll8")->setValue(-7);
    t.press("Command2(0)");
    // -7 sends 30 37 and -42 sends 34 32.
    QCOMPARE(t.sent(), P("E2013037"));
    spinner(f, "VScroll8")->setValue(-42);
    t.press("Command2(0)");
    QCOMPARE(t.sent(), P("E2013037") + P("E2013432"));
    // Three digits do not fit the two characters of the frame.
    spinner(f, "VScroll8")->setValue(-100);
    t.press("Command2(0)");
    QCOMPARE(t.asked(), QStringList({"模块设置时参数不全"}));
    QCOMPARE(t.sent(), P("E2013037") + P("E2013432"));
}

void TestForm15::baud_button_and_reply()
{
    Form15Bench t(Form15::Mode::other_parameters, QStringLiteral("115200,n,8,1"));
    // on() gives the module a fixed reply to each of the two baud frames.
    t.b.module->on(P("F2010B"), P("F20B"));
    t.b.module->on(P("F20106"), P("F206"));
    Form15* f = t.open_with_module();
    // Combo7 shows 115200bps taken from the port, so the button sends code 0B although the list
    // lacks the item.
    t.press("Command1(8)");
    QCOMPARE(t.sent(), P("F2010B"));
    QCOMPARE(t.asked(), QStringList({"模块波特率  115200bps  设置完成"}));
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("115200,n,8,1"));

    t.b.prompter.clear();
    pick(f, "Combo7", "9600bps");
    t.press("Command1(8)");
    QCOMPARE(t.asked(), QStringList({"模块波特率  9600bps  设置完成"}));
    // After 9600 is confirmed, the port settings, the pty rate and the status bar all follow.
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(t.b.pty.rate(), 9600);
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
}

void TestForm15::hidden_buttons()
{
    Form15Bench t;
    Form15* f = t.open_with_module();
    QVERIFY(find_widget(f, "Frame8")->isHidden());
    QVERIFY(find_widget(f, "Frame10")->isHidden());
    // Frames 8 and 10 are hidden, yet Command5 sends DA and Command3 sends D1. The two option
    // clicks switch them from 00 and 01 to 01 and 02.
    t.press("Command5");
    t.press("Command3");
    click(f, "Option5");
    click(f, "Option1");
    t.press("Command5");
    t.press("Command3");
    QCOMPARE(t.sent(), P("DA0100") + P("D10101") + P("DA0101") + P("D10102"));
}

void TestForm15::exit_in_identity_mode()
{
    for (bool yes : {true, false}) {
        Form15Bench t(Form15::Mode::identity);
        Form15* f = t.open_with_module();
        QPointer<Form15> guard(f);
        QString panel_when_asked;
        // Records the status panel while the question is open. It already reads "未使用" by then.
        t.b.prompter.while_open = [&](const Prompt&) { panel_when_asked = t.b.link->StatusBar1.text(1); };
        t.b.prompter.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        t.press("Command1(5)");
        QCOMPARE(t.asked(),
                 QStringList({"模块在设置身份地址状态，为了数据通信，您必须设置到通信状态，要设置到通信状态吗？"}));
        QCOMPARE(t.b.prompter.asked[0].icon, PromptIcon::Warning);
        QCOMPARE(t.b.prompter.asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(panel_when_asked, QStringLiteral("未使用"));
        // Yes sends DA 00; either answer closes the port and deletes the window.
        QCOMPARE(t.sent(), yes ? P("DA0100") : QByteArray());
        QVERIFY(!t.b.link->MSComm1.PortOpen());
        QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
        settle();
        QVERIFY(!guard);
        // After deletion, Form15::current no longer finds a window for the link.
        QVERIFY(!Form15::current(*t.b.link));
    }
}

void TestForm15::exit_in_other_parameters_mode()
{
    Form15Bench t;
    t.b.make_main();
    Form15* f = t.open_with_module();
    QPointer<Form15> guard(f);
    // In this mode the exit asks nothing and sends nothing, but still closes the port and deletes
    // the window.
    t.press("Command1(5)");
    QVERIFY(t.asked().isEmpty());
    QVERIFY(t.sent().isEmpty());
    QVERIFY(!t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
    settle();
    QVERIFY(!guard);
}

QTEST_MAIN(TestForm15)
#include "tst_form15.moc"
