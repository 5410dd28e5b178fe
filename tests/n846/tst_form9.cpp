// The address calculator: its arithmetic in every encoding and both variants, and the window driven through
// its controls (bars, station typing, "转换", "退出") and opened through the main window's tools items.
#include "n846/address_calc.h"
#include "n846/form9.h"
#include "n846/register_module.h"
#include "shell/link/twips.h"
#include "support/bench.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using n846::AddressEncoding;
using n846::Form9;

namespace {

// Each test builds its own rig: a bench, the module registered on the bench's link, and a main
// window. No calculator window or link state carries over from one test to the next.
struct CalcRig {
    Bench b;
    MainWindow* main = nullptr;
    CalcRig()
    {
        // The module is registered on the link before the main window is made. open() then looks
        // up the tools actions by object name on that window.
        n846::register_module(*b.link);
        main = &b.make_main();
    }
    // When k is true the K variant's item "count_k" is triggered, otherwise "lookfine". Events are
    // settled and the window named "Form9" is looked up. The qobject_cast returns null if that
    // window is missing or of another type.
    Form9* open(bool k)
    {
        // The hidden Tools menu's items.
        main->findChild<QAction*>(k ? QStringLiteral("count_k") : QStringLiteral("lookfine"))->trigger();
        settle();
        return qobject_cast<Form9*>(find_window(QStringLiteral("Form9")));
    }
};

// Moves a bar to a value as the user would, through another value when it stands there already (a bar
// that does not move leaves its box as it is).
void move_to(QScrollBar* bar, int value)
{
    // When the bar already holds the value, it is first sent to the opposite end: to the maximum
    // if the value is the minimum, else to the minimum. The final setValue is then a real change.
    // Example: a bar at its minimum 0 asked for 0 goes to its maximum, then back to 0.
    if (bar->value() == value)
        bar->setValue(value == bar->minimum() ? bar->maximum() : bar->minimum());
    bar->setValue(value);
}

// The listed lines; every line, the last one too, must end with a line break.
QStringList list_of(Form9* f)
{
    // An empty box gives an empty list. A box whose last line lacks its break gives a one-line
    // marker, so the comparison fails visibly. Otherwise the final break is chopped and the text
    // is split, so "00:84:\n00:83:\n" becomes {"00:84:", "00:83:"}.
    QString text = f->Text2->toPlainText();
    if (text.isEmpty())
        return {};
    if (!text.endsWith(QLatin1Char('\n')))
        return {QStringLiteral("(last line without its line break)")};
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

}  // namespace

class TstForm9 : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void station_numbers_data();
    void station_numbers();
    void window_lists_data();
    void window_lists();
    void typing_and_short_station();
    void nothing_before_the_bars_move();
    void menu_items_switch_the_open_window();
    void exit_closes_and_a_new_one_starts_empty();
};

// Traced expectations. Hex 15 gives the two bytes 00 0F. ASCII 15 gives the four characters "000F"
// as bytes 30 30 30 46. BCD 10000 puts the two high digits, 10, into one nibble as A, giving
// A0:00. That makes 15999 (F9:99) the last value that fits and 16000 the first that does not.
void TstForm9::lines_data()
{
    // The encoding column is an int, so the enum is cast back in lines().
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("line");
    QTest::newRow("hex 15") << 15 << int(AddressEncoding::hex) << "00:0F:";
    QTest::newRow("ascii 15") << 15 << int(AddressEncoding::ascii) << "30:30:30:46:";
    QTest::newRow("bcd 15") << 15 << int(AddressEncoding::bcd) << "00:15:";
    QTest::newRow("bcd 10000: thousands digit A") << 10000 << int(AddressEncoding::bcd) << "A0:00:";
    QTest::newRow("bcd 15999 is the last") << 15999 << int(AddressEncoding::bcd) << "F9:99:";
    QTest::newRow("bcd 16000 cannot be held") << 16000 << int(AddressEncoding::bcd) << "";
    QTest::newRow("hex 65535") << 65535 << int(AddressEncoding::hex) << "FF:FF:";
    QTest::newRow("hex 65536 cannot be held") << 65536 << int(AddressEncoding::hex) << "";
    QTest::newRow("ascii 65536 cannot be held") << 65536 << int(AddressEncoding::ascii) << "";
    QTest::newRow("below 0") << -1 << int(AddressEncoding::hex) << "";
    QTest::newRow("no encoding") << 5 << int(AddressEncoding::none) << "";
}

