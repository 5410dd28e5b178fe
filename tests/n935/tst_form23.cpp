// The GPS battery-alarm terminal: settings, hex typing and sending, timed send, link test, receive display,
// closing. Module on a pty, manual clock, scripted boxes.
#include "support/bench.h"
#include "support/long_text.h"

#include "n935/alarm_terminal.h"
#include "n935/form23.h"
#include "n935/register_module.h"
#include "shell/link/hex_text.h"
#include "shell/link/receive_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// The bytes the link test writes to the module; finding them in received data, even with other
// bytes between them and even unasked, raises the success box.
const QByteArray echo_frame = QByteArray::fromHex("1212121213131313");
// Text of the box shown when no echo is found within 1100 ms of clicking Command3.
const QString failure_text = QStringLiteral("测试失败，请重新核对波特率、数据位、校验位和停止位");
// Warning, titled 注意, shown when Command1 or a timed tick finds no complete byte in Text2; no
// bytes are written then.
const QString short_area_text = QStringLiteral("发送区没有有效的数据，请检查数据内容");

// COM1 opened as the connection dialog's data mode leaves it, then the terminal.
Form23* open_terminal(Bench& b)
{
    // Returns null when COM1 cannot be opened, so each test's QVERIFY(f) stops there instead of
    // using a missing window.
    n935::register_module(*b.link);
    b.make_main();
    if (!b.open(QStringLiteral("9600,n,8,1")))
        return nullptr;
    // The terminal is shown on a port that is already open, so the receive state and the parser
    // are set first, as the data mode leaves them.
    b.link->st.rx_state = 0;
    b.link->st.rx_parser = rx_alarm_terminal;
    n935::show_alarm_terminal(*b.link);
    settle();
    // settle lets the window appear before current looks it up for this link.
    return Form23::current(*b.link);
}

// Picks by visible text; an item that is not in the list gives findText -1, and
// setCurrentIndex(-1) leaves no item selected.
void pick(Form23* f, const QString& list, const QString& item)
{
    auto* c = find<QComboBox>(f, list);
    QVERIFY(c);
    c->setCurrentIndex(c->findText(item));
}

// Clearing and then typing sends each character through the box's key filter, as a user would,
// instead of setting the text directly.
void set_box(Form23* f, const QString& name, const QString& text)
{
    auto* e = find<QLineEdit>(f, name);
    e->clear();
    type_keys(f, name, text);
}

