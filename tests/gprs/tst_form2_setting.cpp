// The client-setting tab of the N847 test window: its set frames, key rules, read-back and the replies
// that its parser decodes, against a simulated N847 on a pty.
#include "support/n847_bench.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {
// Turns a hex literal such as "D7F20A" into its raw bytes, so each expected frame below can be
// written as it appears on the wire and compared as hex.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The bench with the window open on the client-setting tab at 38400.
struct SettingTab : N847Bench {
    // Picks the client-setting option, COM2 and 38400bps in the mode dialog, so every test starts
    // on tab 1 with the port open and the settings parser selected.
    SettingTab() { choose(QStringLiteral("Option2"), QStringLiteral("COM2"), QStringLiteral("38400bps")); }
    QLineEdit* box(const QString& name) { return find<QLineEdit>(form(), name); }
};
}  // namespace

class Form2SettingTest : public QObject {
    Q_OBJECT
private slots:
    void set_frames_data();
    void set_frames();
    void password_typed_at_the_caret();
    void short_password_refused();
    void port_with_other_characters_refused();
    void rate_and_protocol_take_no_keys();
    void read_back_sends_five_queries();
    void read_back_shows_replies_arriving_byte_by_byte();
    void second_click_starts_again();
    void replies_decoded_by_command_byte_data();
    void replies_decoded_by_command_byte();
    void status_boxes_come_after_the_reader_is_reset();
    void reply_cut_off_by_the_data_tab_goes_on();
    void module_text_is_plain();
    void bytes_after_the_window_closed_are_dropped();
};

// Each row fills one box or combo (none where the box column is empty, so the tab's initial value
// is sent) and names the button whose frame is expected; the UDP and TCP rows show the protocol
// byte 00 against 80.
void Form2SettingTest::set_frames_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("initial password") << "" << "" << "Command1(0)" << H("D7F10100000000");
    QTest::addRow("rate") << "Combo1" << "57600bps" << "Command1(1)" << H("D7F20A");
    QTest::addRow("protocol UDP") << "Combo2" << QStringLiteral("UDP协议") << "Command1(2)" << H("D7F4010000");
    QTest::addRow("protocol TCP") << "" << "" << "Command1(2)" << H("D7F4018000");
    // The port goes out as five zero-padded ASCII digits: "443" becomes 30 30 34 34 33, and an
    // empty box becomes five zero bytes.
    QTest::addRow("port 443") << "Text2" << "443" << "Command1(3)" << H("D7F3013030343433");
    QTest::addRow("port empty") << "Text2" << "" << "Command1(3)" << H("D7F3010000000000");
    QTest::addRow("initial port") << "" << "" << "Command1(3)" << H("D7F3013032303230");
}

void Form2SettingTest::set_frames()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QByteArray, frame);
    SettingTab t;
    // The simulator's baud confirmation is switched off before the press, and the test then
    // requires that no prompt was asked.
    t.sim.confirm_baud = false;
    if (box == QLatin1String("Text2"))
        t.box(box)->setText(text);
    else if (!box.isEmpty())
        find<QComboBox>(t.form(), box)->setCurrentText(text);
    t.press(button);
    QCOMPARE(t.sent().toHex(' '), frame.toHex(' '));
    QVERIFY(t.b.prompter.asked.isEmpty());
}

void Form2SettingTest::password_typed_at_the_caret()
{
    SettingTab t;
    t.box(QStringLiteral("Text1"))->clear();
    // Letters are uppercased and a colon follows every two characters, so "1234abcd" shows as
    // "12:34:AB:CD:" and the four pairs are sent as the bytes 12 34 AB CD.
    type_keys(t.form(), QStringLiteral("Text1"), QStringLiteral("1234abcd"));
    QCOMPARE(t.box(QStringLiteral("Text1"))->text(), QStringLiteral("12:34:AB:CD:"));
    t.press(QStringLiteral("Command1(0)"));
    QCOMPARE(t.sent().toHex(' '), H("D7F1011234ABCD").toHex(' '));

    // The address octets: 192.0.2.10.
    t.b.module->forget();
    const char* octets[4] = {"192", "0", "2", "10"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QStringLiteral("Text3(%1)").arg(i);
        t.box(name)->clear();
        // The trailing "x." keys are not taken into the box, so each octet holds just its digits.
        type_keys(t.form(), name, QString::fromLatin1(octets[i]) + QStringLiteral("x."));
    }
    t.press(QStringLiteral("Command1(4)"));
    // Each octet is sent as two bytes whose hex digits spell its decimal value: 192 gives 01 92, 0
    // gives 00 00, 2 gives 00 02 and 10 gives 00 10.
    QCOMPARE(t.sent().toHex(' '), H("D7F5010192000000020010").toHex(' '));
}

