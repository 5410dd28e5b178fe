// Received data of the N846K communication window: transparent bytes, formatted frames, passive answers,
// the idle flush and its cuts, the hand-over between the data and read-back roles, and bytes for a window
// that is gone.
#include "support/bench.h"
#include "support/gui.h"
#include "support/sim_n846k_comm.h"

#include "n846k/form16.h"
#include "n846k/n846k_reply_reader.h"
#include "shell/link/idle_collector.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

namespace {
// The log prefix "接收  " is followed by the hex text, with one break after 42 characters, i.e. 14
// bytes at three characters each. All the rest goes on a single second line. Example: 15 bytes
// make 45 characters, so 14 bytes go on the first line and "09:" on the second.
QString log_entry(const QString& h)
{
    const QString p = QStringLiteral("接收  ");
    return h.size() <= 42 ? p + h + "\n" : p + h.left(42) + "\n" + h.mid(42) + "\n";
}
}  // namespace

class CommInputTest : public QObject {
    Q_OBJECT
private slots:
    void received_data_by_mode_data();
    void received_data_by_mode();
    void flush_waits_for_200_ms_of_quiet();
    void formatted_frame_without_data_arms_no_flush();
    void split_bytes_give_the_same_result();
    void read_request_and_its_answer();
    void unrequested_answer_waits_for_a_request();
    void flush_cuts_data();
    void flush_cuts();
    void long_passive_answer_is_cut_whole();
    void role_change_mid_frame_starts_over();
    void end_of_read_back_hands_the_line_back_to_the_data();
    void bytes_after_the_window_closed_are_dropped();
    void stream_without_a_pause_is_shown_in_chunks();
    void long_data_comes_back_whole_data();
    void long_data_comes_back_whole();
    void any_bytes_in_any_mode();
};

// Work mode 1 is active and 0 passive. Transfer 0 is transparent; 1 and 0x80 are both formatted. A
// formatted frame is D7 01, a two-byte sender, a two-byte length, then data: "D7 01 12 34 00 02 AA
// BB" gives sender 12:34 and data AA:BB. D7 followed by FA, FC or FF is logged only. A stray 33,
// and the 05 after a D7, are dropped.
void CommInputTest::received_data_by_mode_data()
{
    // The rows' own labels tie work mode 1 to active, transfer 0 to transparent and 1 or 0x80 to
    // formatted.
    QTest::addColumn<int>("work_mode");
    QTest::addColumn<int>("transfer");
    QTest::addColumn<int>("kind");  // passive_request_kind
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("received");  // receive box; "-" unchanged
    QTest::addColumn<QString>("sender");    // sender box; "-" unchanged
    QTest::addRow("active, transparent") << 1 << 0 << 0 << hex("41 42 43") << log_entry("41:42:43:") << "41:42:43:"
                                         << "-";
    QTest::addRow("active, formatted") << 1 << 1 << 0 << hex("D7 01 12 34 00 02 AA BB")
                                       << log_entry("D7:01:12:34:00:02:AA:BB:") << "AA:BB:" << "12:34:";
    QTest::addRow("active, formatted 80") << 1 << 0x80 << 0 << hex("D7 01 12 34 00 02 AA BB")
                                          << log_entry("D7:01:12:34:00:02:AA:BB:") << "AA:BB:" << "12:34:";
    QTest::addRow("status D7 FC") << 1 << 1 << 0 << hex("D7 FC") << log_entry("D7:FC:") << "-" << "-";
    QTest::addRow("status D7 FA, D7 FF") << 1 << 1 << 0 << hex("D7 FA D7 FF")
                                         << log_entry("D7:FA:") + log_entry("D7:FF:") << "-" << "-";
    QTest::addRow("D7 05 drops the 05") << 1 << 1 << 0 << hex("33 D7 05 FA") << log_entry("D7:FA:") << "-" << "-";
    QTest::addRow("formatted, 15 bytes on two lines")
        << 1 << 1 << 0 << hex("D7 01 12 34 00 09 01 02 03 04 05 06 07 08 09")
        << QStringLiteral("接收  D7:01:12:34:00:09:01:02:03:04:05:06:07:08:\n09:\n") << "01:02:03:04:05:06:07:08:09:"
        << "12:34:";
    // Passive answers start with 21 and the station 12 34. For a read (kind 1) a length, the data
    // and 0D follow. After a send (kind 3) the third byte 31 follows. After a memory check (kind
    // 2) 30 0D 00 follows. Answers led by 3F are logged; those led by 25 or 40 leave no log. Of
    // the preamble 1F..8F FD 01 only 3F 4F 5F 6F is logged.
    QTest::addRow("passive, transparent, read") << 0 << 0 << 1 << hex("21 12 34 00 03 41 42 43 0D")
                                                << log_entry("21:12:34:00:03:41:42:43:0D:") << "41:42:43:" << "-";
    QTest::addRow("passive, formatted, read")
        << 0 << 1 << 1 << hex("21 12 34 00 08 D7 01 56 78 00 02 41 42 0D")
        << QStringLiteral("接收  21:12:34:00:08:D7:01:56:78:00:02:41:42:0D:\n") << "41:42:" << "56:78:";
    QTest::addRow("passive, read, nothing waits") << 0 << 0 << 1 << hex("21 12 34 00 00 0D")
                                                  << log_entry("21:12:34:00:00:0D:") << "-" << "-";
    QTest::addRow("passive, after a send") << 0 << 0 << 3 << hex("21 12 34 31") << log_entry("21:12:34:31:") << "-"
                                           << "-";
    QTest::addRow("passive, after a memory check") << 0 << 1 << 2 << hex("21 12 34 30 0D 00")
                                                   << log_entry("21:12:34:30:0D:00:") << "-" << "-";
    QTest::addRow("passive, format error") << 0 << 0 << 3 << hex("3F 12 34 0D") << log_entry("3F:12:34:0D:") << "-"
                                           << "-";
    QTest::addRow("passive, %% and @ are dropped") << 0 << 0 << 3 << hex("25 12 34 0D 40 12 34 0D") << QString()
                                                  << "-" << "-";
    QTest::addRow("passive, unasked status in a preamble")
        << 0 << 0 << 3 << hex("1F 2F 3F 4F 5F 6F 7F 8F FD 01") << log_entry("3F:4F:5F:6F:") << "-" << "-";
}

