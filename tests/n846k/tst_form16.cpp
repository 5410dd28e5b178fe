// The N846K communication window: load by mode, closing, sending in each way, refusals, input handling.
#include "support/bench.h"
#include "support/hex_paste.h"
#include "support/sim_n846k_comm.h"

#include "n846k/form16.h"
#include "shell/link/hex_text.h"
#include "shell/link/twips.h"
#include "shell/main_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
// n bytes 00 01 02 ... as send text
QString send_text_of(int n)
{
    // Builds n bytes as the send area shows them: each value is two uppercase hex digits followed
    // by a colon, counting from 00 and wrapping at 256. For example, n = 3 gives "00:01:02:", and
    // n = 300 continues "...FF:00:01:...".
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%1:").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
    return s;
}
// A widget that cannot be found counts as not shown. isHidden reads the widget's own hidden state,
// so the answer does not depend on whether the window is actually on screen.
bool shown(QWidget* root, const QString& name)
{
    QWidget* w = find_widget(root, name);
    return w && !w->isHidden();
}
}  // namespace

// Each private slot is a Qt Test case. A slot ending in _data fills rows for the case of the same
// name, and that case reads each column with QFETCH.
class Form16Test : public QObject {
    Q_OBJECT
private slots:
    void load_by_mode_data();
    void load_by_mode();
    void closing_closes_the_port_data();
    void closing_closes_the_port();
    void placed_at_its_design_place();
    void send_in_each_way_data();
    void send_in_each_way();
    void long_frames_are_logged_on_two_lines();
    void read_and_memory_check();
    void refusals_send_nothing_data();
    void refusals_send_nothing();
    void data_too_long_for_the_length_fields_is_refused();
    void failed_write_is_not_logged();
    void window_closed_while_a_refusal_is_open();
    void send_area_counts_whole_bytes();
    void typing_rules();
    void input_method_text_keeps_the_send_area_rule();
    void paste_of_20000_hex_digits();
    void log_appends_at_the_end_whatever_the_user_selected();
    void file_menu_clears_through_the_hook();
    void identity_label_double_click();
    void refresh_button_resets_the_labels_and_waits();
};

// Row names give the meaning of the values: work_mode 0 is passive and 1 is active; transfer 0 is
// transparent and 1 is formatted. The 0x80 row expects the same layout as 1/1, so neither field
// may be compared against 1 alone.
void Form16Test::load_by_mode_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<bool>("passive_controls");
    QTest::addColumn<bool>("format_controls");
    QTest::addRow("passive, transparent") << 0 << 0 << true << false;
    QTest::addRow("passive, formatted") << 0 << 1 << true << true;
    QTest::addRow("active, transparent") << 1 << 0 << false << false;
    QTest::addRow("active, formatted") << 1 << 1 << false << true;
    QTest::addRow("active 80, formatted 80") << 0x80 << 0x80 << false << true;
}

void Form16Test::load_by_mode()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer);
    QFETCH(bool, passive_controls);
    QFETCH(bool, format_controls);
    Bench b;
    // Another parser is installed before loading, so the later check that it became rx_n846k_comm
    // shows that loading the window takes the parser over.
    b.link->st.rx_parser = rx_n713_handshake;
    Form16* f = open_form16(b, quint8(work_mode), quint8(transfer));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("N846-通信"));
    // These controls belong to passive mode only: the read and memory-check buttons and their
    // address box.
    for (const char* name : {"Label2(3)", "Text1(5)", "Command1(1)", "Command1(3)"})
        QVERIFY2(shown(f, QString::fromLatin1(name)) == passive_controls, name);
    // These controls appear only in the formatted transfer.
    for (const char* name : {"Label2(1)", "Label2(4)", "Text1(3)", "Text1(4)"})
        QVERIFY2(shown(f, QString::fromLatin1(name)) == format_controls, name);
    // The log, the receive and send areas, and the send, exit and refresh buttons are shown in
    // every mode.
    for (const char* name : {"Text1(0)", "Text1(1)", "Text1(2)", "Command1(0)", "Command1(2)", "Command1(4)"})
        QVERIFY2(shown(f, QString::fromLatin1(name)), name);
    QCOMPARE(text_of(f, "Command1(1)"), QStringLiteral("读取数据"));
    QCOMPARE(text_of(f, "Command1(3)"), QStringLiteral("判断内存"));
    QCOMPARE(b.link->st.rx_parser, int(rx_n846k_comm));
    // Loading marks the port as taken by this window with -1. Closing resets it to 0, as
    // closing_closes_the_port checks.
    QCOMPARE(b.link->st.comm_k_open, -1);
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    for (const char* name : {"Text1(0)", "Text1(1)", "Text1(2)", "Text1(3)", "Text1(4)", "Text1(5)"})
        QVERIFY(text_of(f, QString::fromLatin1(name)).isEmpty());
    // module bytes are shown as plain text only
    for (QLabel* l : f->findChildren<QLabel*>())
        QCOMPARE(l->textFormat(), Qt::PlainText);
    // The identity label starts with the same placeholder that the refresh button restores.
    QCOMPARE(f->Label1(0)->text(), QStringLiteral("**:**:"));
}

