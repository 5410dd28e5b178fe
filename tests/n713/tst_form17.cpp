// The N713 settings window against a simulated module on a pty: load, reply parser, writers, write
// sequences, button lock, interlocks and key handling.
#include "support/bench.h"
#include "support/sim_n713_settings.h"

#include "n713/form17.h"
#include "n713/n713_settings_parser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QToolButton>

using sim_n713_settings::P;

namespace {

using Open = sim_n713_settings::OpenForm17;
// Drives the N713 settings window end to end against a simulated module on a pty, moving a bench
// clock with o.b.advance so that timed write sequences can be checked to the millisecond. Each
// test builds a fresh Open fixture with the window shown, then either feeds reply bytes through
// o.reply, whole or split into pieces, or clicks buttons and reads what the module received and
// when. The state under test lives on the link: rx_parser picks the active reply parser, rx_state
// is the parser's position inside a reply, and n713_query_step is the step a reply moves.
// all_buttons holds the button names from the simulator helper and is compared with
// buttons_enabled() to show that a sequence has given the buttons back.
const QStringList all_buttons = sim_n713_settings::form17_buttons();

}  // namespace

class TstForm17 : public QObject {
    Q_OBJECT
private slots:
    void load_sets_parser_panel_defaults_and_dtr();
    void entered_again_while_open_keeps_one_window();
    void replies_fill_labels_and_move_the_step_data();
    void replies_fill_labels_and_move_the_step();
    void variable_tail_completes_with_its_last_byte();
    void empty_tails_end_the_reply_at_once();
    void ready_report_shows_one_box_after_the_frame();
    void baud_reply_changes_nothing();
    void two_replies_in_one_piece_and_noise();
    void password_read_back_is_masked_until_revealed();
    void parser_without_window_drops_bytes();
    void parser_survives_random_bytes();
    void writers_send_their_frames_data();
    void writers_send_their_frames();
    void writers_refuse_short_input_data();
    void writers_refuse_short_input();
    void power_saving_sequence();
    void power_saving_off_sends_only_d3();
    void balance_query_sequence();
    void balance_query_refuses_long_texts();
    void work_mode_sequence_and_missing_choice();
    void work_mode_sequence_skips_typed_texts();
    void typed_combo_texts_stay_out_of_the_lists();
    void second_run_starts_a_second_later();
    void button_lock_restores_saved_states();
    void hex_boxes_type_with_colons();
    void numeric_limits_empty_the_box();
    void text_boxes_refuse_other_keys();
    void exit_closes_port_and_window();
};

// Entering again while a window is open must replace that window, not add a second one: the old
// pointer is cleared, one Form17 tied to this link remains, parser 17 is selected again, and the
// port stays open.
void TstForm17::entered_again_while_open_keeps_one_window()
{
    Open o;
    QPointer<Form17> first = o.form;
    QVERIFY(first);
    // a new handshake took the parser before "进入" came again
    o.link().st.rx_parser = rx_n713_handshake;
    // The hook is called by name, and settle then processes pending events so that the first
    // window's removal shows through the QPointer.
    o.link().hooks.call(QStringLiteral("Form17.show"));
    settle();
    QVERIFY(!first);
    int open = 0;
    Form17* second = nullptr;
    // Only widgets on this fixture's link are counted, so windows belonging to other links do not
    // skew the count of one.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<Form17*>(w); f && &f->link() == &o.link()) {
            ++open;
            second = f;
        }
    QCOMPARE(open, 1);
    QCOMPARE(o.link().st.rx_parser, 17);
    QVERIFY(o.link().MSComm1.PortOpen());
    // the reply fills the window that is shown
    o.reply(P("F80001"));
    QCOMPARE(text_of(second, QStringLiteral("Label3")), QStringLiteral("主动方式"));
    // Points the fixture at the window that is still alive.
    o.form = second;
}

