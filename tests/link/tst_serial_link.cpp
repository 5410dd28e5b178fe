// The one serial port and its receive dispatcher, driven against a simulated module on a pty.
#include "shell/link/ansi_text.h"
#include "support/bench.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <functional>

// Each slot builds its own Bench, so no port, parser table, prompter record or pty state carries
// over from one test to the next.
class SerialLinkTest : public QObject {
    Q_OBJECT
private slots:
    void dispatcher_calls_the_selected_slot_only_data();
    void dispatcher_calls_the_selected_slot_only();
    void threshold_raises_the_event_when_the_field_is_complete();
    void threshold_zero_or_above_waiting_gives_no_event();
    void input_len_zero_reads_everything();
    void bytes_pass_unchanged_both_ways();
    void settings_apply_on_an_open_port();
    void settings_texts_data();
    void settings_texts();
    void open_errors_are_reported_under_port_error_data();
    void open_errors_are_reported_under_port_error();
    void a_held_port_is_reported_as_held();
    void bytes_behind_a_parser_box_are_decoded_while_it_is_open();
    void reply_heard_during_a_write_is_decoded_while_the_box_is_open();
    void repeated_reply_behind_its_box_opens_no_second_box();
    void parser_boxes_stack_at_most_eight_deep();
    void boxes_of_windows_and_timers_are_not_counted();
    void modal_window_of_others_lets_the_parsers_run();
    void reading_goes_on_behind_a_full_port_buffer_data();
    void reading_goes_on_behind_a_full_port_buffer();
    void reading_goes_on_after_a_burst_behind_a_parser_box();
    void unplugged_port_is_closed_and_reported_once();
    void output_on_a_closed_port_writes_nothing();
    void dtr_is_kept_while_closed_and_applied_at_open();
    void ansi_output_is_gbk();
    void empty_text_puts_nothing_on_the_line();
};

// Each selector value 1 to 21 except 11 should reach the parser registered under the same number,
// but 7 and 8 both land on the parser of 6. The values 0, 11, 22 and -1 reach none. For example,
// row "rx_parser 8" expects the call list {6}.
void SerialLinkTest::dispatcher_calls_the_selected_slot_only_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("slot");  // -1: nothing is called
    for (int v = 1; v <= 21; ++v) {
        if (v == 11)
            continue;
        // This maps 7 and 8 to slot 6, so a parser registered under 7 or 8 is expected never to be
        // called.
        const int slot = (v == 7 || v == 8) ? 6 : v;
        QTest::addRow("rx_parser %d", v) << v << slot;
    }
    QTest::addRow("rx_parser 0") << 0 << -1;
    QTest::addRow("rx_parser 11") << 11 << -1;
    QTest::addRow("rx_parser 22") << 22 << -1;
    QTest::addRow("rx_parser -1") << -1 << -1;
}

void SerialLinkTest::dispatcher_calls_the_selected_slot_only()
{
    QFETCH(int, value);
    QFETCH(int, slot);
    Bench b;
    QList<int> calls;
    // A parser is registered for every value from 1 to 21, and each records its own number.
    // Whichever one runs also reads the waiting byte, so a count of 0 afterwards shows that a
    // parser ran.
    for (int v = 1; v <= 21; ++v)
        b.link->dispatcher.set_parser(v, [&, v] {
            calls << v;
            b.link->MSComm1.Input();
        });
    QVERIFY(b.open());
    // The selector is set after the port is open. The dispatcher has to use the value current when
    // the byte arrives, not the value at open.
    b.link->st.rx_parser = value;
    b.module->send(QByteArray::fromHex("AA"));
    settle(30);
    if (slot < 0) {
        QVERIFY(calls.isEmpty());
        QCOMPARE(b.link->MSComm1.InBufferCount(), 1);  // the byte stays waiting
    } else {
        QCOMPARE(calls, QList<int>{slot});
        QCOMPARE(b.link->MSComm1.InBufferCount(), 0);
    }
}