void Form16Test::closing_closes_the_port_data()
{
    QTest::addColumn<bool>("by_exit_button");
    QTest::addRow("exit button") << true;
    QTest::addRow("window closed") << false;
}

void Form16Test::closing_closes_the_port()
{
    // Both routes must give the same result: the form is destroyed, the port is closed, and the
    // status bar reports the port as unused.
    QFETCH(bool, by_exit_button);
    Bench b;
    // A QPointer becomes null when the form is deleted, so !f below proves the window was
    // destroyed rather than merely hidden.
    QPointer<Form16> f = open_form16(b, 0, 1);
    QVERIFY(f);
    if (by_exit_button)
        click(f, "Command1(2)");
    else
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    // Pending events are processed first, so work left queued by the close is finished before the
    // checks run.
    settle();
    QVERIFY(!f);
    QVERIFY(!b.link->MSComm1.PortOpen());
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
    QCOMPARE(b.link->st.comm_k_open, 0);
    // Closing leaves the receive parser on rx_n846k_comm; it is not handed back.
    QCOMPARE(b.link->st.rx_parser, int(rx_n846k_comm));
}

void Form16Test::placed_at_its_design_place()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(sub);
    // The subwindow's size is given in twips and converted through twips_rect, so the expected
    // rectangle follows the same conversion as the form.
    QCOMPARE(sub->geometry(), twips_rect(0, 0, 11820, 8205));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(sub->windowFlags() & Qt::WindowSystemMenuHint));
    // Entered again while open, after a new handshake took the parser: one window, loaded afresh on the open port.
    QPointer<Form16> first = f;
    // A handshake parser is put back before the window is shown again, so the reload has to
    // reclaim the parser while the port stays open.
    b.link->st.rx_parser = rx_n713_handshake;
    b.link->hooks.call(QStringLiteral("Form16.show"));
    settle();
    // Showing the form again replaces the open window instead of stacking a second one: the old
    // form is deleted and exactly one Form16 remains.
    QVERIFY(!first);
    QCOMPARE(b.main->findChildren<Form16*>().size(), 1);
    QCOMPARE(b.link->st.rx_parser, int(rx_n846k_comm));
    QCOMPARE(b.link->st.comm_k_open, -1);
    QVERIFY(b.link->MSComm1.PortOpen());
    QCOMPARE(b.link->StatusBar1.text(1), b.link->port_panel_text());
}

