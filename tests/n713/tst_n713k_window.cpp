// The N713 communication window against a simulated module on a pty: layout, counter, key handling,
// sending in the four layouts, refusals, the receive parser and the message decoding.
#include "shell/link/receive_box.h"
#include "support/gui.h"
#include "support/hex_paste.h"
#include "support/sim_n713_comm.h"

#include "shell/link/hex_text.h"
#include "shell/link/idle_collector.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include "shell/main_window.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

namespace {
// Turns a string of hex digits into the raw bytes that a frame expectation or a simulated module
// reply is written as, so that "D7FA" gives the two bytes 0xD7 and 0xFA.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}
// Object names of the window's text boxes that the tests below use. Index 0 is the log, 1 the send
// area, 2 the receive area, 3 the sender box and 4 the receiver box.
const char* k_log = "Text1(0)";
const char* k_send = "Text1(1)";
const char* k_receive = "Text1(2)";
const char* k_sender = "Text1(3)";
const char* k_receiver = "Text1(4)";
}  // namespace

// Each test builds its own CommBench, so every test starts from a freshly loaded window with its
// own simulated module, clock, DTR history and prompt recorder, and no test depends on another.
class TstN713kWindow : public QObject {
    Q_OBJECT
private slots:
    void layout_by_mode_data();
    void layout_by_mode();
    void load_state();
    void exit_hides_menu_and_closes_port();
    void counter_data();
    void counter();
    void mode_change_empties_send_area();
    void key_handling();
    void hex_paste_gives_what_typing_gives_data();
    void hex_paste_gives_what_typing_gives();
    void paste_of_20000_hex_digits();
    void send_active_formatted();
    void send_passive_frames();
    void long_frame_log_split();
    void refusals_data();
    void refusals();
    void closed_port_not_logged();
    void receive_active_formatted_status_data();
    void receive_active_formatted_status();
    void receive_active_formatted_message();
    void receive_passive_data();
    void receive_passive();
    void passive_stored_message();
    void receive_active_transparent();
    void stream_without_a_pause_is_shown_in_chunks();
    void long_data_comes_back_whole_data();
    void long_data_comes_back_whole();
    void decode_follows_menu_at_timer();
    void test_message_hook();
    void log_append_keeps_caret();
    void bytes_after_close_dropped();
    void reset_button();
    void random_bytes();
    void child_of_main_window();
};

void TstN713kWindow::layout_by_mode_data()
{
    // Work mode 0 is passive and 1 is active; transfer format 0 is transparent and 1 is formatted.
    // These are the four layouts the window can show.
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::newRow("passive transparent") << 0 << 0;
    QTest::newRow("passive formatted") << 0 << 1;
    QTest::newRow("active transparent") << 1 << 0;
    QTest::newRow("active formatted") << 1 << 1;
}

void TstN713kWindow::layout_by_mode()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    CommBench c(work_mode, transfer_format);
    QVERIFY(c.window);
    QVERIFY(c.link().sms_Manner.visible());
    // Passive mode alone shows the module address label and box and the two extra buttons. The
    // formatted format alone shows the sender and receiver boxes and their labels. The remaining
    // buttons and the log and send areas show in every layout.
    const bool passive = work_mode == 0;
    const bool formatted = transfer_format != 0;
    for (const char* name : {"Label11", "Text2", "Command1(0)", "Command1(1)"})
        QCOMPARE(find_widget(c.window, name)->isHidden(), !passive);
    for (const char* name : {"Text1(3)", "Text1(4)", "Label1(4)", "Label1(5)"})
        QCOMPARE(find_widget(c.window, name)->isHidden(), !formatted);
    for (const char* name : {"Command1(2)", "Command1(3)", "Command1(4)", "Command2", "Text1(0)", "Text1(1)"})
        QVERIFY(!find_widget(c.window, name)->isHidden());
}

void TstN713kWindow::load_state()
{
    // Opening the window must set the receive parser to the N713 one and clear the refresh flag.
    // It must not write to the port or touch DTR; the last two checks confirm that loading alone
    // produces no traffic.
    CommBench c(1, 1);
    Link& l = c.link();
    QCOMPARE(l.st.rx_parser, int(rx_n713_comm));
    QCOMPARE(l.st.n713_refresh_active, 0);
    QCOMPARE(c.panel(1), QString("串口：COM1--9600,n,8,1"));
    QCOMPARE(c.panel(3), QString("发射区字节数：0"));
    QCOMPARE(c.window->windowTitle(), QString("N713型短信模块通信测试软件"));
    QCOMPARE(c.text("Label10"), QString("****"));
    QCOMPARE(c.text("Label5"), QString("**:**:**:**:"));
    QCOMPARE(c.text("Label17"), QString());
    // nothing sent, DTR untouched
    QVERIFY(c.bench.module->received.isEmpty());
    QVERIFY(c.bench.dtr_history.isEmpty());
}

void TstN713kWindow::exit_hides_menu_and_closes_port()
{
    // Runs the exit path twice, once with the port open and once after closing it first. Exit must
    // hide the menu, close the port, reset panel 1, and unload the window in both cases, without
    // toggling DTR.
    for (bool port_open : {true, false}) {
        CommBench c(0, 0);
        if (!port_open)
            c.link().MSComm1.setPortOpen(false);
        click(c.window, "Command1(4)");
        settle();
        QVERIFY(!c.link().sms_Manner.visible());
        QCOMPARE(c.panel(1), QString("未使用"));
        QVERIFY(!c.link().MSComm1.PortOpen());
        // c.window is a guarded pointer, so it reads null once the exit button has destroyed the
        // window.
        QVERIFY(!c.window);  // unloaded
        QCOMPARE(c.link().st.rx_parser, int(rx_n713_comm));
        QVERIFY(c.bench.dtr_history.isEmpty());
    }
}

