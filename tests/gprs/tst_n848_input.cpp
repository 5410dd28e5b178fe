// The N848 test window against a simulated module: read-back, replies, the baud window, the data burst and
// the receive area.
#include "shell/link/receive_box.h"
#include "support/n848_bench.h"

#include "shell/link/hex_text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Hex text to bytes, so the replies and expected frames read as hex.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}
// Finds the button by its object name.
bool enabled(QWidget* root, const char* name)
{
    return find<QPushButton>(root, name)->isEnabled();
}
// Double-clicks inside the area's viewport, which empties the receive area.
void double_click(QAbstractScrollArea* area)
{
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}
}  // namespace

class N848InputTest : public QObject {
    Q_OBJECT
private slots:
    void read_back();
    void replies_during_a_read_back_data();
    void replies_during_a_read_back();
    void status_box_while_the_queries_go_on();
    void baud_reply_inside_the_window_data();
    void baud_reply_inside_the_window();
    void baud_reply_after_the_window_is_data();
    void cut_reply_does_not_hold_back_what_follows();
    void burst();
    void burst_cuts_to_whole_bytes_data();
    void burst_cuts_to_whole_bytes();
    void receive_display();
    void long_stream_is_kept_bounded();
    void long_data_comes_back_whole_data();
    void long_data_comes_back_whole();
};

void N848InputTest::read_back()
{
    N848Bench t;
    Form12* f = t.open();
    QVERIFY(f);
    f->Label3()->setText(QStringLiteral("old"));
    // Pressing Command5 clears the shown values at once and keeps the button disabled for exactly
    // 1000 ms.
    t.press("Command5");
    QCOMPARE(f->Label3()->text(), QString());
    QVERIFY(!enabled(f, "Command5"));
    t.b.advance(999);
    QVERIFY(!enabled(f, "Command5"));
    t.b.advance(1);
    QVERIFY(enabled(f, "Command5"));
    SimModule& m = *t.b.module;
    // The four queries go out 200 ms apart: domain, protocol, port, then version.
    QCOMPARE(m.times_of(H("D7B102")), QList<qint64>{200});
    QCOMPARE(m.times_of(H("D7F402")), QList<qint64>{400});
    QCOMPARE(m.times_of(H("D7F302")), QList<qint64>{600});
    QCOMPARE(m.times_of(H("D7EC")), QList<qint64>{800});
    // 11 is the bytes of the four queries: 3 + 3 + 3 + 2.
    QCOMPARE(m.received.size(), 11);
    QCOMPARE(f->Text5()->toPlainText(), QStringLiteral("n848.cn"));
    QCOMPARE(f->Label3()->text(), QStringLiteral("UDP协议"));
    QCOMPARE(f->Label4()->text(), QStringLiteral("8080"));
    QCOMPARE(f->Label5()->text(), QStringLiteral("N848-V1.07e"));
    QCOMPARE(f->Label2()->text(), QStringLiteral("4800,n,8,1"));
    // Replies taken in by the read-back never reach the receive area, and they bring up no box.
    QVERIFY(!t.b.link->st.refreshing);
    QVERIFY(f->received_text().isEmpty());
    QVERIFY(t.asked().isEmpty());
}

void N848InputTest::replies_during_a_read_back_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("split");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("boxes");
    // The protocol reply is still found behind the noise byte 55 and the unknown command 9A.
    QTest::addRow("noise, unknown command") << H("55D79AF40280") << false << "Label3" << "TCP协议" << QStringList();
    QTest::addRow("byte by byte") << H("55D79AF40280") << true << "Label3" << "TCP协议" << QStringList();
    QTest::addRow("protocol 01") << H("D7F40201") << false << "Label3" << "TCP协议" << QStringList();
    QTest::addRow("port 00080") << H("D7F3023030303830") << false << "Label4" << "80" << QStringList();
    // A length of 00 ends the domain reply at once, so the next reply is decoded.
    QTest::addRow("empty domain, next decoded") << H("D7B10200D7F40200") << false << "Label3" << "UDP协议"
                                                << QStringList();
    // Once the length is set, D7 is read as a name byte (shown ×), not as the start of a new
    // frame.
    QTest::addRow("domain split") << H("D7B102036162D7") << true << "Text5" << QStringLiteral("ab\u00D7") << QStringList();
    // An FD status byte brings up its text in a box.
    QTest::addRow("status 1") << H("D7FD01") << false << "" << "" << QStringList{"模块初始化已经完成，您可以接收和发射数据了"};
    // Status 05 brings up no box, and the 03 after it is read as the status.
    QTest::addRow("status 05 dropped, then 3") << H("D7FD0503") << false << "" << ""
                                               << QStringList{"模块通信故障，本模块现在无法通信，请等待……"};
    QTest::addRow("two statuses in one write") << H("D7FD01D7FD02") << false << "" << ""
                                               << QStringList{"模块初始化已经完成，您可以接收和发射数据了",
                                                              "模块通信有故障，可能是没有登陆网络，请等待"};
}