// Active transparent sends the data bytes as they are. Active formatted puts D7 01, the receiver,
// and a two-byte data length in front. Passive wraps the body between 24, the module address, 57,
// a two-byte body length, and 0D. In the 200-byte row the inner length is 00 C8 (200) and the
// outer is 00 CE (206 = 200 + 6 header bytes); with 300 bytes they are 01 2C and 01 32.
void Form16Test::send_in_each_way_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QByteArray>("frame");
    QTest::addRow("active, formatted") << 1 << 1 << "41:42:" << hex("D7 01 56 78 00 02 41 42");
    QTest::addRow("active, transparent") << 1 << 0 << "41:42:43:" << hex("41 42 43");
    QTest::addRow("passive, formatted") << 0 << 1 << "41:42:" << hex("24 12 34 57 00 08 D7 01 56 78 00 02 41 42 0D");
    QTest::addRow("passive, transparent") << 0 << 0 << "41:42:" << hex("24 12 34 57 00 02 41 42 0D");
    // An unfinished trailing byte is dropped: "41:42" still gives two bytes, while "41:4" keeps
    // only 41.
    QTest::addRow("41:42 (5 characters) is two bytes") << 1 << 0 << "41:42" << hex("41 42");
    QTest::addRow("41:4 (4 characters) is one byte") << 1 << 0 << "41:4" << hex("41");
    QTest::addRow("passive, formatted, 200 bytes")
        << 0 << 1 << send_text_of(200) << hex("24 12 34 57 00 CE D7 01 56 78 00 C8") + hex_text_bytes(send_text_of(200), 200)
                                              + hex("0D");
    QTest::addRow("passive, formatted, 300 bytes")
        << 0 << 1 << send_text_of(300) << hex("24 12 34 57 01 32 D7 01 56 78 01 2C") + hex_text_bytes(send_text_of(300), 300)
                                              + hex("0D");
}

void Form16Test::send_in_each_way()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer);
    QFETCH(QString, send);
    QFETCH(QByteArray, frame);
    Bench b;
    Form16* f = open_form16(b, quint8(work_mode), quint8(transfer));
    QVERIFY(f);
    // DTR is raised first so that the drop during the send can be observed.
    b.link->MSComm1.setDTREnable(true);
    // Typing into the address boxes inserts a colon after every two digits, so "5678" becomes
    // "56:78:".
    type_keys(f, "Text1(5)", "1234");
    type_keys(f, "Text1(3)", "5678");
    QCOMPARE(text_of(f, "Text1(3)"), QStringLiteral("56:78:"));
    f->setText1(2, send);
    b.link->st.refreshing = true;
    b.link->st.passive_request_kind = 1;

    // The starting values would fail the checks if the pause callback never ran.
    bool dtr_in_pause = true;
    QByteArray written_before_pause = "none";
    // The callback records DTR and the bytes already written while the 2000 ms pause is in
    // progress. The frame must go out only after the pause, with DTR low during it and raised
    // again afterwards.
    b.clock.on_pause = [&](int) {
        dtr_in_pause = b.link->MSComm1.DTREnable();
        settle();
        written_before_pause = b.module->received;
    };
    b.dtr_history.clear();
    click(f, "Command1(0)");
    settle();
    QCOMPARE(b.clock.pauses, QList<int>{2000});
    QVERIFY(!dtr_in_pause);
    QVERIFY(written_before_pause.isEmpty());
    QCOMPARE(b.module->received, frame);
    QCOMPARE(b.dtr_history, (QList<bool>{false, true}));
    QVERIFY(b.link->MSComm1.DTREnable());
    // A send records request kind 3 and clears the refreshing flag.
    QCOMPARE(b.link->st.passive_request_kind, 3);
    QVERIFY(!b.link->st.refreshing);
    QVERIFY(f->Command1(0)->isEnabled());
    const QString h = hex_of(frame);
    // The log breaks the hex text after 42 characters, which is 14 bytes of three characters each,
    // and puts the rest on a second line.
    const QString log = h.size() <= 42 ? QStringLiteral("发射  ") + h + "\n"
                                       : QStringLiteral("发射  ") + h.left(42) + "\n" + h.mid(42) + "\n";
    QCOMPARE(text_of(f, "Text1(0)"), log);
}

void Form16Test::long_frames_are_logged_on_two_lines()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    f->setText1(2, send_text_of(15));
    click(f, "Command1(0)");
    settle();
    // Fifteen bytes are 45 characters, so the 15th byte, 0E:, moves to a second line.
    QCOMPARE(text_of(f, "Text1(0)"), QStringLiteral("发射  00:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:\n0E:\n"));
    f->setText1(2, send_text_of(14));
    click(f, "Command1(0)");
    settle();
    // Exactly 14 bytes fill 42 characters and stay on a single line.
    QVERIFY(text_of(f, "Text1(0)").endsWith(QStringLiteral("\n发射  00:01:02:03:04:05:06:07:08:09:0A:0B:0C:0D:\n")));
}

