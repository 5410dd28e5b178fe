// The N846 communication window: load by mode, closing, the three ways of sending, polling requests,
// refusals, input handling and the File-menu clear items.
#include "support/n846_form8_bench.h"

#include "shell/link/twips.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

namespace {
// Turns a spaced hex listing such as "24 0A 0D" into raw bytes, so expected frames can be written
// as they appear on the wire.
QByteArray bytes(const char* text)
{
    // The spaces are removed first because fromHex needs the digits packed together.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// n bytes 00 01 02 ... as send text
QString send_text_of(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%1:").arg(i % 256, 2, 16, QLatin1Char('0')).toUpper();
    return s;
}
// Reports true only when the named widget exists and is not hidden, so a missing widget counts as
// not shown.
bool shown(QWidget* root, const QString& name)
{
    QWidget* w = find_widget(root, name);
    return w && !w->isHidden();
}
}  // namespace

// Each slot whose name ends in _data supplies rows to the test of the same name, which reads them
// back with QFETCH in the order the columns were added.
class Form8Test : public QObject {
    Q_OBJECT
private slots:
    void load_by_mode_data();
    void load_by_mode();
    void closing_data();
    void closing();
    void opened_again_replaces_the_window();
    void send_in_each_way_data();
    void send_in_each_way();
    void send_area_is_cut_to_whole_bytes();
    void poll_requests_data();
    void poll_requests();
    void refusals_send_nothing_data();
    void refusals_send_nothing();
    void limits_are_inclusive_data();
    void limits_are_inclusive();
    void failed_write_changes_nothing();
    void typing_rules();
    void log_appends_at_the_end_whatever_the_user_selected();
    void log_caption_click_and_identity_double_click();
    void file_menu_clears_through_the_hook();
};

// Covers the three receive parsers, 4, 5 and 6. Only parser 4 enables the two poll buttons, and
// each later mode hides more of the address boxes and their captions.
void Form8Test::load_by_mode_data()
{
    QTest::addColumn<int>("parser");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("polling");
    QTest::addColumn<QStringList>("hidden");
    QTest::addRow("passive") << 4 << "N846-被动方式通信" << true << QStringList();
    QTest::addRow("formatted") << 5 << "N846-主动/格式传输" << false << QStringList{"Text1(5)", "Label2(3)"};
    QTest::addRow("transparent") << 6 << "N846-主动/透明传输" << false
                                 << QStringList{"Text1(3)", "Text1(4)", "Text1(5)", "Label2(1)", "Label2(3)", "Label2(4)"};
}

void Form8Test::load_by_mode()
{
    QFETCH(int, parser);
    QFETCH(QString, caption);
    QFETCH(bool, polling);
    QFETCH(QStringList, hidden);
    Form8Bench t(parser);
    QVERIFY(t.form);
    // With DTR raised (a read-back left it so, say) a fresh load lowers it.
    t.b.link->MSComm1.setDTREnable(true);
    t.b.link->hooks.call(QStringLiteral("Form8.show"));
    settle();
    Form8* f = find<Form8>(t.b.main.get(), QStringLiteral("Form8"));
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), caption);
    QCOMPARE(f->Command1(1)->isEnabled(), polling);
    QCOMPARE(f->Command1(3)->isEnabled(), polling);
    // The first loop checks that the boxes which depend on the mode are shown exactly when the row
    // does not list them. The second loop checks the widgets that every mode keeps.
    for (const char* name : {"Text1(3)", "Text1(4)", "Text1(5)", "Label2(1)", "Label2(3)", "Label2(4)"})
        QVERIFY2(shown(f, QString::fromLatin1(name)) == !hidden.contains(QString::fromLatin1(name)), name);
    for (const char* name : {"Text1(0)", "Text1(1)", "Text1(2)", "Command1(0)", "Command1(2)", "Command1(4)", "Label2(6)"})
        QVERIFY2(shown(f, QString::fromLatin1(name)), name);
    QCOMPARE(text_of(f, "Label2(6)"), QStringLiteral("N846系统测试程序"));
    // After a load, comm_open is -1 and rx_parser is the mode just loaded. Both the closing and
    // reopening tests rely on this.
    QCOMPARE(t.st().comm_open, -1);
    QCOMPARE(t.st().rx_parser, parser);
    QVERIFY(!t.b.link->MSComm1.DTREnable());
    QCOMPARE(t.status(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：0"));
    QCOMPARE(t.st().send_byte_count, 0);
    for (int i = 0; i < 6; ++i)
        QVERIFY(f->Text1(i).isEmpty());
    QCOMPARE(f->Label1(0)->text(), QStringLiteral("**:**:"));
    QCOMPARE(f->Label1(9)->text(), QStringLiteral("***********"));
    QVERIFY(f->Label1(27)->isHidden());
    // Every label must use plain text, so received data is never read as markup.
    for (QLabel* l : f->findChildren<QLabel*>())
        QCOMPARE(l->textFormat(), Qt::PlainText);
    auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(sub);
    // The subwindow sits at the origin with a size given in twips. It has no system menu, so it
    // can only be closed through the paths exercised in closing().
    QCOMPARE(sub->geometry(), twips_rect(0, 0, 11820, 8280));
    QVERIFY(!(sub->windowFlags() & Qt::WindowSystemMenuHint));
}

void Form8Test::closing_data()
{
    QTest::addColumn<int>("how");  // 0 exit button, 1 frame closed, 2 main window closed
    QTest::addRow("exit button") << 0;
    QTest::addRow("window closed") << 1;
    QTest::addRow("main window closed") << 2;
}

// All three routes must destroy the form, close the port and set comm_open back to 0. Only the
// exit button is checked for resetting the send-byte count in the status bar.
void Form8Test::closing()
{
    QFETCH(int, how);
    Form8Bench t(rx_n846_passive);
    QPointer<Form8> f = t.form;
    // Two bytes are put in the send area first, so that a count reset to 0 after closing is a real
    // change.
    f->setText1(2, "41:42:");
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：2"));
    if (how == 0)
        click(f, "Command1(2)");
    else if (how == 1)
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    else
        t.b.main->close();
    settle();
    // The QPointer goes null only once the form is deleted, which is why settle() must run first.
    QVERIFY(!f);
    QVERIFY(!t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.status(1), QStringLiteral("串口：未使用"));
    QCOMPARE(t.st().comm_open, 0);
    if (how == 0)
        QCOMPARE(t.status(3), QStringLiteral("发射区字节数：0"));
}

// Showing the form again while it is open swaps in a single new window for the current parser. The
// port stays open and comm_open stays at -1.
void Form8Test::opened_again_replaces_the_window()
{
    Form8Bench t(rx_n846_passive);
    QPointer<Form8> first = t.form;
    first->setText1(2, "41:");
    t.st().rx_parser = rx_n846_formatted;
    t.b.link->hooks.call(QStringLiteral("Form8.show"));
    settle();
    QVERIFY(!first);
    const QList<Form8*> open = t.b.main->findChildren<Form8*>();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open[0]->windowTitle(), QStringLiteral("N846-主动/格式传输"));
    QVERIFY(t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.st().comm_open, -1);
}

