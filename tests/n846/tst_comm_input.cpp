// The N846 communication window's receive parsers: formatted frames, passive answers, transparent bursts
// with their idle flush, and bytes that arrive after the window closed.
#include "support/gui.h"
#include "support/n846_form8_bench.h"

#include "shell/link/hex_text.h"
#include "shell/link/idle_collector.h"

#include <QLineEdit>
#include <QTest>

namespace {
// Spaces are stripped first, so expected bytes can be written as spaced hex.
QByteArray bytes(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
}  // namespace

// Each test builds a Form8Bench for one receive parser, feeds bytes through deliver and then
// inspects the window's boxes, status bar, log and the parser state returned by st().
class CommInputTest : public QObject {
    Q_OBJECT
private slots:
    void formatted_data();
    void formatted();
    void formatted_frame_in_pieces();
    void two_byte_lengths_are_unsigned();
    void passive_data();
    void passive();
    void passive_answer_before_any_request();
    void transparent_burst_is_shown_after_100_ms_of_quiet();
    void transparent_bytes_survive_a_send();
    void transparent_stream_without_a_pause_is_shown_while_it_runs();
    void long_data_comes_back_whole_data();
    void long_data_comes_back_whole();
    void bytes_after_the_window_closed_are_dropped_data();
    void bytes_after_the_window_closed_are_dropped();
};

void CommInputTest::formatted_data()
{
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("status");
    // short_lengths of -1 selects one-byte data lengths and 0 two-byte ones, as the row names
    // show; the leading D7 FC is not logged, while the frame D7 01, sender 0A 0B, length 03 and
    // three data bytes is.
    QTest::addRow("one-byte, FC dropped first") << -1 << bytes("D7 FC D7 01 0A 0B 03 31 32 33")
                                                << "接收数据：  D7:01:0A:0B:03:31:32:33:\n" << "31:32:33:" << "0A:0B:"
                                                << "模块状态：接收数据";
    // The log breaks a frame's hex after its first 12 bytes.
    QTest::addRow("two-byte, split after 12 bytes")
        << 0 << bytes("D7 01 0A 0B 00 08 01 02 03 04 05 06 07 08")
        << "接收数据：  D7:01:0A:0B:00:08:01:02:03:04:05:06:\n07:08:\n" << "01:02:03:04:05:06:07:08:" << "0A:0B:"
        << "模块状态：接收数据";
    QTest::addRow("not online") << -1 << bytes("D7 FF") << "接收命令：  D7:FF:\n" << "" << "" << "模块状态：没有上网";
    // 55 comes before any D7 and D7 33 is not a known command, so neither is logged.
    QTest::addRow("sent, after noise and a stray command")
        << 0 << bytes("55 D7 33 D7 FA") << "接收命令：  D7:FA:\n" << "" << "" << "模块状态：发送成功";
    // A zero length ends the data frame at once, so the D7 FF after it is parsed as a new frame
    // and sets the final status.
    QTest::addRow("length 0 completes at once, next frame read")
        << -1 << bytes("D7 01 12 34 00 D7 FF") << "接收数据：  D7:01:12:34:00:\n接收命令：  D7:FF:\n" << "" << "12:34:"
        << "模块状态：没有上网";
}

void CommInputTest::formatted()
{
    QFETCH(int, short_lengths);
    QFETCH(QByteArray, input);
    QFETCH(QString, log);
    QFETCH(QString, received);
    QFETCH(QString, sender);
    QFETCH(QString, status);
    Form8Bench t(rx_n846_formatted, short_lengths);
    t.deliver(input);
    QCOMPARE(t.log(), log);
    QCOMPARE(t.form->Text1(1), received);
    QCOMPARE(t.form->Text1(4), sender);
    QCOMPARE(t.status(2), status);
    // After every complete frame the parser is back in its first state and waits for one byte
    // again.
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
}

void CommInputTest::formatted_frame_in_pieces()
{
    Form8Bench t(rx_n846_formatted, -1);
    // split makes the module deliver each byte separately, so the parser must keep its place
    // across reads.
    t.b.module->split = true;  // one byte per write
    t.deliver(bytes("D7 01 56 78 03 41 42 43"));
    QCOMPARE(t.log(), QStringLiteral("接收数据：  D7:01:56:78:03:41:42:43:\n"));
    QCOMPARE(t.form->Text1(1), QStringLiteral("41:42:43:"));
    // each frame replaces what the receive box held
    t.deliver(bytes("D7 01 56 78 01 44"));
    QCOMPARE(t.form->Text1(1), QStringLiteral("44:"));
}

void CommInputTest::two_byte_lengths_are_unsigned()
{
    // A data frame of 32768 bytes and a read reply of 65535 bytes and its CR: the parsers wait for that many.
    Form8Bench t(rx_n846_formatted, 0);
    // 80 00 is 32768 only when read unsigned; the two data bytes stay buffered and nothing is
    // logged until all have come.
    t.deliver(bytes("D7 01 12 34 80 00 41 42"));
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 0x8000);
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 2);
    QVERIFY(t.log().isEmpty());

    Form8Bench p(rx_n846_passive, 0);
    p.st().passive_request_kind = 2;
    // With a read request, FF FF is 65535 data bytes and the threshold is one more for the
    // trailing CR: 0x10000.
    p.deliver(bytes("21 12 34 FF FF D7"));
    QCOMPARE(p.b.link->MSComm1.RThreshold(), 0x10000);
    QCOMPARE(p.st().rx_data_length, 0xFFFF);
}