// With RThreshold 3, three single bytes arriving 50 ms apart must produce exactly one read of all
// three.
void SerialLinkTest::threshold_raises_the_event_when_the_field_is_complete()
{
    Bench b;
    QVERIFY(b.open());
    QList<QByteArray> reads;
    b.link->dispatcher.set_parser(rx_n713_settings, [&] {
        MsComm& p = b.link->MSComm1;
        // The guard makes an early event harmless: a call with fewer than 3 bytes waiting reads
        // nothing. The single three-byte entry checked below therefore shows the field arrived
        // whole.
        if (p.InBufferCount() < 3)
            return;
        p.setInputLen(3);
        reads << p.Input();
    });
    b.link->MSComm1.setRThreshold(3);
    b.link->MSComm1.setInputLen(3);
    b.link->st.rx_parser = rx_n713_settings;
    // One byte is sent per pass with a pause between, so the count waiting goes 1, 2, 3 and only
    // the third byte reaches the threshold.
    for (char c : QByteArray::fromHex("1F2F3F")) {
        b.module->send(QByteArray(1, c));
        settle(50);
    }
    QCOMPARE(reads, QList<QByteArray>{QByteArray::fromHex("1F2F3F")});
}

// A threshold of 0, and a threshold of 1000 with only 10 bytes waiting, must both leave the parser
// uncalled and all 10 bytes in the buffer. Each threshold gets a fresh Bench.
void SerialLinkTest::threshold_zero_or_above_waiting_gives_no_event()
{
    for (int threshold : {0, 1000}) {
        Bench b;
        QVERIFY(b.open());
        int calls = 0;
        b.link->dispatcher.set_parser(rx_n713_comm, [&] { ++calls; });
        b.link->st.rx_parser = rx_n713_comm;
        b.link->MSComm1.setRThreshold(threshold);
        b.module->send(QByteArray(10, 'x'));
        settle(30);
        QCOMPARE(calls, 0);
        QCOMPARE(b.link->MSComm1.InBufferCount(), 10);
    }
}

void SerialLinkTest::input_len_zero_reads_everything()
{
    Bench b;
    QVERIFY(b.open());
    b.module->send(QByteArray(10, 'x'));
    settle(30);
    // An InputLen of 0 makes Input return everything waiting, here all 10 bytes, and leaves the
    // count at 0.
    b.link->MSComm1.setInputLen(0);
    QCOMPARE(b.link->MSComm1.Input().size(), 10);
    QCOMPARE(b.link->MSComm1.InBufferCount(), 0);
}

void SerialLinkTest::bytes_pass_unchanged_both_ways()
{
    Bench b;
    QVERIFY(b.open());
    // QByteArray::fromHex skips the spaces. The bytes include XON and XOFF (11, 13), CR LF, NUL,
    // 0xFF, DEL and other control codes, and the test requires them to arrive unaltered in both
    // directions.
    const QByteArray bytes = QByteArray::fromHex("1113 0D0A 00FF 7F 1A 03");
    QVERIFY(b.link->MSComm1.Output(bytes));
    settle();
    QCOMPARE(b.module->received, bytes);
    b.module->send(bytes);
    settle(30);
    // InputLen 0 takes the whole reply in one read, so it can be compared as one array.
    b.link->MSComm1.setInputLen(0);
    QCOMPARE(b.link->MSComm1.Input(), bytes);
}

void SerialLinkTest::settings_apply_on_an_open_port()
{
    Bench b;
    // The port is opened at 9600 and then reconfigured twice while open. The pty must show each
    // new rate at once, with no reopen.
    QVERIFY(b.open("9600,n,8,1"));
    QCOMPARE(b.pty.rate(), 9600);
    b.link->MSComm1.setSettings(QStringLiteral("115200,E,8,2"));
    // Settings returns the text as it was given, keeping the upper-case parity letter.
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("115200,E,8,2"));
    LineSettings line = b.pty.line();
    QCOMPARE(line.rate, 115200);
    b.link->MSComm1.setSettings(QStringLiteral("14400,S,8,1"));
    QCOMPARE(b.pty.line().rate, 14400);
    // After two changes the port must still write.
    QVERIFY(b.link->MSComm1.Output(QByteArray("ok")));
    settle();
    QCOMPARE(b.module->received, QByteArray("ok"));
}

