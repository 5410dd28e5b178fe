// parse_n846k_settings_reply through Form15: what each reply shows, the read-back moves, the status and
// identity messages (each after its frame has ended), the baud reply, and bytes after the window has gone.
#include "support/n846k_form15_bench.h"

#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

namespace {
using States = QList<QPair<int, int>>;

// Form15Bench that opens the window in its constructor and records, each time the prompter shows a
// box, the link's rx_state and MSComm1 receive threshold at that moment; tests compare these pairs
// with {0, 1} to show the parser had reset before the box opened.
struct ParserBench : Form15Bench {
    QList<QPair<int, int>> state_at_box;  // rx_state and threshold when each box was shown
    ParserBench()
    {
        open();
        b.prompter.while_open = [this](const Prompt&) {
            state_at_box << qMakePair(b.link->st.rx_state, b.link->MSComm1.RThreshold());
        };
    }
    // Sends the bytes from the simulated module and then settles, so they have reached the parser
    // before the caller checks anything.
    void feed(const QByteArray& bytes)
    {
        b.module->send(bytes);
        settle();
    }
};
}  // namespace

class TestSettingsParser : public QObject {
    Q_OBJECT
private slots:
    void replies_into_labels_data();
    void replies_into_labels();
    void status_messages();
    void unlisted_status_byte_reads_the_next_byte_as_status();
    void replies_together_and_split();
    void identity_result_closes_the_wait_whatever_it_says();
    void baud_reply_outside_a_read_back();
    void baud_reply_during_a_read_back();
    void baud_reply_115200_and_unknown_codes();
    void window_gone_drops_the_bytes();
    void any_bytes();
};

void TestSettingsParser::replies_into_labels_data()
{
    QTest::addColumn<QByteArray>("reply");  // after the preamble
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");  // from 55
    // The length 13 (2 bytes plus the 11 text characters) must be given because the embedded zero
    // byte would otherwise end the literal early.
    QTest::newRow("EC") << QByteArray("\xEC\x00" "V2.01-N846K", 13) << "Label1(9)" << "V2.01-N846K" << 2;
    QTest::newRow("E2") << QByteArray::fromHex("E2003432") << "Label1(30)" << "34:32:" << 8;
    QTest::newRow("F3") << QByteArray::fromHex("F300ABCD") << "Label1(1)" << "AB:CD:" << 10;
    // fromHex skips characters that are not hex digits, so the space has no effect; this row and
    // the next check the two words of the same F4 reply.
    QTest::newRow("F4 query") << QByteArray::fromHex("F403123456 78") << "Label1(0)" << "12:34:" << 1;
    QTest::newRow("F4 second word") << QByteArray::fromHex("F403123456 78") << "Label1(27)" << "56:78:" << 1;
    // Rows whose step stays 55, like F5, F7 and "FB other", expect the reply to fill its label
    // without moving the read-back sequence.
    QTest::newRow("F5") << QByteArray::fromHex("F5009876010203040506") << "Label1(0)" << "98:76:" << 55;
    QTest::newRow("F6") << QByteArray::fromHex("F6000258") << "Label1(3)" << "600秒" << 3;
    // Worked number: 0x8000 is 32768, so this row checks that a high bit in the value is not shown
    // as negative.
    QTest::newRow("F6 high") << QByteArray::fromHex("F6038000") << "Label1(3)" << "32768秒" << 3;
    QTest::newRow("F7") << QByteArray::fromHex("F7000A0B0C0D") << "Label1(2)" << "0A:0B:0C:0D:" << 55;
    QTest::newRow("F8 active") << QByteArray::fromHex("F80002") << "Label1(4)" << "主动方式" << 8;
    QTest::newRow("F8 passive") << QByteArray::fromHex("F80000") << "Label1(4)" << "被动方式" << 7;
    QTest::newRow("F9 formatted") << QByteArray::fromHex("F90001") << "Label1(5)" << "格式传输" << 100;
    QTest::newRow("F9 transparent") << QByteArray::fromHex("F90000") << "Label1(5)" << "透明传输" << 9;
    QTest::newRow("FB 1") << QByteArray::fromHex("FB0000") << "Label1(6)" << "方式1" << 100;
    QTest::newRow("FB 2") << QByteArray::fromHex("FB0001") << "Label1(6)" << "方式2" << 11;
    QTest::newRow("FB other") << QByteArray::fromHex("FB0005") << "Label1(6)" << "********" << 55;
    QTest::newRow("E1 start") << QByteArray::fromHex("E10001020503") << "Label1(7)" << "1" << 100;
    QTest::newRow("E1 length") << QByteArray::fromHex("E10001020503") << "Label1(8)" << "2" << 100;
    QTest::newRow("E1 group") << QByteArray::fromHex("E10001020503") << "Label1(33)" << "5" << 100;
    QTest::newRow("E1 Q73") << QByteArray::fromHex("E10001020503") << "Label1(34)" << "Q73模式" << 100;
    QTest::newRow("E1 ASCII") << QByteArray::fromHex("E100FF04FF00") << "Label1(34)" << "ASCII" << 100;
    QTest::newRow("E1 hex") << QByteArray::fromHex("E100FF04FF01") << "Label1(34)" << "16进制" << 100;
    QTest::newRow("E1 BCD") << QByteArray::fromHex("E100FF04FF02") << "Label1(7)" << "255" << 100;
    QTest::newRow("E4") << QByteArray::fromHex("E400FF") << "Label5" << "255" << 4;
    QTest::newRow("D3 on") << QByteArray::fromHex("D30001") << "Label7" << "有省电" << 5;
    QTest::newRow("D3 off") << QByteArray::fromHex("D30000") << "Label7" << "无省电" << 6;
    // D2 puts two values into one label, separated by three spaces; the zero and "1.2" rows check
    // how each half is shown.
    QTest::newRow("D2") << QByteArray::fromHex("D20300010019") << "Label8" << ".4s   10s" << 12;
    QTest::newRow("D2 zeros") << QByteArray::fromHex("D20000000000") << "Label8" << "0s   0s" << 12;
    QTest::newRow("D2 1.2") << QByteArray::fromHex("D20000030001") << "Label8" << "1.2s   .4s" << 12;
    QTest::newRow("DB 2") << QByteArray::fromHex("DB0001") << "Label10" << "模式2" << 6;
    QTest::newRow("DB 1") << QByteArray::fromHex("DB0000") << "Label10" << "模式1" << 6;
}

