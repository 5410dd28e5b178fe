// The parameter read-back of the N846K communication window against a simulated module: the order of the
// queries, one per tick, the decoded labels, and the ways it ends.
#include "support/bench.h"
#include "support/sim_n846k_comm.h"

#include "n846k/form16.h"
#include "n846k/n846k_comm_readback.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Spells a run of one-byte command codes in hex, so each row's expected order reads as the
// commands themselves rather than as frames.
QByteArray commands(const char* text)
{
    return hex(text);
}
// The commands of the read-back queries the module received, in order.
QByteArray queries_sent(const SimModule& m)
{
    QByteArray out;
    // Every query frame is these eight bytes, then the command byte, then 03, as
    // queries_are_ten_bytes checks. So when the prefix matches at `at`, the command sits at at + 8
    // and the 03 at at + 9.
    const QByteArray pre = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
    qsizetype at = 0;
    while ((at = m.received.indexOf(pre, at)) >= 0) {
        // The bound check stops a prefix near the end of the buffer from being read past. A frame
        // with any other tenth byte, such as a set frame with 01 there, is not counted, so only
        // queries are listed.
        if (at + 9 < m.received.size() && m.received[at + 9] == '\x03')
            out.append(m.received[at + 8]);
        // Stepping over the whole prefix means one frame is never matched twice. The next search
        // starts at the command byte of the frame just read.
        at += pre.size();
    }
    return out;
}
}  // namespace

// Each test runs Form16 on a Bench whose clock moves only through advance(). Every query can
// therefore be pinned to an exact millisecond, with the simulated module's replies landing between
// ticks.
class CommReadbackTest : public QObject {
    Q_OBJECT
private slots:
    void query_order_data();
    void query_order();
    void passive_transparent_with_power_saving_in_full();
    void silent_reply_ends_it_one_tick_later();
    void single_replies_data();
    void single_replies();
    void baud_reply_shows_the_rate_only();
    void status_reply_during_a_read_back();
    void identity_answer_waits_for_03();
    void queries_are_ten_bytes();
};

// Each row sets the four parameters that steer the sequence. Comparing the rows shows what each
// one adds: passive work mode puts E2 after F8, transparent transfer adds F3 and FB after F9, and
// power saving puts D2 and DB after D3. A hidden mode of 1 or 2 appends E1 after FB, while
// formatted transfer stops at F9 whatever the hidden mode.
void CommReadbackTest::query_order_data()
{
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<bool>("power_saving");
    QTest::addColumn<int>("hidden_mode");
    QTest::addColumn<QByteArray>("order");
    QTest::addRow("passive, transparent, 方式2, power saving")
        << 0 << 0 << true << 1 << commands("F4 EC F6 E4 D3 D2 DB F8 E2 F9 F3 FB E1");
    QTest::addRow("active, formatted, no power saving") << 1 << 1 << false << 1 << commands("F4 EC F6 E4 D3 F8 F9");
    QTest::addRow("active, transparent, 方式1") << 1 << 0 << false << 0 << commands("F4 EC F6 E4 D3 F8 F9 F3 FB");
    QTest::addRow("active, transparent, PPI") << 1 << 0 << false << 2 << commands("F4 EC F6 E4 D3 F8 F9 F3 FB E1");
    QTest::addRow("passive, formatted") << 0 << 1 << false << 1 << commands("F4 EC F6 E4 D3 F8 E2 F9");
    // Hidden mode 3 ends the sequence after FB just as 0 does, with no E1 query.
    QTest::addRow("unlisted hidden mode ends it") << 1 << 0 << false << 3 << commands("F4 EC F6 E4 D3 F8 F9 F3 FB");
}