void N848InputTest::replies_during_a_read_back()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, split);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    QFETCH(QStringList, boxes);
    N848Bench t;
    // With the module silent, only the replies this row sends arrive.
    t.b.module->silent = true;
    Form12* f = t.open();
    t.press("Command5");
    t.b.advance(200);  // the read-back listens from its first tick
    // Split is set after the first query, so only the row's reply arrives byte by byte.
    t.b.module->split = split;
    t.b.module->send(bytes);
    settle();
    if (!control.isEmpty())
        QCOMPARE(text_of(f, control), shown);
    QCOMPARE(t.asked(), boxes);
    // The fault text gets the error title, and every other status gets the information title.
    for (const Prompt& p : t.b.prompter.asked)
        QCOMPARE(p.title, p.text.startsWith(QStringLiteral("模块通信故障")) ? QStringLiteral("错误提示")
                                                                             : QStringLiteral("提示信息"));
    QVERIFY(f->received_text().isEmpty());
}

void N848InputTest::status_box_while_the_queries_go_on()
{
    N848Bench t;
    Form12* f = t.open();
    // The open box lets 600 ms pass before it closes.
    t.b.prompter.while_open = [&](const Prompt&) { t.b.advance(600); };
    t.press("Command5");
    t.b.advance(200);
    t.b.module->send(H("D7FD02"));
    settle();
    QCOMPARE(t.asked(), QStringList{"模块通信有故障，可能是没有登陆网络，请等待"});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("提示信息"));
    t.b.prompter.while_open = nullptr;
    t.b.advance(200);
    SimModule& m = *t.b.module;
    // The queries still leave at 400, 600 and 800 ms, so an open box does not delay them.
    QCOMPARE(m.times_of(H("D7F402")), QList<qint64>{400});
    QCOMPARE(m.times_of(H("D7F302")), QList<qint64>{600});
    QCOMPARE(m.times_of(H("D7EC")), QList<qint64>{800});
    QCOMPARE(f->Label5()->text(), QStringLiteral("N848-V1.07e"));
    QVERIFY(enabled(f, "Command5"));
}

void N848InputTest::baud_reply_inside_the_window_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("message");
    QTest::addRow("38400") << "38400bps" << H("D7F209") << "38400,n,8,1" << "串口：COM3,38400bps"
                           << "模块波特率  38400bps  设置完成";
    QTest::addRow("19200") << "19200bps" << H("D7F208") << "19200,n,8,1" << "串口：COM3,19200bps"
                           << "模块波特率  19200bps  设置完成";
    // Code 0B is outside the table: the port keeps 4800, and the message has no rate.
    QTest::addRow("code outside the table") << "9600bps" << H("D7F20B") << "4800,n,8,1" << "串口：COM3,4800bps"
                                            << "模块波特率    设置完成";
}

void N848InputTest::baud_reply_inside_the_window()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, reply);
    QFETCH(QString, settings);
    QFETCH(QString, panel);
    QFETCH(QString, message);
    N848Bench t;
    Form12* f = t.open();
    find<QComboBox>(f, "Combo1")->setCurrentText(item);
    t.press("Command2");
    t.b.advance(100);
    t.b.module->send(reply);
    settle();
    // A reply inside the window switches the port, the line's rate and the status panel to the
    // chosen rate.
    QCOMPARE(t.b.link->MSComm1.Settings(), settings);
    QCOMPARE(t.b.pty.rate(), settings.section(',', 0, 0).toInt());
    QCOMPARE(t.b.link->StatusBar1.text(1), panel);
    QCOMPARE(t.asked(), QStringList{message});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QVERIFY(f->received_text().isEmpty());
    // The parser state returns to 0 after the baud reply.
    QCOMPARE(t.b.link->st.rx_state, 0);
    // By 200 ms after the press the window has closed.
    t.b.advance(100);
    QVERIFY(!t.b.link->st.refreshing);
}