void Form16Test::read_and_memory_check()
{
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    type_keys(f, "Text1(5)", "1234");
    // Non-zero receive state and the refreshing flag are set so the read can be seen resetting
    // them.
    b.link->st.rx_state = 5;
    b.link->st.refreshing = true;
    bool dtr_in_pause = true;
    b.clock.on_pause = [&](int) { dtr_in_pause = b.link->MSComm1.DTREnable(); };

    click(f, "Command1(1)");
    settle();
    // A read is the passive frame 24, module address, 52, 0D, with no body. It records request
    // kind 1 and empties the collected frame text.
    QCOMPARE(b.module->received, hex("24 12 34 52 0D"));
    QCOMPARE(text_of(f, "Text1(0)"), QStringLiteral("发射  24:12:34:52:0D:\n"));
    QCOMPARE(b.link->st.passive_request_kind, 1);
    QCOMPARE(b.link->st.rx_state, 0);
    QVERIFY(!b.link->st.refreshing);
    QVERIFY(!dtr_in_pause);
    QVERIFY(b.link->MSComm1.DTREnable());
    QVERIFY(b.link->st.frame_text.isEmpty());
    QVERIFY(f->Command1(1)->isEnabled());

    // The bytes received so far are forgotten, so the next comparison sees only the memory-check
    // frame.
    b.module->forget();
    click(f, "Command1(3)");
    settle();
    // A memory check looks like a passive send with a zero-length body (00 00). It records request
    // kind 2, and the pause list grows to two 2000 ms entries.
    QCOMPARE(b.module->received, hex("24 12 34 57 00 00 0D"));
    QVERIFY(text_of(f, "Text1(0)").endsWith(QStringLiteral("\n发射  24:12:34:57:00:00:0D:\n")));
    QCOMPARE(b.link->st.passive_request_kind, 2);
    QCOMPARE(b.clock.pauses, (QList<int>{2000, 2000}));
    QVERIFY(f->Command1(3)->isEnabled());
}

void Form16Test::refusals_send_nothing_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // Problems with content and the receiver use the 系统提示 title; a bad module address uses 错误提示.
    const QString little = QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容");
    const QString address = QStringLiteral("您输入的模块地址有误，请重新输入");
    const QString receiver = QStringLiteral("您接收方地址不符合要求， 请输入接收方地址");
    const QString sys = QStringLiteral("系统提示"), err = QStringLiteral("错误提示");
    // "41" without its colon is refused, even though "41:4" counts as one byte.
    QTest::addRow("two characters of data") << 1 << 0 << "Command1(0)" << "41" << "" << "" << little << sys;
    QTest::addRow("empty send area, passive") << 0 << 1 << "Command1(0)" << "" << "12" << "" << little << sys;
    QTest::addRow("send, 4-character module address") << 0 << 0 << "Command1(0)" << "41:" << "12:3" << "" << address
                                                       << err;
    // Here both the module address and the receiver are wrong, and the address message is the one
    // expected. So the module address is checked before the receiver.
    QTest::addRow("send, module address before receiver") << 0 << 1 << "Command1(0)" << "41:" << "12:3" << ""
                                                           << address << err;
    QTest::addRow("read, 4-character module address") << 0 << 0 << "Command1(1)" << "" << "12:3" << "" << address
                                                       << err;
    QTest::addRow("memory check, 4-character module address") << 0 << 0 << "Command1(3)" << "" << "12:3" << ""
                                                              << address << err;
    // A receiver must be complete; "56:" alone is refused.
    QTest::addRow("receiver of 3 characters") << 1 << 1 << "Command1(0)" << "41:" << "" << "56:" << receiver << sys;
    QTest::addRow("passive receiver missing") << 0 << 1 << "Command1(0)" << "41:" << "12:34:" << "" << receiver << sys;
}