void TstN713kWindow::counter_data()
{
    // The panel counts bytes in the encoding of the chosen send mode. In 汉字 mode each character
    // takes two bytes, so "你好" gives 4. A line break counts as CR LF, so "a\nb" is a, CR, LF, b,
    // which is 4 × 2 = 8. In hex mode only complete pairs count, so "D7:0" gives 1.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("panel");
    QTest::newRow("汉字 你好") << int(SendModeMenu::chinese) << "你好" << "发射区字节数：4";
    QTest::newRow("汉字 line break counts CR LF") << int(SendModeMenu::chinese) << "a\nb" << "发射区字节数：8";
    QTest::newRow("英文 abc") << int(SendModeMenu::englist) << "abc" << "发射区字节数：3";
    QTest::newRow("hex D7:0") << int(SendModeMenu::sendhex) << "D7:0" << "发射区字节数：1";
    QTest::newRow("hex D7:01:") << int(SendModeMenu::sendhex) << "D7:01:" << "发射区字节数：2";
}

void TstN713kWindow::counter()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, panel);
    CommBench c(1, 1, SendModeMenu::Mode(mode));
    // Setting the text is enough to update the counter; no key event or send is needed.
    find<QPlainTextEdit>(c.window, k_send)->setPlainText(text);
    QCOMPARE(c.panel(3), panel);
}

void TstN713kWindow::mode_change_empties_send_area()
{
    // Choosing a send mode clears the send area and the counter, because text typed for one
    // encoding does not fit another.
    CommBench c(1, 1);
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("你好");
    QCOMPARE(c.panel(3), QString("发射区字节数：4"));
    c.choose(SendModeMenu::englist);
    QCOMPARE(c.text(k_send), QString());
    QCOMPARE(c.panel(3), QString("发射区字节数：0"));
    // the same mode again still empties it
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("abc");
    c.choose(SendModeMenu::englist);
    QCOMPARE(c.text(k_send), QString());
}