void TestSettingsParser::replies_into_labels()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, step);
    ParserBench t;
    // Starting from 55 means the step column shows whether and where each reply moves
    // sequence_step.
    t.b.link->st.sequence_step = 55;
    t.feed(SimN846k::P(reply));
    QCOMPARE(text_of(t.form, label), text);
    QCOMPARE(t.b.link->st.sequence_step, step);
    QCOMPARE(t.b.link->st.rx_state, 0);
    // After a whole reply, the parser must be back in state 0 with a receive threshold of 1,
    // reply_text must be empty and no box may have been shown.
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    QVERIFY(t.asked().isEmpty());
    QVERIFY(t.b.link->st.reply_text.isEmpty());
    // Labels are expected to use plain text, so bytes from the module are never interpreted as
    // rich text.
    QCOMPARE(find<QLabel>(t.form, label)->textFormat(), Qt::PlainText);
}

void TestSettingsParser::status_messages()
{
    ParserBench t;
    t.b.link->st.sequence_step = 55;
    // Three status replies in one feed must give three boxes in order, each shown after its own
    // frame has been parsed.
    t.feed(P("FD01") + P("FD02") + P("FD03"));
    QCOMPARE(t.asked(), QStringList({"模块初始化已经完成，您可以设置参数了", "模块通信有故障，可能是没有登陆网络，请等待",
                                     "模块通信故障，本模块现在无法通信，请等待……"}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("提示信息"));
    QCOMPARE(t.b.prompter.asked[1].title, QStringLiteral("提示信息"));
    // Status 03 is the only one of the three shown under the error title.
    QCOMPARE(t.b.prompter.asked[2].title, QStringLiteral("错误提示"));
    QCOMPARE(t.state_at_box, States({{0, 1}, {0, 1}, {0, 1}}));
    // Status replies leave the read-back step where it was.
    QCOMPARE(t.b.link->st.sequence_step, 55);
}

void TestSettingsParser::unlisted_status_byte_reads_the_next_byte_as_status()
{
    ParserBench t;
    // 05 is dropped; the following reply's bytes are read as statuses until its 01.
    t.feed(P("FD05") + P("F600012C") + P("E40009"));
    // Only the 01 byte found inside the F6 reply opens a box, so the single message is the one for
    // status 01.
    QCOMPARE(t.asked(), QStringList({"模块初始化已经完成，您可以设置参数了"}));
    // The F6 reply was read as statuses, so its label keeps its initial text; the E4 reply after
    // it is still decoded.
    QCOMPARE(text_of(t.form, "Label1(3)"), QStringLiteral("***"));
    QCOMPARE(text_of(t.form, "Label5"), QStringLiteral("9"));
}

void TestSettingsParser::replies_together_and_split()
{
    for (bool split : {false, true}) {
        ParserBench t;
        t.b.module->split = split;
        // The leading bytes 00 55 come before any preamble and must be skipped; the status reply
        // in the middle opens exactly one box.
        t.feed(QByteArray::fromHex("0055") + P("F600012C") + P("DB0001") + P("FD01") + P("E40007"));
        QCOMPARE(text_of(t.form, "Label1(3)"), QStringLiteral("300秒"));
        QCOMPARE(text_of(t.form, "Label10"), QStringLiteral("模式2"));
        QCOMPARE(text_of(t.form, "Label5"), QStringLiteral("7"));
        QCOMPARE(t.asked().size(), 1);
        QCOMPARE(t.state_at_box, States({{0, 1}}));
    }
}

void TestSettingsParser::identity_result_closes_the_wait_whatever_it_says()
{
    // In identity mode the module is set to answer the request built from Text2 and Text3 with an
    // F4 reply carrying 77.
    Form15Bench t(Form15::Mode::identity);
    t.b.module->on(P("F4011234"), P("F477"));
    t.open();
    find<QLineEdit>(t.form, "Text2")->setText("1");
    find<QLineEdit>(t.form, "Text3")->setText("234");
    t.press("Command1(0)");
    // Pressing the button must open Form10 as the only modal, and the reply must close it again
    // (no stuck modal) without showing a box yet.
    QCOMPARE(t.modals, QStringList({"Form10"}));
    QCOMPARE(t.stuck_modals, 0);
    QVERIFY(t.asked().isEmpty());
    // 77 was dropped: the next byte is the result.
    t.b.module->send(QByteArray::fromHex("0A"));
    settle();
    // The byte after the dropped 77 is taken as the result, and its box appears only once that
    // byte has arrived.
    QCOMPARE(t.asked(), QStringList({"对不起，您的模块没有上网"}));
}

void TestSettingsParser::baud_reply_outside_a_read_back()
{
    // The port starts at 19200, so the switch to 9600 is visible in the settings, the pty rate and
    // the status bar.
    Form15Bench t(Form15::Mode::other_parameters, QStringLiteral("19200,n,8,1"));
    t.open();
    QList<QPair<int, int>> at_box;
    t.b.prompter.while_open = [&](const Prompt&) {
        at_box << qMakePair(t.b.link->st.rx_state, t.b.link->MSComm1.RThreshold());
    };
    // Setting the step to 55 shows that a baud reply outside a read-back leaves the sequence
    // alone.
    t.b.link->st.sequence_step = 55;
    t.b.module->send(P("F206"));
    settle();
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(t.b.pty.rate(), 9600);
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QCOMPARE(t.asked(), QStringList({"模块波特率  9600bps  设置完成"}));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QCOMPARE(at_box, States({{0, 1}}));
    QCOMPARE(t.b.link->st.sequence_step, 55);
    // Outside a read-back, the rate goes to reply_text and the box, not to Label1(2).
    QCOMPARE(text_of(t.form, "Label1(2)"), QStringLiteral("******"));
    QCOMPARE(t.b.link->st.reply_text, QStringLiteral("9600bps"));
}

void TestSettingsParser::baud_reply_during_a_read_back()
{
    Form15Bench t(Form15::Mode::other_parameters, QStringLiteral("19200,n,8,1"));
    t.open();
    const QString panel = t.b.link->StatusBar1.text(1);
    // With refreshing set, the same kind of reply is shown in Label1(2) instead of in a box, and
    // the status bar keeps its text.
    t.b.link->st.refreshing = true;
    t.b.module->send(P("F204"));
    settle();
    QCOMPARE(text_of(t.form, "Label1(2)"), QStringLiteral("2400bps"));
    QVERIFY(t.asked().isEmpty());
    QCOMPARE(t.b.link->StatusBar1.text(1), panel);
    // The module runs at its new rate now: the port follows it.
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("2400,n,8,1"));
}