// Boxes 1 and 4 are seeded with "old", so a row's "-" can tell unchanged from set. After a full
// second every row must leave the collector empty, rx_state 0 and the threshold at 1, with no
// prompt and nothing sent back.
void CommInputTest::received_data_by_mode()
{
    QFETCH(int, work_mode);
    QFETCH(int, transfer);
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, log);
    QFETCH(QString, received);
    QFETCH(QString, sender);
    Bench b;
    Form16* f = open_form16(b, quint8(work_mode), quint8(transfer));
    QVERIFY(f);
    // The request kind is set directly because no request is made in this test.
    b.link->st.passive_request_kind = kind;
    f->setText1(1, "old");
    f->setText1(4, "old");
    b.module->send(bytes);
    b.advance(1000);
    QCOMPARE(f->Text1(0), log);
    QCOMPARE(f->Text1(1), received == "-" ? QStringLiteral("old") : received);
    QCOMPARE(f->Text1(4), sender == "-" ? QStringLiteral("old") : sender);
    QVERIFY(b.link->st.rx_hex_text.isEmpty());
    QCOMPARE(b.link->st.rx_state, 0);
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    QVERIFY(b.prompter.asked.isEmpty());
    QVERIFY(b.module->received.isEmpty());
}

// The flag is cleared so that the bytes go to the data role. Each byte restarts the idle wait.
// After the third 150 ms gap, 49 ms more make 199 ms of quiet and nothing is shown yet; the next 1
// ms reaches 200 ms and flushes all three bytes as one entry.
void CommInputTest::flush_waits_for_200_ms_of_quiet()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    b.link->st.refreshing = false;
    for (const char* chunk : {"41", "42", "43"}) {
        b.module->send(hex(chunk));
        b.advance(150);
        QVERIFY(f->Text1(0).isEmpty());
    }
    QCOMPARE(b.link->st.rx_hex_text, QStringLiteral("41:42:43:"));
    b.advance(49);
    QVERIFY(f->Text1(0).isEmpty());
    b.advance(1);
    QCOMPARE(f->Text1(0), log_entry("41:42:43:"));
    QCOMPARE(f->Text1(1), QStringLiteral("41:42:43:"));
    // The idle timer stops after the flush and is armed again only by new data.
    QVERIFY(!f->rTimer.Enabled());
    // the next burst replaces the receive box and adds a log entry
    b.module->send(hex("44"));
    b.advance(200);
    QCOMPARE(f->Text1(1), QStringLiteral("44:"));
    QCOMPARE(f->Text1(0), log_entry("41:42:43:") + log_entry("44:"));
}