void CommReadbackTest::query_order()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer);
    QFETCH(bool, power_saving);
    QFETCH(int, hidden_mode);
    QFETCH(QByteArray, order);
    Bench b;
    Form16* f = open_form16(b, 1, 1);  // the window's own layout does not matter here
    QVERIFY(f);
    SimN846kParams p;
    p.work_mode = work_mode;
    p.transfer_format = transfer;
    p.power_saving = power_saving;
    p.hidden_mode = hidden_mode;
    // The simulated module answers each query from p, and those replies, not the window, decide
    // which query comes next.
    answer_n846k_queries(*b.module, p);
    click(f, "Command1(4)");
    // The first query goes 100 ms after the click and each later one 400 ms after the previous.
    // The two extra ticks cover the ending tick and one spare. For example, 13 queries need 100 +
    // 400 × 15 = 6100 ms.
    b.advance(100 + 400 * (order.size() + 2));
    // Comparing spaced hex makes a mismatch print as readable bytes.
    QCOMPARE(queries_sent(*b.module).toHex(' '), order.toHex(' '));
    // For every row, including the unlisted hidden mode, the run has ended by now: the button is
    // enabled again and refreshing is cleared.
    QVERIFY(f->Command1(4)->isEnabled());
    QVERIFY(!b.link->st.refreshing);
}

// Passive work mode, transparent transfer, power saving and hidden mode 1 give the longest
// sequence, 13 queries. This test follows it tick by tick and then checks every text it fills.
void CommReadbackTest::passive_transparent_with_power_saving_in_full()
{
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    SimN846kParams p;
    p.work_mode = 0;
    p.transfer_format = 0;
    p.power_saving = true;
    p.hidden_mode = 1;
    answer_n846k_queries(*b.module, p);
    // DTR is raised and its history cleared first. The single false recorded on the click then
    // shows that the read-back itself lowers DTR.
    b.link->MSComm1.setDTREnable(true);
    b.dtr_history.clear();
    click(f, "Command1(4)");
    const qint64 start = b.clock.now_ms();
    QCOMPARE(b.dtr_history, QList<bool>{false});

    const QByteArray order = commands("F4 EC F6 E4 D3 D2 DB F8 E2 F9 F3 FB E1");
    b.advance(100);
    // At each of the 13 ticks, the run is still going, the button is disabled and DTR is low. The
    // index in the message names the failing tick.
    for (int i = 0; i < order.size(); ++i) {
        QVERIFY(b.link->st.refreshing);
        QVERIFY(!f->Command1(4)->isEnabled());
        QVERIFY2(!b.link->MSComm1.DTREnable(), qPrintable(QString::number(i)));
        if (i + 1 < order.size())
            b.advance(400);
    }
    // one query per tick: the first 100 ms after the pause, then every 400 ms
    for (int i = 0; i < order.size(); ++i) {
        // times_of lists when the module received a frame. One entry per command shows that no
        // query is repeated, and its time fixes it to its tick: the thirteenth, E1, goes at start
        // + 100 + 400 × 12 = start + 4900.
        const QList<qint64> at = b.module->times_of(n846k_query(quint8(order[i])));
        QCOMPARE(at.size(), 1);
        QCOMPARE(at[0], start + 100 + 400 * i);
    }
    // 399 ms after the E1 query the run still goes; the tick 400 ms after it finds the E1 reply
    // and ends the run.
    b.advance(399);
    QVERIFY(b.link->st.refreshing);
    b.advance(1);  // the tick after the E1 reply ends it
    QVERIFY(!b.link->st.refreshing);
    QVERIFY(f->Command1(4)->isEnabled());
    QVERIFY(b.link->MSComm1.DTREnable());
    // Timer3 is stopped once the run ends.
    QVERIFY(!f->Timer3.Enabled());
    // The step rests at 100 after the run. That is the value single_replies starts from, and
    // comm_query gives no frame for it.
    QCOMPARE(b.link->st.sequence_step, 100);
    QCOMPARE(queries_sent(*b.module), order);
    QVERIFY(f->Text1(0).isEmpty());  // the read-back is not logged

    // The texts the replies filled, taken from the simulated parameters. D2's two counts show as
    // "10s   .4s". Label1(2) keeps its asterisks because no query in the order is F2.
    const struct {
        QLabel* label;
        const char* text;
    } shown[] = {
        {f->Label1(0), "12:34:"},   {f->Label1(27), "AB:CD:"},      {f->Label1(9), "N846K-V2.10"},
        {f->Label1(3), "300秒"},    {f->Label3(), "5"},             {f->Label5(), "有省电"},
        {f->Label4(), "10s   .4s"}, {f->Label6(), "模式2"},         {f->Label1(4), "被动方式"},
        {f->Label1(30), "30:37:"},  {f->Label1(5), "透明传输"},      {f->Label1(1), "56:78:"},
        {f->Label1(6), "方式2"},    {f->Label1(7), "3"},             {f->Label1(8), "2"},
        {f->Label1(33), "10"},      {f->Label1(34), "BCD码"},        {f->Label1(2), "******"},
    };
    for (const auto& s : shown)
        QCOMPARE(s.label->text(), QString::fromUtf8(s.text));
    // The E2 reply fills the Text1(5) box as well as the Label1(30) label.
    QCOMPARE(f->Text1(5), QStringLiteral("30:37:"));
}