// In the passive frames, the byte after 57 counts the bytes of the inner frame that follows it.
// Eight bytes give 08; with two-byte lengths, nine bytes give 00 09. The inner frame carries its
// own data length: 03 for three bytes, or 00 03. The log breaks its hex after twelve bytes.
void Form8Test::send_in_each_way_data()
{
    QTest::addColumn<int>("parser");
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("kind");  // passive_request_kind after the send (was 0)
    QTest::addRow("passive, one-byte") << 4 << -1 << bytes("24 0A 0B 57 08 D7 01 01 02 03 31 32 33 0D")
                                       << "发射数据：  24:0A:0B:57:08:D7:01:01:02:03:31:32:\n33:0D:\n" << 1;
    QTest::addRow("passive, two-byte") << 4 << 0 << bytes("24 0A 0B 57 00 09 D7 01 01 02 00 03 31 32 33 0D")
                                       << "发射数据：  24:0A:0B:57:00:09:D7:01:01:02:00:03:\n31:32:33:0D:\n" << 1;
    QTest::addRow("formatted, one-byte") << 5 << -1 << bytes("D7 01 01 02 03 31 32 33")
                                         << "发射数据：  D7:01:01:02:03:31:32:33:\n" << 0;
    QTest::addRow("formatted, two-byte") << 5 << 0 << bytes("D7 01 01 02 00 03 31 32 33")
                                         << "发射数据：  D7:01:01:02:00:03:31:32:33:\n" << 0;
    QTest::addRow("transparent") << 6 << -1 << bytes("31 32 33") << "发射数据：  31:32:33:\n" << 0;
}