void Form2SettingTest::short_password_refused()
{
    SettingTab t;
    t.box(QStringLiteral("Text1"))->setText(QStringLiteral("12:34:"));
    t.press(QStringLiteral("Command1(0)"));
    QVERIFY(t.sent().isEmpty());
    QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("数据位数不够，字符和数字的长度必须是12")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
}

void Form2SettingTest::port_with_other_characters_refused()
{
    SettingTab t;
    // Keys pass digits only, but a paste or an input method can bring other characters.
    QLineEdit* port = t.box(QStringLiteral("Text2"));
    port->clear();
    // The fullwidth digit goes in as committed input, not as a key press, and the box keeps it.
    commit_input(t.form(), QStringLiteral("Text2"), QStringLiteral("８0"));
    QCOMPARE(port->text(), QStringLiteral("８0"));
    t.press(QStringLiteral("Command1(3)"));
    QVERIFY(t.sent().isEmpty());
    QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("输入端口错误，请重新输入")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));

    // In an octet such a character counts 0.
    t.b.prompter.clear();
    t.box(QStringLiteral("Text3(0)"))->setText(QStringLiteral("1８2"));
    for (int i = 1; i < 4; ++i)
        t.box(QStringLiteral("Text3(%1)").arg(i))->setText(QStringLiteral("1"));
    t.press(QStringLiteral("Command1(4)"));
    // "1８2" counts its fullwidth character as 0, so the first octet is 102 and goes out as 01 02;
    // the other octets of 1 give 00 01.
    QCOMPARE(t.sent().toHex(' '), H("D7F5010102000100010001").toHex(' '));
    QVERIFY(t.b.prompter.asked.isEmpty());
}

void Form2SettingTest::rate_and_protocol_take_no_keys()
{
    SettingTab t;
    // The clipboard holds a valid rate text, so the Ctrl+V below checks that a paste is refused
    // too, not only that the typed characters are invalid.
    QApplication::clipboard()->setText(QStringLiteral("1200bps"));
    for (const char* name : {"Combo1", "Combo2"}) {
        auto* c = find<QComboBox>(t.form(), QLatin1String(name));
        const QString before = c->currentText();
        c->setFocus();
        // An editable combo takes keys in its line edit; otherwise the combo itself gets them.
        QWidget* target = c->lineEdit() ? static_cast<QWidget*>(c->lineEdit()) : c;
        QTest::keyClicks(target, QStringLiteral("1u"));
        QTest::keyClick(target, Qt::Key_Backspace);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(c->currentText(), before);
    }
    t.press(QStringLiteral("Command1(1)"));
    // The frame still carries the initial rate byte 06, which shows that the keys and the paste
    // left the selection as it was.
    QCOMPARE(t.sent().toHex(' '), H("D7F206").toHex(' '));
}

void Form2SettingTest::read_back_sends_five_queries()
{
    SettingTab t;
    // The module gets no reply to any query, so only the timer's sending is seen.
    t.b.module->silent = true;
    t.press(QStringLiteral("Command1(6)"));
    // At 99 ms nothing has gone out yet, since the first query is due at 100 ms.
    t.b.advance(99);
    QVERIFY(t.sent().isEmpty());
    t.b.advance(1000);
    QCOMPARE(t.sent().toHex(' '), H("D7EC D7F103 D7F403 D7F303 D7F503").toHex(' '));
    const QList<QByteArray> queries{H("D7EC"), H("D7F103"), H("D7F403"), H("D7F303"), H("D7F503")};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(t.b.module->times_of(queries[i]), (QList<qint64>{100 * (i + 1)}));
    // After the fifth query the timer has stopped itself.
    QVERIFY(!t.form()->Timer1.Enabled());
    // without replies the values stay unknown
    for (int i : {0, 1, 3, 4, 5})
        QCOMPARE(t.label(i), QStringLiteral("**********"));
}