void CommReadbackTest::silent_reply_ends_it_one_tick_later()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    SimN846kParams p;
    // The third argument lists commands the module leaves unanswered; here the F6 query gets no
    // reply.
    answer_n846k_queries(*b.module, p, commands("F6"));
    click(f, "Command1(4)");
    b.advance(100 + 400 * 2);  // F4, EC, F6
    QCOMPARE(queries_sent(*b.module), commands("F4 EC F6"));
    QVERIFY(b.link->st.refreshing);
    b.advance(400);  // the tick that still finds the F6 query waiting
    QVERIFY(!b.link->st.refreshing);
    QVERIFY(f->Command1(4)->isEnabled());
    QVERIFY(b.link->MSComm1.DTREnable());
    // Two more seconds bring no further query, so the sequence does not pick up again after the
    // unanswered step.
    b.advance(2000);
    QCOMPARE(queries_sent(*b.module), commands("F4 EC F6"));
    // The EC reply that came before the silence stays shown. The labels for F6 and for the queries
    // never sent (E4, F8, F9) keep their asterisks.
    QCOMPARE(f->Label1(9)->text(), QStringLiteral("N846K-V2.10"));
    QCOMPARE(f->Label1(3)->text(), QStringLiteral("***"));
    QCOMPARE(f->Label3()->text(), QStringLiteral("**"));
    QCOMPARE(f->Label1(4)->text(), QStringLiteral("********"));
    QCOMPARE(f->Label1(5)->text(), QStringLiteral("********"));
}

