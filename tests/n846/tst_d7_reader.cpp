// The D7 reply reader against a real pty: framing, counts by table, refused first bytes, two-stage
// replies (the identity answer and a counted field), splits, and tables of other parsers.
#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "support/bench.h"
#include "support/sim_n846.h"

#include <QTest>

using namespace n846;

namespace {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One delivered reply, together with the reader's state and receive threshold at the moment it was
// delivered.
struct Seen {
    quint8 command;
    QByteArray field;
    int state_at_reply;
    int threshold_at_reply;
};

// Wires the settings parser of a bench link to a loop over next_reply and records what comes out.
struct ReaderBench {
    Bench b;
    ReplyRules rules;
    QList<Seen> seen;
    QList<QPair<quint8, quint8>> offered;  // every byte offered to accept_result
    QList<quint8> commands;                // on_command calls

    ReaderBench()
    {
        rules.table = settings_table();
        // For the status command the first byte must be a status. For every other checked row it
        // must be one of the identity results. Every offer is logged first, so refused bytes show
        // too.
        rules.accept_result = [this](quint8 c, quint8 v) {
            offered << qMakePair(c, v);
            if (c == cmd_status)
                return is_status(v);
            return v == identity_answer || v == identity_set_ok || v == identity_set_failed || v == identity_taken ||
                   v == identity_not_online;
        };
        rules.on_command = [this](quint8 c) { commands << c; };
        // The parser runs on each arrival and drains every complete reply before returning.
        b.link->dispatcher.set_parser(rx_n846_settings, [this] {
            Reply r;
            while (next_reply(*b.link, rules, r))
                seen << Seen{r.command, r.field, b.link->st.rx_state, b.link->MSComm1.RThreshold()};
        });
        // The port is opened before the parser is selected and the reader reset, so reading starts
        // from the wait for D7.
        b.open();
        b.link->st.rx_parser = rx_n846_settings;
        reset_reader(*b.link);
    }
    void feed(const QByteArray& bytes)
    {
        // The module writes the bytes and settle lets the pty deliver them and the parser run.
        b.module->send(bytes);
        settle();
    }
};
}  // namespace

class TestD7Reader : public QObject {
    Q_OBJECT
private slots:
    void settings_table_counts_data();
    void settings_table_counts();
    void replies_in_one_piece_or_split();
    void noise_and_a_second_d7_before_the_command();
    void a_short_field_waits_for_its_bytes();
    void refused_first_bytes_are_read_again_in_the_same_state();
    void identity_answer_goes_on_for_four_bytes();
    void counted_second_stage_from_the_reply();
    void a_state_of_another_parser_starts_over();
    void another_table_other_states();
    void simulated_module_answers_probe_and_queries();
};

void TestD7Reader::settings_table_counts_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("count");
    // Each row holds the command, the state the reader waits in for its field, and the field's
    // byte count.
    const int rows[][3] = {{0xFD, 2, 1},  {0xEC, 3, 11},  {0xE2, 4, 3},   {0xF3, 5, 3},  {0xF4, 6, 1},
                           {0xF5, 7, 9},  {0xF6, 8, 3},   {0xF7, 9, 5},   {0xF8, 10, 2}, {0xF9, 11, 2},
                           {0xFB, 12, 2}, {0xE1, 13, 5},  {0xF2, 14, 1}};
    for (const auto& r : rows)
        QTest::addRow("%02X", r[0]) << r[0] << r[1] << r[2];
}

void TestD7Reader::settings_table_counts()
{
    QFETCH(int, command);
    QFETCH(int, state);
    QFETCH(int, count);
    const QList<ReplyRow> table = settings_table();  // the row points into it
    const ReplyRow* row = row_of(table, quint8(command));
    QVERIFY(row);
    QCOMPARE(row->state, state);
    QCOMPARE(row->count, count);
    // Only F4 has a second stage, read in state 15.
    QCOMPARE(row->rest_state, command == 0xF4 ? 15 : 0);
    // FE, the probe's command byte, has no reply row.
    QVERIFY(!row_of(table, 0xFE));
}