void CommInputTest::passive_data()
{
    QTest::addColumn<int>("short_lengths");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("log");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("received");
    const QString none;
    // After a write (kind 1) the answer's tail, one byte or two by length width, is logged as a
    // single 0D.
    QTest::addRow("after a write") << -1 << 1 << bytes("21 0A 0B 77") << "接收命令：  21:0A:0B:0D:\n" << "模块状态：发送数据"
                                   << none << none;
    QTest::addRow("after a write, two-byte") << 0 << 1 << bytes("21 0A 0B 77 66") << "接收命令：  21:0A:0B:0D:\n"
                                             << "模块状态：发送数据" << none << none;
    // A read reply (kind 2) carries a length, 06 here, then a D7 frame of that size and a CR; the
    // frame's sender and data fill the boxes and the log entry ends with an empty line.
    QTest::addRow("read reply") << -1 << 2 << bytes("21 0A 0B 06 D7 01 01 02 01 31 0D")
                                << "接收数据：  21:0A:0B:06:D7:01:01:02:01:31:0D:\n\n" << "模块状态：接收数据" << "01:02:"
                                << "31:";
    QTest::addRow("read reply, two-byte, split")
        << 0 << 2 << bytes("21 12 34 00 09 D7 01 56 78 00 03 41 42 43 0D")
        << "接收数据：  21:12:34:00:09:D7:01:56:78:00:03:41:\n42:43:0D:\n\n" << "模块状态：接收数据" << "56:78:" << "41:42:43:";
    // A read reply too short for a D7 frame is logged but fills neither box.
    QTest::addRow("read reply shorter than a frame") << -1 << 2 << bytes("21 12 34 01 41 0D")
                                                     << "接收数据：  21:12:34:01:41:0D:\n\n" << "模块状态：接收数据" << none << none;
    // A zero length marks empty memory, and the bytes up to the CR are skipped without being
    // logged.
    QTest::addRow("empty read reply skips to its CR") << -1 << 2 << bytes("21 0A 0B 00 55 66 0D")
                                                      << "接收命令：  21:0A:0B:00:0D:\n" << "模块状态：内存为空" << none << none;
    QTest::addRow("empty read reply, two-byte") << 0 << 2 << bytes("21 0A 0B 00 00 0D") << "接收命令：  21:0A:0B:00:00:0D:\n"
                                                << "模块状态：内存为空" << none << none;
    QTest::addRow("memory holds data") << -1 << 3 << bytes("21 0A 0B 31 0D") << "接收命令：  21:0A:0B:31:0D:\n"
                                       << "模块状态：内存不空" << none << none;
    // Kind 3 asks about memory and the byte before the CR gives the answer: in one-byte mode 31
    // gives 内存不空 and 32 内存已空, in two-byte mode 32 gives 内存不空 and 30 内存已空.
    QTest::addRow("memory, status 2, one-byte") << -1 << 3 << bytes("21 0A 0B 32 0D") << "接收命令：  21:0A:0B:32:0D:\n"
                                                << "模块状态：内存已空" << none << none;
    // Without a CR after the status byte nothing is logged and the status shows 未使用.
    QTest::addRow("memory, no CR after the status") << -1 << 3 << bytes("21 0A 0B 31 41") << "" << "模块状态：未使用" << none << none;
    QTest::addRow("memory, status 2, two-byte") << 0 << 3 << bytes("21 0A 0B 32 0D") << "接收命令：  21:0A:0B:32:0D:\n"
                                                << "模块状态：内存不空" << none << none;
    QTest::addRow("memory empty, two-byte") << 0 << 3 << bytes("21 0A 0B 30 0D") << "接收命令：  21:0A:0B:30:0D:\n"
                                            << "模块状态：内存已空" << none << none;
    // Answers starting 3F, 25 and 40 have status texts of their own; each of these rows sets a
    // different kind.
    QTest::addRow("format error") << -1 << 1 << bytes("3F 0A 0B 0D") << "接收命令：  3F:0A:0B:0D:\n" << "模块状态：格式错误"
                                  << none << none;
    QTest::addRow("sent") << 0 << 2 << bytes("25 12 34 0D") << "接收命令：  25:12:34:0D:\n" << "模块状态：发送成功" << none
                          << none;
    // Bytes before the 40 are skipped, D7 included, which the passive parser does not take as a
    // frame start.
    QTest::addRow("not online, after noise") << -1 << 3 << bytes("00 D7 40 12 34 0D") << "接收命令：  40:12:34:0D:\n"
                                             << "模块状态：没有上网" << none << none;
}

