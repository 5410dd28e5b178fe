// The N713 communication window's parameter read-back ("刷新") against a simulated N713: the order of the
// queries chosen by the answers, the timing, DTR, the labels, and the parser's read-back mode.
#include "support/sim_n713_comm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Converts hex text to bytes; used to write frames below in readable form.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}
// The eight-byte marker at the start of every query and reply frame here; queries_in splits on it.
const QByteArray P = QByteArray::fromHex("1F2F3F4F5F6F7F8F");
// A query is the marker plus a command byte and a sub byte, 10 bytes in total, for example "EC03".
QByteArray query(const char* command_and_sub)
{
    return P + hex(command_and_sub);
}
QByteArray reply(const char* command_and_bytes)
{
    return P + hex(command_and_bytes);
}

// A module that answers every query of the read-back.
struct ModuleParams {
    // Each field is the hex text of the single value byte that follows 00 in that command's reply;
    // the defaults give the 15-query order checked in full_sequence.
    const char* password_flag = "01";
    const char* work_form = "00";
    const char* transfer = "00";
    const char* fb = "01";
    const char* d3 = "01";
};

// Adds one reply rule per query. Every command is asked with sub byte 03 except A3, which is asked
// with 02.
void answer_queries(SimModule& m, const ModuleParams& p = {})
{
    m.on(query("EC03"), reply("EC00") + QByteArray("  N713 V2.1"));
    m.on(query("C503"), reply("C50001"));
    m.on(query("C603"), reply("C6000510086F"));
    m.on(query("C703"), reply("C700025945"));
    m.on(query("A302"), reply("A300000AFC80"));
    m.on(query("A103"), reply("A100") + hex(p.password_flag));
    m.on(query("F103"), reply("F1005A1CB408"));
    m.on(query("F803"), reply("F800") + hex(p.work_form));
    m.on(query("E203"), reply("E2000A1F"));
    m.on(query("F903"), reply("F900") + hex(p.transfer));
    m.on(query("FB03"), reply("FB00") + hex(p.fb));
    m.on(query("A203"), reply("A200012345678901"));
    m.on(query("E103"), reply("E10003040A02"));
    m.on(query("D303"), reply("D300") + hex(p.d3));
    m.on(query("D203"), reply("D20000020019"));
    m.on(query("DB03"), reply("DB0001"));
}

// Splits the received bytes into 10-byte frames and returns each frame's command and sub byte as
// uppercase hex, for example "EC03". It returns an empty list if any frame does not start with P,
// and a trailing piece shorter than 10 bytes is ignored.
QList<QByteArray> queries_in(const QByteArray& received)
{
    QList<QByteArray> q;
    for (int i = 0; i + 10 <= received.size(); i += 10) {
        if (received.mid(i, 8) != P)
            return {};  // not a clean run of queries
        q << received.mid(i + 8, 2).toHex().toUpper();
    }
    return q;
}

QList<QByteArray> names(const char* list)
{
    QList<QByteArray> out;
    for (const QByteArray& s : QByteArray(list).split(' '))
        out << s;
    return out;
}

// Clicks 刷新 and lets the read-back run to its end.
void refresh(CommBench& c, int ticks = 20)
{
    // With the default 20 ticks the clock advances 8100 ms, more than the 16 ticks that the
    // longest order here needs.
    click(c.window, "Command2");
    c.bench.clock.advance(100 + 400 * ticks);
}
}  // namespace

class TstN713kReadback : public QObject {
    Q_OBJECT
private slots:
    void full_sequence();
    void order_by_answers_data();
    void order_by_answers();
    void silent_module();
    void send_click_ends_readback();
    void work_mode_change_switches_data_mode();
    void placeholders_restored();
    void password_masked();
    void parser_replies_data();
    void parser_replies();
    void parser_framing();
    void status_report_message();
    void late_reply_is_data();
};

