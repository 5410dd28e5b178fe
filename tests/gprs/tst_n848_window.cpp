// The N848 port dialog and the set-up side of the test window: opening, refusals, the set frames, the
// input rules of the boxes and lists, leaving.
#include "support/n848_bench.h"

#include "shell/link/twips.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Sends one key-press event straight to the widget with no matching release, so a key filter sees
// exactly one press carrying the given text; Ctrl+V is sent with "\x16", the control character
// that Ctrl+V produces, and Backspace with "\b".
void press_key(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}
}  // namespace

// Each slot builds its own N848Bench, so no port, parser or prompt state carries from one test to
// the next; each slot ending in _data feeds its rows to the slot of the same name without that
// ending.
class N848WindowTest : public QObject {
    Q_OBJECT
private slots:
    void dialog_opens_the_port_and_the_window_data();
    void dialog_opens_the_port_and_the_window();
    void dialog_refuses_a_port_without_device();
    void dialog_cancel_closes_the_port();
    void dialog_has_no_close_box();
    void window_at_load();
    void set_commands_data();
    void set_commands();
    void domain_box_holds_64_characters();
    void lists_take_no_typing();
    void send_area_typing();
    void leaving_closes_the_port_data();
    void leaving_closes_the_port();
};

void N848WindowTest::dialog_opens_the_port_and_the_window_data()
{
    // port_before and settings_before are what the port holds before the dialog; port and rate are
    // what the dialog is given; settings and panel are what must result.
    QTest::addColumn<int>("port_before");
    QTest::addColumn<QString>("settings_before");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("panel");
    // A rate picked from the list replaces the first field of the settings: "4800bps" turns
    // "9600,n,8,1" into "4800,n,8,1", and the panel names port and rate.
    QTest::addRow("COM3 at 4800") << 1 << "9600,n,8,1" << "COM3" << "4800bps" << "4800,n,8,1" << "串口：COM3,4800bps";
    QTest::addRow("14400") << 1 << "9600,n,8,1" << "COM3" << "14400bps" << "14400,n,8,1" << "串口：COM3,14400bps";
    // A port typed that is not in the list leaves the previous port: port_before is 3, so COM9
    // still ends on COM3; a rate without "bps" likewise keeps "19200,n,8,1".
    QTest::addRow("typed COM9 keeps COM3") << 3 << "9600,n,8,1" << "COM9" << "57600bps" << "57600,n,8,1"
                                           << "串口：COM3,57600bps";
    QTest::addRow("typed rate keeps the settings") << 1 << "19200,n,8,1" << "COM3" << "4800" << "19200,n,8,1"
                                                   << "串口：COM3,19200bps";
}

void N848WindowTest::dialog_opens_the_port_and_the_window()
{
    QFETCH(int, port_before);
    QFETCH(QString, settings_before);
    QFETCH(QString, port);
    QFETCH(QString, rate);
    QFETCH(QString, settings);
    QFETCH(QString, panel);
    N848Bench t;
    Link& link = *t.b.link;
    link.MSComm1.setCommPort(port_before);
    link.MSComm1.setSettings(settings_before);
    // A non-zero parser state is planted to show that opening switches the parser but does not
    // reset its state.
    link.st.rx_state = 7;
    QString title;
    link.modal_hook = [&](QDialog* d) { title = d->windowTitle(); };
    // open yields the window, or null when the dialog did not open one.
    QVERIFY(t.open(port, rate));
    QVERIFY(!t.dialog_stayed);
    QVERIFY(link.MSComm1.PortOpen());
    QCOMPARE(link.MSComm1.CommPort(), 3);
    QCOMPARE(link.MSComm1.Settings(), settings);
    // The emulated line must follow the speed just set: "57600,n,8,1" gives 57600.
    QCOMPARE(t.b.pty.rate(), settings.section(',', 0, 0).toInt());
    QVERIFY(link.MSComm1.DTREnable());
    QCOMPARE(link.StatusBar1.text(1), panel);
    QCOMPARE(link.st.rx_parser, int(rx_n848_test));
    QCOMPARE(link.st.rx_state, 7);  // left as it was
    // Opening sends nothing to the module and raises no prompt.
    QVERIFY(t.sent().isEmpty());
    QVERIFY(t.asked().isEmpty());
}