void TstN713kWindow::key_handling()
{
    // Passive formatted layout in hex mode, so the address box Text2 is shown and the send area
    // takes only hex.
    CommBench c(0, 1, SendModeMenu::sendhex);
    // In hex mode letters are uppercased, a non-hex key such as 'g' is dropped, and a colon
    // follows each complete pair. "d7g0" therefore becomes "D7:0".
    type_keys(c.window, k_send, "d7g0");
    QCOMPARE(c.text(k_send), QString("D7:0"));
    // a key typed with the caret in the middle goes to the end
    auto* send = find<QPlainTextEdit>(c.window, k_send);
    QTextCursor cur = send->textCursor();
    // Puts the caret after "D". The next key must still go to the end, so the open pair "0" is
    // completed to "01" and then closed with a colon.
    cur.setPosition(1);
    send->setTextCursor(cur);
    type_keys(c.window, k_send, "1");
    QCOMPARE(c.text(k_send), QString("D7:01:"));

    type_keys(c.window, "Text2", "0a1b");
    QCOMPARE(c.text("Text2"), QString("0A:1B:"));
    // A non-hex letter and a typed colon are both refused, because the box inserts colons itself.
    type_keys(c.window, "Text2", "x:");
    QCOMPARE(c.text("Text2"), QString("0A:1B:"));
    // Delete deletes, also where the desktop sends it with the character 127; Tab leaves the address box
    auto* text2 = find<QLineEdit>(c.window, "Text2");
    text2->setFocus();
    text2->setCursorPosition(0);
    // The key event carries the DEL character as its text. The box must treat it as a delete key
    // and not insert it. With the caret at 0 it removes the "0" of "0A".
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    QApplication::sendEvent(text2, &del);
    QCOMPARE(c.text("Text2"), QString("A:1B:"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(text2, &tab);
    QCOMPARE(c.text("Text2"), QString("A:1B:"));
    auto* send_area = find<QPlainTextEdit>(c.window, k_send);
    QKeyEvent del2(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    // The same delete rule holds in the send area. From the start, "D7:01:" loses its "D".
    send_area->moveCursor(QTextCursor::Start);
    QApplication::sendEvent(send_area, &del2);
    QCOMPARE(c.text(k_send), QString("7:01:"));

    // log and receive area take no typing
    type_keys(c.window, k_log, "abc");
    type_keys(c.window, k_receive, "abc");
    QCOMPARE(c.text(k_log), QString());
    QCOMPARE(c.text(k_receive), QString());

    // an input method's committed text keeps the same rule; its preedit text never enters
    send_area->setPlainText("D7:");
    // The third argument is preedit text, which must never reach the box. Only the committed "gx"
    // is filtered, and both of its characters are refused.
    commit_input(c.window, k_send, "gx", "gxz");
    QCOMPARE(c.text(k_send), QString("D7:"));
    commit_input(c.window, k_send, "2b");
    QCOMPARE(c.text(k_send), QString("D7:2B:"));

    // in 汉字 and 英文 mode the send area takes any text
    c.choose(SendModeMenu::englist);
    type_keys(c.window, k_send, "Hi!");
    QCOMPARE(c.text(k_send), QString("Hi!"));
    c.choose(SendModeMenu::chinese);
    commit_input(c.window, k_send, "你好");
    QCOMPARE(c.text(k_send), QString("你好"));
}

void TstN713kWindow::hex_paste_gives_what_typing_gives_data()
{
    // Each row names a box, its starting text, a selection from `from` to `to`, and the text to
    // paste. Pasting must end in the same state as typing those characters one by one.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    // The first row includes a line break and the non-hex "zz", so the paste filter must drop them
    // just as typing does.
    QTest::newRow("send area, empty") << k_send << "" << 0 << 0 << "d7 01\nzz3";
    QTest::newRow("send area, open pair") << k_send << "D7:0" << 0 << 0 << "1a";
    QTest::newRow("send area, selection kept") << k_send << "D7:01:" << 1 << 4 << "ab";
    QTest::newRow("send area, nothing kept") << k_send << "D7:" << 0 << 3 << "xyz";
    QTest::newRow("send area, colon deleted") << k_send << "D7:0" << 0 << 0 << "g";
    QTest::newRow("address, caret in the middle") << "Text2" << "0A:1B:" << 1 << 1 << "c";
    QTest::newRow("address, selection replaced") << "Text2" << "0A:1B:" << 1 << 4 << "cd";
    // The leading 'g' is dropped and 'c' still replaces the selection, so a refused first key must
    // not cancel the selection handling.
    QTest::newRow("address, first key dropped") << "Text2" << "0A:1B:" << 1 << 4 << "gc";
    QTest::newRow("address, colon before a key") << "Text2" << "0A:1" << 2 << 3 << "xe";
    QTest::newRow("address, nothing kept") << "Text2" << "0A:1B:" << 0 << 2 << "xyz";
}

void TstN713kWindow::hex_paste_gives_what_typing_gives()
{
    QFETCH(QString, box);
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    CommBench c(0, 1, SendModeMenu::sendhex);
    QWidget* w = find_widget(c.window, box);
    QVERIFY(w);
    // the box as the user left it: text, caret at `to`, selection from `from`
    auto reset = [&] {
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            le->setText(start);
            le->setSelection(from, to - from);
        } else {
            auto* pe = static_cast<QPlainTextEdit*>(w);
            pe->setPlainText(start);
            QTextCursor cur = pe->textCursor();
            cur.setPosition(from);
            cur.setPosition(to, QTextCursor::KeepAnchor);
            pe->setTextCursor(cur);
        }
    };
    // Returns the caret position and the selected text. Two runs that leave the same text but a
    // different caret are therefore told apart.
    auto caret = [&] {
        if (auto* le = qobject_cast<QLineEdit*>(w))
            return qMakePair(le->cursorPosition(), le->selectedText());
        auto* pe = static_cast<QPlainTextEdit*>(w);
        return qMakePair(pe->textCursor().position(), pe->textCursor().selectedText());
    };
    reset();
    type_keys(c.window, box, pasted);
    const QString typed = c.text(box);
    const auto typed_caret = caret();
    // The byte counter is captured too, since a paste must update panel 3 exactly as the
    // equivalent keystrokes would.
    const QString typed_panel = c.panel(3);
    reset();
    paste_into(w, pasted);
    QCOMPARE(c.text(box), typed);
    QCOMPARE(caret(), typed_caret);
    QCOMPARE(c.panel(3), typed_panel);
}

void TstN713kWindow::paste_of_20000_hex_digits()
{
    CommBench c(0, 1, SendModeMenu::sendhex);
    // long_hex_paste supplies the pasted text together with the text and byte count it must
    // produce. The elapsed time is only printed, not checked, so a slow paste does not fail the
    // test.
    const HexPaste p = long_hex_paste(20000);
    const qint64 ms = paste_into(find_widget(c.window, k_send), p.pasted);
    qInfo("N713K: a paste of 20000 hex digits took %lld ms", ms);
    QCOMPARE(c.text(k_send), p.shown);
    QCOMPARE(c.panel(3), QStringLiteral("发射区字节数：%1").arg(p.bytes));
}

void TstN713kWindow::send_active_formatted()
{
    // Active formatted: the frame starts D7 01, followed by the receiver digits, a two-byte length
    // and the text bytes. For "中" the length is 00 02 and the text is 4E 2D, the character's
    // UTF-16 code.
    CommBench c(1, 1);
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("中");
    find<QLineEdit>(c.window, k_receiver)->setText("12345678901");
    QList<bool> dtr_in_pause;
    // The simulated clock calls this at each pause. It records whether DTR was off during the
    // pause, which is not visible from the final DTR history.
    c.bench.clock.on_pause = [&](int) { dtr_in_pause << c.link().MSComm1.DTREnable(); };
    click(c.window, "Command1(2)");
    settle();
    QCOMPARE(c.bench.module->received, hex("D701012345678901" "0002" "4E2D"));
    // One send gives exactly one 2000 ms pause, with DTR off during it and back on afterwards.
    QCOMPARE(c.bench.clock.pauses, QList<int>{2000});
    QCOMPARE(dtr_in_pause, QList<bool>{false});
    QCOMPARE(c.bench.dtr_history, (QList<bool>{false, true}));
    QCOMPARE(c.text(k_log), QString("发射  D7:01:01:23:45:67:89:01:00:02:4E:2D:\n"));
    // Kind 3 records that the last request was a send. The receive parser later uses this to
    // choose the meaning of a passive reply.
    QCOMPARE(c.link().st.passive_request_kind, 3);
    QVERIFY(find<QPushButton>(c.window, "Command1(2)")->isEnabled());
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    QCOMPARE(c.link().st.rx_state, 0);
}

void TstN713kWindow::send_passive_frames()
{
    // Passive transparent in hex mode: every frame starts 24, then the two address bytes, then a
    // command byte, and ends with 0D.
    CommBench c(0, 0, SendModeMenu::sendhex);
    find<QLineEdit>(c.window, "Text2")->setText("0A:1F:");
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("11:22:");
    click(c.window, "Command1(2)");
    settle();
    QCOMPARE(c.bench.module->received, hex("240A1F570002" "1122" "0D"));
    QCOMPARE(c.link().st.passive_request_kind, 3);

    // Clears the simulated module's record so each check sees only the frame from the latest
    // click. The log is not cleared and ends up holding all three frames.
    c.bench.module->forget();
    // The read button sends the 52 command with no length, and sets the request kind to 1.
    click(c.window, "Command1(0)");
    settle();
    QCOMPARE(c.bench.module->received, hex("240A1F520D"));
    QCOMPARE(c.link().st.passive_request_kind, 1);

    c.bench.module->forget();
    // The status button sends a 57 frame with a zero length, and sets the request kind to 2.
    click(c.window, "Command1(1)");
    settle();
    QCOMPARE(c.bench.module->received, hex("240A1F5700000D"));
    QCOMPARE(c.link().st.passive_request_kind, 2);

    QCOMPARE(c.text(k_log), QString("发射  24:0A:1F:57:00:02:11:22:0D:\n"
                                    "发射  24:0A:1F:52:0D:\n"
                                    "发射  24:0A:1F:57:00:00:0D:\n"));
    // Each of the three clicks gives its own 2000 ms pause and its own off-then-on DTR pair.
    QCOMPARE(c.bench.clock.pauses, (QList<int>{2000, 2000, 2000}));
    QCOMPARE(c.bench.dtr_history, (QList<bool>{false, true, false, true, false, true}));
    for (const char* b : {"Command1(0)", "Command1(1)", "Command1(2)"})
        QVERIFY(find<QPushButton>(c.window, b)->isEnabled());
}

void TstN713kWindow::long_frame_log_split()
{
    // The log shows at most 15 bytes a line. The 15-byte frame fills one line, and the line break
    // after the full line plus the closing break leave an empty line. The 16-byte frame puts its
    // last byte "21" on a second line.
    CommBench c(1, 1, SendModeMenu::englist);
    find<QLineEdit>(c.window, k_receiver)->setText("12345678901");
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("Hello");
    // The two clicks are made back to back before settle, so the second send must still run and be
    // logged after the first.
    click(c.window, "Command1(2)");
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("Hello!");
    click(c.window, "Command1(2)");
    settle();
    QCOMPARE(c.text(k_log), QString("发射  D8:01:01:23:45:67:89:01:00:05:48:65:6C:6C:6F:\n\n"
                                    "发射  D8:01:01:23:45:67:89:01:00:06:48:65:6C:6C:6F:\n21:\n"));
}

void TstN713kWindow::refusals_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // Shorthand for the three send modes in the rows below. The ordinary checks reuse one of three
    // messages titled 系统提示; the character and length checks use their own messages titled 提示.
    const int hx = SendModeMenu::sendhex, zh = SendModeMenu::chinese, en = SendModeMenu::englist;
    const QString addr_msg = "您输入的模块地址不正确，请重新输入";
    const QString text_msg = "您所发射的内容不符合要求， 请输入要发射的内容";
    const QString recv_msg = "您接收方地址不符合要求， 请输入接收方地址";
    QTest::newRow("read: address without last colon") << 0 << 0 << hx << "0A:1F" << "" << "" << 0 << addr_msg << "系统提示";
    QTest::newRow("status: empty address") << 0 << 0 << hx << "" << "" << "" << 1 << addr_msg << "系统提示";
    QTest::newRow("send: address without last colon") << 0 << 0 << hx << "0A:1F" << "" << "11:" << 2 << addr_msg
                                                       << "系统提示";
    QTest::newRow("send: hex of 2 characters") << 0 << 0 << hx << "0A:1F:" << "" << "D7" << 2 << text_msg << "系统提示";
    QTest::newRow("send: empty 汉字") << 1 << 0 << zh << "" << "" << "" << 2 << text_msg << "系统提示";
    // Passive formatted with an empty text and an empty address reports the text, so the text
    // check runs before the address check.
    QTest::newRow("send: text checked before address") << 0 << 1 << en << "" << "" << "" << 2 << text_msg << "系统提示";
    QTest::newRow("send: 10-digit receiver") << 1 << 1 << zh << "" << "1234567890" << "中" << 2 << recv_msg << "系统提示";
    // Both the address "0A" and the 10-digit receiver are wrong here, and the address message
    // wins. In passive formatted the address is checked before the receiver.
    QTest::newRow("send: passive formatted, address first") << 0 << 1 << zh << "0A" << "1234567890" << "中" << 2
                                                            << addr_msg << "系统提示";
    QTest::newRow("send: 英文 with a Chinese character")
        << 1 << 0 << en << "" << "" << "Hi中" << 2
        << "发射区含有英文方式不能发送的字符（如汉字），请改用汉字方式或修改发射的内容" << "提示";
    QTest::newRow("send: receiver with a Chinese character") << 1 << 1 << zh << "" << "1234567890中" << "中" << 2
                                                             << "接收方号码含有不能用单字节表示的字符，请重新输入"
                                                             << "提示";
    // 65536 bytes is one more than the largest length a frame can hold, in both the formatted and
    // the passive transparent layout.
    QTest::newRow("send: too long") << 1 << 1 << en << "" << "12345678901" << QString(65536, 'A') << 2
                                    << "您所发射的内容太长，一帧最多65535字节，请减少发射的内容" << "提示";
    QTest::newRow("send: too long, passive transparent") << 0 << 0 << en << "0A:1F:" << "" << QString(65536, 'A') << 2
                                    << "您所发射的内容太长，一帧最多65535字节，请减少发射的内容" << "提示";
}

void TstN713kWindow::refusals()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    QFETCH(int, mode);
    QFETCH(QString, address);
    QFETCH(QString, receiver);
    QFETCH(QString, text);
    QFETCH(int, button);
    QFETCH(QString, message);
    QFETCH(QString, title);
    CommBench c(work_mode, transfer_format, SendModeMenu::Mode(mode));
    find<QLineEdit>(c.window, "Text2")->setText(address);
    find<QLineEdit>(c.window, k_receiver)->setText(receiver);
    find<QPlainTextEdit>(c.window, k_send)->setPlainText(text);
    // Puts the parser and refresh flag in a busy state first. A refused click must still return
    // both to 0.
    c.link().st.n713_refresh_active = -1;
    c.link().st.rx_state = 5;
    const QString name = QStringLiteral("Command1(%1)").arg(button);
    click(c.window, name);
    settle();
    // A refusal shows exactly one box and nothing else happens: no bytes, no DTR change, no pause,
    // no log line, and the clicked button stays enabled.
    QCOMPARE(c.bench.prompter.asked.size(), 1);
    QCOMPARE(c.bench.prompter.asked[0].text, message);
    QCOMPARE(c.bench.prompter.asked[0].title, title);
    QVERIFY(c.bench.module->received.isEmpty());
    QVERIFY(c.bench.dtr_history.isEmpty());
    QVERIFY(c.bench.clock.pauses.isEmpty());
    QVERIFY(find<QPushButton>(c.window, name)->isEnabled());
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    QCOMPARE(c.link().st.rx_state, 0);
    QCOMPARE(c.text(k_log), QString());
}