void Form8Test::send_in_each_way()
{
    QFETCH(int, parser);
    QFETCH(int, short_lengths);
    QFETCH(QByteArray, frame);
    QFETCH(QString, log);
    QFETCH(int, kind);
    Form8Bench t(parser, short_lengths);
    Form8* f = t.form;
    // The address boxes are filled only outside transparent mode. In transparent mode, just the
    // data bytes 31 32 33 are sent.
    if (parser != rx_n846_transparent) {
        f->setText1(5, "0A:0B:");  // read only in the passive mode
        f->setText1(3, "01:02:");
    }
    f->setText1(2, "31:32:33:");
    // Bytes left over from setup are discarded, so received holds only the frame produced by the
    // click.
    t.b.module->forget();
    click(f, "Command1(0)");
    settle();
    QCOMPARE(t.b.module->received, frame);
    QCOMPARE(t.log(), log);
    QCOMPARE(t.status(2), QStringLiteral("模块状态：发射数据"));
    // Only a passive send changes passive_request_kind, from 0 to 1. The formatted and transparent
    // rows expect it to stay at 0.
    QCOMPARE(t.st().passive_request_kind, kind);
    QCOMPARE(f->Text1(2), QStringLiteral("31:32:33:"));  // the send area keeps its text
}

// A trailing half byte ("3") is removed before sending. The box is rewritten to "31:32:" and the
// status count stays at two.
void Form8Test::send_area_is_cut_to_whole_bytes()
{
    Form8Bench t(rx_n846_transparent);
    Form8* f = t.form;
    f->setText1(2, "31:32:3");
    click(f, "Command1(0)");
    settle();
    QCOMPARE(t.b.module->received, bytes("31 32"));
    QCOMPARE(f->Text1(2), QStringLiteral("31:32:"));
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：2"));
}

// A read request (Command1(1)) is the same frame whatever the length width. A memory request
// (Command1(3)) carries one zero byte, or two with two-byte lengths. They set passive_request_kind
// to 2 and 3 respectively.
void Form8Test::poll_requests_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("kind");
    QTest::addRow("read, one-byte") << "Command1(1)" << -1 << bytes("24 0A 0B 52 0D") << "发射命令：  24:0A:0B:52:0D:\n" << 2;
    QTest::addRow("read, two-byte") << "Command1(1)" << 0 << bytes("24 0A 0B 52 0D") << "发射命令：  24:0A:0B:52:0D:\n" << 2;
    QTest::addRow("memory, one-byte") << "Command1(3)" << -1 << bytes("24 0A 0B 57 00 0D")
                                      << "发射命令：  24:0A:0B:57:00:0D:\n" << 3;
    QTest::addRow("memory, two-byte") << "Command1(3)" << 0 << bytes("24 0A 0B 57 00 00 0D")
                                      << "发射命令：  24:0A:0B:57:00:00:0D:\n" << 3;
}

void Form8Test::poll_requests()
{
    QFETCH(QString, button);
    QFETCH(int, short_lengths);
    QFETCH(QByteArray, frame);
    QFETCH(QString, log);
    QFETCH(int, kind);
    Form8Bench t(rx_n846_passive, short_lengths);
    t.form->setText1(5, "0A:0B:");
    click(t.form, button);
    settle();
    QCOMPARE(t.b.module->received, frame);
    QCOMPARE(t.log(), log);
    QCOMPARE(t.st().passive_request_kind, kind);
    // A correct address must produce no prompt at all.
    QVERIFY(t.b.prompter.asked.isEmpty());
}