void N848InputTest::baud_reply_after_the_window_is_data()
{
    N848Bench t;
    Form12* f = t.open(QStringLiteral("COM3"), QStringLiteral("38400bps"));
    find<QComboBox>(f, "Combo1")->setCurrentText(QStringLiteral("14400bps"));
    t.press("Command2");
    QCOMPARE(t.sent(), H("D7F207"));
    // The reply comes at 300 ms, after the window has closed. The port keeps 38400, and the bytes
    // are shown as data.
    t.b.advance(300);
    t.b.module->send(H("D7F207"));
    settle();
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("38400,n,8,1"));
    QCOMPARE(f->received_text(), QStringLiteral("D7:F2:07:"));
    // The line break comes 200 ms after the last byte: not at 199 ms, but at 200 ms.
    t.b.advance(199);
    QCOMPARE(f->received_text(), QStringLiteral("D7:F2:07:"));
    t.b.advance(1);
    QCOMPARE(f->received_text(), QStringLiteral("D7:F2:07:\n"));
    QVERIFY(t.asked().isEmpty());
}

void N848InputTest::cut_reply_does_not_hold_back_what_follows()
{
    // A domain reply cut after one name byte: the read-back ends with the reader waiting for four more.
    N848Bench t;
    // With no rules the module answers no query, so only the bytes sent by hand arrive.
    t.b.module->clear_rules();
    Form12* f = t.open();
    t.press("Command5");
    t.b.advance(200);
    // The domain length says 05, but only 61 follows.
    t.b.module->send(H("D7B1020561"));
    t.b.advance(800);
    // what waits is shown as data once the read-back has ended
    QCOMPARE(f->received_text(), QStringLiteral("61:"));
    // the baud command reads its reply from the start
    find<QComboBox>(f, "Combo1")->setCurrentText(QStringLiteral("9600bps"));
    // Command2 restarts the parser, so the baud reply is read even though the cut domain still
    // waited for bytes.
    t.press("Command2");
    t.b.advance(50);
    t.b.module->send(H("D7F206"));
    settle();
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(t.asked(), QStringList{"模块波特率  9600bps  设置完成"});

    // A version cut after two characters, then a data byte after the read-back's end.
    t.b.advance(300);  // the line of 61 has ended
    auto* area = find<ReceiveBox>(f, "Text3");
    // Empties the receive area before the next read-back.
    double_click(area);
    QVERIFY(f->received_text().isEmpty());
    t.press("Command5");
    t.b.advance(800);
    // The version reply is cut after two characters, 4E 38.
    t.b.module->send(H("D7EC4E38"));
    t.b.advance(200);
    // At 1000 ms the read-back ends and the button is enabled again.
    QVERIFY(enabled(f, "Command5"));
    t.b.advance(100);
    t.b.module->send(H("33"));
    settle();
    // The two cut characters are shown together with the byte that came after the read-back.
    QCOMPARE(f->received_text(), QStringLiteral("4E:38:33:"));

    // A state value the parser does not use counts as 0.
    double_click(area);
    // rx_state 4 is not used by the parser and is read as 0, so the baud reply still brings up a
    // second box.
    t.b.link->st.rx_state = 4;
    t.press("Command2");
    t.b.module->send(H("D7F206"));
    settle();
    QCOMPARE(t.asked().size(), 2);
}

void N848InputTest::burst()
{
    N848Bench t;
    Form12* f = t.open();
    t.b.dtr_history.clear();
    t.press("Command6");
    // DTR drops on the press, before anything is sent.
    QCOMPARE(t.b.dtr_history, QList<bool>{false});
    QVERIFY(!enabled(f, "Command6"));
    QVERIFY(t.sent().isEmpty());
    t.b.advance(50);
    // The bytes leave 50 ms after the press.
    QCOMPARE(t.sent(), H("000102030405060708090A0C0D0E0F112233445566778899AABBCCDDEEFF"));
    // The module may take the bytes in more than one write.
    QCOMPARE(t.b.module->arrivals.size() >= 1, true);
    t.b.advance(49);
    QVERIFY(!enabled(f, "Command6"));
    QCOMPARE(t.b.dtr_history, QList<bool>{false});
    // 100 ms after the press, DTR comes back and the button is enabled again.
    t.b.advance(1);
    QVERIFY(enabled(f, "Command6"));
    QCOMPARE(t.b.dtr_history, (QList<bool>{false, true}));
    QVERIFY(t.b.link->MSComm1.DTREnable());
}

void N848InputTest::burst_cuts_to_whole_bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QByteArray>("sent");
    // The box is cut back to whole "XX:" groups, and the partial last byte is neither kept nor
    // sent.
    QTest::addRow("7F:8") << "7F:8" << "7F:" << H("7F");
    QTest::addRow("AB:C") << "AB:C" << "AB:" << H("AB");
    // A character that is not a hex digit counts 0: "G1" gives 01 and "xy" gives 00.
    QTest::addRow("no hex digit counts 0") << "G1:xy:" << "G1:xy:" << H("0100");
    QTest::addRow("empty") << "" << "" << QByteArray();
}

