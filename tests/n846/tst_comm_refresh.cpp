// The N846 communication window's parameter read-back: the queries a tick at a time, the answers in the
// panel, the moves and ends of the step, and the hand-back of the port to the data parser.
#include "support/n846_form8_bench.h"
#include "support/sim_n846.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Spaces are stripped before decoding, so "D7 01" and "D701" give the same two bytes; the tables
// write frames both ways.
QByteArray bytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
// Joins the frames in list order, so a row's expected bytes also fix the order in which the
// queries must go out.
QByteArray frames(std::initializer_list<const char*> list)
{
    QByteArray all;
    for (const char* f : list)
        all += bytes(f);
    return all;
}
}  // namespace

class CommRefreshTest : public QObject {
    Q_OBJECT
private slots:
    void read_back_course_data();
    void read_back_course();
    void formatted_module_answering_at_once();
    void replies_shown_data();
    void replies_shown();
    void sending_while_the_read_back_runs();
};

// Each row gives the bench's starting parser, the simulated module's settings, whether it answers,
// and every byte the step must send. The parser column is also the parser expected back once the
// step has ended.
void CommRefreshTest::read_back_course_data()
{
    QTest::addColumn<int>("parser");
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer_format");
    QTest::addColumn<int>("hidden_mode");
    QTest::addColumn<bool>("answer_target");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QByteArray>("sent");
    QTest::addRow("passive: E2 ends") << 4 << 0x00 << 0 << 0 << true << false
                                      << frames({"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7E203"});
    QTest::addRow("transparent, 方式1: F3 ends")
        << 6 << 0x80 << 0 << 0x80 << true << false
        << frames({"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7F903", "D7FB03", "D7F303"});
    QTest::addRow("transparent, 方式2: the tick after E1 ends")
        << 6 << 0x80 << 0 << 0 << true << false
        << frames({"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7F903", "D7FB03", "D7E103"});
    // Without that answer the step does not stop at the first F3 query. It runs the round again up
    // to the next 方式1 query, fourteen frames in all.
    QTest::addRow("方式1, F3 never answered: the second 方式1 ends")
        << 6 << 0x80 << 0 << 0x80 << false << false
        << frames({"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7F903", "D7FB03", "D7F303", "D7F210", "D7F603",
                   "D7EC", "D7F803", "D7F903", "D7FB03"});
    // With the module silent no answer changes the route, so all nine queries go out, one per
    // tick.
    QTest::addRow("no answer: nine queries, the tenth tick ends")
        << 5 << 0x80 << 0x80 << 0 << true << true
        << frames({"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7E203", "D7F903", "D7FB03", "D7E103"});
}

// Starts the read-back and lets 3000 ms pass, which is long enough for every row's sequence to
// finish. It then checks the exact bytes sent, and that the step handed the port, the button, the
// timer and the receive state back.
void CommRefreshTest::read_back_course()
{
    QFETCH(int, parser);
    QFETCH(int, work_mode);
    QFETCH(int, transfer_format);
    QFETCH(int, hidden_mode);
    QFETCH(bool, answer_target);
    QFETCH(bool, silent);
    QFETCH(QByteArray, sent);
    Form8Bench t(parser);
    SimN846 sim;
    sim.work_mode = quint8(work_mode);
    sim.transfer_format = quint8(transfer_format);
    sim.hidden_mode = quint8(hidden_mode);
    sim.answer_target = answer_target;
    sim.install(*t.b.module);
    t.b.module->silent = silent;
    click(t.form, "Command1(4)");
    t.b.advance(3000);
    QCOMPARE(t.b.module->received, sent);
    QCOMPARE(t.st().rx_parser, parser);
    // From here on the checks describe the state after the step: DTR off, the button usable again,
    // Timer3 stopped, step and receive state at zero, and the receive threshold back at one byte.
    QVERIFY(!t.b.link->MSComm1.DTREnable());
    QVERIFY(t.form->Command1(4)->isEnabled());
    QVERIFY(!t.form->Timer3.Enabled());
    QCOMPARE(t.st().sequence_step, 0);
    QVERIFY(!t.st().refreshing);
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    // With no answer the panel keeps its placeholders; for example, Label1(34) still shows
    // "********".
    if (silent) {
        QCOMPARE(t.form->Label1(0)->text(), QStringLiteral("**:**:"));
        QCOMPARE(t.form->Label1(34)->text(), QStringLiteral("********"));
    }
}