void TestD7Reader::replies_in_one_piece_or_split()
{
    // The same stream is fed whole and with split set; the replies must not depend on how the
    // bytes arrive.
    for (bool split : {false, true}) {
        ReaderBench t;
        t.b.module->split = split;
        // 3C is dropped, and so is 55 after the first D7. F6 takes three bytes, F8 and F9 two, and
        // EC eleven characters. F4's first byte 03 is the identity answer, so four more follow and
        // its field has five bytes.
        t.feed(hex("3C D7 55 D7 F6 09 01 2C") + hex("D7 F8 00 00 D7 F9 00 80") + hex("D7 EC") + "N846-V1.07X" +
               hex("D7 F4 03 01 23 45 67"));
        QCOMPARE(t.seen.size(), 5);
        QCOMPARE(t.seen[0].command, quint8(0xF6));
        QCOMPARE(t.seen[0].field, hex("09 01 2C"));
        QCOMPARE(t.seen[1].field, hex("00 00"));
        QCOMPARE(t.seen[2].command, quint8(0xF9));
        QCOMPARE(t.seen[3].field, QByteArray("N846-V1.07X"));
        QCOMPARE(t.seen[4].field, hex("03 01 23 45 67"));
        // Before each reply is delivered, the reader is back in state 0 with threshold 1.
        for (const Seen& s : t.seen) {
            QCOMPARE(s.state_at_reply, 0);
            QCOMPARE(s.threshold_at_reply, 1);
        }
        // on_command is called once for each accepted command byte, in arrival order.
        QCOMPARE(t.commands, (QList<quint8>{0xF6, 0xF8, 0xF9, 0xEC, 0xF4}));
    }
}

void TestD7Reader::noise_and_a_second_d7_before_the_command()
{
    ReaderBench t;
    // 55 is dropped while waiting, the second D7 and AA while the command is awaited.
    t.feed(hex("55 D7 D7 AA F8 00 80"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].command, quint8(0xF8));
    QCOMPARE(t.seen[0].field, hex("00 80"));
}

void TestD7Reader::a_short_field_waits_for_its_bytes()
{
    ReaderBench t;
    // E1 needs five field bytes; only three arrive here.
    t.feed(hex("D7 E1 00 03 02"));
    QVERIFY(t.seen.isEmpty());
    // The reader stays in E1's state and raises both the threshold and the input length to five,
    // so the next arrival hands over the whole field.
    QCOMPARE(t.b.link->st.rx_state, 13);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 5);
    QCOMPARE(t.b.link->MSComm1.InputLen(), 5);
    t.feed(hex("0A 01"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].field, hex("00 03 02 0A 01"));
}