void Form16Test::refusals_send_nothing()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer);
    QFETCH(QString, button);
    QFETCH(QString, send);
    QFETCH(QString, module);
    QFETCH(QString, receiver);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Bench b;
    Form16* f = open_form16(b, quint8(work_mode), quint8(transfer));
    QVERIFY(f);
    f->setText1(2, send);
    f->setText1(5, module);
    f->setText1(3, receiver);
    // Request kind 7 is a sentinel: a refused click must leave it unchanged.
    b.link->st.passive_request_kind = 7;
    b.dtr_history.clear();
    click(f, button);
    settle();
    // A refusal shows exactly one box. It then writes nothing, never touches DTR, never pauses,
    // logs nothing, and leaves the button enabled.
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.prompter.asked[0].text, text);
    QCOMPARE(b.prompter.asked[0].title, title);
    QVERIFY(b.module->received.isEmpty());
    QVERIFY(b.dtr_history.isEmpty());
    QVERIFY(b.clock.pauses.isEmpty());
    QCOMPARE(b.link->st.passive_request_kind, 7);
    QVERIFY(text_of(f, "Text1(0)").isEmpty());
    QVERIFY(find<QPushButton>(f, button)->isEnabled());
}

void Form16Test::data_too_long_for_the_length_fields_is_refused()
{
    Bench b;
    Form16* f = open_form16(b, 0, 1);
    QVERIFY(f);
    f->setText1(5, "12:34:");
    f->setText1(3, "56:78:");
    // 65530 data bytes make a body of 65536 bytes: more than the outer length field holds
    f->setText1(2, QString(65530 * 3, QLatin1Char('1')));
    b.dtr_history.clear();
    click(f, "Command1(0)");
    settle();
    // Too much data gets the same message as unusable content, and it is refused before DTR is
    // touched.
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容")});
    QVERIFY(b.module->received.isEmpty());
    QVERIFY(b.dtr_history.isEmpty());
}

void Form16Test::failed_write_is_not_logged()
{
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    f->setText1(5, "12:34:");
    f->setText1(2, "41:");
    // With the port closed the write fails. The log stays empty and the request kind keeps its old
    // value for both sending and reading.
    b.link->MSComm1.setPortOpen(false);
    b.link->st.passive_request_kind = 2;
    click(f, "Command1(0)");
    settle();
    QVERIFY(text_of(f, "Text1(0)").isEmpty());
    QCOMPARE(b.link->st.passive_request_kind, 2);
    // DTR is enabled again after the failure, and both buttons come back enabled.
    QVERIFY(b.link->MSComm1.DTREnable());
    click(f, "Command1(1)");
    settle();
    QVERIFY(text_of(f, "Text1(0)").isEmpty());
    QCOMPARE(b.link->st.passive_request_kind, 2);
    QVERIFY(f->Command1(0)->isEnabled());
    QVERIFY(f->Command1(1)->isEnabled());
}

void Form16Test::window_closed_while_a_refusal_is_open()
{
    Bench b;
    QPointer<Form16> f = open_form16(b, 1, 0);
    QVERIFY(f);
    // The form is deleted while its refusal box is open. The click must then return without
    // touching the destroyed form or writing anything.
    b.prompter.while_open = [&](const Prompt&) { delete f.data(); };
    click(f, "Command1(0)");  // an empty send area is refused with a box
    settle();
    QVERIFY(!f);
    QCOMPARE(b.prompter.asked.size(), 1);
    QVERIFY(b.module->received.isEmpty());
}

void Form16Test::send_area_counts_whole_bytes()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    const struct {
        const char* text;
        int count;
    } cases[] = {{"12:AB:", 2}, {"41:42", 1}, {"41:4", 1}, {"4", 0}, {"", 0}};
    for (const auto& c : cases) {
        f->setText1(2, QString::fromLatin1(c.text));
        QCOMPARE(b.link->st.send_byte_count, c.count);
        QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：%1").arg(c.count));
    }
}