// The parity letter is matched in either case ("n" and "E" both pass). The stop column is compared
// with int(stop_bits), which equals the bit count for one and two stop bits. A wrong letter, three
// parts, or an empty rate each give ok false.
void SerialLinkTest::settings_texts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stop");
    QTest::addRow("design") << "9600,n,8,1" << true << 9600 << int(QSerialPort::NoParity) << 1;
    QTest::addRow("even, 2 stop") << "115200,E,8,2" << true << 115200 << int(QSerialPort::EvenParity) << 2;
    QTest::addRow("odd") << "1200,O,8,1" << true << 1200 << int(QSerialPort::OddParity) << 1;
    QTest::addRow("mark") << "4800,M,8,1" << true << 4800 << int(QSerialPort::MarkParity) << 1;
    QTest::addRow("space") << "14400,S,8,2" << true << 14400 << int(QSerialPort::SpaceParity) << 2;
    QTest::addRow("bad parity") << "9600,x,8,1" << false << 0 << 0 << 0;
    QTest::addRow("missing part") << "9600,n,8" << false << 0 << 0 << 0;
    QTest::addRow("no rate") << ",n,8,1" << false << 0 << 0 << 0;
}

void SerialLinkTest::settings_texts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    const PortSettings s = parse_port_settings(text);
    QCOMPARE(s.ok, ok);
    // For rejected texts only ok is checked. The other fields are not fetched.
    if (!ok)
        return;
    QFETCH(int, rate);
    QFETCH(int, parity);
    QFETCH(int, stop);
    QCOMPARE(s.rate, rate);
    QCOMPARE(int(s.parity), parity);
    QCOMPARE(int(s.stop_bits), stop);
}

// Three causes of failure must end in the same single prompt: a COM number mapped to a path that
// does not exist, number 0, and a number with no device at all.
void SerialLinkTest::open_errors_are_reported_under_port_error_data()
{
    QTest::addColumn<QString>("ports");
    QTest::addColumn<int>("number");
    QTest::addRow("device missing") << "COM2=/dev/nmodtool-no-such-device" << 2;
    QTest::addRow("number 0 (an empty list entry or COM41)") << "" << 0;
    QTest::addRow("number without a device") << "" << 7;
}

void SerialLinkTest::open_errors_are_reported_under_port_error()
{
    QFETCH(QString, ports);
    QFETCH(int, number);
    Bench b;
    // An empty ports column keeps the Bench's own port list.
    if (!ports.isEmpty())
        b.link->ports = parse_port_override(ports);
    QVERIFY(!b.link->open_port(number, QStringLiteral("9600,n,8,1")));
    QVERIFY(!b.link->MSComm1.PortOpen());
    // A failed open must show exactly one prompt, with the fixed text and the "端口错误" title.
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.prompter.asked[0].text, QStringLiteral("本机没有这个串口，请选择其它串口重试"));
    QCOMPARE(b.prompter.asked[0].title, QStringLiteral("端口错误"));
    // Both "COM41" and an empty name give 0, which is why the 0 row stands for both.
    QCOMPARE(port_number_from_name(QStringLiteral("COM41")), 0);
    QCOMPARE(port_number_from_name(QString()), 0);
}

// While the pty is held, opening must fail with a different message under the same title. Once the
// pty is released, a second open succeeds without any prompt.
void SerialLinkTest::a_held_port_is_reported_as_held()
{
    Bench b;
    QVERIFY(b.pty.hold());
    QVERIFY(!b.open());
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("串口已经打开，请关闭其它程序重试")});
    QCOMPARE(b.prompter.asked[0].title, QStringLiteral("端口错误"));
    b.pty.release();
    // The prompt record is cleared so the later isEmpty check only sees the second open.
    b.prompter.clear();
    QVERIFY(b.open());
    QVERIFY(b.prompter.asked.isEmpty());
}