// Each row causes exactly one prompt and no bytes on the link. send_after shows what the send area
// holds afterwards.
void Form8Test::refusals_send_nothing_data()
{
    QTest::addColumn<int>("parser");
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("send");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("send_after");
    const QString send = QStringLiteral("Command1(0)");
    const QString empty = QStringLiteral("发射区没有需要发射的数据，请重新输入");
    const QString module = QStringLiteral("您输入的模块地址有误，请重新输入");
    const QString receiver = QStringLiteral("您接收方地址不符合要求， 请输入接收方地址");
    // "3" is cut to nothing before the emptiness check, so the prompt is the empty-area message
    // and the box ends up empty.
    QTest::addRow("one digit") << 6 << -1 << send << "3" << "" << "" << empty << "错误提示" << "";
    QTest::addRow("nothing") << 5 << 0 << send << "" << "" << "01:02:" << empty << "错误提示" << "";
    QTest::addRow("241 bytes, one-byte") << 6 << -1 << send << send_text_of(241) << "" << ""
                                         << "发射区的数据超过240字节，模块将无法正确传送，请重新输入" << "错误提示"
                                         << send_text_of(241);
    // Three hundred bytes plus a half byte are first cut to 300 whole bytes, which stay in the
    // box, and only then refused for exceeding 240.
    QTest::addRow("300 bytes, one-byte, cut first") << 4 << -1 << send << send_text_of(300) + "4" << "0A:0B:" << "01:02:"
                                         << "发射区的数据超过240字节，模块将无法正确传送，请重新输入" << "错误提示"
                                         << send_text_of(300);
    QTest::addRow("1001 bytes, two-byte") << 6 << 0 << send << send_text_of(1001) << "" << ""
                                          << "发射区的数据超过1000字节，模块将无法正确传送，请重新输入" << "错误提示"
                                          << send_text_of(1001);
    // An address missing its final colon ("0A:0B") is refused as a module address error. The
    // receiver box in this row is valid, so that check is not the one that fires.
    QTest::addRow("short module address") << 4 << -1 << send << "31:" << "0A:0B" << "01:02:" << module << "错误提示" << "31:";
    QTest::addRow("short receiver, passive") << 4 << -1 << send << "31:" << "0A:0B:" << "01:0" << receiver << "系统提示" << "31:";
    QTest::addRow("short receiver, formatted") << 5 << 0 << send << "31:" << "" << "01:0" << receiver << "系统提示" << "31:";
    // The poll buttons check only the module address. The empty send area does not matter to them.
    QTest::addRow("read, short module address") << 4 << -1 << "Command1(1)" << "" << "0A:0B" << "" << module << "错误提示" << "";
    QTest::addRow("memory, long module address") << 4 << -1 << "Command1(3)" << "" << "0A:0B:C" << "" << module << "错误提示" << "";
}

void Form8Test::refusals_send_nothing()
{
    QFETCH(int, parser);
    QFETCH(int, short_lengths);
    QFETCH(QString, button);
    QFETCH(QString, send);
    QFETCH(QString, module);
    QFETCH(QString, receiver);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, send_after);
    Form8Bench t(parser, short_lengths);
    Form8* f = t.form;
    // Seven characters make room for "0A:0B:C", which is longer than the two whole bytes the box
    // normally allows.
    f->box(5)->setMaxLength(7);  // room for an address too long, as pasted text could make
    f->setText1(5, module);
    f->setText1(3, receiver);
    f->setText1(2, send);
    click(f, button);
    settle();
    QCOMPARE(t.b.prompter.texts(), QStringList{message});
    QCOMPARE(t.b.prompter.asked[0].title, title);
    QVERIFY(t.b.module->received.isEmpty());
    QVERIFY(t.log().isEmpty());
    // A refusal must leave passive_request_kind at 0, which proves no request was recorded.
    QCOMPARE(t.st().passive_request_kind, 0);
    QCOMPARE(f->Text1(2), send_after);
}