// A formatted header with length 0 arms no idle timer. The D7 FA that follows is collected as that
// frame's data rather than parsed as a status, so the header and D7 FA are logged as one entry.
void CommInputTest::formatted_frame_without_data_arms_no_flush()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    b.module->send(hex("D7 01 12 34 00 00"));
    b.advance(1000);
    QVERIFY(!f->rTimer.Enabled());
    QVERIFY(f->Text1(0).isEmpty());
    // what follows, a status frame included, is collected as its data
    b.module->send(hex("D7 FA"));
    b.advance(200);
    QCOMPARE(f->Text1(0), log_entry("D7:01:12:34:00:00:D7:FA:"));
    QCOMPARE(f->Text1(1), QStringLiteral("D7:FA:"));
    QCOMPARE(f->Text1(4), QStringLiteral("12:34:"));
}

void CommInputTest::split_bytes_give_the_same_result()
{
    Bench b;
    Form16* f = open_form16(b, 0, 1);
    QVERIFY(f);
    b.link->st.passive_request_kind = 1;
    // The simulated module delivers the bytes in pieces. The expectations match the whole-frame
    // rows above.
    b.module->split = true;
    b.module->send(hex("21 12 34 00 08 D7 01 56 78 00 02 41 42 0D"));
    settle();
    b.advance(200);
    QCOMPARE(f->Text1(1), QStringLiteral("41:42:"));
    QCOMPARE(f->Text1(4), QStringLiteral("56:78:"));
    b.link->st.passive_request_kind = 2;
    b.module->send(hex("21 12 34 30 0D 00 3F 01 02 03"));
    settle();
    // The memory-check answer ends at its 00. The following 3F frame is logged as a separate
    // entry.
    QVERIFY(f->Text1(0).endsWith(log_entry("21:12:34:30:0D:00:") + log_entry("3F:01:02:03:")));
}

void CommInputTest::read_request_and_its_answer()
{
    Bench b;
    Form16* f = open_form16(b, 0, 1);
    QVERIFY(f);
    b.link->st.passive_request_kind = 3;
    // The module answers the read frame "24 12 34 52 0D" with a formatted passive answer. It
    // answers the frame "24 12 34 57 00 00 0D", which carries a zero length, with the 31
    // acknowledgement.
    b.module->on(hex("24 12 34 52 0D"), hex("21 12 34 00 08 D7 01 56 78 00 02 41 42 0D"));
    b.module->on(hex("24 12 34 57 00 00 0D"), hex("21 12 34 31 0D 00"));
    type_keys(f, "Text1(5)", "1234");
    click(f, "Command1(1)");
    b.advance(200);
    QCOMPARE(f->Text1(1), QStringLiteral("41:42:"));
    QCOMPARE(f->Text1(4), QStringLiteral("56:78:"));
    click(f, "Command1(3)");
    b.advance(200);
    // Sent frames are logged with "发射" and received ones with "接收", interleaved in call order.
    QCOMPARE(f->Text1(0), QStringLiteral("发射  24:12:34:52:0D:\n")
                              + QStringLiteral("接收  21:12:34:00:08:D7:01:56:78:00:02:41:42:0D:\n")
                              + QStringLiteral("发射  24:12:34:57:00:00:0D:\n") + log_entry("21:12:34:31:0D:00:"));
}

void CommInputTest::unrequested_answer_waits_for_a_request()
{
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    // With kind 0 the answer is held rather than shown: rx_state stays at 2 and nothing is logged
    // after 500 ms.
    b.link->st.passive_request_kind = 0;  // left by no request of this window
    b.module->send(hex("21 12 34 55 66"));
    b.advance(500);
    QVERIFY(f->Text1(0).isEmpty());
    QCOMPARE(b.link->st.rx_state, 2);
    // a send sets the kind; its answer's third byte is then read as such
    f->setText1(5, "12:34:");
    f->setText1(2, "41:");
    // Command1(0) sends station 12:34 with the one data byte 41, giving "24 12 34 57 00 01 41 0D".
    // When 31 then arrives, the held 21 12 34 is logged with it, and the 55 66 does not appear.
    click(f, "Command1(0)");
    settle();
    b.module->send(hex("31"));
    b.advance(10);
    QCOMPARE(f->Text1(0), QStringLiteral("发射  24:12:34:57:00:01:41:0D:\n") + log_entry("21:12:34:31:"));
}