// Opening the window selects parser 17 and shows the port settings in the status bar. DTR stays
// low the whole time: its recorded history has entries, but none of them is true.
void TstForm17::load_sets_parser_panel_defaults_and_dtr()
{
    Open o;
    QVERIFY(o.form);
    QCOMPARE(o.form->windowTitle(), QStringLiteral("N713型短信模块设置软件"));
    QCOMPARE(o.link().st.rx_parser, 17);
    QCOMPARE(o.link().StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QVERIFY(!o.link().MSComm1.DTREnable());
    QVERIFY(!o.b.dtr_history.isEmpty());
    QVERIFY(!o.b.dtr_history.contains(true));

    // Every box and label starts at a fixed default. Labels for values not yet read hold asterisk
    // placeholders, and later tests use these to tell an unread value from a read one.
    const struct {
        const char* name;
        const char* text;
    } defaults[] = {
        {"Combo1", "主动形式"}, {"Combo2", "格式传输"}, {"Combo3", "9600bps"}, {"Combo4", "无"},
        {"Combo5", "7位"},      {"Text1", "5A:1C:B4:08:"}, {"Text3", "00:00:"}, {"Text4", "3600"},
        {"Text5", "1"},         {"Text6", "1"},        {"Text7", "1"},       {"Text8", "00:01:"},
        {"Text9", "***********"}, {"Text10", "1"},     {"Text11", "1000"},   {"Text12", "10"},
        {"Text13", "10000"},    {"Text14", "10086"},   {"Text15", "YE"},     {"Label3", "* * * *"},
        {"Label4", "* * * *"},  {"Label6", "***********"}, {"Label19", "**"}, {"Label22", "**"},
        {"Label10", "***"},     {"Label5", "**:**:**:**:"}, {"Label9", "**:**:"}, {"Label8", "***********"},
        {"Label31", "**"},      {"Label32", "**"},     {"Label33", "**"},    {"Label12", "********"},
        {"Label13", ""},        {"Label30", "**"},     {"Command8", "刷新"}, {"Command10", "退出"},
        {"Command13", "开始读取"},
    };
    for (const auto& d : defaults)
        QCOMPARE(text_of(o.form, QString::fromUtf8(d.name)), QString::fromUtf8(d.text));
    auto* combo5 = find<QComboBox>(o.form, QStringLiteral("Combo5"));
    QCOMPARE(combo5->count(), 2);
    QVERIFY(!combo5->isEditable());
    QVERIFY(find<QRadioButton>(o.form, QStringLiteral("Option5"))->isChecked());
    QVERIFY(!find<QRadioButton>(o.form, QStringLiteral("Option1"))->isChecked());
    QVERIFY(!find<QRadioButton>(o.form, QStringLiteral("Option2"))->isChecked());
    QVERIFY(find<QRadioButton>(o.form, QStringLiteral("Option3"))->isChecked());
    // Labels that show text taken from the module are set to plain text, so device bytes are
    // displayed literally and never interpreted as markup.
    for (const char* label : {"Label3", "Label5", "Label6", "Label8", "Label13", "Label32", "Label33"})
        QCOMPARE(find<QLabel>(o.form, QString::fromUtf8(label))->textFormat(), Qt::PlainText);

    // One second later the DTR line is lowered once more; nothing has been sent.
    o.b.advance(1000);
    QVERIFY(!o.link().MSComm1.DTREnable());
    QVERIFY(o.module().received.isEmpty());
}

// Each row gives one reply, the label it fills with the text expected there, and the query step it
// leaves. The test starts the step at 42, so a row that expects 42 shows a reply that moved
// nothing.
void TstForm17::replies_fill_labels_and_move_the_step_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::newRow("F8 active") << P("F80001") << "Label3" << "主动方式" << 6;
    QTest::newRow("F8 passive") << P("F80000") << "Label3" << "被动方式" << 5;
    QTest::newRow("F9 formatted") << P("F90001") << "Label4" << "格式传输" << 10;
    QTest::newRow("F9 transparent") << P("F90000") << "Label4" << "透明传输" << 7;
    QTest::newRow("A2") << P("A200012345678901") << "Label6" << "12345678901" << 10;
    QTest::newRow("A1 password") << P("A10001") << "Label10" << "有密码" << 3;
    QTest::newRow("A1 none") << P("A10000") << "Label10" << "无密码" << 4;
    QTest::newRow("EC") << P("EC00204E3731335620312E3020") << "Label8" << "N713V 1.0" << 200;
    QTest::newRow("E2") << P("E2000A1B") << "Label9" << "0A:1B:" << 6;
    // The A3 value is shown as raw hex and also as a count of 0.005 s units: 000AFC80 is 720000,
    // and 720000 × 0.005 gives 3600 s.
    QTest::newRow("A3") << P("A300000AFC80") << "Label12" << "00 0A FC 80" << 2;
    QTest::newRow("A3 second line") << P("A300000AFC80") << "Label13" << "(000AFC80) * 0.005 s" << 2;
    QTest::newRow("FB receiver") << P("FB0001") << "Label3" << "* * * *" << 8;
    QTest::newRow("FB fields") << P("FB0000") << "Label3" << "* * * *" << 9;
    QTest::newRow("E1 start") << P("E10003040A02") << "Label15" << "3" << 10;
    QTest::newRow("E1 type") << P("E10003040A02") << "Label18" << "BCD码" << 10;
    QTest::newRow("D3 off") << P("D30000") << "Label19" << "无省电" << 100;
    QTest::newRow("D3 on") << P("D30001") << "Label19" << "有省电" << 11;
    QTest::newRow("D3 two") << P("D30002") << "Label19" << "有省电" << 11;
    QTest::newRow("D2") << P("D20000020019") << "Label22" << ".8s   10s" << 12;
    QTest::newRow("DB") << P("DB0001") << "Label30" << "模式2" << 13;
    QTest::newRow("C5") << P("C50000") << "Label31" << "7位" << 201;
    QTest::newRow("C6") << P("C6000510086F") << "Label32" << "10086" << 202;
    QTest::newRow("C7") << P("C700025945") << "Label33" << "YE" << 1;
    // A byte that starts no known reply is skipped, and the A1 reply after it is still read.
    QTest::newRow("unlisted byte then A1") << P("99A10001") << "Label10" << "有密码" << 3;
    // Neither the noise nor the broken marker may be taken as a frame start. The F8 that follows
    // is not read here either, so the label keeps its placeholder and the step stays at 42.
    QTest::newRow("noise, broken marker, then F8") << (QByteArray::fromHex("00FF1F1F") + P("F80001")) << "Label3"
                                                   << "* * * *" << 42;
}