void TstN713kWindow::closed_port_not_logged()
{
    // Active transparent with the port closed: the send goes as far as toggling DTR and then
    // reports the closed port. Nothing reaches the log.
    CommBench c(1, 0, SendModeMenu::englist);
    find<QPlainTextEdit>(c.window, k_send)->setPlainText("Hi");
    c.link().MSComm1.setPortOpen(false);
    click(c.window, "Command1(2)");
    settle();
    QCOMPARE(c.text(k_log), QString());
    QCOMPARE(c.bench.prompter.texts(), QStringList{"串口没有打开，数据没有发出"});
    QCOMPARE(c.bench.dtr_history, (QList<bool>{false, true}));
    QVERIFY(find<QPushButton>(c.window, "Command1(2)")->isEnabled());
}

void TstN713kWindow::receive_active_formatted_status_data()
{
    // An empty panel string in a row means panel 2 must keep the text it had before the bytes
    // came.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("panel");
    QTest::newRow("sent") << hex("D7FA") << "接收  D7:FA:\n" << "模块状态：发送成功";
    QTest::newRow("failed") << hex("D7FC") << "接收  D7:FC:\n" << "模块状态：发送失败";
    QTest::newRow("not online") << hex("D7FF") << "接收  D7:FF:\n" << "模块状态：没有上网";
    // After D7, bytes that are not a known status value are skipped until one is found. In D7 33
    // FA the 33 is dropped and FA is decoded.
    QTest::newRow("stray byte after D7 dropped") << hex("D733FA") << "接收  D7:FA:\n" << "模块状态：发送成功";
    QTest::newRow("stray lead bytes dropped") << hex("0055D7FC") << "接收  D7:FC:\n" << "模块状态：发送失败";
    // These bytes must produce neither a log line nor a status change in active formatted mode.
    QTest::newRow("preamble status not decoded") << hex("1F2F3F4F5F6F7F8FFD01") << "" << "";
}