void TestSettingsParser::baud_reply_115200_and_unknown_codes()
{
    Form15Bench t(Form15::Mode::other_parameters, QStringLiteral("9600,n,8,1"));
    t.open();
    // F2 with 0B must give 115200 and is also shown in the status bar.
    t.b.module->send(P("F20B"));
    settle();
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("115200,n,8,1"));
    QCOMPARE(t.asked(), QStringList({"模块波特率  115200bps  设置完成"}));
    QCOMPARE(t.b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--115200,n,8,1"));

    t.b.prompter.clear();
    const QString panel = t.b.link->StatusBar1.text(1);
    // Codes 00, 02, 0C and FF must not change the port or status bar, or show a box; 0C is then
    // tried again during a read-back.
    for (const char* code : {"00", "02", "0C", "FF"}) {
        t.b.module->send(P("F2") + QByteArray::fromHex(code));
        settle();
    }
    t.b.link->st.refreshing = true;
    t.b.module->send(P("F20C"));
    settle();
    QVERIFY(t.asked().isEmpty());
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("115200,n,8,1"));
    QCOMPARE(t.b.link->StatusBar1.text(1), panel);
    QCOMPARE(text_of(t.form, "Label1(2)"), QStringLiteral("******"));
    // Unknown codes must still complete the frame, so the parser ends in state 0.
    QCOMPARE(t.b.link->st.rx_state, 0);
}

