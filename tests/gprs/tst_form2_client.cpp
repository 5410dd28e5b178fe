// The client-test tab of the N847 test window: received bytes shown a line per quiet gap, single and
// continuous sends, the send area's key rule and samples, against a simulated N847 on a pty.
#include "gprs/continuous_send_dialog.h"
#include "shell/link/hex_text.h"
#include "shell/link/receive_box.h"
#include "support/long_text.h"
#include "support/n847_bench.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

namespace {
// Turns hex text into raw bytes, so H("7E00FF") is the three bytes 0x7E, 0x00, 0xFF; the tests use
// it both for what the module sends and for what the program must send.
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// The send area's hex sample: the same sixteen bytes as sample_bytes, each written as two hex
// digits and a colon. The client tab loads it on entry, and clicking the hex option reloads it.
const QString hex_sample = QStringLiteral("30:31:32:33:34:35:36:37:38:39:41:42:43:44:45:46:");
// One copy of the default sample as the module receives it. count_of and times_of count and time
// these copies to measure continuous sends.
const QByteArray sample_bytes = "0123456789ABCDEF";

// The bench with the window open on the client-test tab.
struct ClientTab : N847Bench {
    // Picks the client-test option on COM2, so every test starts on tab 2. Only the rate varies,
    // so the line-rate test can run at 1200 bps.
    explicit ClientTab(const QString& rate = QStringLiteral("9600bps"))
    {
        choose(QStringLiteral("Option3"), QStringLiteral("COM2"), rate);
    }
    ReceiveBox* receive_area() { return find<ReceiveBox>(form(), QStringLiteral("Text4(0)")); }
    QPlainTextEdit* send_area() { return find<QPlainTextEdit>(form(), QStringLiteral("Text4(1)")); }
    QString shown() { return receive_area()->text(); }
    // settle() lets the program's event loop read the pty. Without it, the bytes would not yet
    // have reached the parser when the test advances the clock.
    void module_sends(const QByteArray& bytes)
    {
        b.module->send(bytes);
        settle();
    }
    // The quiet gap is measured on the bench clock, so advancing it and then settling is what
    // makes a due flush run.
    void wait(int ms)
    {
        b.advance(ms);
        settle();
    }
    // Runs "连续发送"; `drive` acts while Form6 is open (it is closed afterwards if still open).
    void run_form6(const std::function<void(ContinuousSendDialog*)>& drive)
    {
        // drive is captured by value because the hook outlives the call. A dialog still open after
        // drive is counted in stuck_dialogs and rejected, so a test that forgets to close Form6
        // fails on stuck_dialogs instead of hanging.
        b.link->modal_hook = [this, drive](QDialog* d) {
            if (auto* f = qobject_cast<ContinuousSendDialog*>(d))
                drive(f);
            settle();
            if (d->isVisible()) {
                ++stuck_dialogs;
                d->done(QDialog::Rejected);
            }
        };
        // Command2(0) opens Form6 modally; the hook above runs inside this press.
        press(QStringLiteral("Command2(0)"));
    }
};
}  // namespace

class Form2ClientTest : public QObject {
    Q_OBJECT
private slots:
    void tab_hands_the_line_to_the_data_parser();
    void received_bytes_shown_after_a_quiet_gap_data();
    void received_bytes_shown_after_a_quiet_gap();
    void bursts_join_while_the_gap_is_short();
    void reply_cut_off_on_the_setting_tab_shows_as_data();
    void flush_due_still_happens_on_the_setting_tab();
    void receive_area_keeps_its_last_characters();
    void long_stream_keeps_memory_flat();
    void long_text_comes_back_as_sent_data();
    void long_text_comes_back_as_sent();
    void single_send_data();
    void single_send();
    void single_send_walks_the_bar();
    void text_without_gbk_form_is_refused();
    void hex_keys_join_the_end_of_the_send_area();
    void text_mode_keys_pass();
    void samples_and_clearing();
    void exit_closes_port_and_window();
    void continuous_send_ticks_and_counts();
    void continuous_send_dialog_is_fresh_and_has_no_close_box();
    void continuous_send_holds_back_to_the_line_rate();
    void continuous_send_counts_no_refused_text();
    void interval_text_data();
    void interval_text();
    void bytes_after_the_window_closed_are_dropped();
};