void TstN713kWindow::receive_active_formatted_status()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, log);
    QFETCH(QString, panel);
    // Each row runs twice, with the module's split off and on. However the bytes are delivered,
    // the parser must reach the same log and panel and end with rx_state 0.
    for (bool split : {false, true}) {
        CommBench c(1, 1);
        const QString before = c.panel(2);
        c.bench.module->split = split;
        c.module_sends(bytes);
        QCOMPARE(c.text(k_log), log);
        QCOMPARE(c.panel(2), panel.isEmpty() ? before : panel);
        QVERIFY(c.bench.prompter.asked.isEmpty());
        QCOMPARE(c.link().st.rx_state, 0);
    }
}

void TstN713kWindow::receive_active_formatted_message()
{
    CommBench c(1, 1);
    // The length field 00 0A counts ten bytes: the four text bytes 4F 60 59 7D and the six bytes
    // after them. Only the first four become "你好" in the receive area.
    c.module_sends(hex("D701012345678901000A" "4F60597D" "112233445566"));
    QCOMPARE(c.panel(2), QString("模块状态：接收短信"));
    // Until the quiet timer fires, the frame is kept as hex text and the status already reads
    // 接收短信. The log and receive area stay empty.
    QCOMPARE(c.link().st.rx_hex_text, QString("D7:01:01:23:45:67:89:01:00:0A:4F:60:59:7D:11:22:33:44:55:66:"));
    QCOMPARE(c.text(k_log), QString());
    // The receive timer is 200 ms. At 199 ms nothing is shown; the next millisecond decodes the
    // message, fills the boxes, stops the timer and clears the pending hex text.
    c.bench.clock.advance(199);
    QCOMPARE(c.text(k_receive), QString());
    c.bench.clock.advance(1);
    QCOMPARE(c.text(k_sender), QString("12345678901"));
    QCOMPARE(c.text(k_receive), QString("你好\n"));
    // The 20-byte frame is logged as 15 bytes on the first line and 5 on the second.
    QCOMPARE(c.text(k_log), QString("接收  D7:01:01:23:45:67:89:01:00:0A:4F:60:59:7D:11:\n22:33:44:55:66:\n"));
    QVERIFY(!c.window->rTimer.Enabled());
    QCOMPARE(c.link().st.rx_state, 0);
    QCOMPARE(c.link().st.rx_hex_text, QString());

    // a second message replaces the receive area; the log keeps both; D8 is decoded by the menu too
    c.module_sends(hex("D801013800138000" "0004" "4E2D" "112233445566"));
    QCOMPARE(c.link().st.rx_hex_text.left(3), QString("D8:"));
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), QString("中\n"));
    QCOMPARE(c.text(k_sender), QString("13800138000"));
    QCOMPARE(c.text(k_log).count("接收  "), 2);

    // a send result less than 200 ms after a message belongs to it
    c.module_sends(hex("D701012345678901000A" "4F60597D" "112233445566"));
    c.bench.clock.advance(100);
    c.module_sends(hex("D7FA"));
    c.bench.clock.advance(200);
    QVERIFY(c.text(k_log).endsWith("55:66:D7:FA:\n"));
}