void TestSettingsParser::window_gone_drops_the_bytes()
{
    ParserBench t;
    t.b.link->st.sequence_step = 55;
    // Half a reply, then the window goes (the port stays open) and the rest comes.
    t.feed(QByteArray::fromHex("1F2F3F4F5F6F7F8FF600"));
    delete t.form.data();
    t.feed(QByteArray::fromHex("012C") + P("FD01"));
    // With the window gone, any bytes that arrive later are read out and dropped: the buffer is
    // emptied, the parser resets, and no box or step change follows.
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 0);
    QCOMPARE(t.b.link->st.rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    QCOMPARE(t.b.link->st.sequence_step, 55);
    QVERIFY(t.asked().isEmpty());
}

void TestSettingsParser::any_bytes()
{
    ParserBench t;
    // A fixed seed makes the random stream, and so any failure, repeatable.
    QRandomGenerator rng(846);
    // Random bytes with real replies mixed in; questions are answered No.
    for (int round = 0; round < 40; ++round) {
        QByteArray chunk;
        for (int i = 0; i < 200; ++i) {
            // One draw in ten adds the same 8 bytes that begin the cut reply in
            // window_gone_drops_the_bytes, one in ten adds one of the 17 reply-type bytes, and the
            // rest add a random byte.
            const quint32 r = rng.bounded(10);
            if (r == 0)
                chunk += QByteArray::fromHex("1F2F3F4F5F6F7F8F");
            else if (r == 1)
                chunk += static_cast<char>(QByteArray::fromHex("FDECE2F3F4F5F6F7F8F9FBE1F2E4D3D2DB")
                                               .at(rng.bounded(17)));
            else
                chunk += static_cast<char>(rng.bounded(256));
        }
        t.feed(chunk);
    }
    // The window must survive every round.
    QVERIFY(t.form);
    const int st = t.b.link->st.rx_state;
    // The parser may stop in any of the states this range allows, but in no other state.
    QVERIFY(st == 0 || st == 1 || st == 100 || (st >= 2 && st <= 19));
    // Whatever state it was left in, a reply after filler that ends every state is read: zeros fill any
    // field, 03 ends a status or identity result still waiting for a value it knows.
    t.feed(QByteArray(20, '\x00') + QByteArray::fromHex("03") + QByteArray(8, '\x00') + P("E40042"));
    // 0x42 is 66, so Label5 showing 66 proves the final E4 reply was parsed whatever state the
    // random input left.
    QCOMPARE(text_of(t.form, "Label5"), QStringLiteral("66"));
}

QTEST_MAIN(TestSettingsParser)
#include "tst_settings_parser.moc"