// Each row runs twice on a fresh fixture, once split into pieces and once whole. Afterwards the
// parser must be back in state 0, the port set to one byte per event and per read, and no message
// box shown.
void TstForm17::replies_fill_labels_and_move_the_step()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, step);
    for (bool split : {true, false}) {
        Open o;
        o.link().st.n713_query_step = 42;
        o.reply(reply, split);
        QCOMPARE(text_of(o.form, label), text);
        QCOMPARE(o.link().st.n713_query_step, step);
        QCOMPARE(o.link().st.rx_state, 0);
        QCOMPARE(o.link().MSComm1.RThreshold(), 1);
        QCOMPARE(o.link().MSComm1.InputLen(), 1);
        QVERIFY(o.b.prompter.asked.isEmpty());
    }
}

// The label and the step change only when the last byte of a variable tail arrives, even when that
// byte comes in a later piece.
void TstForm17::variable_tail_completes_with_its_last_byte()
{
    Open o;
    o.link().st.n713_query_step = 100;
    // The C6 length counts digits packed two per byte, so 05 needs three tail bytes. 10 08 alone
    // leaves the reply open, and 6F finishes 10086.
    o.reply(P("C600051008"));
    QCOMPARE(text_of(o.form, "Label32"), QStringLiteral("**"));
    QCOMPARE(o.link().st.n713_query_step, 100);
    // Time passing between pieces does not drop the unfinished reply.
    o.b.advance(300);
    o.reply(QByteArray::fromHex("6F"));
    QCOMPARE(text_of(o.form, "Label32"), QStringLiteral("10086"));
    QCOMPARE(o.link().st.n713_query_step, 202);

    // An eleven-digit number: six tail bytes.
    o.reply(P("C6000B13800138000F"));
    QCOMPARE(text_of(o.form, "Label32"), QStringLiteral("13800138000"));

    // The content tail likewise.
    o.reply(P("C7000359"));
    QCOMPARE(text_of(o.form, "Label33"), QStringLiteral("**"));
    // The C7 length counts one byte per character: 03 after 59 still needs 45 and 31, which gives
    // YE1.
    o.reply(QByteArray::fromHex("4531"));
    QCOMPARE(text_of(o.form, "Label33"), QStringLiteral("YE1"));
    QCOMPARE(o.link().st.n713_query_step, 1);
}

// A zero length ends a C6 or C7 reply right after its header and leaves the label empty, so an A1
// reply in the same piece is read as a new frame.
void TstForm17::empty_tails_end_the_reply_at_once()
{
    Open o;
    o.reply(P("C70000") + P("A10001"));
    QCOMPARE(text_of(o.form, "Label33"), QString());
    QCOMPARE(text_of(o.form, "Label10"), QStringLiteral("有密码"));
    QCOMPARE(o.link().st.n713_query_step, 3);
    o.reply(P("C60000"));
    QCOMPARE(text_of(o.form, "Label32"), QString());
    QCOMPARE(o.link().st.n713_query_step, 202);
    QCOMPARE(o.link().st.rx_state, 0);
}

// An FD report with 05 shows a single message box and leaves the step untouched. The hook records
// rx_state while the box is open, and that value must already be 0, which shows the parser has
// finished the frame before the box appears.
void TstForm17::ready_report_shows_one_box_after_the_frame()
{
    Open o;
    int state_in_box = -1;
    o.b.prompter.while_open = [&](const Prompt&) { state_in_box = o.link().st.rx_state; };
    o.link().st.n713_query_step = 7;
    o.reply(P("FD0501"));
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(o.b.prompter.asked[0].text, QStringLiteral("模块初始化已经完成，您可以设置参数了"));
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("提示信息"));
    QCOMPARE(o.b.prompter.asked[0].icon, PromptIcon::None);
    QCOMPARE(state_in_box, 0);
    QCOMPARE(o.link().st.n713_query_step, 7);

    // 02 and 03 end the report quietly.
    o.reply(P("FD02") + P("FD03") + P("F80001"));
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(text_of(o.form, "Label3"), QStringLiteral("主动方式"));
}