void N848InputTest::burst_cuts_to_whole_bytes()
{
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QFETCH(QByteArray, sent);
    N848Bench t;
    Form12* f = t.open();
    find<QPlainTextEdit>(f, "Text2")->setPlainText(text);
    t.b.dtr_history.clear();
    t.press("Command6");
    QCOMPARE(text_of(f, "Text2"), cut);
    t.b.advance(100);
    QCOMPARE(t.sent(), sent);
    QCOMPARE(t.b.dtr_history, (QList<bool>{false, true}));
    QVERIFY(enabled(f, "Command6"));
}

void N848InputTest::receive_display()
{
    N848Bench t;
    Form12* f = t.open();
    // Each byte is shown as two hex digits and a colon.
    t.b.module->send(H("41"));
    settle();
    QCOMPARE(f->received_text(), QStringLiteral("41:"));
    t.b.advance(100);
    t.b.module->send(H("42"));
    settle();
    QCOMPARE(f->received_text(), QStringLiteral("41:42:"));
    // The pause is measured from the last byte, 42 at 100 ms, so the break comes at 300 ms.
    t.b.advance(199);
    QCOMPARE(f->received_text(), QStringLiteral("41:42:"));
    t.b.advance(1);
    QCOMPARE(f->received_text(), QStringLiteral("41:42:\n"));
    QCOMPARE(text_of(f, "Text3"), f->received_text());
    // A long pause adds only one break.
    t.b.advance(1000);
    QCOMPARE(f->received_text(), QStringLiteral("41:42:\n"));
    // 250 ms apart: a line each
    t.b.module->send(H("43"));
    t.b.advance(250);
    t.b.module->send(H("44"));
    t.b.advance(250);
    QCOMPARE(f->received_text(), QStringLiteral("41:42:\n43:\n44:\n"));
    // the module's answer to a set command outside a read-back is data
    t.press("Command3");
    t.b.module->send(H("D7F40180"));
    settle();
    QVERIFY(f->received_text().endsWith(QStringLiteral("44:\nD7:F4:01:80:")));
    // a double click empties the area; the next byte starts a new text
    double_click(find<ReceiveBox>(f, "Text3"));
    QCOMPARE(f->received_text(), QString());
    // CR LF bytes are shown as hex, not as a line break.
    t.b.module->send(H("0D0A"));
    settle();
    QCOMPARE(f->received_text(), QStringLiteral("0D:0A:"));
}

void N848InputTest::long_stream_is_kept_bounded()
{
    N848Bench t;
    Form12* f = t.open();
    QByteArray all;
    // 300000 bytes with a pattern that does not repeat every 256.
    for (int i = 0; i < 300000; ++i)
        all.append(static_cast<char>((i * 7 + i / 256) & 0xFF));
    for (int at = 0; at < all.size(); at += 64) {
        t.b.module->send(all.mid(at, 64));
        if (at % (64 * 64) == 0)
            settle();
    }
    settle();
    t.b.advance(100);  // no gap of 200 ms anywhere
    const QString text = f->received_text();
    // The kept text is capped at receive_limit, and the oldest characters are dropped.
    QCOMPARE(text.size(), Form12::receive_limit);
    // No gap ever reaches 200 ms, so there is no break.
    QVERIFY(!text.contains(QLatin1Char('\n')));
    QCOMPARE(text.right(3 * 1000), hex_text(all.right(1000)));
    // The text keeps at least the last 21845 bytes whole: 65535 characters at three a byte.
    QVERIFY(text.endsWith(hex_text(all.right(21845))));
    // The second 100 ms completes the 200 ms pause, and the break comes.
    t.b.advance(100);
    QVERIFY(f->received_text().endsWith(QLatin1Char('\n')));
}

void N848InputTest::long_data_comes_back_whole_data()
{
    // The rows come from the bench, each a long block of bytes.
    add_long_hex_rows();
}

// What came is what the receive area holds and what a copy of it gives: the one break is the window's own,
// after the pause.
void N848InputTest::long_data_comes_back_whole()
{
    QFETCH(QByteArray, data);
    N848Bench t;
    Form12* f = t.open();
    // Sent in blocks of 4096, letting events run after each one.
    for (qsizetype i = 0; i < data.size(); i += 4096) {
        t.b.module->send(data.mid(i, 4096));
        settle();
    }
    // The 200 ms pause adds the only line break.
    t.b.advance(200);
    const QString shown = hex_text(data) + QLatin1Char('\n');
    QCOMPARE(text_of(f, "Text3"), shown);
    // A copy of the whole area gives back exactly the shown text.
    QCOMPARE(copy_all_of(f, "Text3"), shown);
}

QTEST_MAIN(N848InputTest)
#include "tst_n848_input.moc"