void TstForm9::lines()
{
    QFETCH(int, v);
    QFETCH(int, encoding);
    QFETCH(QString, line);
    QCOMPARE(n846::address_line(v, static_cast<AddressEncoding>(encoding)), line);
}

// In the plain variant only the second byte counts: "12:34:" gives 0x34 = 52. In the K variant the
// last three hex digits count: "0A:BC:" and "FA:BC:" both give 0xABC = 2748. In "0Z:1G:" the
// digits Z, 1 and G read as 0, 1 and 0, giving 0x010 = 16.
void TstForm9::station_numbers_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("k");
    QTest::addColumn<int>("number");
    QTest::newRow("plain: the second byte") << "12:34:" << false << 0x34;
    QTest::newRow("plain: first byte unused") << "00:34:" << false << 0x34;
    QTest::newRow("K: last three digits") << "0A:BC:" << true << 2748;
    QTest::newRow("K: first digit unused") << "FA:BC:" << true << 2748;
    QTest::newRow("no hex digit counts as 0") << "0Z:1G:" << true << 0x010;
}

void TstForm9::station_numbers()
{
    QFETCH(QString, address);
    QFETCH(bool, k);
    QFETCH(int, number);
    QCOMPARE(n846::station_number(address, k), number);
}

// Each list counts down from the station number times the group size, one entry per member. Plain
// 0x21 = 33 times 4 gives 132 down to 129, shown as hex 84..81 or as BCD 01:32..01:29. K 0x7D0 =
// 2000 times 2 gives 4000 = 0xFA0, then 0xF9F. K 0xFA0 = 4000 times 3 gives 12000 = C0:00 in BCD.
// K 0xFFF times 17 gives 69615, which is above 65535, so nothing is listed. Station 0 yields only
// 00:00.
void TstForm9::window_lists_data()
{
    QTest::addColumn<bool>("k");
    QTest::addColumn<QString>("station");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QStringList>("list");
    const int hex = int(AddressEncoding::hex), bcd = int(AddressEncoding::bcd), ascii = int(AddressEncoding::ascii);
    QTest::newRow("plain hex") << false << "00:21:" << 4 << hex << QStringList{"00:84:", "00:83:", "00:82:", "00:81:"};
    QTest::newRow("plain bcd") << false << "00:21:" << 4 << bcd << QStringList{"01:32:", "01:31:", "01:30:", "01:29:"};
    QTest::newRow("plain ascii") << false << "00:05:" << 3 << ascii
                                 << QStringList{"30:30:30:46:", "30:30:30:45:", "30:30:30:44:"};
    QTest::newRow("group of one") << false << "00:05:" << 1 << hex << QStringList{"00:05:"};
    QTest::newRow("K hex") << true << "07:D0:" << 2 << hex << QStringList{"0F:A0:", "0F:9F:"};
    QTest::newRow("K bcd over 10000") << true << "0F:A0:" << 3 << bcd << QStringList{"C0:00:", "B9:99:", "B9:98:"};
    QTest::newRow("K above 65535: nothing") << true << "1F:FF:" << 17 << hex << QStringList{};
    QTest::newRow("station 0: only 0") << false << "00:00:" << 3 << hex << QStringList{"00:00:"};
}

// The encoding bar takes the encoding's number. The group bar takes the negated group size: -4
// selects a group of 4. The results box is seeded with "old" to show that the click replaces its
// text.
void TstForm9::window_lists()
{
    QFETCH(bool, k);
    QFETCH(QString, station);
    QFETCH(int, group);
    QFETCH(int, encoding);
    QFETCH(QStringList, list);
    CalcRig r;
    Form9* f = r.open(k);
    QVERIFY(f);
    move_to(f->VScroll4, encoding);
    move_to(f->VScroll3, -group);
    f->Text1[4]->setText(station);
    f->Text2->setPlainText(QStringLiteral("old"));
    click(f, QStringLiteral("Command1(0)"));
    QCOMPARE(list_of(f), list);
    // A valid station must list without any prompt.
    QVERIFY(r.b.prompter.asked.isEmpty());
}