// An F2 reply is read and dropped: the labels, step, port settings and status bar all stay as they
// were, and the parser returns to state 0.
void TstForm17::baud_reply_changes_nothing()
{
    Open o;
    o.link().st.n713_query_step = 5;
    QWidget* f = o.form;
    QStringList before;
    for (QLabel* l : f->findChildren<QLabel*>())
        before << l->text();
    o.reply(P("F20006"));
    QStringList after;
    for (QLabel* l : f->findChildren<QLabel*>())
        after << l->text();
    QCOMPARE(after, before);
    QCOMPARE(o.link().st.n713_query_step, 5);
    QCOMPARE(o.link().MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(o.link().StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QCOMPARE(o.link().st.rx_state, 0);
}

// Several replies in one piece are each read in turn. F8 and then F9 leave step 7, which F9's 00
// sets.
void TstForm17::two_replies_in_one_piece_and_noise()
{
    Open o;
    o.reply(P("F80001") + P("F90000"), false);
    QCOMPARE(text_of(o.form, "Label3"), QStringLiteral("主动方式"));
    QCOMPARE(text_of(o.form, "Label4"), QStringLiteral("透明传输"));
    QCOMPARE(o.link().st.n713_query_step, 7);
    // A C8 answer and D1 / D6 replies are skipped byte by byte; the next reply is read.
    o.reply(P("C80001") + P("D10002") + P("D60001") + P("A10000"));
    QCOMPARE(text_of(o.form, "Label10"), QStringLiteral("无密码"));
    QCOMPARE(o.link().st.n713_query_step, 4);
}

// The F1 reply carries the SMS password. Label5 shows a masked form containing neither its bytes
// nor the asterisk placeholder; only the reveal button toggles the hex in and out, and the status
// bar must never show it.
void TstForm17::password_read_back_is_masked_until_revealed()
{
    Open o;
    o.reply(P("F1005A1CB408"));
    const QString shown = text_of(o.form, "Label5");
    QVERIFY(!shown.contains(QStringLiteral("5A")));
    QVERIFY(!shown.contains(QLatin1Char('*')));  // not mistaken for the unread placeholder
    QCOMPARE(o.link().st.n713_query_step, 4);
    auto* reveal = find<QToolButton>(o.form, QStringLiteral("RevealPassword"));
    QVERIFY(reveal);
    reveal->click();
    QCOMPARE(text_of(o.form, "Label5"), QStringLiteral("5A:1C:B4:08:"));
    reveal->click();
    QCOMPARE(text_of(o.form, "Label5"), shown);
    QVERIFY(!o.link().StatusBar1.text(1).contains(QStringLiteral("5A")));
    QVERIFY(!o.link().StatusBar1.text(2).contains(QStringLiteral("5A")));
}

// The window is deleted while the parser waits mid-reply. Every byte that follows, even a complete
// A1 reply, must be drained and dropped, with the state reset and the step left at 9.
void TstForm17::parser_without_window_drops_bytes()
{
    Open o;
    o.link().st.n713_query_step = 9;
    o.reply(P("F800"));  // half a reply: the parser waits in its field state
    QVERIFY(o.link().st.rx_state != 0);
    delete o.form.data();
    settle();
    o.reply(QByteArray::fromHex("01") + P("A10001"));
    QCOMPARE(o.link().st.rx_state, 0);
    QCOMPARE(o.link().MSComm1.RThreshold(), 1);
    QCOMPARE(o.link().MSComm1.InputLen(), 1);
    // Nothing is left in the port's input buffer, so the dropped bytes were read out rather than
    // left to pile up.
    QCOMPARE(o.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(o.link().st.n713_query_step, 9);
}

// Forty rounds of random bytes from a fixed seed keep any failure reproducible. Half the rounds
// start with a real header so the variable-tail and report paths are entered, and every third
// round is split into pieces.
void TstForm17::parser_survives_random_bytes()
{
    Open o;
    QRandomGenerator rng(713);
    const QByteArray heads[] = {P(""), P("C6"), P("C7"), P("FD"), P("D4"), P("EC")};
    for (int round = 0; round < 40; ++round) {
        QByteArray noise;
        const int n = rng.bounded(1, 80);
        for (int i = 0; i < n; ++i)
            noise.append(static_cast<char>(rng.bounded(256)));
        if (round % 2 == 0)
            noise.prepend(heads[rng.bounded(6)]);
        o.reply(noise, round % 3 == 0);
    }
    QVERIFY(o.form);
    // Whatever state the noise left, enough filler ends any reply and a new frame is read again.
    o.reply(QByteArray(300, '\x02') + P("F80000"), false);
    QCOMPARE(text_of(o.form, "Label3"), QStringLiteral("被动方式"));
}

// Each row types a text into a box, or nothing when the name is empty, then clicks a write button
// and gives the exact frame the module must receive. In these frames the byte after the command is
// 01, where the replies carry 00.
void TstForm17::writers_send_their_frames_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("receiver number") << "Text2" << "12345678901" << "Command3" << P("A201012345678901");
    QTest::newRow("passive address") << "Text3" << "0A:1B:" << "Command4" << P("E2010A1B");
    // The restart time goes out in 0.005 s units: 600 s is 120000, or 0001D4C0; 3600 s is
    // 000AFC80; and 10737418 s is 2147483600, or 7FFFFFD0, just within a signed 32-bit value.
    QTest::newRow("restart 600") << "Text4" << "600" << "Command7" << P("A3010001D4C0");
    QTest::newRow("restart 3600") << "Text4" << "3600" << "Command7" << P("A301000AFC80");
    QTest::newRow("restart 10737418") << "Text4" << "10737418" << "Command7" << P("A3017FFFFFD0");
    QTest::newRow("sms password") << "Text1" << "5A:1C:B4:08:" << "Command2" << P("F1015A1CB408");
    QTest::newRow("password flag, none chosen") << "" << "" << "Command1" << P("A10100");
    QTest::newRow("baud 115200") << "Combo3" << "115200bps" << "Command6" << P("F2010B");
    // A rate typed outside the list is still sent, with 00, rather than being refused.
    QTest::newRow("baud typed 300") << "Combo3" << "300bps" << "Command6" << P("F20100");
    QTest::newRow("module mode SMS") << "" << "" << "Command9" << P("D10102");
}

// The box is looked up first as a line edit and then as a combo box. Clicking twice must send the
// frame twice, with no message box and DTR still low, so a writer keeps no state that blocks a
// repeat.
void TstForm17::writers_send_their_frames()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QByteArray, frame);
    Open o;
    if (auto* e = find<QLineEdit>(o.form, box))
        e->setText(text);
    else if (auto* c = find<QComboBox>(o.form, box))
        c->setEditText(text);
    click(o.form, button);
    settle();
    QCOMPARE(o.module().received.toHex(' '), frame.toHex(' '));
    click(o.form, button);
    settle();
    QCOMPARE(o.module().received.toHex(' '), (frame + frame).toHex(' '));
    QVERIFY(o.b.prompter.asked.isEmpty());
    QVERIFY(!o.link().MSComm1.DTREnable());
}