void Form16Test::typing_rules()
{
    Bench b;
    Form16* f = open_form16(b, 0, 1);
    QVERIFY(f);
    // A character that is not a hex digit is ignored.
    type_keys(f, "Text1(2)", "g");
    QCOMPARE(text_of(f, "Text1(2)"), QString());
    // Lowercase letters are uppercased, and a colon follows each complete pair.
    type_keys(f, "Text1(2)", "12Ab");
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("12:AB:"));
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：2"));
    type_keys(f, "Text1(2)", "a");
    // A single digit stays without a colon until its pair is complete.
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("12:AB:A"));
    f->setText1(2, "12:AB:");
    f->send_area()->moveCursor(QTextCursor::End);
    // Backspace removes only the colon. The next digit then joins without a colon being inserted
    // again, giving "12:ABC".
    QTest::keyClick(f->send_area(), Qt::Key_Backspace);
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("12:AB"));
    type_keys(f, "Text1(2)", "C");
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("12:ABC"));
    // characters go to the end wherever the caret stands
    f->send_area()->moveCursor(QTextCursor::Start);
    type_keys(f, "Text1(2)", "D");
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("12:ABCD"));

    // address boxes: the same rule, at most six characters
    type_keys(f, "Text1(3)", "5678ab");
    QCOMPARE(text_of(f, "Text1(3)"), QStringLiteral("56:78:"));
    // Non-hex characters are dropped here too, so "x1z2" keeps only "12:".
    type_keys(f, "Text1(5)", "x1z2");
    QCOMPARE(text_of(f, "Text1(5)"), QStringLiteral("12:"));
    // the log, the receive box and the sender box take no typing
    for (const char* name : {"Text1(0)", "Text1(1)", "Text1(4)"}) {
        type_keys(f, QString::fromLatin1(name), "12");
        QVERIFY2(text_of(f, QString::fromLatin1(name)).isEmpty(), name);
    }
}

void Form16Test::input_method_text_keeps_the_send_area_rule()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    // raw letters committed by an input method are no hex digits: nothing enters, nothing is sent
    commit_input(f, "Text1(2)", "gxz", "gxz");
    QCOMPARE(text_of(f, "Text1(2)"), QString());
    click(f, "Command1(0)");
    settle();
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容")});
    QVERIFY(b.module->received.isEmpty());
    // Text committed through an input method follows the typing rules: g is dropped, a colon
    // follows 41, and b becomes B.
    commit_input(f, "Text1(2)", "4g1b");
    QCOMPARE(text_of(f, "Text1(2)"), QStringLiteral("41:B"));
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：1"));
}

void Form16Test::paste_of_20000_hex_digits()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    const HexPaste p = long_hex_paste(20000);
    // The time the paste takes is only reported. The checks compare the shown text and byte count
    // with the values prepared by long_hex_paste.
    const qint64 ms = paste_into(f->send_area(), p.pasted);
    qInfo("N846K: a paste of 20000 hex digits took %lld ms", ms);
    QCOMPARE(text_of(f, "Text1(2)"), p.shown);
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：%1").arg(p.bytes));
}

void Form16Test::log_appends_at_the_end_whatever_the_user_selected()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    // Some log text is added and part of it selected, so the send must append after the existing
    // text without replacing the selection.
    f->append_log(QStringLiteral("发射  "), QStringLiteral("01:02:"));
    f->view(0)->set_selection(1, 3);
    f->setText1(2, "41:");
    click(f, "Command1(0)");
    settle();
    QCOMPARE(text_of(f, "Text1(0)"), QStringLiteral("发射  01:02:\n发射  41:\n"));
    // The user's selection in the log keeps its start and end after the append.
    QCOMPARE(f->view(0)->selection_start(), 1);
    QCOMPARE(f->view(0)->selection_end(), 3);
}