void TstN713kReadback::full_sequence()
{
    CommBench c(1, 1);
    c.link().MSComm1.setSettings("115200,n,8,1");
    answer_queries(*c.bench.module);
    QList<bool> dtr_in_pause;
    // Records whether DTR is enabled at each pause, to show that DTR is off during the 2000 ms
    // pause taken at the click.
    c.bench.clock.on_pause = [&](int) { dtr_in_pause << c.link().MSComm1.DTREnable(); };
    const qint64 t0 = c.bench.clock.now_ms();
    click(c.window, "Command2");
    // n713_refresh_active is -1 while the read-back runs and 0 once it is over.
    QCOMPARE(c.link().st.n713_refresh_active, -1);
    QVERIFY(!find<QPushButton>(c.window, "Command2")->isEnabled());
    QCOMPARE(c.bench.clock.pauses, QList<int>{2000});
    QCOMPARE(dtr_in_pause, QList<bool>{false});
    // At 99 ms after the click nothing has been sent; the remaining 1 + 400 * 16 ms covers all 15
    // queries.
    c.bench.clock.advance(99);
    QVERIFY(c.bench.module->received.isEmpty());
    c.bench.clock.advance(1 + 400 * 16);

    // E103 is absent because the FB reply here is 01.
    QCOMPARE(queries_in(c.bench.module->received), names("EC03 C503 C603 C703 A302 A103 F103 F803 E203 F903 FB03 "
                                                        "A203 D303 D203 DB03"));
    // one query per tick: the first 2100 ms after the click, then every 400 ms
    for (int i = 0; i < 15; ++i)
        QCOMPARE(c.bench.module->arrivals[i].at_ms - t0, qint64(2100 + 400 * i));
    // the read-back is over: DTR back on, 刷新 enabled, data mode
    QCOMPARE(c.bench.dtr_history, (QList<bool>{false, true}));
    QVERIFY(find<QPushButton>(c.window, "Command2")->isEnabled());
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    QCOMPARE(c.link().st.n713_query_step, 100);
    QVERIFY(!c.window->Timer5.Enabled());

    // Label7 reflects the port settings set above, not a reply. Label17 shows the A3 value bytes
    // inside a "* 0.005 s" expression. Text2 receives the same text as Label9.
    const QList<QPair<const char*, QString>> labels = {
        {"Label8", "N713 V2.1"}, {"Label7", "115200bps"}, {"Label22", "8位"}, {"Label23", "10086"},
        {"Label21", "YE"}, {"Label16", "00 0A FC 80"}, {"Label17", "(000AFC80) * 0.005 s"},
        {"Label10", "有密码"}, {"Label3", "被动方式"}, {"Label9", "0A:1F:"}, {"Label4", "透明传输"},
        {"Label6", "12345678901"}, {"Label18", "有省电"}, {"Label19", ".8s   10s"}, {"Label20", "模式2"},
        {"Text2", "0A:1F:"},
    };
    for (const auto& l : labels)
        QCOMPARE(c.text(l.first), l.second);
    // work_mode and transfer_format take the value bytes of the F8 and F9 replies, both 00 in the
    // default module.
    QCOMPARE(c.link().st.work_mode, quint8(0));
    QCOMPARE(c.link().st.transfer_format, quint8(0));
    // nothing of the read-back goes to the log
    QCOMPARE(c.text("Text1(0)"), QString());
    // the window's layout stays as loaded
    QVERIFY(find_widget(c.window, "Text2")->isHidden());
}

// Row one shows that A1 00 drops F103, F8 01 drops E203, and F9 01 drops FB03 and A203. Both D3 0
// and D3 2 skip D203 but still ask DB03. Transparent transfer with FB 00 asks F103, FB03 and E103
// instead of A203.
void TstN713kReadback::order_by_answers_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("work_form");
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QString>("fb");
    QTest::addColumn<QString>("d3");
    QTest::addColumn<QString>("order");
    QTest::newRow("no password, active, formatted, power saving")
        << "00" << "01" << "01" << "01" << "01" << "EC03 C503 C603 C703 A302 A103 F803 F903 D303 D203 DB03";
    QTest::newRow("D3 0: DB without D2") << "00" << "01" << "01" << "01" << "00"
                                         << "EC03 C503 C603 C703 A302 A103 F803 F903 D303 DB03";
    QTest::newRow("D3 2: DB without D2") << "00" << "01" << "01" << "01" << "02"
                                         << "EC03 C503 C603 C703 A302 A103 F803 F903 D303 DB03";
    QTest::newRow("transparent, FB 0: address fields")
        << "01" << "01" << "00" << "00" << "01"
        << "EC03 C503 C603 C703 A302 A103 F103 F803 F903 FB03 E103 D303 D203 DB03";
}