// The check counts the characters of the box text, colons included, so Text3 needs 6 and Text1
// needs 12. Text2 needs 11 digits, and Text4 refuses both 599 and an empty box.
void TstForm17::writers_refuse_short_input_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("address of 5") << "Text3" << "0A:1B" << "Command4" << "数据位数不够，字符和数字的长度必须是6";
    QTest::newRow("address empty") << "Text3" << "" << "Command4" << "数据位数不够，字符和数字的长度必须是6";
    QTest::newRow("restart 599") << "Text4" << "599" << "Command7" << "你设置的值应该大于600秒";
    QTest::newRow("restart empty") << "Text4" << "" << "Command7" << "你设置的值应该大于600秒";
    QTest::newRow("short password") << "Text1" << "5A:1C:" << "Command2" << "数据位数不够，字符和数字的长度必须是12";
    QTest::newRow("short number") << "Text2" << "1380013" << "Command3" << "数据位数不够，字符和数字的长度必须是11";
}

void TstForm17::writers_refuse_short_input()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, message);
    Open o;
    find<QLineEdit>(o.form, box)->setText(text);
    click(o.form, button);
    settle();
    // A refusal shows exactly one box with the warning title and sends no bytes at all.
    QCOMPARE(o.b.prompter.texts(), QStringList{message});
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("注意"));
    QVERIFY(o.module().received.isEmpty());
}

// The power-saving write locks every button at once. It then sends D3, DB and D2 one second apart,
// the first 100 ms after the click, and gives the buttons back when it ends.
void TstForm17::power_saving_sequence()
{
    Open o;
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command14");
    QCOMPARE(o.buttons_enabled(), QStringList());
    o.b.advance(3200);
    const QByteArray d3 = P("D30101"), db = P("DB0100000000"), d2 = P("D20100020019");
    QCOMPARE(o.module().received.toHex(' '), (d3 + db + d2).toHex(' '));
    QCOMPARE(o.module().times_of(d3), QList<qint64>{t0 + 100});
    QCOMPARE(o.module().times_of(db), QList<qint64>{t0 + 1100});
    QCOMPARE(o.module().times_of(d2), QList<qint64>{t0 + 2100});
    QCOMPARE(o.buttons_enabled(), all_buttons);
}