// Runs events until the receive area has taken every piece of a long flush.
void show_all(Form23* f)
{
    // A flush may hand the area its text in several pieces, so one settle is not enough; the loop
    // stops after three settles in a row leave the size unchanged.
    int steady = 0;
    for (int last = -1; steady < 3;) {
        settle();
        const int now = static_cast<int>(f->Text1->size());
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

// A record as the area shows it: each line break one "\n".
QString as_shown(QString record)
{
    // CR LF is replaced first so that a pair becomes one break; replacing lone CR first would turn
    // "a\r\nb" into "a\n\nb" instead of "a\nb".
    return record.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

void double_click(ReceiveBox* area)
{
    // In receive_display_in_both_modes this empties the area and both records.
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

}  // namespace

// Each slot builds its own Bench, so no port, clock or window state passes from one test to the
// next; each _data slot feeds rows to the slot of the same name.
class Form23Test : public QObject {
    Q_OBJECT
private slots:
    void load_sets_the_terminal_default();
    void lists_give_the_settings_data();
    void lists_give_the_settings();
    void lists_swallow_typing();
    void send_area_typing_and_send();
    void short_send_area_sends_nothing();
    void receive_display_in_both_modes();
    void flush_appends_what_a_full_replace_shows();
    void long_line_keeps_the_newest_part_shown();
    void stream_without_pause_keeps_its_newest_part();
    void long_text_comes_back_as_sent_data();
    void long_text_comes_back_as_sent();
    void link_test_passes_on_the_echo();
    void link_test_fails_without_echo_data();
    void link_test_fails_without_echo();
    void bytes_during_the_success_box_come_after_it();
    void echoes_repeated_in_one_read_say_it_once();
    void timed_send_and_its_interval();
    void timed_send_with_a_short_area_asks_once_at_a_time();
    void closing_ends_everything_data();
    void closing_ends_everything();
    void opened_again_replaces_the_old_window();
};

void Form23Test::load_sets_the_terminal_default()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("GPS电池报警数据通信"));
    // Loading switches the port from the 9600 it was opened at to the terminal's 1200,n,8,1, and
    // the pty follows.
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("1200,n,8,1"));
    QCOMPARE(b.pty.rate(), 1200);
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：COM1"));
    QCOMPARE(b.link->StatusBar1.text(2), QStringLiteral("波特率：1200,n,8,1"));
    QCOMPARE(text_of(f, "Text3"), QStringLiteral("1000"));
    QCOMPARE(text_of(f, "Check2"), QStringLiteral("ASC"));
    QCOMPARE(b.link->st.rx_parser, int(rx_alarm_terminal));
    // A receive threshold of 1 is what the terminal leaves on the port.
    QCOMPARE(b.link->MSComm1.RThreshold(), 1);
    QStringList rates;
    for (int i = 0; i < f->Combo1->count(); ++i)
        rates << f->Combo1->itemText(i);
    QCOMPARE(rates, QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600"}));
    // a child of the main window at its top left, fixed size, with a close box
    auto* frame = qobject_cast<QMdiSubWindow*>(f->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(b.prompter.asked.isEmpty());
}

void Form23Test::lists_give_the_settings_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("rate");
    // Picks go Combo1 to Combo4 as rate, data bits, stop bits and parity, while the settings
    // string orders rate, parity letter, data bits and stop bits: "38400", "6位", "2位", "奇校验" gives
    // "38400,o,6,2".
    QTest::addRow("38400 odd 6 2") << QStringList{"38400", "6位", "2位", "奇校验"} << "38400,o,6,2" << 38400;
    QTest::addRow("57600 even 7 2") << QStringList{"57600", "7位", "2位", "偶校验"} << "57600,e,7,2" << 57600;
    QTest::addRow("2400 none 5 1") << QStringList{"2400", "5位", "1位", "无校验"} << "2400,n,5,1" << 2400;
}

void Form23Test::lists_give_the_settings()
{
    QFETCH(QStringList, picks);
    QFETCH(QString, settings);
    QFETCH(int, rate);
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    const char* lists[] = {"Combo1", "Combo2", "Combo3", "Combo4"};
    for (int i = 0; i < 4; ++i)
        pick(f, QLatin1String(lists[i]), picks[i]);
    QCOMPARE(b.link->MSComm1.Settings(), settings);
    QCOMPARE(b.link->StatusBar1.text(2), QStringLiteral("波特率：") + settings);
    QCOMPARE(b.pty.rate(), rate);
    // a pty that cannot take every data size or parity is no error
    QVERIFY(b.link->MSComm1.PortOpen());
    settle();
    QVERIFY(b.prompter.asked.isEmpty());
}

void Form23Test::lists_swallow_typing()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    for (const char* name : {"Combo1", "Combo2", "Combo3", "Combo4"}) {
        auto* c = find<QComboBox>(f, QLatin1String(name));
        // Each list keeps its index after typed keys and committed input method text, so the
        // settings stay at the default 1200,n,8,1.
        const int before = c->currentIndex();
        type_keys(f, QLatin1String(name), QStringLiteral("4567 "));
        commit_input(f, QLatin1String(name), QStringLiteral("4"));
        QCOMPARE(c->currentIndex(), before);
    }
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("1200,n,8,1"));
    // the arrow keys still pick
    QTest::keyClick(f->Combo1, Qt::Key_Down);
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("2400,n,8,1"));
}