void TstN713kWindow::receive_passive_data()
{
    // kind sets passive_request_kind to the request the reply answers. The same bytes 21 0A 1F 00
    // 00 0D read as 读短信空 after a read (kind 1) and as 发送成功 after a status query (kind 2).
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("panel");
    QTest::newRow("accepted after send") << 3 << hex("210A1F0D") << "接收  21:0A:1F:0D:\n" << "模块状态：格式正确";
    QTest::newRow("memory empty") << 1 << hex("210A1F00000D") << "接收  21:0A:1F:00:00:0D:\n" << "模块状态：读短信空";
    QTest::newRow("send status failed") << 2 << hex("210A1F00010D") << "接收  21:0A:1F:00:01:0D:\n"
                                        << "模块状态：发送失败";
    QTest::newRow("send status sending") << 2 << hex("210A1F00020D") << "接收  21:0A:1F:00:02:0D:\n"
                                         << "模块状态：正在发送";
    QTest::newRow("send status sent") << 2 << hex("210A1F00000D") << "接收  21:0A:1F:00:00:0D:\n"
                                      << "模块状态：发送成功";
    // An unknown status value is only logged, and panel 2 keeps its previous text.
    QTest::newRow("send status unknown: log only") << 2 << hex("210A1F00050D") << "接收  21:0A:1F:00:05:0D:\n" << "";
    QTest::newRow("format error") << 1 << hex("3F010203") << "接收  3F:01:02:03:\n" << "模块状态：格式错误";
    // Bytes before a recognized lead byte are dropped, so only the 3F frame is logged and decoded.
    QTest::newRow("other lead bytes dropped") << 3 << hex("2540" "3F010203") << "接收  3F:01:02:03:\n"
                                              << "模块状态：格式错误";
}

void TstN713kWindow::receive_passive()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, log);
    QFETCH(QString, panel);
    CommBench c(0, 0);
    const QString before = c.panel(2);
    // Set directly instead of by clicking, so each row can pick the request kind without sending a
    // frame.
    c.link().st.passive_request_kind = kind;
    c.module_sends(bytes);
    QCOMPARE(c.text(k_log), log);
    QCOMPARE(c.panel(2), panel.isEmpty() ? before : panel);
    QCOMPARE(c.link().st.rx_state, 0);
}

void TstN713kWindow::passive_stored_message()
{
    // after "读取短信": the empty memory answer, then a stored message in the transparent layout
    CommBench c(0, 0, SendModeMenu::englist);
    find<QLineEdit>(c.window, "Text2")->setText("0A:1F:");
    click(c.window, "Command1(0)");
    settle();
    // The first reply, with a zero length, is the empty memory answer. The next reply carries
    // length 00 02 and the bytes 48 69, which is decoded in 英文 mode as "Hi".
    c.module_sends(hex("210A1F00000D"));
    QCOMPARE(c.panel(2), QString("模块状态：读短信空"));
    c.module_sends(hex("210A1F0002" "4869" "0D"));
    QCOMPARE(c.link().st.rx_hex_text, QString("21:0A:1F:00:02:48:69:0D:"));
    QCOMPARE(c.panel(2), QString("模块状态：接收短信"));
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), QString("Hi\n"));
}

void TstN713kWindow::receive_active_transparent()
{
    CommBench c(1, 0);
    // In active transparent mode raw bytes are collected as hex text. The 200 ms timer starts with
    // the first byte.
    c.module_sends(hex("4F60"));
    QCOMPARE(c.link().st.rx_hex_text, QString("4F:60:"));
    QVERIFY(c.window->rTimer.Enabled());
    QCOMPARE(c.window->rTimer.Interval(), 200);
    // New bytes restart the timer. 300 ms after the first bytes but only 150 ms after the second,
    // nothing is shown yet. 50 ms more completes the pause, and both pieces come out as one text
    // and one log entry.
    c.bench.clock.advance(150);
    // preamble frames are data here
    c.module_sends(hex("597D"));
    c.bench.clock.advance(150);
    QCOMPARE(c.text(k_receive), QString());
    c.bench.clock.advance(50);
    QCOMPARE(c.text(k_receive), QString("你好\n"));
    QCOMPARE(c.text(k_log), QString("接收  4F:60:59:7D:\n"));
    // an odd last 汉字 byte without a partner is dropped
    c.module_sends(hex("4F60597D41"));
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), QString("你好\n"));
}