void N848WindowTest::dialog_refuses_a_port_without_device()
{
    N848Bench t;
    Link& link = *t.b.link;
    // The panel and parser are preset to values an open would change, so any change made by the
    // refused open shows up below.
    link.StatusBar1.setText(1, QStringLiteral("串口：未使用"));
    link.st.rx_parser = rx_n846_settings;
    // COM2 has no device on the bench: the dialog stays up with a single information prompt and
    // leaves port, panel, parser and DTR untouched.
    QVERIFY(!t.open(QStringLiteral("COM2")));
    QVERIFY(t.dialog_stayed);
    QCOMPARE(t.b.prompter.asked.size(), 1);
    QCOMPARE(t.b.prompter.asked[0].text, QStringLiteral("本机没有这个串口，请选择其它串口重试"));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("端口错误"));
    QCOMPARE(t.b.prompter.asked[0].icon, PromptIcon::Information);
    QVERIFY(!link.MSComm1.PortOpen());
    QCOMPARE(link.StatusBar1.text(1), QStringLiteral("串口：未使用"));
    QCOMPARE(link.st.rx_parser, int(rx_n846_settings));
    QVERIFY(t.b.dtr_history.isEmpty());
}

void N848WindowTest::dialog_cancel_closes_the_port()
{
    N848Bench t;
    // The port is already open, so cancelling (Command2) must close it, while the parser keeps the
    // value it had.
    QVERIFY(t.b.link->open_port(3, QStringLiteral("9600,n,8,1")));
    t.b.link->st.rx_parser = rx_n846_settings;
    QVERIFY(!t.open(QStringLiteral("COM3"), QStringLiteral("4800bps"), QStringLiteral("Command2")));
    QVERIFY(!t.dialog_stayed);
    QVERIFY(!t.b.link->MSComm1.PortOpen());
    QCOMPARE(t.b.link->st.rx_parser, int(rx_n846_settings));
}

void N848WindowTest::dialog_has_no_close_box()
{
    N848Bench t;
    // Starts true so that a hook that never ran fails the check below.
    bool closed_by_escape = true;
    QStringList ports, rates;
    QString combo1, combo2, title;
    // The hook runs while the modal dialog is up: it records the title, lists and captions and
    // checks the flags before the dialog is ended.
    t.b.link->modal_hook = [&](QDialog* d) {
        title = d->windowTitle();
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        auto* c1 = find<QComboBox>(d, "Combo1");
        auto* c2 = find<QComboBox>(d, "Combo2");
        combo1 = c1->currentText();
        combo2 = c2->currentText();
        for (int i = 0; i < c1->count(); ++i)
            ports << c1->itemText(i);
        for (int i = 0; i < c2->count(); ++i)
            rates << c2->itemText(i);
        QCOMPARE(text_of(d, "Label1(0)"), QStringLiteral("串口号"));
        QCOMPARE(text_of(d, "Label1(1)"), QStringLiteral("波特率"));
        QCOMPARE(text_of(d, "Command1"), QStringLiteral("确定"));
        QCOMPARE(text_of(d, "Command2"), QStringLiteral("取消"));
        // Escape must not close the dialog; done(Rejected) then ends it so the modal call returns
        // and the test goes on.
        QTest::keyClick(d, Qt::Key_Escape);
        closed_by_escape = !d->isVisible();
        d->done(QDialog::Rejected);
    };
    // The dialog is opened through the link's hook table under the name Form13.show.
    t.b.link->hooks.call(QStringLiteral("Form13.show"));
    QCOMPARE(title, QStringLiteral("N848工作方式选择"));
    QVERIFY(!closed_by_escape);
    QCOMPARE(combo1, QStringLiteral("COM1"));
    QCOMPARE(combo2, QStringLiteral("9600bps"));
    // Eight ports in order, and eight rates rising from 1200 to 57600.
    QCOMPARE(ports, (QStringList{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}));
    QCOMPARE(rates, (QStringList{"1200bps", "2400bps", "4800bps", "9600bps", "14400bps", "19200bps", "38400bps",
                                 "57600bps"}));
}