void Form23Test::send_area_typing_and_send()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // Hex is uppercased and a colon follows each full pair: "1Fa" becomes "1F:A", and panel 3
    // counts one complete byte.
    type_keys(f, "Text2", QStringLiteral("1Fa"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("1F:A"));
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数： 1"));
    // characters that do not fit one byte add nothing, not even the pair's colon
    type_keys(f, "Text2", QStringLiteral("中"));
    commit_input(f, "Text2", QStringLiteral("中"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("1F:A"));
    // Of "中b文" only b is kept; it completes the pair "AB", which brings its colon.
    commit_input(f, "Text2", QStringLiteral("中b文"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("1F:AB:"));
    // Two backspaces remove the colon and the B, back to "1F:A".
    QTest::keyClick(f->Text2, Qt::Key_Backspace);
    QTest::keyClick(f->Text2, Qt::Key_Backspace);
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("1F:A"));
    // Only the complete byte 1F is written; the dangling half A is dropped, which leaves "1F:".
    click(f, "Command1");
    settle();
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("1F:"));
    QCOMPARE(b.module->received, QByteArray::fromHex("1F"));
    QVERIFY(b.prompter.asked.isEmpty());

    // a character of 80-FF passes the hex filter and counts 0 in its half
    f->Text2->clear();
    // é is U+00E9, within 80-FF; it counts as 0, so "é1" is written as the byte 01.
    type_keys(f, "Text2", QStringLiteral("é1"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("é1:"));
    // forget clears what the module has received, so only this send is compared.
    b.module->forget();
    click(f, "Command1");
    settle();
    QCOMPARE(b.module->received, QByteArray::fromHex("01"));
}

void Form23Test::short_send_area_sends_nothing()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    type_keys(f, "Text2", QStringLiteral("AB"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("AB:"));
    // A pair without its colon does not count: "AB" left after the backspace gives a byte count of
    // 0.
    QTest::keyClick(f->Text2, Qt::Key_Backspace);
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("AB"));
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数： 0"));
    // The send is refused with the warning, and the area is left as it was.
    click(f, "Command1");
    settle();
    QCOMPARE(b.prompter.texts(), QStringList{short_area_text});
    QCOMPARE(b.prompter.asked.first().title, QStringLiteral("注意"));
    QCOMPARE(b.module->received, QByteArray());
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("AB"));
}

void Form23Test::receive_display_in_both_modes()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // Bytes 41 42 E9 show nothing at 199 ms and appear at 200 ms, one character per byte.
    b.module->send(QByteArray::fromHex("4142E9"));
    settle();
    b.advance(199);
    QCOMPARE(text_of(f, "Text1"), QString());
    b.advance(1);
    QCOMPARE(text_of(f, "Text1"), QStringLiteral("AB\u00E9"));

    // Switching to HEX shows the hex record; bytes received in ASC mode sit there as characters,
    // with CR LF after the burst.
    click(f, "Check2");
    QCOMPARE(text_of(f, "Check2"), QStringLiteral("HEX"));
    QCOMPARE(text_of(f, "Text1"), QStringLiteral("AB\u00E9\n"));
    b.module->send(QByteArray::fromHex("0D0A"));
    settle();
    b.advance(200);
    // The burst received in HEX mode is recorded as pairs with colons, with CR LF after it; in the
    // character record the same burst is its hex text with no break, as the switch back to ASC
    // shows.
    QCOMPARE(f->hex_record(), QStringLiteral("AB\u00E9\r\n0D:0A:\r\n"));
    QCOMPARE(text_of(f, "Text1"), QStringLiteral("AB\u00E9\n0D:0A:\n"));

    click(f, "Check2");
    QCOMPARE(text_of(f, "Check2"), QStringLiteral("ASC"));
    QCOMPARE(text_of(f, "Text1"), QStringLiteral("AB\u00E90D:0A:"));

    // Clearing the area also clears both records, so neither mode brings the old text back.
    double_click(f->Text1);
    QCOMPARE(text_of(f, "Text1"), QString());
    click(f, "Check2");
    QCOMPARE(text_of(f, "Text1"), QString());
    QCOMPARE(f->hex_record(), QString());
    QCOMPARE(f->char_record(), QString());
}