void TstN713kWindow::stream_without_a_pause_is_shown_in_chunks()
{
    CommBench c(1, 0);
    // chunk_bytes is the size at which the collector shows data without waiting for a pause. The
    // data is 4 bytes longer than one chunk, and chunk is even, so the first chunk ends between
    // two characters.
    const qsizetype chunk = IdleCollector::chunk_bytes;
    // 汉字 as byte pairs; the chunk ends between two characters, never inside one
    QByteArray data(chunk + 4, '\0');
    QString text;
    for (qsizetype i = 0; i < data.size(); i += 2) {
        // Each pair is a big-endian UTF-16 code. The high byte stays in 0x4E..0x9D and the low
        // byte counts up, so every pair decodes to one character and the expected text can be
        // built alongside.
        data[i] = static_cast<char>(0x4E + (i / 2) % 0x50);
        data[i + 1] = static_cast<char>(i / 2);
        text += QChar(static_cast<char16_t>(quint8(data[i]) * 256 + quint8(data[i + 1])));
    }
    // Sent in 8192-byte pieces without advancing the clock, so no pause ever happens during the
    // stream.
    for (qsizetype i = 0; i < data.size(); i += 8192)
        c.module_sends(data.mid(i, 8192));
    // The log and receive area wrap lines, so line breaks are stripped before comparing log
    // content.
    auto flat = [](QString s) { return s.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')); };
    // Before any pause, the first full chunk is already shown as chunk/2 characters. The last 4
    // bytes wait in rx_hex_text.
    QCOMPARE(c.text(k_receive), text.left(chunk / 2));
    QCOMPARE(c.link().st.rx_hex_text, hex_text(data.right(4)));
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), text + QLatin1Char('\n'));  // the chunks join; the break comes at the pause
    const QString log = flat(c.text(k_log));
    // The log holds two entries, one for the chunk and one for the remaining 4 bytes. After
    // removing breaks, the first entry begins with the first 15 bytes and the second is the 4
    // leftover bytes.
    QVERIFY(log.startsWith(QStringLiteral("接收  ") + hex_text(data.left(15))));
    QVERIFY(log.endsWith(QStringLiteral("接收  ") + hex_text(data.right(4))));
    QCOMPARE(log.count(QStringLiteral("接收  ")), 2);
}

void TstN713kWindow::long_data_comes_back_whole_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("shown");
    // 34134 bytes become three characters each as "5A:" hex text, 102402 characters in all. This
    // checks that a long receive is neither cut off nor reflowed.
    const QByteArray letters = letters_bytes(3000);
    const QByteArray bytes(34134, '\x5A');
    QTest::addRow("3000 letters") << int(SendModeMenu::englist) << letters << QString::fromLatin1(letters);
    QTest::addRow("100 kB of hex text") << int(SendModeMenu::sendhex) << bytes << hex_text(bytes);
}

// What came is what the receive box holds and what a copy of it gives: the one break is the window's own,
// after the message.
void TstN713kWindow::long_data_comes_back_whole()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, data);
    QFETCH(QString, shown);
    CommBench c(1, 0, SendModeMenu::Mode(mode));
    // Sent in 4096-byte pieces, then one pause, so the whole data arrives as one message with one
    // trailing break.
    for (qsizetype i = 0; i < data.size(); i += 4096)
        c.module_sends(data.mid(i, 4096));
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), shown + QLatin1Char('\n'));
    // Copying the whole box must give the same text. Wrapping in the box must not add line breaks
    // to what is copied.
    QCOMPARE(copy_all_of(c.window, k_receive), shown + QLatin1Char('\n'));
}

void TstN713kWindow::decode_follows_menu_at_timer()
{
    CommBench c(1, 1);
    c.module_sends(hex("D701012345678901000A" "4F60597D" "112233445566"));
    // The send mode is switched to hex after the bytes arrived but before the timer fires. The
    // decode uses the mode at the time the timer fires, so the text bytes show as "4F:60:59:7D:"
    // instead of "你好".
    c.link().sms_Manner.check(SendModeMenu::sendhex);
    c.bench.clock.advance(200);
    QCOMPARE(c.text(k_receive), QString("4F:60:59:7D:\n"));
}

void TstN713kWindow::test_message_hook()
{
    CommBench c(1, 1);
    // Loads a pending frame directly into the parser state. The hook then has to start the timer
    // itself for the message to be decoded, and 100 ms of clock time is enough for it to show.
    c.link().st.rx_hex_text = hex_text(hex("D701013912345678000A4F60597D071211155352"));
    c.link().hooks.call("N713K.test_message");
    QVERIFY(c.window->rTimer.Enabled());
    c.bench.clock.advance(100);
    QCOMPARE(c.text(k_receive), QString("你好\n"));
    QCOMPARE(c.text(k_sender), QString("13912345678"));
}

void TstN713kWindow::log_append_keeps_caret()
{
    CommBench c(1, 1);
    auto* log = find<ReceiveBox>(c.window, k_log);
    QVERIFY(log);
    c.module_sends(hex("D7FA"));
    // Selects characters 2..4 in the log before a second entry is appended. The append must leave
    // that selection where it was.
    log->set_selection(2, 4);
    c.module_sends(hex("D7FC"));
    QCOMPARE(c.text(k_log), QString("接收  D7:FA:\n接收  D7:FC:\n"));
    QCOMPARE(log->selection_start(), 2);
    QCOMPARE(log->selection_end(), 4);
}