namespace {
// A parser of three-byte frames "S", code, ";" that shows the box "status <code>" for each, as the status
// parsers do: the frame is finished before the box opens. Counts frames and the boxes open at once.
struct BoxingParser {
    // It registers a parser under rx_n713_comm and takes over the prompter's while_open hook, so
    // the test can act while each box is shown. InputLen and RThreshold of 3 make one Input return
    // exactly one frame.
    explicit BoxingParser(Bench& bench) : b(bench)
    {
        b.link->dispatcher.set_parser(rx_n713_comm, [this] {
            MsComm& port = b.link->MSComm1;
            // Depth is raised for the whole parser call, so most_depth shows whether the parser
            // was entered again from inside one of its own boxes.
            ++depth;
            most_depth = qMax(most_depth, depth);
            // All complete frames are read before each tell. Its box therefore opens only after
            // its frame has been fully taken from the buffer.
            while (port.InBufferCount() >= 3) {
                const QByteArray frame = port.Input();
                codes += frame.at(1);
                // The box text carries the frame's code, so frame "SA;" shows "status A".
                b.link->prompter.tell(QStringLiteral("status %1").arg(QChar(frame.at(1))), QStringLiteral("t"));
            }
            --depth;
        });
        // The test prompter calls while_open for the time a box is shown, so open counts the boxes
        // shown at once. in_box is where each test injects traffic.
        b.prompter.while_open = [this](const Prompt& p) {
            ++open;
            most_open = qMax(most_open, open);
            if (in_box)
                in_box(p);
            --open;
        };
        b.link->MSComm1.setInputLen(3);
        b.link->MSComm1.setRThreshold(3);
        b.link->st.rx_parser = rx_n713_comm;
    }
    // The frame for 'A' is the three bytes "SA;".
    static QByteArray frame(char code) { return QByteArray("S") + code + ';'; }
    Bench& b;
    QByteArray codes;  // the code of every frame decoded, in order
    // depth counts parser calls in progress and open counts boxes in progress. The most_ fields
    // keep the peak of each.
    int depth = 0, most_depth = 0, open = 0, most_open = 0;
    std::function<void(const Prompt&)> in_box;
};
}  // namespace

// While box "status A" is open, frame B arrives split into single bytes and frame C arrives whole.
// Both must be decoded and boxed before A's box closes.
void SerialLinkTest::bytes_behind_a_parser_box_are_decoded_while_it_is_open()
{
    Bench b;
    QVERIFY(b.open());
    BoxingParser p(b);
    QByteArray seen_in_box;
    int boxes_in_box = -1;
    p.in_box = [&](const Prompt& box) {
        if (box.text != QLatin1String("status A"))
            return;
        // byte by byte: the parser is not entered between its reads, only from the box
        b.module->split = true;
        // With split set, B's three bytes arrive separately, and the parser must wait for the
        // third.
        b.module->send(BoxingParser::frame('B'));
        settle(20);
        b.module->split = false;
        b.module->send(BoxingParser::frame('C'));
        settle(20);
        seen_in_box = p.codes;
        // Only A's box counts here. The boxes for B and C opened and closed inside the settle
        // calls above.
        boxes_in_box = b.link->parser_boxes_open();
    };
    b.module->send(BoxingParser::frame('A'));
    settle(50);
    QCOMPARE(seen_in_box, QByteArray("ABC"));
    QCOMPARE(boxes_in_box, 1);
    QCOMPARE(b.prompter.texts(), (QStringList{"status A", "status B", "status C"}));
    // B and C are decoded by a nested parser entry, one level below the first call and never
    // deeper.
    QCOMPARE(p.most_depth, 2);
    // Once every box is closed, the count of parser boxes goes back to 0.
    QCOMPARE(b.link->parser_boxes_open(), 0);
    // After the boxes, the parser is called as before.
    b.module->send(BoxingParser::frame('D'));
    settle(20);
    QCOMPARE(p.codes, QByteArray("ABCD"));
}