void Form2SettingTest::read_back_shows_replies_arriving_byte_by_byte()
{
    SettingTab t;
    // The simulator answers one byte at a time, so every reply reaches the parser in pieces.
    t.b.module->split = true;
    t.press(QStringLiteral("Command1(6)"));
    // Six 100 ms steps cover all five queries and leave one more step for the last reply to
    // arrive.
    for (int i = 0; i < 6; ++i) {
        t.b.advance(100);
        settle();
    }
    QCOMPARE(t.label(0), QStringLiteral("N847-V3.05k"));
    QCOMPARE(t.label(1), QStringLiteral("12:34:AB:CD:"));
    QCOMPARE(t.label(3), QStringLiteral("TCP协议"));
    QCOMPARE(t.label(4), QStringLiteral("443"));
    QCOMPARE(t.label(5), QStringLiteral("172.16.5.9"));
    // the PC port's labels are not read back
    QCOMPARE(t.label(2), QStringLiteral("38400bps"));
    QCOMPARE(t.label(19), QStringLiteral("COM2"));
    // Every reply completed the parser's cycle: it ends in state 0 with the port reading byte by
    // byte again.
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.link().MSComm1.RThreshold(), 1);
    QVERIFY(t.b.prompter.asked.isEmpty());
}

void Form2SettingTest::second_click_starts_again()
{
    SettingTab t;
    t.press(QStringLiteral("Command1(6)"));
    // By 250 ms the version query and the password query have gone out, and the version reply has
    // been shown.
    t.b.advance(250);
    settle();
    QCOMPARE(t.label(0), QStringLiteral("N847-V3.05k"));
    t.b.module->forget();
    t.press(QStringLiteral("Command1(6)"));
    // A new click resets the read-back labels to asterisks at once, before any reply can arrive.
    QCOMPARE(t.label(0), QStringLiteral("**********"));
    QCOMPARE(t.label(1), QStringLiteral("**********"));
    t.b.advance(100);
    // 100 ms after the second click only the version query has gone out, so the timing starts
    // again from the click.
    QCOMPARE(t.sent().toHex(' '), H("D7EC").toHex(' '));
    t.b.advance(1000);
    // The address query was sent once only in all this time, so the first run's schedule did not
    // continue alongside the new one.
    QCOMPARE(t.b.module->count_of(H("D7F503")), 1);
}

void Form2SettingTest::replies_decoded_by_command_byte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("shown");
    // The row names are only labels; what counts is that bytes ahead of a lead byte are dropped
    // and that a protocol byte of 00 shows UDP while 80 or 01 shows TCP.
    QTest::addRow("noise and a doubled lead") << H("55D75AF40300") << 3 << QStringLiteral("UDP协议");
    QTest::addRow("D7 D7 is one lead") << H("D7D7F40380") << 3 << QStringLiteral("TCP协议");
    QTest::addRow("answer to a set") << H("D7F40101") << 3 << QStringLiteral("TCP协议");
    // Leading zeros of the five-digit port are dropped, so "00080" shows as 80.
    QTest::addRow("port 00080") << H("D7F3033030303830") << 4 << QStringLiteral("80");
    QTest::addRow("address") << H("D7F5030205010000000006") << 5 << QStringLiteral("205.100.0.6");
    QTest::addRow("password") << H("D7F10300FF0A10") << 1 << QStringLiteral("00:FF:0A:10:");
}

void Form2SettingTest::replies_decoded_by_command_byte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, label);
    QFETCH(QString, shown);
    // Each row runs twice, with the reply arriving whole and then byte by byte, in a fresh tab
    // each time.
    for (bool split : {false, true}) {
        SettingTab t;
        t.b.module->split = split;
        t.b.module->send(bytes);
        settle();
        QCOMPARE(t.label(label), shown);
        QCOMPARE(t.st().rx_state, 0);
        QVERIFY(t.b.prompter.asked.isEmpty());
    }
}