void TstN713kWindow::bytes_after_close_dropped()
{
    CommBench c(1, 1);
    c.module_sends(hex("D70101"));
    // The frame "D7 01" is incomplete, so the receive timer is running when the window is deleted.
    QVERIFY(c.window->rTimer.Enabled());
    c.window->setAttribute(Qt::WA_DeleteOnClose, false);
    delete c.window.data();
    // the port stays open in this test: the parser reads and drops what comes
    c.link().st.rx_state = 2;
    c.link().MSComm1.setRThreshold(7);
    c.link().MSComm1.setInputLen(7);
    c.module_sends(hex("D7FA112233445566778899"));
    QCOMPARE(c.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(c.link().st.rx_state, 0);
    QCOMPARE(c.link().MSComm1.RThreshold(), 1);
    // A later clock advance must not run anything that needs the deleted window. The parser
    // setting stays the N713 one.
    c.bench.clock.advance(1000);
    QCOMPARE(c.link().st.rx_parser, int(rx_n713_comm));
}

void TstN713kWindow::reset_button()
{
    CommBench c(1, 1);
    // "D7 01" leaves the parser mid-frame in rx_state 2. The reset button returns it to 0 without
    // writing anything to the port.
    c.module_sends(hex("D701"));
    QCOMPARE(c.link().st.rx_state, 2);
    click(c.window, "Command1(3)");
    QCOMPARE(c.link().st.rx_state, 0);
    QVERIFY(c.bench.module->received.isEmpty());
    QVERIFY(find<QPushButton>(c.window, "Command1(3)")->isEnabled());
    // the window goes on reading frames from their first byte
    c.module_sends(hex("D7FA"));
    QCOMPARE(c.panel(2), QString("模块状态：发送成功"));
}

void TstN713kWindow::random_bytes()
{
    // Any bytes in any mode, also with the read-back switched on and off between pieces: no crash, no box but
    // the module's ready report, and the parser still reads a frame afterwards.
    QRandomGenerator rng(713);
    // About one byte in three comes from this list of lead and status bytes, so the parser often
    // enters its frame states. Purely random bytes would seldom do that.
    const QByteArray leads = hex("D7D8FAFC01FF213F1F2F3F4F5F6F7F8FFDF8F9C6C7ECA1F1");
    for (int mode = 0; mode < 4; ++mode) {
        // mode/2 gives the work mode and mode%2 the format, so 0..3 covers passive transparent,
        // passive formatted, active transparent and active formatted. mode%3 picks the send mode.
        CommBench c(mode / 2, mode % 2, SendModeMenu::Mode(mode % 3));
        c.link().st.passive_request_kind = 1 + mode % 3;
        for (int piece = 0; piece < 60; ++piece) {
            QByteArray bytes;
            const int n = 1 + int(rng.bounded(40));
            for (int i = 0; i < n; ++i)
                bytes.append(rng.bounded(3) == 0 ? leads[int(rng.bounded(leads.size()))] : char(rng.bounded(256)));
            // The refresh flag is switched on in about one piece in four to exercise the read-back
            // in the middle of a stream.
            c.link().st.n713_refresh_active = rng.bounded(4) == 0 ? -1 : 0;
            c.module_sends(bytes);
            if (rng.bounded(3) == 0)
                c.bench.clock.advance(rng.bounded(400));
        }
        // Any prompt raised during the noise must be the module's ready report; no other box may
        // appear.
        for (const Prompt& p : c.bench.prompter.asked)
            QCOMPARE(p.text, QString("模块初始化已经完成，您可以接收和发射数据了"));
        // Clears the flag, lets the clock run past any pending timer, and resets the parser. The
        // known frame below then starts from a clean state.
        c.link().st.n713_refresh_active = 0;
        c.bench.clock.advance(1000);
        click(c.window, "Command1(3)");
        c.bench.prompter.clear();
        // Active modes get the D7 FA status frame and passive modes the 3F format error frame.
        c.module_sends(c.link().st.work_mode ? hex("D7FA") : hex("3F010203"));
        if (mode == 3)
            QCOMPARE(c.panel(2), QString("模块状态：发送成功"));
        if (mode < 2)
            QCOMPARE(c.panel(2), QString("模块状态：格式错误"));
        // In active transparent the frame is only collected as data, so the check is the pending
        // hex text instead of the panel.
        if (mode == 2)
            QCOMPARE(c.link().st.rx_hex_text, QString("D7:FA:"));
    }
}

void TstN713kWindow::child_of_main_window()
{
    Bench b;
    // Builds the full main window this time, so the N713 window is shown as an MDI child and the
    // send-mode menu belongs to the main window.
    b.make_main();
    b.open();
    b.link->st.work_mode = 1;
    b.link->st.transfer_format = 1;
    n713::register_comm(*b.link);
    b.link->hooks.call("N713K.show");
    settle();
    QPointer<N713K> w = qobject_cast<N713K*>(find_window("N713K"));
    QVERIFY(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(sub);
    QCOMPARE(sub->pos(), QPoint(0, 0));
    // The subwindow sits at the top left and has no close button, so the exit button is the only
    // way out.
    QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
    // the main window's menu: its send-mode items empty the send area, its test item feeds a message
    auto* menu = b.main->findChild<QMenu*>("sms_Manner");
    QVERIFY(menu && menu->menuAction()->isVisible());
    find<QPlainTextEdit>(w, "Text1(1)")->setPlainText("你好");
    // The main window's menu actions must reach the window. Choosing 英文 empties the send area and
    // resets the counter just as the window's own menu does.
    b.main->findChild<QAction*>("englist")->trigger();
    QCOMPARE(text_of(w, "Text1(1)"), QString());
    QCOMPARE(b.link->StatusBar1.text(3), QString("发射区字节数：0"));
    b.main->findChild<QAction*>("chinese")->trigger();
    // The x action feeds a message. In 汉字 mode it shows as "你好" after 100 ms of clock time.
    b.main->findChild<QAction*>("x")->trigger();
    b.clock.advance(100);
    QCOMPARE(text_of(w, "Text1(2)"), QString("你好\n"));
    // no close box: only "退出" leaves the window
    sub->close();
    settle();
    QVERIFY(w);
    // showing it again while it is open loads the same window again
    b.link->st.work_mode = 0;
    b.link->hooks.call("N713K.show");
    QCOMPARE(qobject_cast<N713K*>(find_window("N713K")), w.data());
    QVERIFY(!find_widget(w, "Text2")->isHidden());
    // Exit destroys the window and hides the menu in both the link state and the main window's
    // menu bar.
    click(w, "Command1(4)");
    settle();
    QVERIFY(!w);
    QVERIFY(!b.link->sms_Manner.visible());
    QVERIFY(!menu->menuAction()->isVisible());
}

QTEST_MAIN(TstN713kWindow)
#include "tst_n713k_window.moc"