// Entering the client tab switches the receive parser to rx_n847_data, leaves DTR off and fills
// the send area with the hex sample.
void Form2ClientTest::tab_hands_the_line_to_the_data_parser()
{
    ClientTab t;
    QCOMPARE(t.form()->SSTab1->currentIndex(), 2);
    QCOMPARE(t.st().rx_parser, static_cast<int>(rx_n847_data));
    QVERIFY(!t.link().MSComm1.DTREnable());
    QCOMPARE(t.send_area()->toPlainText(), hex_sample);
    QCOMPARE(find<QWidget>(t.form(), QStringLiteral("Text4(0)"))->toolTip(),
             QStringLiteral("单击标题可以清空接收区的内容"));
}

void Form2ClientTest::received_bytes_shown_after_a_quiet_gap_data()
{
    QTest::addColumn<bool>("text_display");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line");
    QTest::addRow("hex") << false << H("7E00FF") << "7E:00:FF:\n";
    QTest::addRow("text") << true << H("414243") << "ABC\n";
    QTest::addRow("markup stays text") << true << QByteArray("<b>") << "<b>\n";
    // 0xD6 followed by 0xFF does not form a double-byte pair, so each high byte is shown as its
    // own "?" while A and B pass as text.
    QTest::addRow("lone high bytes each a mark") << true << H("41D6FF42") << "A??B\n";
}

void Form2ClientTest::received_bytes_shown_after_a_quiet_gap()
{
    QFETCH(bool, text_display);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    ClientTab t;
    if (text_display)
        click(t.form(), QStringLiteral("Option1(1)"));
    t.module_sends(bytes);
    // At 199 ms nothing is shown; the extra 1 ms reaches the 200 ms gap, and only then is the line
    // flushed with its trailing break.
    t.wait(199);
    QCOMPARE(t.shown(), QString());
    t.wait(1);
    QCOMPARE(t.shown(), line);
    // After a flush nothing is left pending, and the receive area has scrolled to its newest line.
    QVERIFY(t.st().frame_text.isEmpty());
    QScrollBar* bar = t.receive_area()->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
}

void Form2ClientTest::bursts_join_while_the_gap_is_short()
{
    struct Case {
        int gap;
        QString shown;
    };
    // The gap counts from the last byte, not the first. With 150 ms the second byte arrives before
    // the 200 ms flush and restarts the wait, giving one line "01:02:". With 250 ms the first byte
    // is flushed at 200 ms, so two lines result.
    for (const Case& c : {Case{150, QStringLiteral("01:02:\n")}, Case{250, QStringLiteral("01:\n02:\n")}}) {
        ClientTab t;
        t.module_sends(H("01"));
        t.wait(c.gap);
        t.module_sends(H("02"));
        t.wait(200);
        QCOMPARE(t.shown(), c.shown);
    }
}

// D7EC arrives while the setting tab is current and never appears. Only the bytes received after
// switching to tab 2 make up the flushed line.
void Form2ClientTest::reply_cut_off_on_the_setting_tab_shows_as_data()
{
    N847Bench t;
    t.choose(QStringLiteral("Option2"));
    t.b.module->send(H("D7EC"));
    settle();
    t.select_tab(2);
    t.b.module->send(H("4142"));
    settle();
    t.b.advance(200);
    QCOMPARE(text_of(t.form(), QStringLiteral("Text4(0)")), QStringLiteral("41:42:\n"));
}