void CommReadbackTest::single_replies_data()
{
    QTest::addColumn<QByteArray>("reply");  // command and field
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");  // sequence_step after it (it was 100)
    // F6's last two bytes are a big-endian count of seconds: 00 3C = 60, 80 00 = 32768 and FF FF =
    // 65535, so the value is read unsigned.
    QTest::addRow("F6 00 00 3C") << hex("F6 00 00 3C") << "Label1(3)" << "60秒" << 3;
    QTest::addRow("F6 00 80 00") << hex("F6 00 80 00") << "Label1(3)" << "32768秒" << 3;
    QTest::addRow("F6 00 FF FF") << hex("F6 00 FF FF") << "Label1(3)" << "65535秒" << 3;
    // D2 carries two big-endian 16-bit counts in units of 0.4 s. 00 19 = 25 gives "10s", 00 01
    // gives ".4s" with the leading zero dropped, 3 gives "1.2s", and a zero count shows as "0s".
    QTest::addRow("D2 25 and 1") << hex("D2 00 00 19 00 01") << "Label4" << "10s   .4s" << 12;
    QTest::addRow("D2 zeros") << hex("D2 00 00 00 00 00") << "Label4" << "0s   0s" << 12;
    QTest::addRow("D2 3") << hex("D2 00 00 03 00 00") << "Label4" << "1.2s   0s" << 12;
    // E1's bytes after the leading 00 are start, length, group maximum and type. 05 02 0A show 5,
    // 2 and 10, and types 03, 00 and 01 pick the three type texts.
    QTest::addRow("E1 Q73") << hex("E1 00 05 02 0A 03") << "Label1(34)" << "Q73模式" << 100;
    QTest::addRow("E1 ASCII") << hex("E1 00 05 02 0A 00") << "Label1(34)" << "16进制ASCII" << 100;
    QTest::addRow("E1 binary") << hex("E1 00 05 02 0A 01") << "Label1(34)" << "二进制" << 100;
    QTest::addRow("E1 start") << hex("E1 00 05 02 0A 03") << "Label1(7)" << "5" << 100;
    QTest::addRow("E1 length") << hex("E1 00 05 02 0A 03") << "Label1(8)" << "2" << 100;
    QTest::addRow("E1 group maximum") << hex("E1 00 05 02 0A 03") << "Label1(33)" << "10" << 100;
    // An FB type of 03 changes neither the label nor the step. 02 moves to step 11 and 00 leaves
    // it at 100.
    QTest::addRow("FB 03 changes nothing") << hex("FB 00 03") << "Label1(6)" << "********" << 100;
    QTest::addRow("FB PPI") << hex("FB 00 02") << "Label1(6)" << "PPI" << 11;
    QTest::addRow("FB 方式1") << hex("FB 00 00") << "Label1(6)" << "方式1" << 100;
    QTest::addRow("F9 80 formatted") << hex("F9 00 80") << "Label1(5)" << "格式传输" << 100;
    // The step column follows comm_query's table, with each reply moving the read-back to the
    // index of its next query. F8 passive goes to 7 (E2), E2 to 8 (F9), F6 to 3 (E4), E4 to 4
    // (D3), D3 off and DB to 6 (F8), D2 to 12 (DB), F3 to 10 (FB), and FB 02 to 11 (E1).
    QTest::addRow("F8 passive") << hex("F8 00 00") << "Label1(4)" << "被动方式" << 7;
    QTest::addRow("D3 off") << hex("D3 00 00") << "Label5" << "无省电" << 6;
    QTest::addRow("DB 模式1") << hex("DB 00 00") << "Label6" << "模式1" << 6;
    QTest::addRow("E4 255") << hex("E4 00 FF") << "Label3" << "255" << 4;
    QTest::addRow("E2 into the module-address box") << hex("E2 00 12 34") << "Text1(5)" << "12:34:" << 8;
    QTest::addRow("F3") << hex("F3 00 9A BC") << "Label1(1)" << "9A:BC:" << 10;
    // An F5 reply is dropped: Label1(0) keeps the "**:**:" the test set, and the step stays at
    // 100.
    QTest::addRow("F5 dropped") << hex("F5 00 11 22 33 44 55 66 77 88") << "Label1(0)" << "**:**:" << 100;
    QTest::addRow("F7 not read") << hex("F7 00 11 22 33 44") << "Label1(2)" << "******" << 100;
    // F2 shows its rate text but does not move the step.
    QTest::addRow("F2 leaves the step") << hex("F2 06") << "Label1(2)" << "9600bps" << 100;
}

void CommReadbackTest::single_replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, step);
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    // Label1(0) is given a known text so the F5 row can show it is left alone.
    f->Label1(0)->setText("**:**:");
    click(f, "Command1(4)");
    // Refreshing and step are set by hand, so the reply is parsed as part of a read-back without
    // waiting for a query tick.
    b.link->st.refreshing = true;
    b.link->st.sequence_step = 100;
    // the reply, then a version reply that must still be read whole
    b.module->send(n846k_reply(quint8(reply[0]), reply.mid(1)) + n846k_reply(0xEC, QByteArray(1, '\0') + "ABCDEFGHIJK"));
    settle();
    QCOMPARE(text_of(f, label), text);
    // The EC reply sent right behind shows that the parser took exactly the first reply's bytes.
    // Taking too few or too many would shift or swallow the eleven version characters.
    QCOMPARE(f->Label1(9)->text(), QStringLiteral("ABCDEFGHIJK"));
    // The reply is sent again on its own after a step reset. The step checked next then comes from
    // this reply alone, not from the EC that followed it.
    b.link->st.sequence_step = 100;
    b.module->send(n846k_reply(quint8(reply[0]), reply.mid(1)));
    settle();
    QCOMPARE(b.link->st.sequence_step, step);
    // F7 is no command of this window: its bytes are taken as command bytes, one by one
    QCOMPARE(b.link->st.rx_state, reply[0] == '\xF7' ? 1 : 0);
    // Whatever the reply, the receive threshold is left at 1 and no prompt is raised.
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    QVERIFY(b.prompter.asked.isEmpty());
    // the port's settings are the read-back's business only in the settings window
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
}