// Follows one formatted, active module tick by tick. It checks the state the click sets up, the
// time of each query, and the panel and parser once the answers are in.
void CommRefreshTest::formatted_module_answering_at_once()
{
    Form8Bench t(rx_n846_formatted);
    SimN846 sim;
    sim.work_mode = 0x80;
    sim.transfer_format = 0x80;
    sim.baud = 0x08;
    sim.install(*t.b.module);
    t.form->Label1(27)->setText(QStringLiteral("AA:BB:"));
    t.form->Label1(1)->setText(QStringLiteral("x"));
    // Query times are checked against this moment, not against zero.
    const qint64 start = t.b.clock.now_ms();
    click(t.form, "Command1(4)");
    // While the step runs, the refresh parser owns the port, and the formatted parser is kept
    // aside to be given back.
    QCOMPARE(t.st().rx_parser, int(rx_n846_refresh));
    QCOMPARE(t.st().saved_rx_parser, int(rx_n846_formatted));
    QVERIFY(t.b.link->MSComm1.DTREnable());
    QVERIFY(!t.form->Command1(4)->isEnabled());
    // Label1(1) is reset as soon as the step starts, while Label1(27) is left alone.
    QCOMPARE(t.form->Label1(1)->text(), QStringLiteral("**:**:"));
    QCOMPARE(t.form->Label1(27)->text(), QStringLiteral("AA:BB:"));  // keeps its text until answered
    bool dtr_before_f9_answer = false;
    // Six 100 ms ticks send the six queries. DTR is sampled just before the sixth tick, so the
    // later check shows it is still on until the F9 query has gone out.
    for (int tick = 1; tick <= 6; ++tick) {
        if (tick == 6)
            dtr_before_f9_answer = t.b.link->MSComm1.DTREnable();
        t.b.advance(100);
    }
    // The extra second lets the last answer arrive and the step close.
    t.b.advance(1000);
    const QList<const char*> sent{"D7F403", "D7F210", "D7F603", "D7EC", "D7F803", "D7F903"};
    QByteArray all;
    for (int i = 0; i < sent.size(); ++i) {
        all += bytes(sent[i]);
        // Each frame is sent exactly once, 100 ms apart: the first at start+100 and the sixth at
        // start+600.
        QCOMPARE(t.b.module->times_of(bytes(sent[i])), QList<qint64>{start + 100 * (i + 1)});
    }
    QCOMPARE(t.b.module->received, all);
    QVERIFY(dtr_before_f9_answer);
    QVERIFY(!t.b.link->MSComm1.DTREnable());
    QCOMPARE(t.st().rx_parser, int(rx_n846_formatted));
    QVERIFY(t.form->Command1(4)->isEnabled());
    QCOMPARE(t.form->Label1(0)->text(), QStringLiteral("02:4B:"));
    QCOMPARE(t.form->Label1(27)->text(), QStringLiteral("12:34:"));
    QCOMPARE(t.form->Label1(2)->text(), QStringLiteral("19200bps"));
    QCOMPARE(t.form->Label1(3)->text(), QStringLiteral("300秒"));
    QCOMPARE(t.form->Label1(9)->text(), QStringLiteral("N846-V1.07A"));
    QCOMPARE(t.form->Label1(4)->text(), QStringLiteral("主动方式"));
    QCOMPARE(t.form->Label1(5)->text(), QStringLiteral("格式传输"));
    QCOMPARE(t.form->Label1(30)->text(), QStringLiteral("**:**:"));  // not asked of an active module
    // the baud answer changes neither the port nor the panel, and asks nothing
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    QCOMPARE(t.status(1), QStringLiteral("串口：COM1--9600,n,8,1"));
    QVERIFY(t.b.prompter.asked.isEmpty());
    // the data parser has the port again
    t.deliver(bytes("D7 01 0A 0B 01 31"));
    QCOMPARE(t.form->Text1(1), QStringLiteral("31:"));
    QCOMPARE(t.log(), QStringLiteral("接收数据：  D7:01:0A:0B:01:31:\n"));
}