void TestD7Reader::refused_first_bytes_are_read_again_in_the_same_state()
{
    ReaderBench t;
    // FD's first byte 05 is no status, so it is dropped and 01 is read in the same state. F4
    // likewise refuses 77 and takes FA.
    t.feed(hex("D7 FD 05 01 D7 F4 77 FA"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[0].field, hex("01"));
    QCOMPARE(t.seen[1].command, quint8(0xF4));
    QCOMPARE(t.seen[1].field, hex("FA"));
    // Every first byte is offered, the refused ones included; other rows are not checked.
    QCOMPARE(t.offered.size(), 4);
    // The offers run (FD,05), (FD,01), (F4,77), (F4,FA).
    QCOMPARE(t.offered[2], qMakePair(quint8(0xF4), quint8(0x77)));
    // The F2 row does not check its first byte, so 0B passes without an offer.
    t.feed(hex("D7 F2 0B"));
    QCOMPARE(t.offered.size(), 4);
    QCOMPARE(t.seen.last().field, hex("0B"));
}

void TestD7Reader::identity_answer_goes_on_for_four_bytes()
{
    ReaderBench t;
    // 03 starts the second stage: state 15 waits for four more bytes with threshold 4. The 4B 02
    // already here count toward those four.
    t.feed(hex("D7 F4 03 4B 02"));
    QVERIFY(t.seen.isEmpty());
    QCOMPARE(t.b.link->st.rx_state, 15);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 4);
    // AA BB complete the answer. F4 08 is then a plain one-byte result.
    t.feed(hex("AA BB D7 F4 08"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[0].field, hex("03 4B 02 AA BB"));
    QCOMPARE(t.seen[1].field, hex("08"));
    // The kept first stage is emptied once the two-stage reply is out.
    QVERIFY(t.b.link->st.rx_first_field.isEmpty());
}

void TestD7Reader::counted_second_stage_from_the_reply()
{
    // A row whose second byte says how many follow (x n c1 .. cn).
    ReaderBench t;
    // The B1 row reads two bytes in state 7, then hands the count to counted_rest for a second
    // stage in state 9.
    t.rules.table = {{cmd_status, 2, 1, true, 0, nullptr}, {0xB1, 7, 2, false, 9, counted_rest}};
    QByteArray name(200, 'a');
    // 00 03 is followed by three bytes. 00 00 announces nothing, so it is delivered at once. 00 C8
    // announces 200 bytes.
    t.feed(hex("D7 B1 00 03") + "abc" + hex("D7 B1 00 00") + hex("D7 B1 00 C8"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[0].field, hex("00 03") + "abc");
    QCOMPARE(t.seen[1].field, hex("00 00"));
    QCOMPARE(t.b.link->st.rx_state, 9);
    // The threshold follows the announced count.
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 200);
    t.feed(name);
    QCOMPARE(t.seen.size(), 3);
    QCOMPARE(t.seen[2].field, hex("00 C8") + name);
    // After the long field the threshold drops back to 1.
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
}

void TestD7Reader::a_state_of_another_parser_starts_over()
{
    ReaderBench t;
    // 42 belongs to no row, so the reader starts over at the wait for D7 instead of staying stuck.
    t.b.link->st.rx_state = 42;
    t.feed(hex("D7 F3 00 12 34"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].field, hex("00 12 34"));
    // A second stage whose first field is gone (another parser ran) starts over too.
    t.b.link->st.rx_state = 15;
    t.b.link->st.rx_first_field.clear();
    t.feed(hex("D7 F8 00 80"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[1].command, quint8(0xF8));
}

void TestD7Reader::another_table_other_states()
{
    // A handshake-like table: FD with two bytes, F8 in state 3, EC in state 5; F6 is not read.
    ReaderBench t;
    t.rules.table = {{cmd_status, 2, 2, false, 0, nullptr},
                     {cmd_work_mode, 3, 2, false, 0, nullptr},
                     {cmd_transfer_format, 4, 2, false, 0, nullptr},
                     {cmd_version, 5, 11, false, 0, nullptr}};
    // 00 is dropped. FD reads two bytes here, giving 01 80.
    t.feed(hex("00 D7 FD 01 80 D7 F6 D7 F8 00 00"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[0].command, quint8(0xFD));
    QCOMPARE(t.seen[0].field, hex("01 80"));
    // F6 and the D7 after it are dropped as command bytes; F8 is then read.
    QCOMPARE(t.seen[1].command, quint8(0xF8));
    t.feed(hex("D7 EC 41"));
    // EC waits in state 5 for eleven bytes; only 41 has come.
    QCOMPARE(t.b.link->st.rx_state, 5);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 11);
}

void TestD7Reader::simulated_module_answers_probe_and_queries()
{
    ReaderBench t;
    SimN846 sim;
    // The simulated mode byte shows up in the probe reply as 01 80.
    sim.mode = 0x80;
    sim.install(*t.b.module);
    // With only the FD row, the probe's two-byte answer is the one reply read.
    t.rules.table = {{cmd_status, 2, 2, false, 0, nullptr}};
    t.b.link->MSComm1.Output(probe_frame());
    settle();
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].field, hex("01 80"));
    t.rules.table = settings_table();
    // Five queries, each answered once. The identity query gets 03 with four bytes, the baud query
    // 06, and the baud set echoes its 09.
    for (const QByteArray& q : {d7_query_frame(cmd_identity, sub_identity_query), d7_query_frame(cmd_heartbeat),
                                version_query_frame(), baud_query_frame(), baud_set_frame(0x09)}) {
        t.b.link->MSComm1.Output(q);
        settle();
    }
    QCOMPARE(t.seen.size(), 6);
    QCOMPARE(t.seen[1].field, hex("03 02 4B 12 34"));
    QCOMPARE(t.seen[2].field, hex("00 02 EE"));
    QCOMPARE(t.seen[3].field, QByteArray("N846-V1.07A"));
    QCOMPARE(t.seen[4].field, hex("06"));
    QCOMPARE(t.seen[5].field, hex("09"));
}

QTEST_MAIN(TestD7Reader)
#include "tst_d7_reader.moc"