void Form2SettingTest::status_boxes_come_after_the_reader_is_reset()
{
    const struct {
        const char* bytes;
        const char* text;
        const char* title;
    } cases[] = {{"D7FD0902", "模块通信有故障，可能是没有登陆网络，请等待", "提示信息"},
                 {"D7FD03", "模块通信故障，本模块现在无法通信，请等待……", "错误提示"},
                 {"D7FD00D7FD01", "模块初始化已经完成，您可以接收和发射数据了", "提示信息"},
                 {"D7F208", "模块波特率  19200bps  设置完成", "系统提示"},
                 {"D7F20B", "模块波特率    设置完成", "系统提示"}};
    for (const auto& c : cases) {
        SettingTab t;
        int state = -1, threshold = -1, length = -1;
        // The prompter calls this while the box is open, so the reader's state, threshold and
        // input length are captured at that moment and must already be reset to 0, 1 and 1.
        t.b.prompter.while_open = [&](const Prompt&) {
            state = t.st().rx_state;
            threshold = t.link().MSComm1.RThreshold();
            length = t.link().MSComm1.InputLen();
        };
        t.b.module->send(H(c.bytes));
        settle();
        QCOMPARE(t.b.prompter.texts(), QStringList{QString::fromUtf8(c.text)});
        QCOMPARE(t.b.prompter.asked[0].title, QString::fromUtf8(c.title));
        QCOMPARE(state, 0);
        QCOMPARE(threshold, 1);
        QCOMPARE(length, 1);
        // a baud confirmation leaves the PC port as it is
        QCOMPARE(t.link().MSComm1.Settings(), QStringLiteral("38400,n,8,1"));
        QCOMPARE(t.label(2), QStringLiteral("38400bps"));
    }
}

void Form2SettingTest::reply_cut_off_by_the_data_tab_goes_on()
{
    SettingTab t;
    t.b.module->send(H("D7EC"));
    settle();
    // After the version lead byte the reader waits in state 3 for the 11-byte text, with the
    // threshold set to 11.
    QCOMPARE(t.st().rx_state, 3);
    QCOMPARE(t.link().MSComm1.RThreshold(), 11);
    // Switching to the data tab drops the threshold back to 1 mid-reply; returning to tab 1 and
    // sending the text byte by byte still completes the label.
    t.select_tab(2);
    QCOMPARE(t.link().MSComm1.RThreshold(), 1);
    QCOMPARE(t.link().MSComm1.InputLen(), 1);
    t.select_tab(1);
    t.b.module->split = true;
    t.b.module->send("N847-V3.05k");
    settle();
    QCOMPARE(t.label(0), QStringLiteral("N847-V3.05k"));
    QCOMPARE(t.st().rx_state, 0);
}

void Form2SettingTest::module_text_is_plain()
{
    SettingTab t;
    // The module text looks like markup but has to show as literal characters.
    t.b.module->send(H("D7EC") + QByteArray("<img src=a>"));
    settle();
    auto* l = find<QLabel>(t.form(), QStringLiteral("Label1(0)"));
    QCOMPARE(l->text(), QStringLiteral("<img src=a>"));
    QCOMPARE(l->textFormat(), Qt::PlainText);
}

void Form2SettingTest::bytes_after_the_window_closed_are_dropped()
{
    SettingTab t;
    // A half frame leaves the reader in state 7 when the window closes.
    t.b.module->send(H("D7F5"));
    settle();
    QCOMPARE(t.st().rx_state, 7);
    // The window goes, the port is opened again by someone else with the parser still selected.
    t.form()->close();
    settle();
    QVERIFY(!t.form());
    // The port is opened again and the state forced back to 7 with a threshold of 9, to stand for
    // leftover state with the settings parser still selected.
    QVERIFY(t.link().open_port(2, QStringLiteral("9600,n,8,1")));
    t.link().MSComm1.setRThreshold(9);
    t.st().rx_state = 7;
    // Even the status frame inside these bytes opens no box: all input is drained, and the reader
    // returns to state 0 and byte-by-byte reading.
    t.b.module->send(H("D7FD02D7F50301020304"));
    settle();
    QCOMPARE(t.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.link().MSComm1.RThreshold(), 1);
    QCOMPARE(t.link().MSComm1.InputLen(), 1);
    QVERIFY(t.b.prompter.asked.isEmpty());
}

QTEST_MAIN(Form2SettingTest)
#include "tst_form2_setting.moc"