// A line pending from the client tab is still flushed 200 ms later, even though leaving for tab 1
// has already put the settings parser in place.
void Form2ClientTest::flush_due_still_happens_on_the_setting_tab()
{
    N847Bench t;
    t.choose(QStringLiteral("Option2"));
    t.select_tab(2);
    t.b.module->send(H("55"));
    settle();
    t.select_tab(1);
    QCOMPARE(t.st().rx_parser, static_cast<int>(rx_n847_settings));
    t.b.advance(200);
    QCOMPARE(text_of(t.form(), QStringLiteral("Text4(0)")), QStringLiteral("55:\n"));
}

void Form2ClientTest::receive_area_keeps_its_last_characters()
{
    // The area keeps its newest 524,288 characters, a line break counting one.
    const qsizetype limit = 512 * 1024;
    ClientTab t;
    click(t.form(), QStringLiteral("Option1(1)"));
    // Worked trim: limit−1 y's plus "ABC\n" is limit+3 characters, so the three oldest y's go
    // (limit−4 left). Adding "D\n" gives limit+2, so two more go (limit−6).
    t.receive_area()->set_text(QString(limit - 1, QLatin1Char('y')));
    t.module_sends("ABC");
    t.wait(200);
    QCOMPARE(t.shown(), QString(limit - 4, QLatin1Char('y')) + QStringLiteral("ABC\n"));
    t.module_sends("D");
    t.wait(200);
    QCOMPARE(t.shown(), QString(limit - 6, QLatin1Char('y')) + QStringLiteral("ABC\nD\n"));
}

void Form2ClientTest::long_stream_keeps_memory_flat()
{
    // A stream without a quiet gap: what is collected meanwhile stays bounded, and the flush shows its newest
    // part.
    const qsizetype limit = 512 * 1024;
    ClientTab t;
    qsizetype longest = 0;
    QByteArray sent;
    // 120 pieces of 4096 bytes make 491,520 bytes, about 1.47 million characters in hex display.
    // Each 100 ms step stays under the 200 ms gap, so nothing flushes and the pending text must
    // stay within 2×limit = 1,048,576.
    for (int i = 0; i < 120; ++i) {
        // Pieces the pty takes at once: the module and the program share this thread.
        const QByteArray piece(4096, char(i));
        sent += piece;
        t.b.module->send(piece);
        settle();
        longest = qMax(longest, t.st().frame_text.size());
        t.b.advance(100);
    }
    QVERIFY2(longest <= 2 * limit, qPrintable(QString::number(longest)));
    QCOMPARE(t.shown(), QString());  // never a 200 ms gap
    t.wait(200);
    // Only the newest limit characters of the whole hex stream plus its break survive the flush.
    QCOMPARE(t.shown(), (hex_text(sent) + QStringLiteral("\n")).right(limit));
}

void Form2ClientTest::long_text_comes_back_as_sent_data()
{
    // add_long_text_rows supplies the hex and bytes columns fetched below.
    add_long_text_rows();
}

void Form2ClientTest::long_text_comes_back_as_sent()
{
    // Text without a break comes back from the area and from a copy of all of it exactly as it came: the
    // only line break is the one the flush puts after the line.
    QFETCH(bool, hex);
    QFETCH(QByteArray, bytes);
    ClientTab t;
    if (!hex)
        click(t.form(), QStringLiteral("Option1(1)"));
    send_in_pieces(*t.b.module, bytes);
    t.wait(200);
    // The flush adds exactly one break. Any other break in the area or in the copy would make
    // these comparisons fail.
    const QString expected = (hex ? hex_text(bytes) : QString::fromLatin1(bytes)) + QStringLiteral("\n");
    QCOMPARE(t.shown(), expected);
    QCOMPARE(copy_all(t.receive_area()), expected);
}