// Option6 disables the two timing boxes and cuts the sequence to D3 alone. The buttons are still
// locked at 150 ms, are back by 1150 ms, and no DB or D2 follows later.
void TstForm17::power_saving_off_sends_only_d3()
{
    Open o;
    click(o.form, "Option6");
    QVERIFY(!find<QLineEdit>(o.form, "Text11")->isEnabled());
    QVERIFY(!find<QLineEdit>(o.form, "Text13")->isEnabled());
    click(o.form, "Command14");
    o.b.advance(150);
    QCOMPARE(o.module().received.toHex(' '), P("D30100").toHex(' '));
    QCOMPARE(o.buttons_enabled(), QStringList());
    o.b.advance(1000);
    QCOMPARE(o.buttons_enabled(), all_buttons);
    o.b.advance(3000);
    QCOMPARE(o.module().received.toHex(' '), P("D30100").toHex(' '));
    click(o.form, "Option5");
    QVERIFY(find<QLineEdit>(o.form, "Text11")->isEnabled());
}

// C5, C6 and C7 go out at 100, 1100 and 3100 ms, so the gap after C6 is two seconds rather than
// one.
void TstForm17::balance_query_sequence()
{
    Open o;
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command15");
    o.b.advance(5000);
    const QByteArray c5 = P("C50100"), c6 = P("C6010510086F"), c7 = P("C701025945");
    QCOMPARE(o.module().received.toHex(' '), (c5 + c6 + c7).toHex(' '));
    QCOMPARE(o.module().times_of(c5), QList<qint64>{t0 + 100});
    QCOMPARE(o.module().times_of(c6), QList<qint64>{t0 + 1100});
    QCOMPARE(o.module().times_of(c7), QList<qint64>{t0 + 3100});
    QCOMPARE(o.buttons_enabled(), all_buttons);

    // Empty boxes: the counts alone; the next run starts 100 ms after the click again.
    o.module().forget();
    find<QLineEdit>(o.form, "Text14")->clear();
    find<QLineEdit>(o.form, "Text15")->clear();
    find<QComboBox>(o.form, "Combo5")->setCurrentIndex(1);
    const qint64 t1 = o.b.clock.now_ms();
    click(o.form, "Command15");
    o.b.advance(5000);
    // Empty boxes send a zero length with no tail, and Combo5's second item sends 01 in C5.
    QCOMPARE(o.module().received.toHex(' '), (P("C50101") + P("C60100") + P("C70100")).toHex(' '));
    QCOMPARE(o.module().times_of(P("C50101")), QList<qint64>{t1 + 100});
}

// A number or content text longer than 255 characters is refused before any byte is sent. The
// result is one message, with the buttons given back.
void TstForm17::balance_query_refuses_long_texts()
{
    Open o;
    find<QLineEdit>(o.form, "Text14")->setText(QString(256, QLatin1Char('1')));
    click(o.form, "Command15");
    o.b.advance(5000);
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("电话号码不能超过255位")});
    QVERIFY(o.module().received.isEmpty());
    QCOMPARE(o.buttons_enabled(), all_buttons);

    o.b.prompter.clear();
    find<QLineEdit>(o.form, "Text14")->setText(QStringLiteral("10086"));
    find<QLineEdit>(o.form, "Text15")->setText(QString(256, QLatin1Char('a')));
    click(o.form, "Command15");
    o.b.advance(5000);
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QVERIFY(o.module().received.isEmpty());
    QCOMPARE(o.buttons_enabled(), all_buttons);

    // A text that grows too long while the sequence runs ends it with the buttons given back.
    o.b.prompter.clear();
    find<QLineEdit>(o.form, "Text15")->setText(QStringLiteral("YE"));
    click(o.form, "Command15");
    o.b.advance(150);
    // The content grows past the limit after C5 has gone out at 100 ms. C6 still goes at 1100 ms,
    // and the check before C7 ends the sequence.
    find<QLineEdit>(o.form, "Text15")->setText(QString(300, QLatin1Char('a')));
    o.b.advance(5000);
    QCOMPARE(o.module().received.toHex(' '), (P("C50100") + P("C6010510086F")).toHex(' '));
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(o.buttons_enabled(), all_buttons);
}

// The work-mode write sends F8 at 100 ms and F9 at 1100 ms, built from the work form and the
// transfer format. The later parts cover an emptied transfer format and a work form typed as the
// no-choice text.
void TstForm17::work_mode_sequence_and_missing_choice()
{
    Open o;
    const qint64 t0 = o.b.clock.now_ms();
    click(o.form, "Command5");
    o.b.advance(3000);
    QCOMPARE(o.module().received.toHex(' '), (P("F80101") + P("F90101")).toHex(' '));
    QCOMPARE(o.module().times_of(P("F90101")), QList<qint64>{t0 + 1100});
    QCOMPARE(o.buttons_enabled(), all_buttons);

    // Choosing a work form empties the transfer format: F8 goes out, then the message, and the end.
    o.module().forget();
    auto* combo1 = find<QComboBox>(o.form, "Combo1");
    combo1->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the test emits it itself to run the handler that
    // a user's pick would run.
    emit combo1->activated(1);
    auto* combo2 = find<QComboBox>(o.form, "Combo2");
    QCOMPARE(combo2->currentText(), QStringLiteral("无"));
    QCOMPARE(combo2->count(), 2);
    QCOMPARE(combo2->itemText(0), QStringLiteral("格式传输"));
    QCOMPARE(combo2->itemText(1), QStringLiteral("透明传输"));
    click(o.form, "Command5");
    o.b.advance(3000);
    QCOMPARE(o.module().received.toHex(' '), P("F80100").toHex(' '));
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("你必须选择需要的工作方式")});
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("提示信息"));
    QCOMPARE(o.buttons_enabled(), all_buttons);

    // "无" typed into the work form: the message at once, no frame.
    o.module().forget();
    o.b.prompter.clear();
    // The typed no-choice text is caught before any frame is built, so the message comes alone.
    combo1->setEditText(QStringLiteral("无"));
    click(o.form, "Command5");
    o.b.advance(3000);
    QVERIFY(o.module().received.isEmpty());
    QCOMPARE(o.b.prompter.asked.size(), 1);
    QCOMPARE(o.buttons_enabled(), all_buttons);
}

