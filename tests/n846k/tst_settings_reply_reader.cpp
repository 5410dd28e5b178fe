// The N846K reply reader against a real pty: framing, field lengths, refused result bytes, splits, and the
// shared value texts and read-back moves.
#include "n846k/n846k_reply_reader.h"
#include "support/bench.h"

#include <QTest>

using namespace n846k;

namespace {
// Builds one reply as it arrives on the wire: the fixed eight head bytes, then the command and
// field given in hex. fromHex skips the spaces the tests put between command and field bytes.
QByteArray P(const char* hex)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray::fromHex(hex);
}

// One delivered reply, with the link's receive state and read threshold at the moment it was
// handed out, so a test can check that the reader had already gone back to its start.
struct Seen {
    quint8 command;
    QByteArray field;
    int state_at_reply;
    int threshold_at_reply;
};

// Owns the bench and the reader rules. The parser lambda reads `rules` through `this` on every
// dispatch, so a test may change the rules after construction and the next feed uses them.
struct ReaderBench {
    Bench b;
    ReplyRules rules;
    QList<Seen> seen;
    QList<QPair<quint8, quint8>> results;  // every byte offered to accept_result

    ReaderBench()
    {
        rules.commands = all_reply_commands();
        // Every call is recorded first, then decided. For FD only 1 to 3 pass; for any other
        // command only the five listed bytes pass. So FD 05 is refused and FD 02 accepted.
        rules.accept_result = [this](quint8 c, quint8 v) {
            results << qMakePair(c, v);
            if (c == 0xFD)
                return v >= 1 && v <= 3;
            return v == 0x03 || v == 0xFA || v == 0xFC || v == 0x08 || v == 0x0A;
        };
        // One dispatch can hold several whole replies when the bytes come in one piece, so
        // next_reply is called until nothing complete is left.
        b.link->dispatcher.set_parser(rx_n846k_settings, [this] {
            Reply r;
            while (next_reply(*b.link, rules, r))
                seen << Seen{r.command, r.field, b.link->st.rx_state, b.link->MSComm1.RThreshold()};
        });
        // The port is opened, the settings parser chosen and only then the reader reset, so the
        // first byte fed starts from the reader's initial state.
        b.open();
        b.link->st.rx_parser = rx_n846k_settings;
        reset_reader(*b.link);
    }
    void feed(const QByteArray& bytes)
    {
        // settle lets the pty deliver and the dispatcher run before the caller looks at seen or
        // results.
        b.module->send(bytes);
        settle();
    }
};
}  // namespace

class TestReplyReader : public QObject {
    Q_OBJECT
private slots:
    void field_lengths_data();
    void field_lengths();
    void replies_in_one_piece_or_split();
    void noise_costs_the_seven_bytes_after_a_stray_1f();
    void unknown_command_is_dropped_and_next_byte_is_the_command();
    void refused_result_bytes_are_read_again_as_the_same_field();
    void identity_query_answer_carries_four_more_bytes();
    void a_state_of_another_parser_starts_over();
    void commands_not_in_the_rules_are_dropped();
    void steps_data();
    void steps();
    void texts();
};

// Rows with length 0 (DA, D1 and 00) are commands the reader has no field for; field_lengths also
// checks that their field state is zero.
void TestReplyReader::field_lengths_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length");
    const QList<QPair<int, int>> rows = {{0xFD, 1}, {0xEC, 12}, {0xE2, 3}, {0xF3, 3}, {0xF4, 1}, {0xF5, 9},
                                         {0xF6, 3}, {0xF7, 5},  {0xF8, 2}, {0xF9, 2}, {0xFB, 2}, {0xE1, 5},
                                         {0xF2, 1}, {0xE4, 2},  {0xD3, 2}, {0xD2, 5}, {0xDB, 2}, {0xDA, 0},
                                         {0xD1, 0}, {0x00, 0}};
    for (auto [c, n] : rows)
        QTest::addRow("%02X", c) << c << n;
}

void TestReplyReader::field_lengths()
{
    QFETCH(int, command);
    QFETCH(int, length);
    QCOMPARE(reply_field_length(static_cast<quint8>(command)), length);
    // A zero field state goes exactly with a zero length, so either can tell an unknown command.
    QCOMPARE(reply_field_state(static_cast<quint8>(command)) != 0, length != 0);
}

void TestReplyReader::replies_in_one_piece_or_split()
{
    // Runs once with the bytes written whole and once with split set on the module, to show that
    // framing does not depend on how reads cut the stream.
    for (bool split : {false, true}) {
        ReaderBench t;
        t.b.module->split = split;
        // Three replies back to back: F6 with three field bytes, D2 with five, and EC whose twelve
        // bytes are written as eleven plus one.
        t.feed(P("F6000258") + P("D20300010019") + P("EC0041424344454647484950 4B"));
        QCOMPARE(t.seen.size(), 3);
        QCOMPARE(t.seen[0].command, quint8(0xF6));
        QCOMPARE(t.seen[0].field, QByteArray::fromHex("000258"));
        QCOMPARE(t.seen[1].field, QByteArray::fromHex("0300010019"));
        QCOMPARE(t.seen[2].field.size(), 12);
        // Each reply is handed out with state 0 and threshold 1 already restored, so the reader is
        // waiting for the next head.
        for (const Seen& s : t.seen) {
            QCOMPARE(s.state_at_reply, 0);
            QCOMPARE(s.threshold_at_reply, 1);
        }
        QCOMPARE(t.b.link->st.rx_state, 0);
        QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    }
}