void CommReadbackTest::baud_reply_shows_the_rate_only()
{
    // comm_baud_text knows only codes 03 to 0B; 00 and 0C give an empty string.
    QCOMPARE(n846k::comm_baud_text(0x03), QStringLiteral("1200bps"));
    QCOMPARE(n846k::comm_baud_text(0x0A), QStringLiteral("57600bps"));
    QCOMPARE(n846k::comm_baud_text(0x0B), QStringLiteral("115200bps"));
    QVERIFY(n846k::comm_baud_text(0x00).isEmpty());
    QVERIFY(n846k::comm_baud_text(0x0C).isEmpty());
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    b.link->st.refreshing = true;
    // Of the two F2 replies, 06 shows "9600bps" and 22 leaves that text in place. Neither touches
    // the port's settings or the status bar, nor raises a prompt.
    b.module->send(n846k_reply(0xF2, hex("06")) + n846k_reply(0xF2, hex("22")));
    settle();
    QCOMPARE(f->Label1(2)->text(), QStringLiteral("9600bps"));
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QVERIFY(b.prompter.asked.isEmpty());
}

void CommReadbackTest::status_reply_during_a_read_back()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    b.link->st.refreshing = true;
    // Both start at -1, so a value of 0 or 1 afterwards proves the callback ran while the box was
    // open.
    int state_in_box = -1, threshold_in_box = -1;
    b.prompter.while_open = [&](const Prompt&) {
        state_in_box = b.link->st.rx_state;
        threshold_in_box = b.link->MSComm1.RThreshold();
    };
    // FD replies with 02 and 03 raise no prompt.
    b.module->send(n846k_reply(0xFD, hex("02")) + n846k_reply(0xFD, hex("03")));
    settle();
    QVERIFY(b.prompter.asked.isEmpty());
    // FD with 01 raises one prompt. The F6 reply after it in the same burst is still parsed, as
    // Label1(3) shows.
    b.module->send(n846k_reply(0xFD, hex("01")) + n846k_reply(0xF6, hex("00 00 3C")));
    settle();
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("模块初始化已经完成，您可以接收和发射数据了")});
    QCOMPARE(b.prompter.asked[0].title, QStringLiteral("提示信息"));
    // Inside the prompt the receive state is already 0 and the threshold 1, so the FD frame is
    // fully taken before the box opens.
    QCOMPARE(state_in_box, 0);
    QCOMPARE(threshold_in_box, 1);
    QCOMPARE(f->Label1(3)->text(), QStringLiteral("60秒"));
}

void CommReadbackTest::identity_answer_waits_for_03()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    b.link->st.refreshing = true;
    b.link->st.sequence_step = 100;
    // statuses of an identity write are not expected here: each is dropped until 03 comes
    b.module->send(n846k_reply(0xF4, hex("FA 08 03 12 34 56 78")));
    settle();
    // FA and 08 are passed over. After 03, the next four bytes fill two labels, two bytes each: 12
    // 34 and 56 78.
    QCOMPARE(f->Label1(0)->text(), QStringLiteral("12:34:"));
    QCOMPARE(f->Label1(27)->text(), QStringLiteral("56:78:"));
    // The F4 reply moves the step from 100 to 1, the index of the EC query.
    QCOMPARE(b.link->st.sequence_step, 1);
    QVERIFY(b.prompter.asked.isEmpty());
}

void CommReadbackTest::queries_are_ten_bytes()
{
    // comm_query(step) is the prefix, the command at that index of this list, and 03. DB sits
    // last, at step 12, because the D2 reply moves the read-back there although DB is sent right
    // after D2.
    const QByteArray order = commands("F4 EC F6 E4 D3 D2 F8 E2 F9 F3 FB E1 DB");
    for (int step = 0; step <= 12; ++step)
        QCOMPARE(n846k::comm_query(step), hex("1F 2F 3F 4F 5F 6F 7F 8F") + order.mid(step, 1) + hex("03"));
    // Steps outside 0 to 12, including the resting 100 and negatives, give an empty frame.
    QVERIFY(n846k::comm_query(13).isEmpty());
    QVERIFY(n846k::comm_query(100).isEmpty());
    QVERIFY(n846k::comm_query(-1).isEmpty());
}

QTEST_MAIN(CommReadbackTest)
#include "tst_comm_readback.moc"