void Form23Test::flush_appends_what_a_full_replace_shows()
{
    // Bursts appended one by one end as the record set at once, also with CR LF split over two bursts.
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // The bursts split a CR LF across two flushes, hold a lone CR and doubled LFs, and end with
    // bytes 00 FF 7F 80.
    const QList<QByteArray> bursts{QByteArray("line one\r"), QByteArray("\nline two\r\n"), QByteArray("\r"),
                                   QByteArray("x\n\n"), QByteArray::fromHex("00FF7F80")};
    // ASC runs first and HEX second; each burst is flushed on its own before the area is compared
    // with the record of its mode.
    for (bool hex : {false, true}) {
        if (hex)
            click(f, "Check2");
        for (const QByteArray& burst : bursts) {
            b.module->send(burst);
            settle();
            b.advance(200);
        }
        QCOMPARE(f->Text1->text(), as_shown(hex ? f->hex_record() : f->char_record()));
    }
    // The character record keeps CR and LF exactly as they arrived, the split pair included.
    QVERIFY(f->char_record().startsWith(QStringLiteral("line one\r\nline two\r\n\rx\n\n")));
}

void Form23Test::long_line_keeps_the_newest_part_shown()
{
    // An unbroken line far longer than the area keeps: the records keep their newest 1,048,576 characters and
    // the area shows the record of its mode exactly, once its pieces have come in.
    const qsizetype limit = 1024 * 1024;
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    QString whole;
    // Thirty bursts of 50,000 give 1,500,000 characters; the limit is passed during the 21st (21 ×
    // 50,000 = 1,050,000 > 1,048,576).
    for (int burst = 0; burst < 30; ++burst) {
        const QString text = QString(50000, QChar('a' + burst % 26));
        whole += text;
        // The collected text is written directly, and Timer2 is armed, to drive one flush without
        // going through the port.
        b.link->st.terminal_receive_text = text;
        f->Timer2.setInterval(200);
        f->Timer2.setEnabled(true);
        b.advance(200);
        QCOMPARE(f->char_record(), whole.right(limit));
        show_all(f);
        QCOMPARE(f->Text1->text(), f->char_record());
    }
    click(f, "Check2");
    // The last burst, number 29, uses 'a' + 29 % 26 = 'd', and the trimmed hex record ends with it
    // and its CR LF at exactly the limit.
    QCOMPARE(f->hex_record().size(), limit);
    QVERIFY(f->hex_record().endsWith(QString(50000, QChar('d')) + QStringLiteral("\r\n")));
    show_all(f);
    QCOMPARE(f->Text1->text(), as_shown(f->hex_record()));
}

void Form23Test::long_text_comes_back_as_sent_data()
{
    // The rows come from the support helper, with the hex and bytes columns this test fetches.
    add_long_text_rows();
}

void Form23Test::long_text_comes_back_as_sent()
{
    // Text without a break comes back from the area and from a copy of all of it exactly as it came: the
    // only line break is the one the hex display puts after each burst.
    QFETCH(bool, hex);
    QFETCH(QByteArray, bytes);
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    if (hex)
        click(f, "Check2");
    send_in_pieces(*b.module, bytes);
    b.advance(200);
    show_all(f);
    // In HEX mode the one break is the one added after the burst; in ASC mode the bytes read back
    // as Latin-1 text.
    const QString expected = hex ? hex_text(bytes) + QStringLiteral("\n") : QString::fromLatin1(bytes);
    QCOMPARE(f->Text1->text(), expected);
    QCOMPARE(copy_all(f->Text1), expected);
}