// Each row delivers one reply after the first query, and names the label it should change and the
// text expected there.
void CommRefreshTest::replies_shown_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("label");
    QTest::addColumn<QString>("text");
    QTest::addRow("status report dropped") << bytes("D7 FD 01") << 0 << "**:**:";
    QTest::addRow("identity result dropped, next byte read in its place")
        << bytes("D7 F4 FA 03 01 23 45 67") << 0 << "01:23:";
    QTest::addRow("second identity word") << bytes("D7 F4 03 01 23 45 67") << 27 << "45:67:";
    QTest::addRow("address type 02") << bytes("D7 E1 00 03 02 0A 02") << 34 << "BCD码";
    QTest::addRow("address type 03") << bytes("D7 E1 00 03 02 0A 03") << 34 << "BCD码";
    QTest::addRow("address type 01") << bytes("D7 E1 00 03 02 0A 01") << 34 << "二进制";
    QTest::addRow("group maximum") << bytes("D7 E1 00 03 02 0A 03") << 33 << "10";
    // A code outside the table empties the baud label instead of leaving its placeholder.
    QTest::addRow("baud code outside the table") << bytes("D7 F2 0B") << 2 << "";
    QTest::addRow("baud then version") << bytes("D7 F2 06 D7 EC 4E 38 34 36 2D 56 31 2E 30 37 41") << 9 << "N846-V1.07A";
    QTest::addRow("heartbeat") << bytes("D7 F6 00 00 03") << 3 << "1.2秒";
    QTest::addRow("passive address") << bytes("D7 E2 00 30 41") << 30 << "30:41:";
    QTest::addRow("F7") << bytes("D7 F7 00 01 02 03 04") << 2 << "01:02:03:04:";
    QTest::addRow("data before D7 dropped") << bytes("31 32 D7 33 F3 00 0C 3E") << 1 << "0C:3E:";
}

// The module is silent, so only the delivered bytes can change the panel. No reply may raise a
// prompt or alter the port settings.
void CommRefreshTest::replies_shown()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, label);
    QFETCH(QString, text);
    Form8Bench t(rx_n846_transparent);
    t.b.module->silent = true;
    click(t.form, "Command1(4)");
    t.b.advance(100);  // one query out, step 3
    t.deliver(reply);
    QCOMPARE(t.form->Label1(label)->text(), text);
    QVERIFY(t.b.prompter.asked.isEmpty());
    QCOMPARE(t.b.link->MSComm1.Settings(), QStringLiteral("9600,n,8,1"));
    // A status report must not move the step on; it stays at 3, where the first tick left it.
    if (reply.at(1) == '\xFD')
        QCOMPARE(t.st().sequence_step, 3);
}

// Uses the send buttons of the passive window after the read-back has been started with a silent
// module, checking that sending still works and what it writes.
void CommRefreshTest::sending_while_the_read_back_runs()
{
    Form8Bench t(rx_n846_passive);
    t.b.module->silent = true;
    Form8* f = t.form;
    f->setText1(5, "0A:0B:");
    f->setText1(3, "01:02:");
    f->setText1(2, "31:3");
    click(f, "Command1(4)");
    // Clears the record of the read-back queries, so only bytes from the send buttons are compared
    // below.
    t.b.module->forget();
    click(f, "Command1(0)");  // cut and checked, not sent
    settle();
    QCOMPARE(f->Text1(2), QStringLiteral("31:"));
    QVERIFY(t.b.module->received.isEmpty());
    // A lone "3" holds no whole byte, so the next click gets the empty-data prompt instead of a
    // send.
    f->setText1(2, "3");
    click(f, "Command1(0)");
    QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("发射区没有需要发射的数据，请重新输入")});
    // Command1(1) and Command1(3) each write one frame. The expected bytes are the two frames back
    // to back, and the request kind left recorded is 3.
    click(f, "Command1(1)");
    click(f, "Command1(3)");
    settle();
    QCOMPARE(t.b.module->received, bytes("24 0A 0B 52 0D 24 0A 0B 57 00 0D"));
    QCOMPARE(t.st().passive_request_kind, 3);
}

QTEST_MAIN(CommRefreshTest)
#include "tst_comm_refresh.moc"