// Exactly 240 one-byte or 1000 two-byte data bytes are accepted without a prompt.
void Form8Test::limits_are_inclusive_data()
{
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<int>("count");
    QTest::addRow("240, one-byte") << -1 << 240;
    QTest::addRow("1000, two-byte") << 0 << 1000;
}

void Form8Test::limits_are_inclusive()
{
    QFETCH(int, short_lengths);
    QFETCH(int, count);
    Form8Bench t(rx_n846_formatted, short_lengths);
    t.form->setText1(3, "01:02:");
    t.form->setText1(2, send_text_of(count));
    click(t.form, "Command1(0)");
    settle();
    QVERIFY(t.b.prompter.asked.isEmpty());
    // The formatted header is five bytes with a one-byte length and six with a two-byte length.
    // Its last byte or bytes hold the count: 240 is F0, and 1000 is 00 03 E8 read as the last two
    // bytes 03 E8.
    const int header = short_lengths == -1 ? 5 : 6;
    QCOMPARE(t.b.module->received.size(), header + count);
    QCOMPARE(t.b.module->received.left(header),
             short_lengths == -1 ? bytes("D7 01 01 02 F0") : bytes("D7 01 01 02 03 E8"));
}

// With the port closed, all three buttons send nothing. The log, the stored request kind and the
// module status line all keep their earlier values, and no prompt appears.
void Form8Test::failed_write_changes_nothing()
{
    Form8Bench t(rx_n846_passive);
    Form8* f = t.form;
    f->setText1(5, "0A:0B:");
    f->setText1(3, "01:02:");
    f->setText1(2, "31:");
    // Preset values that differ from what a successful send would write, so any change would be
    // detected.
    t.st().passive_request_kind = 2;
    t.b.link->StatusBar1.setText(2, QStringLiteral("模块状态：接收数据"));
    t.b.link->MSComm1.setPortOpen(false);
    for (const char* button : {"Command1(0)", "Command1(1)", "Command1(3)"})
        click(f, QString::fromLatin1(button));
    settle();
    QVERIFY(t.log().isEmpty());
    QCOMPARE(t.st().passive_request_kind, 2);
    QCOMPARE(t.status(2), QStringLiteral("模块状态：接收数据"));
    QVERIFY(t.b.prompter.asked.isEmpty());
}

// Non-hex keys are dropped. Hex letters become upper case, and a colon follows every second digit.
void Form8Test::typing_rules()
{
    Form8Bench t(rx_n846_passive);
    Form8* f = t.form;
    // "g12Ab" drops the g and becomes "12:AB:". Two whole bytes give a count of 2.
    type_keys(f, "Text1(2)", "g12Ab");
    QCOMPARE(f->Text1(2), QStringLiteral("12:AB:"));
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：2"));
    QCOMPARE(t.st().send_byte_count, 2);
    f->send_area()->moveCursor(QTextCursor::End);
    // Backspace removes only the colon. "12:AB" still counts as one byte, because only pairs
    // closed by a colon are counted.
    QTest::keyClick(f->send_area(), Qt::Key_Backspace);
    QCOMPARE(f->Text1(2), QStringLiteral("12:AB"));
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：1"));
    type_keys(f, "Text1(2)", "z");  // a dropped key still closes the pair
    QCOMPARE(f->Text1(2), QStringLiteral("12:AB:"));
    f->send_area()->moveCursor(QTextCursor::Start);
    type_keys(f, "Text1(2)", "c");  // added at the end wherever the caret stands
    QCOMPARE(f->Text1(2), QStringLiteral("12:AB:C"));

    // The receiver box keeps only two bytes, so the trailing "ab" of "5678ab" is ignored.
    type_keys(f, "Text1(3)", "5678ab");
    QCOMPARE(f->Text1(3), QStringLiteral("56:78:"));
    type_keys(f, "Text1(5)", "0a0b");
    QCOMPARE(f->Text1(5), QStringLiteral("0A:0B:"));
    type_keys(f, "Text1(1)", "31");
    QCOMPARE(f->Text1(1), QStringLiteral("31:"));
    // the log and the sender box take no keys
    for (const char* name : {"Text1(0)", "Text1(4)"}) {
        type_keys(f, QString::fromLatin1(name), "12");
        QVERIFY2(text_of(f, QString::fromLatin1(name)).isEmpty(), name);
    }
}