void Form23Test::stream_without_pause_keeps_its_newest_part()
{
    // Bytes that never pause long enough for a flush: what is collected meanwhile stays bounded, and the flush
    // shows the newest part, the same in both records.
    const qsizetype limit = 1024 * 1024;
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    QByteArray sent;
    // 640 pieces of 4096 bytes make 2,621,440 bytes, 2.5 times the limit; the letter changes every
    // 64 pieces, giving A to J.
    for (int i = 0; i < 640; ++i) {
        // Pieces the pty takes at once: the module and the program share this thread.
        const QByteArray piece(4096, char('A' + i / 64));
        sent += piece;
        b.module->send(piece);
        settle();
        QVERIFY(b.link->st.terminal_receive_text.size() <= 2 * limit);
        // Each 10 ms step is shorter than the 200 ms after which a flush was seen in
        // receive_display_in_both_modes, and the collected text must stay within twice the limit
        // meanwhile.
        b.advance(10);
    }
    settle();
    b.advance(200);
    show_all(f);
    const QString newest = QString::fromLatin1(sent.right(limit));
    QCOMPARE(f->char_record(), newest);
    // The hex record takes the newest limit - 2 characters plus CR LF, so it is also exactly the
    // limit long.
    QCOMPARE(f->hex_record(), newest.right(limit - 2) + QStringLiteral("\r\n"));
    QCOMPARE(f->Text1->text(), newest);
    // The flush consumes all the collected text.
    QVERIFY(b.link->st.terminal_receive_text.isEmpty());
}

void Form23Test::link_test_passes_on_the_echo()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // The module answers the frame once, with AA inserted in it, and the test still passes.
    b.module->on(echo_frame, QByteArray::fromHex("121212AA1213131313"), 1);
    click(f, "Command3");
    settle();
    QCOMPARE(b.module->received, echo_frame);
    QCOMPARE(b.module->arrivals.size(), 1);
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("模块连接正常")});
    QCOMPARE(b.prompter.asked.first().title, QStringLiteral("提示"));
    // 3000 ms later no failure box has followed the success box, and the receive state is back at
    // 0.
    b.advance(3000);
    QCOMPARE(b.prompter.asked.size(), 1);
    QCOMPARE(b.link->st.rx_state, 0);
}

void Form23Test::link_test_fails_without_echo_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    // bytes between the expected ones do not matter; a flush between the halves does
    QTest::addRow("silent") << QByteArray() << QByteArray();
    // The 300 ms pause lets a flush run between the halves, which splits the frame so it is never
    // found.
    QTest::addRow("echo broken by a pause") << QByteArray::fromHex("12120012") << QByteArray::fromHex("1213131313");
}

void Form23Test::link_test_fails_without_echo()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // The box must come exactly 1100 ms after the click; in the broken row 600 ms have passed, so
    // the next advance is 499 ms to reach 1099.
    const qint64 clicked = b.clock.now_ms();
    click(f, "Command3");
    settle();
    if (!first.isEmpty()) {
        b.module->send(first);
        settle();
        b.advance(300);
        b.module->send(second);
        settle();
        b.advance(300);
    }
    b.advance(clicked + 1099 - b.clock.now_ms());
    QVERIFY(b.prompter.asked.isEmpty());
    b.advance(1);
    QCOMPARE(b.prompter.texts(), QStringList{failure_text});
    QCOMPARE(b.prompter.asked.first().title, QStringLiteral("提示"));
    b.advance(3000);
    QCOMPARE(b.prompter.asked.size(), 1);
}

void Form23Test::bytes_during_the_success_box_come_after_it()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    bool sent = false;
    // The hook runs while a box is shown; it sends "AB" during the first box only.
    b.prompter.while_open = [&](const Prompt&) {
        if (sent)
            return;
        sent = true;
        b.module->send(QByteArray("AB"));
        settle();
    };
    // The frame is sent without any click on Command3, and the box still comes.
    b.module->send(echo_frame);
    settle();
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("模块连接正常")});
    b.advance(200);
    // AB follows the echo in the record, so bytes that come while the box is open are kept, in
    // order.
    QCOMPARE(f->char_record(), QString::fromLatin1(echo_frame + "AB"));
}