void TestReplyReader::noise_costs_the_seven_bytes_after_a_stray_1f()
{
    ReaderBench t;
    // 1F 00 and the next seven bytes go; the reply that began inside them is lost, the next one is read.
    t.feed(QByteArray::fromHex("001F00") + P("F8 0001") + P("F9 0001"));
    // Trace: 00 is dropped, and 1F 00 starts and breaks a head. The seven bytes dropped after it
    // are the first seven head bytes of the F8 reply, so F8's head never matches and only F9 is
    // read.
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].command, quint8(0xF9));
}

void TestReplyReader::unknown_command_is_dropped_and_next_byte_is_the_command()
{
    ReaderBench t;
    // AA has no field length and is dropped. The next byte, DA, becomes the command, but it also
    // has length 0 and is dropped. F3 is then taken, with the field 00 12 34.
    t.feed(P("AA DA F3 00 12 34"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].command, quint8(0xF3));
    QCOMPARE(t.seen[0].field, QByteArray::fromHex("001234"));
}

void TestReplyReader::refused_result_bytes_are_read_again_as_the_same_field()
{
    ReaderBench t;
    // Trace of the offers: FD 05 refused, FD 1F refused, FD 02 accepted; F4 77 refused, F4 FA
    // accepted. The 1F inside FD's answer is read as a result byte, not as the start of a head.
    t.feed(P("FD 05 1F 02") + P("F4 77 FA"));
    QCOMPARE(t.seen.size(), 2);
    QCOMPARE(t.seen[0].command, quint8(0xFD));
    QCOMPARE(t.seen[0].field, QByteArray::fromHex("02"));
    QCOMPARE(t.seen[1].command, quint8(0xF4));
    QCOMPARE(t.seen[1].field, QByteArray::fromHex("FA"));
    // Every byte read as a result is offered, the refused ones included.
    QCOMPARE(t.results.size(), 5);
    // Index 3 is the fourth offer, the refused 77 of the F4 reply.
    QCOMPARE(t.results[3], qMakePair(quint8(0xF4), quint8(0x77)));
}

void TestReplyReader::identity_query_answer_carries_four_more_bytes()
{
    ReaderBench t;
    // For F4 the result byte 03 is accepted, after which the reader expects four more bytes. Only
    // 12 34 follow, so nothing is delivered yet.
    t.feed(P("F4 03 12 34"));
    QVERIFY(t.seen.isEmpty());
    QCOMPARE(t.b.link->st.rx_state, int(reply_identity_words));
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 4);
    // The last two bytes complete the reply, whose field holds the result byte and all four extra
    // bytes.
    t.feed(QByteArray::fromHex("5678"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].field, QByteArray::fromHex("0312345678"));
    QCOMPARE(step_after(Reply{0xF4, t.seen[0].field}, 100), 1);
}

void TestReplyReader::a_state_of_another_parser_starts_over()
{
    ReaderBench t;
    // 42 is none of the reader's states, so the reader starts over at the head and reads the E4
    // reply normally.
    t.b.link->st.rx_state = 42;
    t.feed(P("E4 00 07"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].field, QByteArray::fromHex("0007"));
}

void TestReplyReader::commands_not_in_the_rules_are_dropped()
{
    ReaderBench t;
    t.rules.commands = all_reply_commands();
    // The position comes from indexOf on the list all_reply_commands just returned, which holds
    // F7.
    t.rules.commands.remove(t.rules.commands.indexOf('\xF7'), 1);
    // Without F7, its command byte is dropped and the first field byte is taken as the command: 00 too,
    // then F8 is a command whose field is 01 02.
    t.feed(P("F7 00 F8 01 02"));
    QCOMPARE(t.seen.size(), 1);
    QCOMPARE(t.seen[0].command, quint8(0xF8));
    QCOMPARE(t.seen[0].field, QByteArray::fromHex("0102"));
}