void Form16Test::file_menu_clears_through_the_hook()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    const struct {
        const char* action;
        int index;
    } items[] = {{"clear_rece", 1}, {"clear_send", 2}, {"clear_yuan", 0}};
    for (const auto& item : items) {
        // All three areas are refilled before each action, so only the targeted one may end up
        // empty.
        for (int i = 0; i < 3; ++i)
            f->setText1(i, "41:42:");
        auto* action = b.main->findChild<QAction*>(QString::fromLatin1(item.action));
        QVERIFY2(action, item.action);
        action->trigger();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->Text1(i).isEmpty(), i == item.index);
    }
    // The last action cleared area 0, so the send area still holds two bytes until the hook clears
    // area 2 and the count drops to 0.
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：2"));
    b.link->hooks.call(QStringLiteral("Form16.clear_text"), 2);
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：0"));
    // the address boxes are not areas of the File menu
    f->setText1(3, "56:78:");
    b.link->hooks.call(QStringLiteral("Form16.clear_text"), 3);
    QCOMPARE(f->Text1(3), QStringLiteral("56:78:"));
    // with the window closed the hook does nothing
    click(f, "Command1(2)");
    settle();
    // The call must still report true when no window is open.
    QVERIFY(b.link->hooks.call(QStringLiteral("Form16.clear_text"), 0));
}

void Form16Test::identity_label_double_click()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    QLabel* identity = f->Label1(0);
    // Label1(27) starts hidden while the identity label has its wide width of 1215 twips.
    QVERIFY(f->Label1(27)->isHidden());
    QCOMPARE(identity->width(), twips(1215));
    // Each double click switches the identity label between 1215 and 615 twips and shows or hides
    // Label1(27) to match.
    QTest::mouseDClick(identity, Qt::LeftButton);
    QCOMPARE(identity->width(), twips(615));
    QVERIFY(!f->Label1(27)->isHidden());
    QTest::mouseDClick(identity, Qt::LeftButton);
    QCOMPARE(identity->width(), twips(1215));
    QVERIFY(f->Label1(27)->isHidden());
    // other labels do nothing
    QTest::mouseDClick(f->Label1(1), Qt::LeftButton);
    QVERIFY(f->Label1(27)->isHidden());
}

void Form16Test::refresh_button_resets_the_labels_and_waits()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 27, 30, 33, 34})
        f->Label1(i)->setText("x");
    for (QLabel* l : {f->Label3(), f->Label4(), f->Label5(), f->Label6()})
        l->setText("x");
    // The pause callback records the DTR state and the identity label's text. This shows the
    // labels are reset and DTR dropped before the 2000 ms wait.
    bool dtr_in_pause = true;
    QString label_in_pause;
    b.clock.on_pause = [&](int) {
        dtr_in_pause = b.link->MSComm1.DTREnable();
        label_in_pause = f->Label1(0)->text();
    };
    b.link->MSComm1.setDTREnable(true);
    b.link->st.rx_state = 3;
    click(f, "Command1(4)");
    // No settle() is needed here: the pause happens inside the click itself.
    QCOMPARE(b.clock.pauses, QList<int>{2000});
    QVERIFY(!dtr_in_pause);
    QCOMPARE(label_in_pause, QStringLiteral("**:**:"));
    QCOMPARE(b.link->st.sequence_step, 0);
    QCOMPARE(b.link->st.rx_state, 0);
    // Refresh disables its own button, leaves the send button enabled, and starts Timer3 at 100
    // ms.
    QVERIFY(!f->Command1(4)->isEnabled());
    QVERIFY(f->Command1(0)->isEnabled());
    QVERIFY(f->Timer3.Enabled());
    QCOMPARE(f->Timer3.Interval(), 100);
    const struct {
        int index;
        const char* text;
    } labels[] = {{0, "**:**:"},   {1, "**:**:"},   {30, "**:**:"},   {2, "******"},   {3, "***"},
                  {9, "***********"}, {4, "********"}, {5, "********"}, {6, "********"}, {7, "********"},
                  {8, "********"}, {33, "********"}, {34, "********"}, {27, "x"}};
    for (const auto& l : labels)
        QCOMPARE(f->Label1(l.index)->text(), QString::fromLatin1(l.text));
    QCOMPARE(f->Label6()->text(), QStringLiteral("********"));
    for (QLabel* l : {f->Label3(), f->Label4(), f->Label5()})
        QCOMPARE(l->text(), QStringLiteral("**"));
}

QTEST_MAIN(Form16Test)
#include "tst_form16.moc"