void CommInputTest::passive()
{
    QFETCH(int, short_lengths);
    QFETCH(int, kind);
    QFETCH(QByteArray, input);
    QFETCH(QString, log);
    QFETCH(QString, status);
    QFETCH(QString, sender);
    QFETCH(QString, received);
    Form8Bench t(rx_n846_passive, short_lengths);
    t.st().passive_request_kind = kind;
    t.deliver(input);
    QCOMPARE(t.log(), log);
    QCOMPARE(t.status(2), status);
    QCOMPARE(t.form->Text1(4), sender);
    QCOMPARE(t.form->Text1(1), received);
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
}

void CommInputTest::passive_answer_before_any_request()
{
    // With no request made the tails are read and ignored, three bytes at a time, until a request sets the kind.
    Form8Bench t(rx_n846_passive, -1);
    t.deliver(bytes("21 0A 0B 06 21 0A"));
    QVERIFY(t.log().isEmpty());
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 2);
    t.st().passive_request_kind = 1;
    t.deliver(bytes("0B"));
    QCOMPARE(t.log(), QStringLiteral("接收命令：  21:21:0A:0D:\n"));
}

void CommInputTest::transparent_burst_is_shown_after_100_ms_of_quiet()
{
    // Transparent bytes are collected and shown only after 100 ms without new input.
    Form8Bench t(rx_n846_transparent);
    for (const char* b : {"31", "32", "33"}) {
        t.deliver(bytes(b));
        t.b.advance(30);
    }
    // The quiet counts from the last byte: 90 ms is not enough, 100 is.
    t.b.advance(60);  // 90 ms after the last byte
    QVERIFY(t.log().isEmpty());
    QVERIFY(t.form->Text1(1).isEmpty());
    t.b.advance(10);
    QCOMPARE(t.form->Text1(1), QStringLiteral("31:32:33:\n"));
    QCOMPARE(t.log(), QStringLiteral("接收数据：  31:32:33:\n"));
    QCOMPARE(t.status(2), QStringLiteral("模块状态：接收数据"));
    // The timer stops after the flush and starts again with the next byte.
    QVERIFY(!t.form->Timer1.Enabled());
    // the next burst replaces the box
    t.deliver(bytes("34"));
    t.b.advance(100);
    QCOMPARE(t.form->Text1(1), QStringLiteral("34:\n"));
}

void CommInputTest::transparent_bytes_survive_a_send()
{
    Form8Bench t(rx_n846_transparent);
    t.deliver(bytes("31"));
    t.b.advance(30);
    t.deliver(bytes("32"));
    t.b.advance(30);
    // A send between received bytes must neither flush nor drop what was collected so far.
    t.form->setText1(2, "41:");
    click(t.form, "Command1(0)");
    settle();
    // The typed hex text reaches the module as raw bytes.
    QCOMPARE(t.b.module->received, bytes("41"));
    t.deliver(bytes("33"));
    // The quiet counts from byte 33, which came after the send, so nothing is shown at 99 ms.
    t.b.advance(99);
    QCOMPARE(t.log(), QStringLiteral("发射数据：  41:\n"));
    t.b.advance(1);
    QCOMPARE(t.log(), QStringLiteral("发射数据：  41:\n接收数据：  31:32:33:\n"));
    QCOMPARE(t.form->Text1(1), QStringLiteral("31:32:33:\n"));
}