// The parser writes to the module before its box, and the reply is heard while the write is flushed: the
// port signals those bytes then, once, so the box must still let them through.
void SerialLinkTest::reply_heard_during_a_write_is_decoded_while_the_box_is_open()
{
    // This replaces BoxingParser's parser with one that, on frame A, has the module send B and
    // then writes "ack" before showing A's box. BoxingParser's box hooks stay in place.
    Bench b;
    QVERIFY(b.open());
    BoxingParser p(b);
    b.link->dispatcher.set_parser(rx_n713_comm, [&] {
        MsComm& port = b.link->MSComm1;
        while (port.InBufferCount() >= 3) {
            const QByteArray frame = port.Input();
            p.codes += frame.at(1);
            if (frame.at(1) == 'A') {
                b.module->send(BoxingParser::frame('B'));  // the reply is on the line before the write
                // The write is flushed while B's bytes are already waiting.
                QVERIFY(port.Output(QByteArray("ack")));
            }
            b.link->prompter.tell(QStringLiteral("status %1").arg(QChar(frame.at(1))), QStringLiteral("t"));
        }
    });
    QByteArray seen_in_box;
    p.in_box = [&](const Prompt& box) {
        if (box.text != QLatin1String("status A"))
            return;
        // While A's box is open, the test only pumps events. B must be decoded here from the
        // signal that came during the write.
        settle(50);
        seen_in_box = p.codes;
    };
    b.module->send(BoxingParser::frame('A'));
    settle(50);
    QCOMPARE(b.module->received, QByteArray("ack"));
    QCOMPARE(seen_in_box, QByteArray("AB"));
    QCOMPARE(b.prompter.texts(), (QStringList{"status A", "status B"}));
}

// Inside the first "status 1" box, 10,000 more frames with the same code arrive. All are decoded,
// but none opens a second box while the first is open.
void SerialLinkTest::repeated_reply_behind_its_box_opens_no_second_box()
{
    Bench b;
    QVERIFY(b.open());
    BoxingParser p(b);
    int decoded_in_box = -1;
    p.in_box = [&](const Prompt&) {
        // Traffic is pumped only from a box that is the only one open.
        if (p.open != 1)
            return;
        // 100 frames of 3 bytes, sent 100 times, give 10,000 frames. Adding the frame that opened
        // the box gives the 10,001 checked below.
        const QByteArray hundred = BoxingParser::frame('1').repeated(100);
        for (int i = 0; i < 100; ++i) {
            b.module->send(hundred);
            settle();
        }
        decoded_in_box = static_cast<int>(p.codes.size());
    };
    b.module->send(BoxingParser::frame('1'));
    settle(20);
    QCOMPARE(decoded_in_box, 10001);
    QCOMPARE(b.prompter.texts(), QStringList{"status 1"});
    QCOMPARE(p.most_open, 1);
    // Once it is answered, the same message opens its box again.
    b.module->send(BoxingParser::frame('1'));
    settle(20);
    // The second "status 1", sent after the first box closed, is shown again, so asked grows to 2.
    QCOMPARE(b.prompter.asked.size(), 2);
}

void SerialLinkTest::parser_boxes_stack_at_most_eight_deep()
{
    Bench b;
    QVERIFY(b.open());
    BoxingParser p(b);
    // Each box open lets the next, different, status arrive: a chain that would nest without end.
    p.in_box = [&](const Prompt&) {
        // The next code comes from the count decoded so far. After "a", codes has size 1, so it
        // sends "b", and so on.
        const char next = static_cast<char>('a' + p.codes.size());
        // Stopping at 'l' bounds the chain at twelve frames if the depth limit failed to stop it.
        if (next <= 'l') {
            b.module->send(BoxingParser::frame(next));
            settle(10);
        }
    };
    b.module->send(BoxingParser::frame('a'));
    settle(20);
    // The limit stops the nesting at Link::max_parser_boxes. The ninth status, "i", is decoded but
    // its box is not shown, so its in_box never runs and no "j" is sent.
    QCOMPARE(p.most_open, Link::max_parser_boxes);
    QCOMPARE(b.prompter.asked.size(), Link::max_parser_boxes);
    // the status that found eight boxes open was decoded all the same
    QCOMPARE(p.codes, QByteArray("abcdefghi"));
    QCOMPARE(b.link->parser_boxes_open(), 0);

    // A question not shown counts as answered with its negative button.
    Bench q;
    QVERIFY(q.open());
    QList<PromptAnswer> answers;
    q.link->dispatcher.set_parser(rx_n713_comm, [&] {
        q.link->MSComm1.Input();
        answers << q.link->prompter.ask(QStringLiteral("replace?"), QStringLiteral("t"), PromptIcon::None,
                                        PromptButtons::YesNo);
    });
    q.link->st.rx_parser = rx_n713_comm;
    // The single shown box answers Yes.
    q.prompter.answer(PromptAnswer::Yes);
    q.prompter.while_open = [&](const Prompt&) {
        // The hook is cleared first, so only the outer box sends the second "x".
        q.prompter.while_open = nullptr;
        q.module->send("x");
        settle(10);
    };
    q.module->send("x");
    settle(20);
    // The nested ask is not shown, because the same question is already open, and it returns No
    // before the outer box returns Yes. That is why No comes first in the list.
    QCOMPARE(answers, (QList<PromptAnswer>{PromptAnswer::No, PromptAnswer::Yes}));
    QCOMPARE(q.prompter.asked.size(), 1);
}