// Typing "abcdx9" leaves "AB:CD:": four hex digits, upper-cased, with a colon after each pair. The
// x and the trailing 9 leave no trace.
void TstForm9::typing_and_short_station()
{
    CalcRig r;
    Form9* f = r.open(false);
    type_keys(f, QStringLiteral("Text1(4)"), QStringLiteral("abcdx9"));
    QCOMPARE(f->Text1[4]->text(), QStringLiteral("AB:CD:"));
    // The other boxes take no keys.
    move_to(f->VScroll3, -2);
    type_keys(f, QStringLiteral("Text1(2)"), QStringLiteral("7"));
    type_keys(f, QStringLiteral("Text1(3)"), QStringLiteral("x"));
    type_keys(f, QStringLiteral("Text2"), QStringLiteral("y"));
    // The group box still shows "2" from the bar, not the typed 7, so the bar's value -2 is shown
    // as a group of 2.
    QCOMPARE(f->Text1[2]->text(), QStringLiteral("2"));
    QVERIFY(f->Text1[3]->text().isEmpty());
    QVERIFY(f->Text2->toPlainText().isEmpty());

    // Encoding bar value 2 is the one shown as hex ("十六进制").
    move_to(f->VScroll4, 2);
    QCOMPARE(f->Text1[3]->text(), QStringLiteral("十六进制"));
    // A station missing its final colon is refused. One error prompt with the error title appears,
    // and the results box is emptied rather than keeping "old".
    f->Text1[4]->setText(QStringLiteral("AB:CD"));
    f->Text2->setPlainText(QStringLiteral("old"));
    click(f, QStringLiteral("Command1(0)"));
    QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("发射区没有需要发射的数据，请重新输入")});
    QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("错误提示"));
    QVERIFY(f->Text2->toPlainText().isEmpty());
}

// After opening, the group, encoding and station boxes are all empty. A click lists nothing, and
// prompts nothing, until both a group size and an encoding are set.
void TstForm9::nothing_before_the_bars_move()
{
    CalcRig r;
    Form9* f = r.open(false);
    for (const char* name : {"Text1(2)", "Text1(3)", "Text1(4)"})
        QVERIFY(text_of(f, QString::fromLatin1(name)).isEmpty());
    f->Text1[4]->setText(QStringLiteral("00:21:"));
    // A group size but no encoding yet.
    move_to(f->VScroll3, -4);
    click(f, QStringLiteral("Command1(0)"));
    QVERIFY(f->Text2->toPlainText().isEmpty());
    // An encoding but the group-size box emptied.
    move_to(f->VScroll4, 2);
    f->Text1[2]->clear();
    click(f, QStringLiteral("Command1(0)"));
    QVERIFY(f->Text2->toPlainText().isEmpty());
    QVERIFY(r.b.prompter.asked.isEmpty());
}

// The K item opens the window with the K title, sets calc_k to -1 and sizes the subwindow from
// 7260 by 4650 twips. The plain item then reuses the same window: it switches the title, sets
// calc_k to 0 and adds no second subwindow.
void TstForm9::menu_items_switch_the_open_window()
{
    CalcRig r;
    Form9* f = r.open(true);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("为用户计算地址K"));
    QCOMPARE(r.b.link->st.calc_k, -1);
    QCOMPARE(f->parentWidget()->size(), twips_size(7260, 4650));
    Form9* again = r.open(false);
    QCOMPARE(again, f);
    QCOMPARE(f->windowTitle(), QStringLiteral("为用户计算地址"));
    QCOMPARE(r.b.link->st.calc_k, 0);
    int calculators = 0;
    for (QMdiSubWindow* sub : r.main->mdi()->subWindowList())
        calculators += sub->widget() && sub->widget()->objectName() == QLatin1String("Form9");
    QCOMPARE(calculators, 1);
    // The variant is read at the click: the same station gives the plain number now.
    move_to(f->VScroll4, 2);
    move_to(f->VScroll3, -1);
    f->Text1[4]->setText(QStringLiteral("0A:BC:"));
    click(f, QStringLiteral("Command1(0)"));
    // With a group of 1, plain "0A:BC:" reads only its second byte 0xBC, so the list is 00:BC:.
    // The K variant would have read 0xABC.
    QCOMPARE(list_of(f), QStringList{QStringLiteral("00:BC:")});
}

void TstForm9::exit_closes_and_a_new_one_starts_empty()
{
    CalcRig r;
    QPointer<Form9> f = r.open(false);
    f->Text1[4]->setText(QStringLiteral("00:21:"));
    // Command1(1) is the exit button.
    click(f, QStringLiteral("Command1(1)"));
    settle();
    // The window is deleted through a posted deferred delete. It has to be delivered before the
    // QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(f.isNull());
    Form9* fresh = r.open(false);
    QVERIFY(fresh);
    // The new window does not inherit the closed window's station text.
    QVERIFY(fresh->Text1[4]->text().isEmpty());
}

QTEST_MAIN(TstForm9)
#include "tst_form9.moc"