// Appending to the log leaves the user's selection from 1 to 3 where it was, while the new line
// still goes at the end.
void Form8Test::log_appends_at_the_end_whatever_the_user_selected()
{
    Form8Bench t(rx_n846_transparent);
    Form8* f = t.form;
    f->append_log(n846::log_received_data, QStringLiteral("01:02:"));
    f->view(0)->set_selection(1, 3);
    f->setText1(2, "41:");
    click(f, "Command1(0)");
    settle();
    QCOMPARE(t.log(), QStringLiteral("接收数据：  01:02:\n发射数据：  41:\n"));
    QCOMPARE(f->view(0)->selection_start(), 1);
    QCOMPARE(f->view(0)->selection_end(), 3);
}

void Form8Test::log_caption_click_and_identity_double_click()
{
    Form8Bench t(rx_n846_formatted);
    Form8* f = t.form;
    f->append_log(n846::log_received_command, QStringLiteral("D7:FA:"));
    // Clicking Label2(0) must leave the log untouched. Clicking Label2(5) empties it.
    QTest::mouseClick(find<QLabel>(f, "Label2(0)"), Qt::LeftButton);  // other captions do nothing
    QVERIFY(!t.log().isEmpty());
    QTest::mouseClick(find<QLabel>(f, "Label2(5)"), Qt::LeftButton);
    QVERIFY(t.log().isEmpty());

    // Double-clicking Label1(0) switches its width between 1215 and 615 twips and shows or hides
    // Label1(27) at the same time. A double click on Label1(1) changes neither.
    QLabel* identity = f->Label1(0);
    QCOMPARE(identity->width(), twips(1215));
    QTest::mouseDClick(identity, Qt::LeftButton);
    QCOMPARE(identity->width(), twips(615));
    QVERIFY(!f->Label1(27)->isHidden());
    QTest::mouseDClick(f->Label1(1), Qt::LeftButton);  // other labels do nothing
    QVERIFY(!f->Label1(27)->isHidden());
    QTest::mouseDClick(identity, Qt::LeftButton);
    QCOMPARE(identity->width(), twips(1215));
    QVERIFY(f->Label1(27)->isHidden());
}

void Form8Test::file_menu_clears_through_the_hook()
{
    Form8Bench t(rx_n846_passive);
    Form8* f = t.form;
    // Each action name is paired with the one Text1 index it must clear. The other two of the
    // first three boxes must keep "41:42:".
    const struct {
        const char* action;
        int index;
    } items[] = {{"clear_rece", 1}, {"clear_send", 2}, {"clear_yuan", 0}};
    for (const auto& item : items) {
        for (int i = 0; i < 3; ++i)
            f->setText1(i, "41:42:");
        auto* action = t.b.main->findChild<QAction*>(QString::fromLatin1(item.action));
        QVERIFY2(action, item.action);
        action->trigger();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f->Text1(i).isEmpty(), i == item.index);
    }
    // The last pass cleared Text1(0) and refilled the send area with "41:42:", so the count reads
    // 2 until clear_send runs.
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：2"));
    t.b.main->findChild<QAction*>(QStringLiteral("clear_send"))->trigger();
    QCOMPARE(t.status(3), QStringLiteral("发射区字节数：0"));
    // the address boxes are not areas of the File menu
    f->setText1(3, "56:78:");
    // Index 3 is an address box, and the clear hook leaves it alone.
    t.b.link->hooks.call(QStringLiteral("Form8.clear_text"), 3);
    QCOMPARE(f->Text1(3), QStringLiteral("56:78:"));
    // closed: comm_open is 0 again and the items reach no window
    click(f, "Command1(2)");
    settle();
    QCOMPARE(t.st().comm_open, 0);
    // After the form is closed, the hook still returns true, even though no window is left to
    // clear.
    QVERIFY(t.b.link->hooks.call(QStringLiteral("Form8.clear_text"), 0));
}

QTEST_MAIN(Form8Test)
#include "tst_form8.moc"