// Box nesting that does not start from a parser is not limited and does not merge duplicates. One
// tell plus eleven nested ones give 12 shows, and parser_boxes_open stays 0.
void SerialLinkTest::boxes_of_windows_and_timers_are_not_counted()
{
    // Outside a parser every box is shown, however many of the same are open.
    Bench b;
    int shown = 0;
    b.prompter.while_open = [&](const Prompt&) {
        if (++shown < 12)
            b.link->prompter.tell(QStringLiteral("same"), QStringLiteral("t"));
    };
    b.link->prompter.tell(QStringLiteral("same"), QStringLiteral("t"));
    QCOMPARE(shown, 12);
    QCOMPARE(b.link->parser_boxes_open(), 0);
}

void SerialLinkTest::modal_window_of_others_lets_the_parsers_run()
{
    Bench b;
    QVERIFY(b.open());
    // QPointer lets both the parser and the guard see null once the dialog is deleted.
    QPointer<QDialog> dlg = new QDialog;
    b.link->dispatcher.set_parser(rx_n846k_settings, [&] {
        b.link->MSComm1.Input();
        if (dlg)
            dlg->accept();  // the parser closes the wait box its opener waits in
    });
    b.link->st.rx_parser = rx_n846k_settings;
    // The hook runs for the dialog that run_modal shows, and sends the byte that the parser needs
    // in order to accept it.
    b.link->modal_hook = [&](QDialog*) { b.module->send(QByteArray("Z")); };
    QTimer guard;
    guard.setSingleShot(true);
    // The guard rejects after 5 s, so a parser that never runs makes the comparison fail instead
    // of hanging the test.
    QObject::connect(&guard, &QTimer::timeout, [&] { if (dlg) dlg->reject(); });
    guard.start(5000);
    QCOMPARE(b.link->run_modal(dlg), int(QDialog::Accepted));
    delete dlg;
}

// One row sets RThreshold again when the parser is chosen. The other only selects the parser,
// which must be enough to resume reading.
void SerialLinkTest::reading_goes_on_behind_a_full_port_buffer_data()
{
    QTest::addColumn<bool>("threshold_set");
    QTest::addRow("threshold set with the parser") << true;
    QTest::addRow("parser chosen alone") << false;
}