void TstN713kReadback::order_by_answers()
{
    QFETCH(QString, password);
    QFETCH(QString, work_form);
    QFETCH(QString, transfer);
    QFETCH(QString, fb);
    QFETCH(QString, d3);
    QFETCH(QString, order);
    // ModuleParams keeps only raw pointers, so these byte arrays must stay alive until
    // answer_queries has copied the replies.
    const QByteArray pw = password.toLatin1(), wf = work_form.toLatin1(), tf = transfer.toLatin1(),
                     f = fb.toLatin1(), d = d3.toLatin1();
    CommBench c(1, 1);
    ModuleParams p;
    p.password_flag = pw.constData();
    p.work_form = wf.constData();
    p.transfer = tf.constData();
    p.fb = f.constData();
    p.d3 = d.constData();
    answer_queries(*c.bench.module, p);
    refresh(c);
    QCOMPARE(queries_in(c.bench.module->received), names(order.toLatin1().constData()));
    // An FB reply of 00 is shown as BCD码 in Label15.
    if (fb == "00")
        QCOMPARE(c.text("Label15"), QString("BCD码"));
}

// With a silent module only EC03 is sent; the labels keep their star placeholders, DTR is turned
// back on, and 刷新 is enabled again.
void TstN713kReadback::silent_module()
{
    CommBench c(1, 1);
    c.bench.module->silent = true;
    refresh(c);
    QCOMPARE(queries_in(c.bench.module->received), names("EC03"));
    for (const char* l : {"Label10", "Label5", "Label3", "Label4", "Label6", "Label9", "Label8", "Label18", "Label19",
                          "Label16"})
        QVERIFY2(c.text(l).startsWith("*"), l);
    QCOMPARE(c.bench.dtr_history, (QList<bool>{false, true}));
    QVERIFY(find<QPushButton>(c.window, "Command2")->isEnabled());
    QCOMPARE(c.link().st.n713_refresh_active, 0);
}

void TstN713kReadback::send_click_ends_readback()
{
    CommBench c(1, 0, SendModeMenu::englist);
    answer_queries(*c.bench.module);
    find<QPlainTextEdit>(c.window, "Text1(1)")->setPlainText("Hi");
    click(c.window, "Command2");
    // After each tick's reply n713_query_step moves: 200 after EC and 201 after C5.
    c.bench.clock.advance(100);  // EC asked, answered
    QCOMPARE(c.link().st.n713_query_step, 200);
    c.bench.clock.advance(400);  // C5 asked, answered
    QCOMPARE(c.link().st.n713_query_step, 201);
    // Clicking send while the read-back runs ends it at once (n713_refresh_active becomes 0), so
    // the following ticks find no step to ask.
    click(c.window, "Command1(2)");
    settle();
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    c.bench.module->forget();
    c.bench.clock.advance(400 * 3);
    // the tick after the click found no query step: nothing more asked
    QCOMPARE(c.bench.module->received, QByteArray());
    QVERIFY(find<QPushButton>(c.window, "Command2")->isEnabled());
    QVERIFY(!c.window->Timer5.Enabled());
    QCOMPARE(c.bench.dtr_history.last(), true);
}

// The EC query is answered with an F8 reply; the parser acts on the reply's own command byte, so
// the read-back still records passive mode.
void TstN713kReadback::work_mode_change_switches_data_mode()
{
    // opened as active formatted; the module reports passive (F8 00): data afterwards are read as passive
    CommBench c(1, 1);
    c.bench.module->on(query("EC03"), reply("F80000"));
    refresh(c, 3);
    QCOMPARE(c.link().st.work_mode, quint8(0));
    QCOMPARE(c.text("Label3"), QString("被动方式"));
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    // After the read-back, a data frame from the module is read in passive mode, giving a
    // format-error status and a raw log line.
    c.module_sends(hex("3F010203"));
    QCOMPARE(c.panel(2), QString("模块状态：格式错误"));
    QCOMPARE(c.text("Text1(0)"), QString("接收  3F:01:02:03:\n"));
}