void Form2ClientTest::single_send_data()
{
    QTest::addColumn<bool>("text_mode");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QByteArray>("sent");
    QTest::addRow("pairs") << false << "41:42:43:" << H("414243");
    // A group missing its second digit counts that digit as 0, so "4" sends 0x40.
    QTest::addRow("lone last digit counts 0") << false << "41:4" << H("4140");
    // Each group is three characters and the third is skipped whatever it is, so "x" separates
    // just like ":".
    QTest::addRow("separator not examined") << false << "30x31" << H("3031");
    // Characters that are not hex digits count as 0: "3G" sends 0x30, "中1" sends 0x01 and "a5"
    // sends 0x05, which shows lowercase letters also count 0.
    QTest::addRow("other characters count 0") << false << QStringLiteral("3G:中1:a5") << H("300105");
    QTest::addRow("hex empty") << false << "" << QByteArray();
    QTest::addRow("text") << true << "AB" << QByteArray("AB");
    QTest::addRow("text double-byte") << true << QStringLiteral("中A") << H("D6D041");
    // In text mode a line break goes out as CR LF.
    QTest::addRow("text line break as CR LF") << true << "A\nB" << H("410D0A42");
    QTest::addRow("text empty") << true << "" << QByteArray();
}

void Form2ClientTest::single_send()
{
    QFETCH(bool, text_mode);
    QFETCH(QString, area);
    QFETCH(QByteArray, sent);
    ClientTab t;
    if (text_mode)
        click(t.form(), QStringLiteral("Option2(1)"));
    t.send_area()->setPlainText(area);
    QList<QByteArray> writes;
    // Records each separate write to the port, so the test can check how the sent bytes were
    // split.
    QObject::connect(&t.link().MSComm1, &MsComm::written, [&](const QByteArray& w) { writes.append(w); });
    t.press(QStringLiteral("Command2(1)"));
    QCOMPARE(t.sent().toHex(' '), sent.toHex(' '));
    // One write per byte, or per character (a double-byte character in one write).
    QList<QByteArray> expected;
    if (text_mode) {
        // A byte of 0x80 or above starts a double-byte character and is expected in one write
        // together with the next byte, so D6 D0 41 gives two writes: D6D0 and 41.
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const bool lead = static_cast<quint8>(sent[i]) >= 0x80;
            expected.append(sent.mid(i, lead ? 2 : 1));
            i += lead ? 1 : 0;
        }
    } else {
        for (char c : sent)
            expected.append(QByteArray(1, c));
    }
    QCOMPARE(writes, expected);
    QVERIFY(find<QPushButton>(t.form(), QStringLiteral("Command2(1)"))->isEnabled());
    QVERIFY(t.b.prompter.asked.isEmpty());
}

void Form2ClientTest::single_send_walks_the_bar()
{
    struct Case {
        bool text_mode;
        QString area;
        QList<int> values;
    };
    // The bar's range runs from 1 to the area's length and steps once per sent unit. In hex it
    // advances three characters per byte, and a final short group reaches the end at 7. In text
    // mode it advances per character. Each run ends by resetting the bar to 1.
    const QList<Case> cases{{false, QStringLiteral("41:42:43:"), {3, 6, 9, 1}},
                            {false, QStringLiteral("41:42:4"), {3, 6, 7, 1}},
                            {true, QStringLiteral("中AB"), {2, 3, 1}}};  // 1 for "中" is where the bar starts
    for (const Case& c : cases) {
        ClientTab t;
        if (c.text_mode)
            click(t.form(), QStringLiteral("Option2(1)"));
        t.send_area()->setPlainText(c.area);
        auto* bar = find<QProgressBar>(t.form(), QStringLiteral("ProgressBar1"));
        auto* button = find<QPushButton>(t.form(), QStringLiteral("Command2(1)"));
        QList<int> values;
        bool locked = true;
        QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
            values.append(v);
            QCOMPARE(bar->minimum(), 1);
            QCOMPARE(bar->maximum(), static_cast<int>(c.area.size()));
            // Every change but the last must see the send button disabled; the final reset to 1
            // comes after it is enabled again.
            if (values.size() < c.values.size())
                locked = locked && !button->isEnabled();
        });
        t.press(QStringLiteral("Command2(1)"));
        QCOMPARE(values, c.values);
        QVERIFY(locked);
        QVERIFY(button->isEnabled());
    }
}