void N848WindowTest::window_at_load()
{
    N848Bench t;
    Form12* f = t.open();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("N848测试"));
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(frame);
    // The frame sits at the workspace origin with the designed size of 11280 by 8280 twips, which
    // twips_rect turns into pixels.
    QCOMPARE(frame->geometry(), twips_rect(0, 0, 11280, 8280));
    QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
    const QString text1 = text_of(f, "Text1");
    // Only the form of the domain is checked: more than two characters, wrapped in double quotes.
    QVERIFY(text1.size() > 2 && text1.startsWith('"') && text1.endsWith('"'));
    QCOMPARE(text_of(f, "Combo1"), QStringLiteral("9600bps"));
    QCOMPARE(find<QComboBox>(f, "Combo1")->count(), 8);
    QCOMPARE(text_of(f, "Combo2"), QStringLiteral("TCP协议"));
    QCOMPARE(text_of(f, "Text4"), QStringLiteral("2020"));
    // The send area starts as pairs of hex digits, each closed by a colon, the form that typing in
    // it also produces.
    QCOMPARE(text_of(f, "Text2"),
             QStringLiteral("00:01:02:03:04:05:06:07:08:09:0A:0C:0D:0E:0F:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"));
    QCOMPARE(text_of(f, "Command5"), QStringLiteral("读  取  参  数"));
    QCOMPARE(text_of(f, "Command6"), QStringLiteral("发射数据"));
    QCOMPARE(text_of(f, "Command7"), QStringLiteral("退出"));
    for (const char* name : {"Text3", "Text5", "Label2", "Label3", "Label4", "Label5"})
        QVERIFY2(text_of(f, name).isEmpty(), name);
    // Every label shows plain text, so no caption or received text is read as rich text.
    for (QLabel* l : f->findChildren<QLabel*>())
        QCOMPARE(l->textFormat(), Qt::PlainText);
    const struct {
        const char* name;
        const char* caption;
    } captions[] = {{"Label1(0)", "用户域名"}, {"Label1(1)", "发射区"},   {"Label1(2)", "接收区"},
                    {"Label1(3)", "波特率"},   {"Label1(4)", "通信协议"}, {"Label1(5)", "通信端口"},
                    {"Label1(6)", "用户域名"}, {"Label1(7)", "波特率"},   {"Label1(8)", "通信协议"},
                    {"Label1(9)", "通信端口"}, {"Label1(10)", "版本号"}};
    // Label1 is a control array; each index has its own caption, and several captions repeat
    // between the two halves of the window.
    for (const auto& c : captions)
        QCOMPARE(text_of(f, c.name), QString::fromUtf8(c.caption));
}

void N848WindowTest::set_commands_data()
{
    // The control named in box is given text directly, not typed, and then button is pressed.
    QTest::addColumn<QString>("box");    // the control given a text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("message");  // under "系统提示", nothing sent
    // The byte after D7B101 is the domain length (05 for "ab.cn", 40 for 64 characters), then the
    // domain's bytes; fromHex skips the space.
    QTest::addRow("domain") << "Text1" << "ab.cn" << "Command1" << QByteArray::fromHex("D7B101056162 2E636E") << "";
    QTest::addRow("domain of 64") << "Text1" << QString(64, 'w') << "Command1"
                                  << QByteArray::fromHex("D7B10140") + QByteArray(64, 'w') << "";
    // An empty or non-single-byte domain sends nothing and only raises the message.
    QTest::addRow("empty domain") << "Text1" << "" << "Command1" << QByteArray() << "域名长度不可以为0，请重新输入";
    QTest::addRow("domain not single byte") << "Text1" << "中国.cn" << "Command1" << QByteArray()
                                            << "域名含有不能用单字节表示的字符，请重新输入";
    QTest::addRow("38400bps") << "Combo1" << "38400bps" << "Command2" << QByteArray::fromHex("D7F209") << "";
    // A text not in the rate list sends code 00 instead of raising a prompt.
    QTest::addRow("pasted rate, code 00") << "Combo1" << "9600" << "Command2" << QByteArray::fromHex("D7F200") << "";
    // UDP and TCP differ only in the last byte (00 and 80); a pasted "TCP" is not a list entry, so
    // it is refused.
    QTest::addRow("UDP") << "Combo2" << "UDP协议" << "Command3" << QByteArray::fromHex("D7F40100") << "";
    QTest::addRow("TCP") << "Combo2" << "TCP协议" << "Command3" << QByteArray::fromHex("D7F40180") << "";
    QTest::addRow("pasted TCP") << "Combo2" << "TCP" << "Command3" << QByteArray() << "协议选择错误，请重新选择";
    // The port goes out as five characters after D7F301: "8080" becomes "08080", which is why six
    // digits are refused.
    QTest::addRow("port 8080") << "Text4" << "8080" << "Command4" << QByteArray::fromHex("D7F3013038303830") << "";
    QTest::addRow("empty port") << "Text4" << "" << "Command4" << QByteArray() << "输入端口错误，请重新输入";
    QTest::addRow("port of six") << "Text4" << "123456" << "Command4" << QByteArray() << "输入端口错误，请重新输入";
    QTest::addRow("port not single byte") << "Text4" << "八零" << "Command4" << QByteArray()
                                          << "通信端口含有不能用单字节表示的字符，请重新输入";
}