void TstN713kReadback::placeholders_restored()
{
    CommBench c(1, 1);
    answer_queries(*c.bench.module);
    refresh(c);
    QCOMPARE(c.text("Label3"), QString("被动方式"));
    c.bench.module->clear_rules();
    c.bench.module->silent = true;
    // A new click resets the read-back labels to their placeholders immediately, before any query
    // is sent.
    click(c.window, "Command2");
    const QList<QPair<const char*, QString>> stars = {
        {"Label10", "****"}, {"Label5", "**:**:**:**:"}, {"Label3", "* * * *"}, {"Label4", "* * * *"},
        {"Label12", "**"}, {"Label13", "**"}, {"Label14", "**"}, {"Label15", "**"}, {"Label6", "***********"},
        {"Label9", "**:**:"}, {"Label8", "***********"}, {"Label18", "***"}, {"Label19", "***"},
        {"Label16", "********"}, {"Label17", ""}, {"Label20", "**"},
    };
    for (const auto& s : stars)
        QCOMPARE(c.text(s.first), s.second);
    // the balance-query labels keep their values until their replies come
    QCOMPARE(c.text("Label22"), QString("8位"));
    QCOMPARE(c.text("Label23"), QString("10086"));
    QCOMPARE(c.text("Label21"), QString("YE"));
    // Lets the second, unanswered read-back run out.
    c.bench.clock.advance(100 + 400 * 3);
}

void TstN713kReadback::password_masked()
{
    CommBench c(1, 1);
    answer_queries(*c.bench.module);
    refresh(c);
    auto* reveal = find<QToolButton>(c.window, "RevealPassword");
    QVERIFY(reveal && reveal->isEnabled());
    QVERIFY(!c.text("Label5").contains("5A"));
    QVERIFY(!c.text("Label5").startsWith("*"));
    // Each click toggles the reveal: the first shows the F1 bytes as "5A:1C:B4:08:", the second
    // hides them again; the bytes never reach the log or the status panel.
    reveal->click();
    QCOMPARE(c.text("Label5"), QString("5A:1C:B4:08:"));
    reveal->click();
    QVERIFY(!c.text("Label5").contains("5A"));
    QVERIFY(!c.text("Text1(0)").contains("5A"));
    QVERIFY(!c.panel(2).contains("5A"));
    // a new read-back forgets it
    c.bench.module->silent = true;
    click(c.window, "Command2");
    QCOMPARE(c.text("Label5"), QString("**:**:**:**:"));
    // The reveal button stays disabled until a new password has been read back.
    QVERIFY(!reveal->isEnabled());
    c.bench.clock.advance(100 + 400 * 3);
}

// The step column is n713_query_step after one reply is handled starting from step 7; the reply
// sets the step itself instead of counting up, for example F8 01 gives 6 and F8 00 gives 5.
void TstN713kReadback::parser_replies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::newRow("F8 active") << reply("F80001") << "Label3" << "主动方式" << 6;
    QTest::newRow("F8 passive") << reply("F80000") << "Label3" << "被动方式" << 5;
    QTest::newRow("F9 formatted") << reply("F90002") << "Label4" << "格式传输" << 10;
    QTest::newRow("A1 none") << reply("A10000") << "Label10" << "无密码" << 4;
    QTest::newRow("E1 Q73") << reply("E10003040A07") << "Label15" << "Q73模式" << 10;
    QTest::newRow("E1 start") << reply("E10003040A07") << "Label12" << "3" << 10;
    QTest::newRow("C6 n 0") << reply("C60000") << "Label23" << "" << 202;
    QTest::newRow("C7 n 0") << reply("C70000") << "Label21" << "" << 1;
    QTest::newRow("C6 11 digits") << reply("C6000B13800138000F") << "Label23" << "13800138000" << 202;
    QTest::newRow("D2 small") << reply("D20000010003") << "Label19" << ".4s   1.2s" << 12;
    QTest::newRow("D3 0") << reply("D30000") << "Label18" << "无省电" << 12;
    QTest::newRow("D3 1") << reply("D30001") << "Label18" << "有省电" << 11;
    QTest::newRow("D3 2: only 1 is power saving here") << reply("D30002") << "Label18" << "无省电" << 12;
    QTest::newRow("DB") << reply("DB0000") << "Label20" << "模式1" << 13;
    QTest::newRow("A3 ones") << reply("A300FFFFFFFF") << "Label17" << "(FFFFFFFF) * 0.005 s" << 2;
    // An F2 reply is dropped: Label7 keeps its placeholder and the step stays at 7.
    QTest::newRow("F2 dropped") << reply("F20006") << "Label7" << "********" << 7;
    // Leading noise and a marker followed by the unlisted command C8 are skipped, and the A1 reply
    // after them is still read.
    QTest::newRow("noise before, unlisted command skipped") << hex("0011") + P + hex("C8") + reply("A10001")
                                                            << "Label10" << "有密码" << 3;
    // A marker run with a wrong last byte is not taken as a frame start; the F8 reply after it is
    // still parsed.
    QTest::newRow("damaged marker run") << hex("1F2F3F4F5F6F7F00") + reply("F80001") << "Label3" << "主动方式" << 6;
}