void CommInputTest::transparent_stream_without_a_pause_is_shown_while_it_runs()
{
    Form8Bench t(rx_n846_transparent);
    // chunk_bytes is the collector's flush size; pieces of 8192 bytes come every 50 ms, half the
    // idle limit.
    const qsizetype chunk = IdleCollector::chunk_bytes;
    const qsizetype piece = 8192;
    QByteArray data(3 * chunk + 100, '\0');
    // Varied byte values make a misplaced or repeated chunk show in the comparisons.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 256);
    // Log entries wrap lines, so line breaks are removed before the joined text is compared.
    auto flat = [](QString s) { return s.remove(QLatin1Char('\n')); };
    const QString prefix = QStringLiteral("接收数据：  ");
    // a piece every 50 ms: never 100 ms of quiet while the stream runs
    for (qsizetype sent = 0; sent < data.size();) {
        const QByteArray next = data.mid(sent, piece);
        t.deliver(next);
        sent += next.size();
        t.b.advance(50);
        QVERIFY(t.form->Timer1.Enabled());
        // what is collected never exceeds one chunk; every full chunk is already shown
        QVERIFY(t.st().frame_text.size() <= 3 * chunk);
        // Collected text takes three characters per byte, hence the bound above; what is shown is
        // the received count rounded down to whole chunks and the rest waits in frame_text.
        const qsizetype shown = sent / chunk * chunk;
        QCOMPARE(t.st().frame_text, hex_text(data.mid(shown, sent - shown)));
        QCOMPARE(t.form->Text1(1), hex_text(data.left(shown)));
        QString log;
        for (qsizetype at = 0; at < shown; at += chunk)
            log += prefix + hex_text(data.mid(at, chunk));
        QCOMPARE(flat(t.log()), log);
    }
    QCOMPARE(t.status(2), QStringLiteral("模块状态：接收数据"));
    // the end of the stream: the rest follows in the receive box and as a log entry of its own
    t.b.advance(50);
    // the chunks join without a break; the break comes where the stream paused
    QCOMPARE(t.form->Text1(1), hex_text(data) + QLatin1Char('\n'));
    // The closing entry holds the last 100 bytes, broken after its first 12.
    QVERIFY(t.log().endsWith(prefix + hex_text(data.right(100).left(12)) + QLatin1Char('\n')
                             + hex_text(data.right(88)) + QLatin1Char('\n')));
    // The flush empties the collected text and stops the timer.
    QVERIFY(t.st().frame_text.isEmpty());
    QVERIFY(!t.form->Timer1.Enabled());
    // a message after the quiet is a new one: it replaces the receive box
    t.deliver(bytes("41 42"));
    t.b.advance(100);
    QCOMPARE(t.form->Text1(1), QStringLiteral("41:42:\n"));
    QVERIFY(t.log().endsWith(QStringLiteral("接收数据：  41:42:\n")));
}

void CommInputTest::bytes_after_the_window_closed_are_dropped_data()
{
    QTest::addColumn<int>("parser");
    QTest::addRow("passive") << 4;
    QTest::addRow("formatted") << 5;
    QTest::addRow("transparent") << 6;
    QTest::addRow("read-back") << 12;
}

void CommInputTest::bytes_after_the_window_closed_are_dropped()
{
    QFETCH(int, parser);
    // The bench is built with the formatted parser when the row asks for rx_n846_refresh, and with
    // the row's parser otherwise.
    Form8Bench t(parser == rx_n846_refresh ? rx_n846_formatted : parser);
    t.st().passive_request_kind = 2;
    // A half-read frame leaves state behind from before the close.
    t.deliver(bytes("D7 01 12"));  // a frame begun while the window was open
    // Closed by the main window's port handling without the exit button, so the port stays open.
    t.b.link->StatusBar1.setText(2, QStringLiteral("x"));
    // The form pointer is null once the window is gone.
    t.form->discard();
    settle();
    QVERIFY(!t.form);
    // Selecting the row's parser after the close makes it the one that meets the late bytes.
    t.st().rx_parser = parser;
    t.deliver(bytes("21 12 34 05 D7 01 D7 FF 31 32 0D"));
    t.b.advance(1000);
    // The late bytes are drained, state and threshold reset, and the status bar keeps its text, so
    // none of them reached the window.
    QCOMPARE(t.b.link->MSComm1.InBufferCount(), 0);
    QCOMPARE(t.st().rx_state, 0);
    QCOMPARE(t.b.link->MSComm1.RThreshold(), 1);
    QCOMPARE(t.status(2), QStringLiteral("x"));
}

void CommInputTest::long_data_comes_back_whole_data()
{
    add_long_hex_rows();
}

// What came is what the receive box holds and what a copy of it gives: the one break is the window's own,
// after the showing.
void CommInputTest::long_data_comes_back_whole()
{
    QFETCH(QByteArray, data);
    Form8Bench t(rx_n846_transparent);
    // 4096-byte pieces with no pause between them come out as one message after 100 ms of quiet.
    for (qsizetype i = 0; i < data.size(); i += 4096)
        t.deliver(data.mid(i, 4096));
    t.b.advance(100);
    const QString shown = hex_text(data) + QLatin1Char('\n');
    QCOMPARE(t.form->Text1(1), shown);
    // A copy of the box must give exactly the shown text.
    QCOMPARE(copy_all_of(t.form, "Text1(1)"), shown);
}

QTEST_MAIN(CommInputTest)
#include "tst_comm_input.moc"