void N848WindowTest::set_commands()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QByteArray, frame);
    QFETCH(QString, message);
    N848Bench t;
    Form12* f = t.open();
    QVERIFY(f);
    QWidget* w = find_widget(f, box);
    // The box is filled with the setter of its own kind, plain text area first, then line edit,
    // else list, since the three share no common setter.
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else
        qobject_cast<QComboBox*>(w)->setCurrentText(text);
    t.press(button);
    // The whole output is compared, so rows with an empty frame require that nothing at all was
    // sent.
    QCOMPARE(t.sent(), frame);
    if (message.isEmpty()) {
        QVERIFY(t.asked().isEmpty());
    } else {
        QCOMPARE(t.asked(), QStringList{message});
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
        QCOMPARE(t.b.prompter.asked[0].icon, PromptIcon::Information);
    }
}

void N848WindowTest::domain_box_holds_64_characters()
{
    N848Bench t;
    Form12* f = t.open();
    auto* box = find<QPlainTextEdit>(f, "Text1");
    box->clear();
    // Sixty characters are typed, leaving room for four more.
    type_keys(f, "Text1", QString(60, 'a'));
    // a paste that goes past the limit is cut off where the limit is reached
    box->insertPlainText(QStringLiteral("bcdefgh"));
    // The paste is cut at the limit: of "bcdefgh" only "bcde" fits after 60 characters, and a
    // further key adds nothing.
    QCOMPARE(box->toPlainText(), QString(60, 'a') + "bcde");
    type_keys(f, "Text1", "z");
    QCOMPARE(box->toPlainText().size(), 64);
    // a line break counts as CR LF: two of the 64
    box->setPlainText(QString(61, 'a'));
    box->moveCursor(QTextCursor::End);
    // 61 characters plus a line break, counted as two, make 63, so only the "x" of "xyz" fits.
    box->insertPlainText(QStringLiteral("\nxyz"));
    QCOMPARE(box->toPlainText(), QString(61, 'a') + "\nx");
    t.press("Command1");
    // The frame carries length 40 (64) and sends the line break as CR LF.
    QCOMPARE(t.sent(), QByteArray::fromHex("D7B10140") + QByteArray(61, 'a') + "\r\nx");
}