void TstN713kReadback::parser_replies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(int, step);
    // Each row runs twice, once with the bytes delivered whole and once split by the module.
    // Either way the parser ends with rx_state 0 and RThreshold 1, and it writes nothing to the
    // log.
    for (bool split : {false, true}) {
        CommBench c(1, 1);
        c.link().st.n713_refresh_active = -1;  // as while 刷新 runs
        c.link().st.n713_query_step = 7;
        c.bench.module->split = split;
        c.module_sends(bytes);
        QCOMPARE(c.text(label), text);
        QCOMPARE(c.link().st.n713_query_step, step);
        QCOMPARE(c.link().st.rx_state, 0);
        QCOMPARE(c.link().MSComm1.RThreshold(), 1);
        QCOMPARE(c.text("Text1(0)"), QString());
    }
}

void TstN713kReadback::parser_framing()
{
    CommBench c(1, 1);
    c.link().st.n713_refresh_active = -1;
    // a C6 reply whose tail has not all come: the parser waits, then completes
    c.module_sends(reply("C6000510") + hex("08"));
    // While the tail of the C6 reply has not all arrived, Label23 keeps its placeholder.
    QCOMPARE(c.text("Label23"), QString("**"));
    c.module_sends(hex("6F"));
    QCOMPARE(c.text("Label23"), QString("10086"));
    // two replies in one piece
    c.module_sends(reply("F80001") + reply("F90000"));
    QCOMPARE(c.text("Label3"), QString("主动方式"));
    QCOMPARE(c.text("Label4"), QString("透明传输"));
    // F8 01 followed by F9 00 leaves the step at 7, so the later reply decides it.
    QCOMPARE(c.link().st.n713_query_step, 7);
    QCOMPARE(c.link().st.transfer_format, quint8(0));
    // data frames are not read while the read-back runs
    c.module_sends(hex("D7FA"));
    QCOMPARE(c.text("Text1(0)"), QString());
}

// An FD05 status report with value 01 opens a message box while rx_state is already 0, and the A1
// reply that follows in the same piece is still parsed. FD02 and FD03 open no box.
void TstN713kReadback::status_report_message()
{
    CommBench c(1, 1);
    c.link().st.n713_refresh_active = -1;
    int state_in_box = -1;
    c.bench.prompter.while_open = [&](const Prompt&) { state_in_box = c.link().st.rx_state; };
    c.module_sends(reply("FD05") + hex("01") + reply("A10001"));
    QCOMPARE(c.bench.prompter.texts(), QStringList{"模块初始化已经完成，您可以接收和发射数据了"});
    QCOMPARE(c.bench.prompter.asked[0].title, QString("提示信息"));
    QCOMPARE(state_in_box, 0);
    QCOMPARE(c.text("Label10"), QString("有密码"));
    c.bench.prompter.clear();
    c.module_sends(reply("FD02") + reply("FD03"));
    QVERIFY(c.bench.prompter.asked.isEmpty());
}

void TstN713kReadback::late_reply_is_data()
{
    // a reply cut off when the read-back ends leaves nothing behind: the data frames that follow are read
    CommBench c(1, 1);
    // The EC reply is cut off after "N71", so it never completes within the three ticks.
    c.bench.module->on(query("EC03"), reply("EC00") + QByteArray("N71"));
    refresh(c, 3);
    QCOMPARE(c.link().st.n713_refresh_active, 0);
    // Once the read-back has ended, D7FA is read as a data frame (send success) and not as the
    // rest of the reply, so Label8 keeps its placeholder.
    c.module_sends(hex("D7FA"));
    QCOMPARE(c.panel(2), QString("模块状态：发送成功"));
    QCOMPARE(c.text("Label8"), QString("***********"));
}

QTEST_MAIN(TstN713kReadback)
#include "tst_n713k_readback.moc"