// 75 kB come while no parser is chosen: more than the port keeps, so the rest waits in the system. Then a
// parser of seven-byte frames is chosen; it takes its frames and leaves a piece of one. After a quiet spell the
// module sends the rest of that frame: every byte is decoded, in order.
void SerialLinkTest::reading_goes_on_behind_a_full_port_buffer()
{
    QFETCH(bool, threshold_set);
    Bench b;
    QVERIFY(b.open());
    MsComm& port = b.link->MSComm1;
    QByteArray got;
    b.link->dispatcher.set_parser(rx_n713_comm, [&] {
        while (port.InBufferCount() >= 7)
            got += port.Input();
    });
    port.setInputLen(7);
    port.setRThreshold(7);
    // 75,003 bytes is more than the port holds. Every byte is written in the loop below, so
    // Uninitialized leaves no stale content.
    QByteArray burst(75003, Qt::Uninitialized);
    for (qsizetype i = 0; i < burst.size(); ++i)
        burst[i] = char(i * 31 + i / 251);
    // The burst is sent in 8 kB pieces, with events pumped between them, before any parser is
    // selected.
    for (qsizetype at = 0; at < burst.size(); at += 8192) {
        b.module->send(burst.mid(at, 8192));
        settle();
    }
    QVERIFY(b.pty.unread_by_program() > 0);  // the port holds no more
    b.link->st.rx_parser = rx_n713_comm;
    if (threshold_set)
        port.setRThreshold(7);
    settle(50);
    const QByteArray rest = QByteArray::fromHex("A1A2");  // 75,003 + 2 bytes: whole frames
    b.module->send(rest);
    // The wait allows up to 30 s for the whole backlog to drain through seven-byte reads.
    QTRY_COMPARE_WITH_TIMEOUT(got.size(), burst.size() + rest.size(), 30000);
    // Content and order are both checked, not just the size.
    QVERIFY(got == burst + rest);
    QCOMPARE(port.InBufferCount(), 0);
}

namespace {
// Three-byte frames "F", code, ";"; the code 'A' shows the box "status A" when its frame is finished.
struct FrameAndBoxParser {
    // Unlike BoxingParser, it leaves the prompter hooks to the test, and only the code 'A' shows a
    // box.
    explicit FrameAndBoxParser(Bench& bench) : b(bench)
    {
        b.link->dispatcher.set_parser(rx_n713_comm, [this] {
            MsComm& port = b.link->MSComm1;
            while (port.InBufferCount() >= 3) {
                const QByteArray frame = port.Input();
                codes += frame.at(1);
                if (frame.at(1) == 'A')
                    b.link->prompter.tell(QStringLiteral("status A"), QStringLiteral("t"));
            }
        });
        b.link->MSComm1.setInputLen(3);
        b.link->MSComm1.setRThreshold(3);
        b.link->st.rx_parser = rx_n713_comm;
    }
    static QByteArray frame(char code) { return QByteArray("F") + code + ';'; }
    Bench& b;
    QByteArray codes;
};
}  // namespace

// While the parser waits in its box, 90 kB of frames come in pieces that split frames, each piece read before the
// next; after a quiet spell one more frame comes, and one more after the box. Every frame is decoded.
void SerialLinkTest::reading_goes_on_after_a_burst_behind_a_parser_box()
{
    // 30,000 frames of "Fd;" make 90,000 bytes. Sent in 8,000-byte pieces (8000 = 3·2666 + 2),
    // every piece ends partway through a frame.
    Bench b;
    QVERIFY(b.open());
    FrameAndBoxParser p(b);
    const QByteArray burst = FrameAndBoxParser::frame('d').repeated(30000);
    QByteArray in_box;
    b.prompter.while_open = [&](const Prompt&) {
        for (qsizetype at = 0; at < burst.size(); at += 8000) {
            b.module->send(burst.mid(at, 8000));
            settle();
        }
        settle(50);
        b.module->send(FrameAndBoxParser::frame('Z'));
        // The 'Z' frame sent after the quiet spell must be decoded while A's box is still open.
        QTRY_VERIFY_WITH_TIMEOUT(p.codes.endsWith('Z'), 30000);
        in_box = p.codes;
    };
    b.module->send(FrameAndBoxParser::frame('A'));
    // The test waits until A's box has been shown. while_open runs inside it, so in_box is filled
    // by then.
    QTRY_COMPARE_WITH_TIMEOUT(b.prompter.asked.size(), 1, 30000);
    QCOMPARE(in_box, "A" + QByteArray(30000, 'd') + "Z");
    settle(50);
    b.module->send(FrameAndBoxParser::frame('Y'));
    QTRY_VERIFY_WITH_TIMEOUT(p.codes.endsWith('Y'), 30000);
    // The 'Y' frame after the box is decoded in order after everything from inside it.
    QCOMPARE(p.codes, in_box + "Y");
    QCOMPARE(b.link->parser_boxes_open(), 0);
}