// Work-form text that matches no item is skipped without a message, and only F9 goes out.
void TstForm17::work_mode_sequence_skips_typed_texts()
{
    Open o;
    find<QComboBox>(o.form, "Combo1")->setEditText(QStringLiteral("abc"));
    click(o.form, "Command5");
    o.b.advance(3000);
    QCOMPARE(o.module().received.toHex(' '), P("F90101").toHex(' '));
    QVERIFY(o.b.prompter.asked.isEmpty());
    QCOMPARE(o.buttons_enabled(), all_buttons);
}

void TstForm17::typed_combo_texts_stay_out_of_the_lists()
{
    // Enter in a combo box's text neither adds the text to its list nor counts as picking an item.
    Open o;
    auto* combo3 = find<QComboBox>(o.form, "Combo3");
    combo3->lineEdit()->clear();
    QTest::keyClicks(combo3->lineEdit(), QStringLiteral("300bps"));
    QTest::keyClick(combo3->lineEdit(), Qt::Key_Return);
    // Enter does not add the text, so Combo3 keeps its nine items, yet Command6 still sends the
    // typed rate, as 00.
    QCOMPARE(combo3->count(), 9);
    QCOMPARE(combo3->currentText(), QStringLiteral("300bps"));
    click(o.form, "Command6");
    settle();
    QCOMPARE(o.module().received.toHex(' '), P("F20100").toHex(' '));

    auto* combo1 = find<QComboBox>(o.form, "Combo1");
    combo1->lineEdit()->clear();
    QTest::keyClicks(combo1->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(combo1->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo1->count(), 2);
    QCOMPARE(text_of(o.form, "Combo2"), QStringLiteral("格式传输"));  // no Click of Combo1
}

// After a finished run, the next click waits a full second before D3 instead of 100 ms. At 999 ms
// nothing has been sent, and the next millisecond sends it, unlike the balance query.
void TstForm17::second_run_starts_a_second_later()
{
    Open o;
    click(o.form, "Command14");
    o.b.advance(4000);
    o.module().forget();
    const qint64 t1 = o.b.clock.now_ms();
    click(o.form, "Command14");
    o.b.advance(999);
    QVERIFY(o.module().received.isEmpty());
    o.b.advance(1);
    QCOMPARE(o.module().times_of(P("D30101")), QList<qint64>{t1 + 1000});
}

// Enable_Command restores the states that Disable_Command saved, so a button disabled before a
// sequence is not switched back on. A second Disable_Command while locked must not overwrite those
// saved states with the all-disabled ones.
void TstForm17::button_lock_restores_saved_states()
{
    Open o;
    find<QPushButton>(o.form, "Command3")->setEnabled(false);
    find<QPushButton>(o.form, "Command15")->setEnabled(false);
    click(o.form, "Command5");
    QCOMPARE(o.buttons_enabled(), QStringList());
    // Nothing answers while the sequence runs, "退出" included.
    click(o.form, "Command10");
    QVERIFY(o.form);
    QVERIFY(o.link().MSComm1.PortOpen());
    o.b.advance(3000);
    QStringList expected = all_buttons;
    expected.removeAll(QStringLiteral("Command3"));
    QCOMPARE(o.buttons_enabled(), expected);

    // A second lock while locked does not lose the states saved first.
    o.form->Disable_Command();
    o.form->Disable_Command();
    o.form->Enable_Command();
    QCOMPARE(o.buttons_enabled(), expected);
}

// Hex boxes upper-case each digit and add a colon after every pair. The colon comes from key
// handling, not from setText: after '0A' is set, a non-hex key yields '0A:', while a hex digit is
// inserted as typed, giving '0A1'.
void TstForm17::hex_boxes_type_with_colons()
{
    Open o;
    auto* text3 = find<QLineEdit>(o.form, "Text3");
    text3->clear();
    type_keys(o.form, "Text3", QStringLiteral("0a1b"));
    QCOMPARE(text3->text(), QStringLiteral("0A:1B:"));
    text3->setText(QStringLiteral("0A"));
    type_keys(o.form, "Text3", QStringLiteral("g"));
    QCOMPARE(text3->text(), QStringLiteral("0A:"));
    text3->setText(QStringLiteral("0A"));
    type_keys(o.form, "Text3", QStringLiteral("1"));
    QCOMPARE(text3->text(), QStringLiteral("0A1"));
    // A key goes where the caret is.
    auto* text1 = find<QLineEdit>(o.form, "Text1");
    text1->setText(QStringLiteral("5A:1C:"));
    text1->setCursorPosition(0);
    type_keys(o.form, "Text1", QStringLiteral("c"));
    QCOMPARE(text1->text(), QStringLiteral("C5A:1C:"));
    text3->setText(QStringLiteral("0A:1B:"));
    type_keys(o.form, "Text3", QStringLiteral("c"));  // a full box takes no more
    QCOMPARE(text3->text(), QStringLiteral("0A:1B:"));
    // The slot box and the phone box of the phone table.
    auto* text8 = find<QLineEdit>(o.form, "Text8");
    text8->clear();
    type_keys(o.form, "Text8", QStringLiteral("0001"));
    QCOMPARE(text8->text(), QStringLiteral("00:01:"));
    auto* text9 = find<QLineEdit>(o.form, "Text9");
    text9->clear();
    // Text9 takes hex digits without colons, so z is dropped and f is upper-cased.
    type_keys(o.form, "Text9", QStringLiteral("fz1"));
    QCOMPARE(text9->text(), QStringLiteral("F1"));
}

// Going past a box's limit empties the box and shows one warning, whether the value arrives by
// typing or by setText. Text11 accepts 65535 but not 65536, Text13 refuses 70000, and Text4 stops
// at 16777215, the largest 24-bit value.
void TstForm17::numeric_limits_empty_the_box()
{
    Open o;
    auto* text11 = find<QLineEdit>(o.form, "Text11");
    text11->clear();
    type_keys(o.form, "Text11", QStringLiteral("65535"));
    QCOMPARE(text11->text(), QStringLiteral("65535"));
    QVERIFY(o.b.prompter.asked.isEmpty());
    text11->clear();
    type_keys(o.form, "Text11", QStringLiteral("65536"));
    QCOMPARE(text11->text(), QString());
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("你输入的数值应该小于65535")});
    QCOMPARE(o.b.prompter.asked[0].title, QStringLiteral("注意"));

    o.b.prompter.clear();
    auto* text13 = find<QLineEdit>(o.form, "Text13");
    text13->setText(QStringLiteral("70000"));
    QCOMPARE(text13->text(), QString());
    QCOMPARE(o.b.prompter.asked.size(), 1);

    o.b.prompter.clear();
    auto* text4 = find<QLineEdit>(o.form, "Text4");
    text4->setText(QStringLiteral("16777215"));
    QCOMPARE(text4->text(), QStringLiteral("16777215"));
    text4->setText(QStringLiteral("16777216"));
    QCOMPARE(text4->text(), QString());
    QCOMPARE(o.b.prompter.texts(), QStringList{QStringLiteral("你输入的数值应该小于16777215")});
}