void Form23Test::echoes_repeated_in_one_read_say_it_once()
{
    // A line that repeats the echo many times over must not leave the user a box to answer for each one;
    // everything it sent is still received.
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // 64 copies, 512 bytes in one send, raise one box, and all 512 bytes reach the record.
    const QByteArray flood = echo_frame.repeated(64);
    b.module->send(flood);
    settle();
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("模块连接正常")});
    b.advance(200);
    QCOMPARE(f->char_record(), QString::fromLatin1(flood));
}

void Form23Test::timed_send_and_its_interval()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    type_keys(f, "Text2", QStringLiteral("AA"));
    QCOMPARE(text_of(f, "Text2"), QStringLiteral("AA:"));
    set_box(f, "Text3", QStringLiteral("200"));
    // Command1 is disabled while timed send is on; at a 200 ms interval, 1000 ms write AA five
    // times.
    click(f, "Check1");
    QVERIFY(!f->Command1->isEnabled());
    b.advance(1000);
    settle();
    QCOMPARE(b.module->received, QByteArray(5, char(0xAA)));

    // a new interval counts from the next ticking
    set_box(f, "Text3", QStringLiteral("500"));
    b.advance(1000);
    settle();
    QCOMPARE(b.module->received, QByteArray(10, char(0xAA)));
    click(f, "Check1");
    QVERIFY(f->Command1->isEnabled());
    b.advance(1000);
    settle();
    QCOMPARE(b.module->received.size(), 10);

    // above 65535: the box is emptied, and ticking with an empty box sends nothing
    f->Text3->clear();
    // Above 65535 the warning is raised, titled 注意, and the box is emptied.
    type_keys(f, "Text3", QStringLiteral("65536"));
    QCOMPARE(b.prompter.texts(), QStringList{QStringLiteral("定时发送的时间不能大于65535")});
    QCOMPARE(b.prompter.asked.first().title, QStringLiteral("注意"));
    QCOMPARE(text_of(f, "Text3"), QString());
    // digits only, five at most
    type_keys(f, "Text3", QStringLiteral("1中a2-3456"));
    commit_input(f, "Text3", QStringLiteral("中"));
    QCOMPARE(text_of(f, "Text3"), QStringLiteral("12345"));
    f->Text3->clear();
    // With an empty interval the ticking sends nothing in 5000 ms and raises no further box, while
    // Command1 stays disabled.
    click(f, "Check1");
    b.advance(5000);
    settle();
    QCOMPARE(b.module->received.size(), 10);
    QVERIFY(!f->Command1->isEnabled());
    QCOMPARE(b.prompter.asked.size(), 1);
}

void Form23Test::timed_send_with_a_short_area_asks_once_at_a_time()
{
    Bench b;
    Form23* f = open_terminal(b);
    QVERIFY(f);
    // One hex digit is half a byte, so every tick finds no complete byte.
    type_keys(f, "Text2", QStringLiteral("A"));
    set_box(f, "Text3", QStringLiteral("100"));
    int boxes_open = 0;
    // The first box holds the clock 1000 ms ahead while it is open; the ticks in that time must
    // not raise further boxes.
    b.prompter.while_open = [&](const Prompt&) {
        if (++boxes_open == 1)
            b.advance(1000);  // the box stays open while time passes
    };
    click(f, "Check1");
    b.advance(100);
    QCOMPARE(b.prompter.texts(), QStringList{short_area_text});
    QCOMPARE(b.module->received, QByteArray());
    // After the first box closes, the next 100 ms tick asks again, which makes two boxes and no
    // bytes sent.
    b.advance(100);
    QCOMPARE(b.prompter.asked.size(), 2);
    QCOMPARE(b.module->received, QByteArray());
}