void SerialLinkTest::unplugged_port_is_closed_and_reported_once()
{
    Bench b;
    QVERIFY(b.open());
    b.link->st.rx_parser = rx_n713_comm;
    b.link->dispatcher.set_parser(rx_n713_comm, [&] { b.link->MSComm1.Input(); });
    // Closing the pty master makes the device vanish under the open port.
    b.pty.close_master();
    settle(100);
    QVERIFY(!b.link->MSComm1.PortOpen());
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.prompter.asked[0].title, QStringLiteral("端口错误"));
    // Status bar field 1 must fall back to its unused text.
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));

    // No busy loop afterwards: CPU time over one second of event processing stays small.
    struct rusage before {}, after {};
    getrusage(RUSAGE_SELF, &before);
    QEventLoop idle;
    QTimer::singleShot(1000, &idle, &QEventLoop::quit);
    idle.exec();
    getrusage(RUSAGE_SELF, &after);
    // timeval fields are combined into microseconds: seconds times 1,000,000 plus the microsecond
    // parts of both user and system time.
    const auto us = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
    };
    QVERIFY2(us(after) - us(before) < 100000, qPrintable(QString::number(us(after) - us(before))));
    // One second later there is still a single prompt, so the loss is reported once.
    QCOMPARE(b.prompter.asked.size(), 1);
}

// On a port that was never opened, Output returns false, Input returns empty, and no prompt
// appears.
void SerialLinkTest::output_on_a_closed_port_writes_nothing()
{
    Bench b;
    QVERIFY(!b.link->MSComm1.Output(QByteArray("x")));
    QVERIFY(b.link->MSComm1.Input().isEmpty());
    QCOMPARE(b.link->MSComm1.InBufferCount(), 0);
    QVERIFY(b.prompter.asked.isEmpty());
}

// The DTR level set before open is kept and applied at open. The Bench records each level sent to
// the line: one at open and one at the later change.
void SerialLinkTest::dtr_is_kept_while_closed_and_applied_at_open()
{
    Bench b;
    b.link->MSComm1.setDTREnable(true);
    QVERIFY(b.open());
    QVERIFY(b.link->MSComm1.DTREnable());  // a pty refuses the modem line; the wanted level stays readable
    b.link->MSComm1.setDTREnable(false);
    QCOMPARE(b.dtr_history, (QList<bool>{true, false}));
    QVERIFY(b.link->MSComm1.PortOpen());
    QVERIFY(b.prompter.asked.isEmpty());
}

void SerialLinkTest::ansi_output_is_gbk()
{
    Bench b;
    QVERIFY(b.open());
    // The text is encoded as GBK: "中" is D6 D0 and "A" is 41.
    QVERIFY(b.link->MSComm1.Output(QStringLiteral("中A")));
    settle();
    QCOMPARE(b.module->received, QByteArray::fromHex("D6D041"));
}

// to_ansi turns a null or empty string into empty bytes and reports ok. Output of such text
// returns true but emits no written signal and sends nothing.
void SerialLinkTest::empty_text_puts_nothing_on_the_line()
{
    bool ok = false;
    QVERIFY(to_ansi(QString(), &ok).isEmpty());
    QVERIFY(ok);
    QVERIFY(to_ansi(QStringLiteral("")).isEmpty());

    Bench b;
    QVERIFY(b.open());
    QList<QByteArray> written;
    // Every chunk the port writes is recorded, to show that empty outputs emit nothing.
    QObject::connect(&b.link->MSComm1, &MsComm::written, [&](const QByteArray& bytes) { written << bytes; });
    QVERIFY(b.link->MSComm1.Output(QString()));
    QVERIFY(b.link->MSComm1.Output(QStringLiteral("")));
    QVERIFY(b.link->MSComm1.Output(QStringLiteral("A")));
    settle();
    QCOMPARE(b.module->received, QByteArray("A"));
    QCOMPARE(written, QList<QByteArray>{"A"});
    QVERIFY(b.prompter.asked.isEmpty());
}

// A GUI test main, since the tests open a QDialog.
QTEST_MAIN(SerialLinkTest)
#include "tst_serial_link.moc"