// Each row is a reply (command byte, then field) and the step that step_after returns for it when
// 55 is the second argument. Rows expecting 55 are replies for which that argument comes back
// unchanged.
void TestReplyReader::steps_data()
{
    QTest::addColumn<QByteArray>("reply");  // command and field
    QTest::addColumn<int>("step");
    QTest::newRow("F4 query") << QByteArray::fromHex("F40312345678") << 1;
    QTest::newRow("F4 set result") << QByteArray::fromHex("F4FA") << 55;
    QTest::newRow("EC") << QByteArray::fromHex("EC00414141414141414141414141") << 2;
    QTest::newRow("F6") << QByteArray::fromHex("F600012C") << 3;
    QTest::newRow("E4") << QByteArray::fromHex("E40005") << 4;
    QTest::newRow("D3 on") << QByteArray::fromHex("D30002") << 5;
    QTest::newRow("D3 off") << QByteArray::fromHex("D30000") << 6;
    QTest::newRow("D2") << QByteArray::fromHex("D20000020019") << 12;
    QTest::newRow("DB") << QByteArray::fromHex("DB0001") << 6;
    QTest::newRow("F8 active") << QByteArray::fromHex("F80080") << 8;
    QTest::newRow("F8 passive") << QByteArray::fromHex("F80000") << 7;
    QTest::newRow("E2") << QByteArray::fromHex("E2003037") << 8;
    QTest::newRow("F9 formatted") << QByteArray::fromHex("F90001") << 100;
    QTest::newRow("F9 transparent") << QByteArray::fromHex("F90000") << 9;
    QTest::newRow("F3") << QByteArray::fromHex("F3001234") << 10;
    QTest::newRow("FB 1") << QByteArray::fromHex("FB0000") << 100;
    QTest::newRow("FB 2") << QByteArray::fromHex("FB0001") << 11;
    QTest::newRow("FB PPI") << QByteArray::fromHex("FB0002") << 11;
    QTest::newRow("FB other") << QByteArray::fromHex("FB0005") << 55;
    QTest::newRow("E1") << QByteArray::fromHex("E10003020A02") << 100;
    QTest::newRow("F2") << QByteArray::fromHex("F206") << 55;
    QTest::newRow("F5") << QByteArray::fromHex("F5001234000000000000") << 55;
    QTest::newRow("F7") << QByteArray::fromHex("F70001020304") << 55;
    QTest::newRow("FD") << QByteArray::fromHex("FD01") << 55;
}

void TestReplyReader::steps()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, step);
    // The first byte is the command and the rest the field, the same split next_reply delivers.
    const Reply r{static_cast<quint8>(reply[0]), reply.mid(1)};
    QCOMPARE(step_after(r, 55), step);
}

void TestReplyReader::texts()
{
    const struct {
        int hi, lo;
        const char* text;
    } wake[] = {{0, 1, ".4"},  {0, 3, "1.2"},   {0, 25, "10"},    {0, 0, "0"},
                {0, 2, ".8"},  {1, 0, "102.4"}, {0xFF, 0xFF, "26214"}};
    for (const auto& w : wake)
        QCOMPARE(wake_time_text(static_cast<quint8>(w.hi), static_cast<quint8>(w.lo)), QString::fromLatin1(w.text));

    // The D2 field's first byte is not shown. Bytes 1–2 and 3–4 are two wake times, each followed
    // by "s" and joined by three spaces.
    QCOMPARE(wake_times_text(Reply{0xD2, QByteArray::fromHex("0300010019")}), QStringLiteral(".4s   10s"));
    QCOMPARE(wake_times_text(Reply{0xD2, QByteArray::fromHex("0000000000")}), QStringLiteral("0s   0s"));
    // Only the last two field bytes count, so 03 80 00 shows 32768 rather than a three-byte value.
    QCOMPARE(heartbeat_text(Reply{0xF6, QByteArray::fromHex("038000")}), QStringLiteral("32768秒"));
    QCOMPARE(heartbeat_text(Reply{0xF6, QByteArray::fromHex("00FFFF")}), QStringLiteral("65535秒"));
    // The bytes after the first are each shown as two upper-case hex digits closed by a colon.
    QCOMPARE(address_text(Reply{0xF3, QByteArray::fromHex("00AB0C")}), QStringLiteral("AB:0C:"));
    // The field is the full twelve bytes: a zero byte, then eleven characters of text, which are
    // shown without it.
    QCOMPARE(version_text(Reply{0xEC, QByteArray("\x00" "N846K-V1.23", 12)}), QStringLiteral("N846K-V1.23"));
    QCOMPARE(hidden_mode_text(Reply{0xFB, QByteArray::fromHex("0002")}), QStringLiteral("PPI"));
    // A code with no text gives an empty string rather than a number.
    QCOMPARE(hidden_mode_text(Reply{0xFB, QByteArray::fromHex("0003")}), QString());
    QCOMPARE(work_mode_text(Reply{0xF8, QByteArray::fromHex("0080")}), QStringLiteral("主动方式"));
    QCOMPARE(transfer_format_text(Reply{0xF9, QByteArray::fromHex("0000")}), QStringLiteral("透明传输"));
    QCOMPARE(power_saving_text(Reply{0xD3, QByteArray::fromHex("0001")}), QStringLiteral("有省电"));
    QCOMPARE(wake_mode_text(Reply{0xDB, QByteArray::fromHex("0000")}), QStringLiteral("模式1"));
}

QTEST_MAIN(TestReplyReader)
#include "tst_settings_reply_reader.moc"