void Form23Test::closing_ends_everything_data()
{
    QTest::addColumn<bool>("close_box");
    QTest::addRow("close box") << true;
    QTest::addRow("退出") << false;
}

void Form23Test::closing_ends_everything()
{
    QFETCH(bool, close_box);
    Bench b;
    // QPointer becomes null once the form is deleted, which is how the close is checked.
    QPointer<Form23> f = open_terminal(b);
    QVERIFY(f);
    type_keys(f, "Text2", QStringLiteral("AA"));
    set_box(f, "Text3", QStringLiteral("100"));
    click(f, "Check1");
    // Timed send is running, a link test is pending and "12" is arriving when the window closes.
    click(f, "Command3");
    b.advance(250);
    settle();
    QVERIFY(!b.module->received.isEmpty());
    b.module->send(QByteArray("12"));
    settle();
    if (close_box)
        qobject_cast<QMdiSubWindow*>(f->parentWidget())->close();
    else
        click(f, "Command2");
    settle();
    QVERIFY(!f);
    QVERIFY(!b.link->MSComm1.PortOpen());
    // Closing closes the port and rewrites panels 1 to 3 but leaves the parser selected.
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
    QCOMPARE(b.link->StatusBar1.text(2), QStringLiteral("模块状态：未使用"));
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("发射区字节数：0"));
    QCOMPARE(b.link->st.rx_parser, int(rx_alarm_terminal));
    b.module->forget();
    // 2000 ms pass the 1100 ms failure check with no box and no timed bytes, so both timers ended
    // with the window.
    b.advance(2000);
    settle();
    QVERIFY(b.prompter.asked.isEmpty());
    QCOMPARE(b.module->received, QByteArray());

    // with the terminal gone the parser reads and drops, touching nothing
    QVERIFY(b.open());
    // A nonzero state lets the check see the parser reset it to 0 while it drains the input buffer
    // without any box.
    b.link->st.rx_state = 5;
    b.module->send(echo_frame);
    settle();
    b.advance(2000);
    QCOMPARE(b.link->MSComm1.InBufferCount(), 0);
    QCOMPARE(b.link->st.rx_state, 0);
    QVERIFY(b.prompter.asked.isEmpty());
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：未使用"));
}

void Form23Test::opened_again_replaces_the_old_window()
{
    Bench b;
    QPointer<Form23> old = open_terminal(b);
    QVERIFY(old);
    // The old window is given typed text and a 9600 rate, so the fresh one can be seen to start
    // from its defaults.
    type_keys(old, "Text2", QStringLiteral("AA"));
    pick(old, "Combo1", QStringLiteral("9600"));
    b.link->StatusBar1.setText(3, QStringLiteral("x"));
    // Showing the terminal again deletes the old window and gives a fresh one, back at 1200,n,8,1
    // with an empty send area.
    n935::show_alarm_terminal(*b.link);
    settle();
    QVERIFY(!old);
    Form23* fresh = Form23::current(*b.link);
    QVERIFY(fresh);
    QVERIFY(b.link->MSComm1.PortOpen());
    QCOMPARE(b.link->MSComm1.Settings(), QStringLiteral("1200,n,8,1"));
    QCOMPARE(text_of(fresh, "Text2"), QString());
    // the discarded window left the panels alone; the fresh one wrote its own
    QCOMPARE(b.link->StatusBar1.text(3), QStringLiteral("x"));
    QCOMPARE(b.link->StatusBar1.text(1), QStringLiteral("串口：COM1"));
    // the fresh window hears the port
    b.module->send(QByteArray("hi"));
    settle();
    b.advance(200);
    QCOMPARE(text_of(fresh, "Text1"), QStringLiteral("hi"));
}

// Builds the test runner's main, which runs each private slot, with its rows where a _data slot
// exists.
QTEST_MAIN(Form23Test)
#include "tst_form23.moc"