// Each box has its own key filter, and the expected texts record exactly which of the mixed keys
// survive.
void TstForm17::text_boxes_refuse_other_keys()
{
    Open o;
    auto* text2 = find<QLineEdit>(o.form, "Text2");
    text2->clear();
    type_keys(o.form, "Text2", QStringLiteral("1a3-\u00E9\u4E2D5"));
    QCOMPARE(text2->text(), QStringLiteral("13\u00E95"));  // codes above 126 pass the digit filter
    auto* text15 = find<QLineEdit>(o.form, "Text15");
    text15->clear();
    type_keys(o.form, "Text15", QStringLiteral("Y\u00E9\u4F59E"));
    QCOMPARE(text15->text(), QStringLiteral("Y\u00E9E"));
}

// Exit closes the port, resets the status-bar port text, removes the window and leaves parser 17
// selected. With the port already closed, it still removes the window and shows no message box.
void TstForm17::exit_closes_port_and_window()
{
    {
        Open o;
        click(o.form, "Command10");
        settle();
        QVERIFY(!o.form);
        QCOMPARE(o.link().StatusBar1.text(1), QStringLiteral("未使用"));
        QVERIFY(!o.link().MSComm1.PortOpen());
        QCOMPARE(o.link().st.rx_parser, 17);
    }
    {
        Open o;
        o.link().MSComm1.setPortOpen(false);
        click(o.form, "Command10");
        settle();
        QVERIFY(!o.form);
        QVERIFY(o.b.prompter.asked.isEmpty());
        QCOMPARE(o.link().StatusBar1.text(1), QStringLiteral("未使用"));
    }
}

QTEST_MAIN(TstForm17)
#include "tst_form17.moc"