void Form2ClientTest::text_without_gbk_form_is_refused()
{
    ClientTab t;
    click(t.form(), QStringLiteral("Option2(1)"));
    // The emoji has no GBK form. Nothing is sent, one prompt is shown, and the button is not left
    // locked.
    t.send_area()->setPlainText(QStringLiteral("a😀"));
    t.press(QStringLiteral("Command2(1)"));
    QCOMPARE(t.sent(), QByteArray());
    QCOMPARE(t.b.prompter.asked.size(), 1);
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QVERIFY(find<QPushButton>(t.form(), QStringLiteral("Command2(1)"))->isEnabled());
}

void Form2ClientTest::hex_keys_join_the_end_of_the_send_area()
{
    ClientTab t;
    t.send_area()->setPlainText(QStringLiteral("30:"));
    QTextCursor c = t.send_area()->textCursor();
    c.setPosition(0);
    t.send_area()->setTextCursor(c);
    // In hex mode, typed keys land at the end of the area whatever the cursor position; "g" is
    // dropped and a colon follows each completed pair.
    type_keys(t.form(), QStringLiteral("Text4(1)"), QStringLiteral("41g"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("30:41:"));
    t.receive_area()->set_text(QStringLiteral("7E:"));
    // Hex keys typed into the receive area are redirected to the send area, and the receive area
    // stays unchanged.
    type_keys(t.form(), QStringLiteral("Text4(0)"), QStringLiteral("42"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("30:41:42:"));
    QCOMPARE(t.receive_area()->text(), QStringLiteral("7E:"));
    // A committed input-method text into the receive area lands in the send area too.
    commit_input(t.form(), QStringLiteral("Text4(0)"), QStringLiteral("4z3"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("30:41:42:43:"));
    QCOMPARE(t.receive_area()->text(), QStringLiteral("7E:"));
}

void Form2ClientTest::text_mode_keys_pass()
{
    ClientTab t;
    click(t.form(), QStringLiteral("Option2(1)"));
    t.send_area()->setPlainText(QStringLiteral("0123"));
    QTextCursor c = t.send_area()->textCursor();
    c.setPosition(1);
    t.send_area()->setTextCursor(c);
    // Text mode inserts keys at the cursor unfiltered, and the receive area accepts typing for
    // itself.
    type_keys(t.form(), QStringLiteral("Text4(1)"), QStringLiteral("xg"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("0xg123"));
    type_keys(t.form(), QStringLiteral("Text4(0)"), QStringLiteral("hi"));
    QCOMPARE(t.receive_area()->text(), QStringLiteral("hi"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("0xg123"));
}

void Form2ClientTest::samples_and_clearing()
{
    ClientTab t;
    click(t.form(), QStringLiteral("Option2(1)"));
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("0123456789ABCDEF"));
    t.send_area()->setPlainText(QStringLiteral("x"));
    click(t.form(), QStringLiteral("Option2(1)"));  // every click, even on the selected option
    QCOMPARE(t.send_area()->toPlainText(), QStringLiteral("0123456789ABCDEF"));
    click(t.form(), QStringLiteral("Option2(0)"));
    QCOMPARE(t.send_area()->toPlainText(), hex_sample);

    // Clicking either caption clears only the receive area; the send area keeps its sample.
    for (const char* caption : {"Label2(0)", "Label2(2)"}) {
        t.receive_area()->set_text(QStringLiteral("41:\n"));
        QTest::mouseClick(find<QWidget>(t.form(), QString::fromLatin1(caption)), Qt::LeftButton);
        QCOMPARE(t.receive_area()->text(), QString());
        QCOMPARE(t.send_area()->toPlainText(), hex_sample);
    }
}

void Form2ClientTest::exit_closes_port_and_window()
{
    ClientTab t;
    QPointer<Form2> form = t.form();
    t.press(QStringLiteral("Command2(2)"));
    QVERIFY(!t.link().MSComm1.PortOpen());
    // The form may already be deleted, which is why a QPointer is checked.
    QVERIFY(!form || form->closed());
}

void Form2ClientTest::continuous_send_ticks_and_counts()
{
    ClientTab t;
    QStringList counts;
    QList<qint64> times;
    bool shown_meanwhile = false;
    t.run_form6([&](ContinuousSendDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Form6"));
        QCOMPARE(text_of(d, QStringLiteral("Label2")), QStringLiteral("0"));
        QCOMPARE(text_of(d, QStringLiteral("Text1")), QStringLiteral("3000"));
        // Starting resets a stale count of 7 to 0 and disables the start button. Each tick then
        // counts one sent copy.
        d->Text1->setText(QStringLiteral("500"));
        t.st().send_count = 7;
        click(d, QStringLiteral("Command1(0)"));
        QCOMPARE(t.st().send_count, 0);
        QVERIFY(!d->Command1[0]->isEnabled());
        const qint64 start = t.b.clock.now_ms();
        for (int step = 0; step < 3; ++step) {
            t.wait(step == 0 ? 100 : 500);
            counts.append(text_of(d, QStringLiteral("Label2")));
        }
        times = t.b.module->times_of(sample_bytes);
        for (qint64& at : times)
            at -= start;
        // A burst from the module still shows its line while the dialog is open.
        t.module_sends(H("AA"));
        d->Text1->setText(QStringLiteral("0"));
        t.wait(500);
        shown_meanwhile = t.shown() == QStringLiteral("AA:\n");
        counts.append(text_of(d, QStringLiteral("Label2")));
        t.wait(5000);  // interval 0: no more ticks
        counts.append(text_of(d, QStringLiteral("Label2")));
        QVERIFY(d->isVisible());
        QVERIFY(!d->Command1[0]->isEnabled());
        click(d, QStringLiteral("Command1(1)"));
        QVERIFY(!d->isVisible());
    });
    QCOMPARE(t.stuck_dialogs, 0);
    // Ticks fall at 100, 600 and 1100 ms after start with a 500 ms interval. Setting the interval
    // to 0 still lets the tick due at 1600 ms send the fourth copy; after that none follows over
    // 5000 ms.
    QCOMPARE(times, (QList<qint64>{100, 600, 1100}));
    QCOMPARE(counts, (QStringList{"1", "2", "3", "4", "4"}));
    QVERIFY(shown_meanwhile);
    QCOMPARE(t.b.module->count_of(sample_bytes), 4);
    // The single send button was never locked by the ticks.
    QVERIFY(find<QPushButton>(t.form(), QStringLiteral("Command2(1)"))->isEnabled());
}

void Form2ClientTest::continuous_send_dialog_is_fresh_and_has_no_close_box()
{
    ClientTab t;
    // Two rounds show each opening starts with a count of 0 and an interval of 3000. Neither
    // Escape nor close() hides it; only Command1(1) does.
    for (int round = 0; round < 2; ++round) {
        t.run_form6([&](ContinuousSendDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("客户端--连续发送数据"));
            QCOMPARE(d->size(), QSize(266, 176));
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(text_of(d, QStringLiteral("Label2")), QStringLiteral("0"));
            QCOMPARE(text_of(d, QStringLiteral("Text1")), QStringLiteral("3000"));
            QVERIFY(d->Command1[0]->isEnabled());
            d->Text1->setText(QStringLiteral("1"));
            click(d, QStringLiteral("Command1(0)"));
            t.wait(100);
            QTest::keyClick(d, Qt::Key_Escape);
            d->close();
            QVERIFY(d->isVisible());
            click(d, QStringLiteral("Command1(1)"));
        });
        QCOMPARE(t.stuck_dialogs, 0);
    }
}

void Form2ClientTest::continuous_send_holds_back_to_the_line_rate()
{
    struct Case {
        QString rate;
        QString interval;
        int low, high;
    };
    // 16 bytes at 1200,n,8,1 take 134 ms: ticks every millisecond send only as often as that.
    for (const Case& c : {Case{QStringLiteral("1200bps"), QStringLiteral("1"), 12, 16},
                          Case{QStringLiteral("9600bps"), QStringLiteral("300"), 7, 7}}) {
        ClientTab t(c.rate);
        QString count;
        t.run_form6([&](ContinuousSendDialog* d) {
            d->Text1->setText(c.interval);
            click(d, QStringLiteral("Command1(0)"));
            for (int ms = 0; ms < 2000; ms += 10)
                t.wait(10);
            count = text_of(d, QStringLiteral("Label2"));
            click(d, QStringLiteral("Command1(1)"));
        });
        const int copies = t.b.module->count_of(sample_bytes);
        // Only whole copies go out, and the dialog's count matches what the module received.
        QCOMPARE(t.sent().size(), copies * sample_bytes.size());
        QVERIFY2(copies >= c.low && copies <= c.high, qPrintable(QString::number(copies)));
        QCOMPARE(count, QString::number(copies));
    }
}

void Form2ClientTest::continuous_send_counts_no_refused_text()
{
    ClientTab t;
    click(t.form(), QStringLiteral("Option2(1)"));
    t.send_area()->setPlainText(QStringLiteral("a😀"));
    t.run_form6([&](ContinuousSendDialog* d) {
        d->Text1->setText(QStringLiteral("100"));
        click(d, QStringLiteral("Command1(0)"));
        // Refused text is not counted and raises no prompt during continuous sending. The next
        // tick picks up the changed area, so the count reaches 1 only after "ok".
        t.wait(500);
        QCOMPARE(text_of(d, QStringLiteral("Label2")), QStringLiteral("0"));
        t.send_area()->setPlainText(QStringLiteral("ok"));
        t.wait(100);
        QCOMPARE(text_of(d, QStringLiteral("Label2")), QStringLiteral("1"));
        click(d, QStringLiteral("Command1(1)"));
    });
    QCOMPARE(t.sent(), QByteArray("ok"));
    QVERIFY(t.b.prompter.asked.isEmpty());
}

void Form2ClientTest::interval_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("interval");
    QTest::addRow("number") << "500" << 500;
    QTest::addRow("zero") << "0" << 0;
    QTest::addRow("highest") << "65535" << 65535;
    QTest::addRow("leading zeros") << "00300" << 300;
    // Only plain ASCII digits from 0 to 65535 give an interval. Anything out of range, signed,
    // fractional, padded, empty or in wide digits gives 0.
    QTest::addRow("too high") << "65536" << 0;
    QTest::addRow("far too long") << "99999999999" << 0;
    QTest::addRow("empty") << "" << 0;
    QTest::addRow("negative") << "-5" << 0;
    QTest::addRow("fraction") << "1.5" << 0;
    QTest::addRow("space") << " 300" << 0;
    QTest::addRow("wide digits") << QStringLiteral("３００") << 0;
}

void Form2ClientTest::interval_text()
{
    QFETCH(QString, text);
    QFETCH(int, interval);
    QCOMPARE(continuous_send_interval(text), interval);
}

void Form2ClientTest::bytes_after_the_window_closed_are_dropped()
{
    ClientTab t;
    t.press(QStringLiteral("Command2(2)"));
    // After the window closed, the port is reopened by hand with the data parser and a threshold
    // of 1. The bytes are drained from the buffer, but none is collected: the receive state stays
    // 0 and nothing is pending.
    QVERIFY(t.link().open_port(2, QStringLiteral("9600,n,8,1")));
    t.st().rx_parser = rx_n847_data;
    t.link().MSComm1.setRThreshold(1);
    t.b.module->send(H("414243"));
    settle();
    QCOMPARE(t.link().MSComm1.InBufferCount(), 0);
    QCOMPARE(t.st().rx_state, 0);
    QVERIFY(t.st().frame_text.isEmpty());
}

QTEST_MAIN(Form2ClientTest)
#include "tst_form2_client.moc"