void N848WindowTest::lists_take_no_typing()
{
    N848Bench t;
    Form12* f = t.open();
    for (const char* name : {"Combo1", "Combo2"}) {
        auto* combo = find<QComboBox>(f, name);
        const QString before = combo->currentText();
        QLineEdit* edit = combo->lineEdit();
        QVERIFY(edit);
        // Plain keys, a Ctrl+V paste, Backspace and Delete must all leave the chosen entry as it
        // is.
        type_keys(edit, edit->objectName(), QStringLiteral("x1"));
        QApplication::clipboard()->setText(QStringLiteral("TCP"));
        press_key(edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
        press_key(edit, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        press_key(edit, Qt::Key_Delete, Qt::NoModifier, QString());
        QCOMPARE(combo->currentText(), before);
        // a paste from the context menu lands as it is
        edit->selectAll();
        // The zero-delay timer finds the popup that the context-menu event opens, triggers its
        // entry whose text contains Paste, and closes it.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* a : menu->actions())
                if (a->text().contains(QLatin1String("Paste")))
                    a->trigger();
            menu->close();
        });
        QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(edit, &menu_event);
        // Unlike a Ctrl+V paste, the menu paste puts the clipboard text into the list as it is.
        QCOMPARE(combo->currentText(), QStringLiteral("TCP"));
    }
}

void N848WindowTest::send_area_typing()
{
    N848Bench t;
    Form12* f = t.open();
    auto* area = find<QPlainTextEdit>(f, "Text2");
    area->clear();
    // Hex digits are grouped in pairs, each closed by a colon: "123" gives "12:3", and "4"
    // completes "12:34:".
    type_keys(f, "Text2", "123");
    QCOMPARE(area->toPlainText(), QStringLiteral("12:3"));
    type_keys(f, "Text2", "4");
    QCOMPARE(area->toPlainText(), QStringLiteral("12:34:"));
    // lower case becomes upper case; no hex digit, and no single byte, adds nothing
    type_keys(f, "Text2", "aG中b");
    QCOMPARE(area->toPlainText(), QStringLiteral("12:34:AB:"));
    QApplication::clipboard()->setText(QStringLiteral("c中d"));
    // A paste goes through the same rule: "c中d" adds only "CD:".
    press_key(area, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QCOMPARE(area->toPlainText(), QStringLiteral("12:34:AB:CD:"));
}

void N848WindowTest::leaving_closes_the_port_data()
{
    QTest::addColumn<bool>("by_button");
    // The window is left once by the 退出 button and once by the frame's close box.
    QTest::addRow("退出") << true;
    QTest::addRow("close box") << false;
}

void N848WindowTest::leaving_closes_the_port()
{
    QFETCH(bool, by_button);
    N848Bench t;
    QPointer<Form12> f = t.open();
    QVERIFY(f);
    Link& link = *t.b.link;
    const QString panel = link.StatusBar1.text(1);
    // left in the middle of a read-back: the other testers' parsers do not go on seeing one
    t.press("Command5");
    t.b.advance(200);
    QVERIFY(link.st.refreshing);
    if (by_button)
        t.press("Command7");
    else
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    settle();
    // The QPointer goes null once the window is deleted.
    QVERIFY(!f);
    QVERIFY(!link.st.refreshing);
    // A further second must add no frame: only the first read-back request, D7B102, was ever sent.
    t.b.advance(1000);
    QCOMPARE(t.sent(), QByteArray::fromHex("D7B102"));
    QVERIFY(!link.MSComm1.PortOpen());
    // The panel keeps the text it had once the window opened.
    QCOMPARE(link.StatusBar1.text(1), panel);
    QCOMPARE(link.st.rx_parser, int(rx_n848_test));
    // bytes for the closed window are read and dropped
    QVERIFY(link.open_port(3, QStringLiteral("9600,n,8,1")));
    // The port is opened again with the N848 parser, a mid-frame state and thresholds of 5, as if
    // left by the closed window.
    link.st.rx_parser = rx_n848_test;
    link.st.rx_state = 9;
    link.MSComm1.setRThreshold(5);
    link.MSComm1.setInputLen(5);
    t.b.module->send(QByteArray::fromHex("D7B1024142"));
    settle();
    // With no window, the five bytes are read and dropped, the state returns to 0 and both
    // thresholds go back to 1.
    QCOMPARE(link.MSComm1.InBufferCount(), 0);
    QCOMPARE(link.st.rx_state, 0);
    QCOMPARE(link.MSComm1.RThreshold(), 1);
    QCOMPARE(link.MSComm1.InputLen(), 1);
}

QTEST_MAIN(N848WindowTest)
#include "tst_n848_window.moc"