// These rows call flush_cut directly on the collected hex text. A formatted frame with length 0
// and one trailing AA still yields AA: the bytes after the header are taken as they come. A
// passive answer without its 0D yields no received text. A cut inside the sender sets the sender
// box to the part that came, "56:". A cut right after the header sets it to "".
void CommInputTest::flush_cuts_data()
{
    QTest::addColumn<bool>("passive");
    QTest::addColumn<bool>("formatted");
    QTest::addColumn<QByteArray>("collected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("sender");  // "-" unchanged
    QTest::addRow("transparent, whole") << false << false << hex("41") << "41:" << "-";
    QTest::addRow("formatted") << false << true << hex("D7 01 12 34 00 02 AA BB") << "AA:BB:" << "12:34:";
    QTest::addRow("formatted, one byte") << false << true << hex("D7 01 12 34 00 00 AA") << "AA:" << "12:34:";
    QTest::addRow("passive") << true << false << hex("21 12 34 00 03 41 42 43 0D") << "41:42:43:" << "-";
    QTest::addRow("passive, one data byte, no 0D yet") << true << false << hex("21 12 34 00 03 41") << "" << "-";
    QTest::addRow("passive, header only") << true << false << hex("21 12 34 00 03") << "" << "-";
    QTest::addRow("passive formatted") << true << true << hex("21 12 34 00 08 D7 01 56 78 00 02 41 42 0D") << "41:42:"
                                       << "56:78:";
    QTest::addRow("passive formatted, cut short in the sender") << true << true << hex("21 12 34 00 08 D7 01 56")
                                                                << "" << "56:";
    QTest::addRow("passive formatted, cut short after the header") << true << true << hex("21 12 34 00 08") << ""
                                                                   << "";
    QTest::addRow("passive formatted, no data") << true << true << hex("21 12 34 00 07 D7 01 56 78 00 00 0D") << ""
                                                << "56:78:";
}

void CommInputTest::flush_cuts()
{
    QFETCH(bool, passive);
    QFETCH(bool, formatted);
    QFETCH(QByteArray, collected);
    QFETCH(QString, received);
    QFETCH(QString, sender);
    // The sender is compared only when the row expects the sender box to change.
    const n846k::FlushCut cut = n846k::flush_cut(hex_of(collected), passive, formatted);
    QCOMPARE(cut.received, received);
    QCOMPARE(cut.sender_changes, sender != "-");
    if (sender != "-")
        QCOMPARE(cut.sender, sender);
}

void CommInputTest::long_passive_answer_is_cut_whole()
{
    // more than 32767 characters of collected text
    Bench b;
    Form16* f = open_form16(b, 0, 0);
    QVERIFY(f);
    b.link->st.passive_request_kind = 1;
    // i*7 is truncated into a char, so the data covers every byte value.
    QByteArray data(11000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    // The length 11000 = 0x2AF8 is sent as the two bytes 2A F8. The 11000 data bytes make 33000
    // characters of hex text, well beyond 32767, and they must still arrive as one piece.
    b.module->send(hex("21 12 34") + QByteArray(1, char(11000 / 256)) + QByteArray(1, char(11000 % 256)) + data
                   + hex("0D"));
    settle(50);
    b.advance(200);
    QCOMPARE(f->Text1(1).size(), 33000);
    QCOMPARE(f->Text1(1), hex_of(data));
    const QString all = hex_of(hex("21 12 34 2A F8") + data + hex("0D"));
    // A single log entry: the first 42 characters, then everything else on one line.
    QCOMPARE(f->Text1(0), QStringLiteral("接收  ") + all.left(42) + "\n" + all.mid(42) + "\n");
}

// Three bytes of a formatted frame leave rx_state at 2. A Timer3 tick at read-back step 2 sets the
// refreshing flag, resets the parser state and puts the threshold back to 1.
void CommInputTest::role_change_mid_frame_starts_over()
{
    Bench b;
    Form16* f = open_form16(b, 1, 1);
    QVERIFY(f);
    // a formatted frame is half read when a read-back tick sets the flag
    b.module->send(hex("D7 01 12"));
    settle();
    QCOMPARE(b.link->st.rx_state, 2);
    b.link->st.sequence_step = 2;
    f->Timer3.setInterval(100);
    f->Timer3.setEnabled(true);
    b.advance(100);
    QVERIFY(b.link->st.refreshing);
    QCOMPARE(b.link->st.rx_state, 0);
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    // the reply that follows is read from its start, the half frame's byte dropped
    b.module->send(n846k_reply(0xF6, hex("00 01 2C")));
    settle();
    // The reply's 00 01 2C is 0x012C = 300, shown as "300秒". The read-back then moves on to step
    // 3.
    QCOMPARE(f->Label1(3)->text(), QStringLiteral("300秒"));
    QCOMPARE(b.link->st.sequence_step, 3);

    // a reply half read when a flush clears the flag: the data role starts over too
    b.link->st.rx_hex_text = "AA:";
    b.module->send(n846k_reply(0xE4, QByteArray()).left(4));
    settle();
    QCOMPARE(b.link->st.rx_state, int(n846k::reply_marker));
    f->flush_data();
    QVERIFY(!b.link->st.refreshing);
    QCOMPARE(b.link->st.rx_state, 0);
    b.module->send(hex("D7 FA"));
    settle();
    QVERIFY(f->Text1(0).endsWith(log_entry("D7:FA:")));
}

// Command1(4) starts the read-back. After 100 ms the sequence is at step 100, and the truncated F4
// reply leaves the parser waiting at reply_identity_words. The ending tick 400 ms later clears the
// flag, re-enables the button and restores the threshold. The following 41 then reaches the
// receive box as data, and the identity label stays "**:**:".
void CommInputTest::end_of_read_back_hands_the_line_back_to_the_data()
{
    // a read-back reply cut short by the ending tick, then transparent data
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    b.module->silent = false;
    b.module->on(n846k_query(0xF4), n846k_reply(0xF4, hex("03 12")));  // cut short
    click(f, "Command1(4)");
    b.advance(100);
    QCOMPARE(b.link->st.sequence_step, 100);
    QCOMPARE(b.link->st.rx_state, int(n846k::reply_identity_words));
    b.advance(400);  // the ending tick
    QVERIFY(!b.link->st.refreshing);
    QVERIFY(f->Command1(4)->isEnabled());
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    b.module->send(hex("41"));
    b.advance(200);
    QCOMPARE(f->Text1(1), QStringLiteral("41:"));
    QCOMPARE(f->Label1(0)->text(), QStringLiteral("**:**:"));
}

void CommInputTest::bytes_after_the_window_closed_are_dropped()
{
    Bench b;
    QPointer<Form16> f = open_form16(b, 1, 0);
    QVERIFY(f);
    // Command1(2) closes the window. The QPointer shows that the window has been deleted.
    click(f, "Command1(2)");
    settle();
    QVERIFY(!f);
    // another window opens the port again; nothing reset rx_parser
    QVERIFY(b.open());
    QCOMPARE(b.link->st.rx_parser, int(rx_n846k_comm));
    b.link->st.rx_state = 3;
    b.link->st.rx_hex_text = "kept";
    // With the parser still set to rx_n846k_comm but no window open, the bytes are drained from
    // the port. The state is reset and the threshold and input length are set to 1, but the
    // collected text "kept" is left as it was.
    b.module->send(hex("41 42 43 D7 01"));
    settle();
    QCOMPARE(b.link->MSComm1.InBufferCount(), 0);
    QCOMPARE(b.link->st.rx_state, 0);
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    QCOMPARE(b.link->MSComm1.InputLen(), 1);
    QCOMPARE(b.link->st.rx_hex_text, QStringLiteral("kept"));
}

// The four modes cover work mode (mode & 1) and transfer (mode >> 1). Each mode gets 40 rounds of
// 1 to 63 random bytes, with the request kind drawn from 0 to 3 and the flag flipped in about one
// round in five. At the end the window must still be visible and the port open.
void CommInputTest::any_bytes_in_any_mode()
{
    auto* rng = QRandomGenerator::global();
    for (int mode = 0; mode < 4; ++mode) {
        Bench b;
        Form16* f = open_form16(b, quint8(mode & 1), quint8(mode >> 1));
        QVERIFY(f);
        b.module->on(n846k_query(0xF4), n846k_reply(0xF4, hex("03 12 34 56 78")));
        for (int round = 0; round < 40; ++round) {
            QByteArray noise(int(rng->bounded(1, 64)), '\0');
            for (char& c : noise) {
                // favour the bytes that begin frames
                static const char leads[] = {'\x1F', '\x2F', '\xD7', '\x01', '\x21', '\x3F', '\x00', '\xFD', '\xF4', '\x03'};
                // About one byte in three is drawn from bytes that start frames or replies; the
                // rest are uniform over 0 to 255.
                c = rng->bounded(3) == 0 ? leads[rng->bounded(int(sizeof leads))] : char(rng->bounded(256));
            }
            b.link->st.passive_request_kind = int(rng->bounded(0, 4));
            if (rng->bounded(5) == 0)
                b.link->st.refreshing = !b.link->st.refreshing;
            b.module->send(noise);
            b.advance(rng->bounded(0, 300));
        }
        b.advance(1000);
        QVERIFY(f->isVisible());
        QVERIFY(b.link->MSComm1.PortOpen());
    }
}

// The stream is 2 chunks plus 100 bytes, sent in 8192-byte pieces with no time advanced, so the
// 200 ms quiet never occurs. Each full chunk is shown as soon as it is complete: the receive box
// holds both chunks joined, and the log has one entry per chunk.
void CommInputTest::stream_without_a_pause_is_shown_in_chunks()
{
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    const qsizetype chunk = IdleCollector::chunk_bytes;
    QByteArray data(2 * chunk + 100, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    // no 200 ms of quiet anywhere: the pieces come as fast as the window reads them
    for (qsizetype i = 0; i < data.size(); i += 8192) {
        b.module->send(data.mid(i, 8192));
        settle();
    }
    // Log entries break after 42 characters, so the breaks are removed before comparing whole runs
    // of hex.
    auto flat = [](QString s) { return s.remove(QLatin1Char('\n')); };
    const QString prefix = QStringLiteral("接收  ");
    // every full chunk is shown at once, the chunks as one line; the rest is still being collected
    QCOMPARE(f->Text1(1), hex_of(data.left(2 * chunk)));
    QCOMPARE(flat(f->Text1(0)), prefix + hex_of(data.left(chunk)) + prefix + hex_of(data.mid(chunk, chunk)));
    QCOMPARE(b.link->st.rx_hex_text, hex_of(data.right(100)));
    // the end of the stream: every chunk follows in the log and in the receive box
    b.advance(200);
    // The last 100 bytes are appended to the receive box rather than replacing it, because they
    // belong to the same stream.
    QCOMPARE(f->Text1(1), hex_of(data));  // the chunks join without a break
    QCOMPARE(flat(f->Text1(0)), prefix + hex_of(data.left(chunk)) + prefix + hex_of(data.mid(chunk, chunk)) + prefix
                                    + hex_of(data.right(100)));
    QVERIFY(b.link->st.rx_hex_text.isEmpty());
    QVERIFY(!f->rTimer.Enabled());
    // a message after the quiet is a new one: it replaces the receive box
    b.module->send(hex("41 42"));
    b.advance(200);
    QCOMPARE(f->Text1(1), QStringLiteral("41:42:"));
    QVERIFY(f->Text1(0).endsWith(log_entry("41:42:")));
}

void CommInputTest::long_data_comes_back_whole_data()
{
    // The rows come from the shared helper add_long_hex_rows.
    add_long_hex_rows();
}

// What came is what the receive box holds and what a copy of it gives: no line break added.
void CommInputTest::long_data_comes_back_whole()
{
    QFETCH(QByteArray, data);
    Bench b;
    Form16* f = open_form16(b, 1, 0);
    QVERIFY(f);
    b.link->st.refreshing = false;
    // The data goes out in 4096-byte pieces, with events settled after each one, before the quiet
    // that flushes it.
    for (qsizetype i = 0; i < data.size(); i += 4096) {
        b.module->send(data.mid(i, 4096));
        settle();
    }
    b.advance(200);
    QCOMPARE(f->Text1(1), hex_of(data));
    // Copying the whole receive box gives exactly the hex text, with no trailing line break.
    QCOMPARE(copy_all_of(f, "Text1(1)"), hex_of(data));
}

QTEST_MAIN(CommInputTest)
#include "tst_comm_input.moc"
