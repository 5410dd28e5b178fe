// The N935 advanced parameter window against a simulated N935 on a pty: load, tick and list rules, key rules,
// range warnings on leaving a box, select-all, the query and the set command with its refusals.
#include "support/bench.h"
#include "support/sim_n935.h"

#include "n935/form21.h"
#include "n935/form22.h"
#include "n935/n935_link.h"
#include "n935/n935_frames.h"
#include "n935/register_module.h"
#include "shell/link/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

#include <functional>

namespace {

// The text colour that marks an input the user has edited (red) or left as loaded (black). Every
// test reads it through colour() below.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
// Bytes spliced in by hex() wherever an expected frame is written with the letter H, so each frame
// row stays short.
const QString head = QStringLiteral("1F 2F 3F 4F 4F 4F 4F 4F 4F 4F 4F");

// Replaces every "H" with head and then parses the hex. QByteArray::fromHex skips the spaces. The
// replace works on a copy because spaced is const. An empty string gives an empty array, which is
// how rows say "nothing written".
QByteArray hex(const QString& spaced)
{
    return QByteArray::fromHex(QString(spaced).replace(QStringLiteral("H"), head).toLatin1());
}

// One Bench wired for the N935 module, kept for the length of one test.
struct Rig {
    Bench b;

    // Registers the module and installs the simulator before the port is opened. The receive
    // parser is set only after opening, and later checks expect it still to be rx_n935_link once
    // Form22 has closed.
    explicit Rig(const SimN935& sim = {})
    {
        n935::register_module(*b.link);
        install_n935(*b.module, sim);
        b.open(QStringLiteral("57600,n,8,1"));
        b.link->st.rx_parser = rx_n935_link;
    }
    Link& link() { return *b.link; }
    // Opens Form22 as Form21's hidden button does (or with `open`) and runs `body` while it is open; then its
    // close box.
    void run(const std::function<void(Form22&)>& body, const std::function<void()>& open = {})
    {
        // Only the first Form22 reaches body. Any other dialog, or a second Form22, is ended with
        // done(0), so no modal loop can block the test.
        bool ran = false;
        // The link hands each modal dialog to this hook, so body runs while Form22's own modal
        // loop is live, as it would for a user.
        b.link->modal_hook = [&](QDialog* d) {
            auto* f = qobject_cast<Form22*>(d);
            if (!f || ran) {
                d->done(0);
                return;
            }
            ran = true;
            // body may close or delete the form itself. The QPointer then becomes null and the
            // close below is skipped.
            QPointer<Form22> guard(f);
            // Making the form the active window lets key clicks and focus changes reach its
            // controls. range_warnings depends on this when it checks focusWidget().
            QApplication::setActiveWindow(f);
            body(*f);
            if (guard)
                f->close();
        };
        // A test can open the window another way, for example through Form21's button. Otherwise
        // it is opened the plain way.
        if (open)
            open();
        else
            show_form22(*b.link);
        // Fails the test if the hook never saw a Form22, which would mean body never ran.
        QVERIFY(ran);
    }
    QByteArray written()
    {
        // Lets pending serial traffic reach the simulated module first. The result holds every
        // byte received since the Rig was made, so two frames written in one session come back
        // joined.
        settle();
        return b.module->received;
    }
};

QColor colour(QWidget* w)
{
    // A combo box shows its text through its line edit, so the colour is read from that palette
    // rather than the combo's own.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit()->palette().color(QPalette::Text);
    return w->palette().color(QPalette::Text);
}

QLineEdit* box(Form22& f, const QString& name)
{
    // Yields null for inputs that are not line edits, and set_box relies on that to fall back to a
    // plain text edit.
    return qobject_cast<QLineEdit*>(f.input(name));
}

// Chooses an item as the user does with the arrow keys.
void pick(Form22& f, const QString& list, const QString& item)
{
    // Uses key clicks rather than setCurrentIndex, so the form sees a choice made by the user. If
    // the item is already shown, the combo steps one away and back first. For example, a target of
    // 0 moves Down to 1, then Up to 0. An item the list lacks fails at once with its text.
    QComboBox* c = f.list(list);
    const int target = c->findText(item);
    QVERIFY2(target >= 0, qPrintable(item));
    if (c->currentIndex() == target) {  // choosing the shown item again: away and back
        QTest::keyClick(c, target > 0 ? Qt::Key_Up : Qt::Key_Down);
    }
    while (c->currentIndex() != target)
        QTest::keyClick(c, c->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Types into a list's field: a text, no choice.
void type_into_list(Form22& f, const QString& list, const QString& text)
{
    // Each character goes out as a bare KeyPress with key code 0 and only text. The field's text
    // changes, but no list item is chosen; tests then expect chosen() to be -1 and no dependent
    // box to wake.
    QLineEdit* field = f.list(list)->lineEdit();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

void tick(Form22& f, int index)
{
    // Only ever sets a tick. Tests clear one by calling setChecked(false) directly.
    f.tick(index)->setChecked(true);
}

void set_box(Form22& f, const QString& name, const QString& text)
{
    // Writes the text in code, so none of the key rules apply. It tries a line edit first, then a
    // plain text edit; any other kind of input is left as it is.
    if (auto* le = box(f, name))
        le->setText(text);
    else if (auto* a = qobject_cast<QPlainTextEdit*>(f.input(name)))
        a->setPlainText(text);
}

const QStringList lists = {"Combo1", "Combo2", "Combo3", "Combo4",  "Combo5",  "Combo6",
                           "Combo7", "Combo8", "Combo9", "Combo10", "Combo11", "Combo12"};

}  // namespace

// Each private slot is one test. A slot ending in _data feeds rows to the slot of the same name
// without the suffix.
class Form22Test : public QObject {
    Q_OBJECT
private slots:
    void opens_loaded_and_fresh_every_time();
    void tick_and_list_rules();
    void select_all_sets_and_clears_every_tick();
    void key_rules_data();
    void key_rules();
    void backspace_marks_and_deletes_at_the_caret();
    void range_warnings_data();
    void range_warnings();
    void query_writes_the_query_only();
    void opened_by_form21_and_answered_there();
    void set_frames_data();
    void set_frames();
    void typed_text_is_no_choice_when_setting();
    void group_message_while_the_module_speaks();
    void values_that_cannot_be_sent_data();
    void values_that_cannot_be_sent();
};

void Form22Test::opens_loaded_and_fresh_every_time()
{
    Rig r;
    // Defaults in the same order as names below: item i of defaults is what list names[i] shows on
    // opening.
    const QStringList defaults = {"自动", "SMS", "不启用", "不启用", "不启用", "不启用",
                                  "无",   "无",  "空闲",   "无",     "GPRS",   "8BIT"};
    const QStringList names = {"Combo1", "Combo2", "Combo3", "Combo4", "Combo5",  "Combo6",
                               "Combo7", "Combo8", "Combo9", "Combo10", "Combo11", "Combo12"};
    // Checked on two separate openings, the second after the first has changed everything, to show
    // that nothing carries over between openings.
    const auto check_fresh = [&](Form22& f) {
        QCOMPARE(f.windowTitle(), QStringLiteral("N935高级参数查询与设置"));
        QVERIFY(f.isWindow() && f.isModal());
        QVERIFY(!(f.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        const QRect screen = f.screen()->geometry();
        // The top of the frame sits top_twips below the screen's top, converted with twips().
        // Horizontal centring allows two pixels for rounding.
        QCOMPARE(f.frameGeometry().top(), screen.top() + twips(Form22::top_twips));
        QVERIFY(qAbs(f.frameGeometry().center().x() - screen.center().x()) <= 2);
        // A fresh window has every tick clear but clickable and every input disabled. Lists keep
        // their default text, and all other inputs are empty.
        for (int i = 0; i < Form22::tick_count; ++i) {
            QVERIFY(!f.tick(i)->isChecked());
            QVERIFY(f.tick(i)->isEnabled());
        }
        for (const QString& name : f.input_names()) {
            QVERIFY2(!f.input(name)->isEnabled(), qPrintable(name));
            if (!name.startsWith(QLatin1String("Combo")))
                QVERIFY2(f.text_of(name).isEmpty(), qPrintable(name));
        }
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(f.text_of(names[i]), defaults[i]);
            // The shown text must also be a real choice: chosen() equals the index of that text in
            // the list, not -1.
            QCOMPARE(f.chosen(names[i]), f.list(names[i])->findText(defaults[i]));
            QCOMPARE(colour(f.list(names[i])), black);
        }
        QCOMPARE(box(f, QStringLiteral("Text2"))->echoMode(), QLineEdit::Password);
        QCOMPARE(find<QTabWidget>(&f, QStringLiteral("SSTab2"))->currentIndex(), 0);
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(0)"))->text(), QStringLiteral("全部选中"));
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(1)"))->text(), QStringLiteral("全部选中"));
        // The ticks and content boxes at these positions exist but are never shown. select_all
        // still reaches them, as the next test checks.
        for (int i : {9, 10, 12, 13, 14, 16, 22, 23, 25, 26})
            QVERIFY(!f.tick(i)->isVisible());
        for (const char* hidden : {"Text10", "Text12", "Text14", "Text17", "Text19"})
            QVERIFY(!f.input(QLatin1String(hidden))->isVisible());
    };
    r.run([&](Form22& f) {
        check_fresh(f);
        // Leave everything changed behind.
        f.select_all(0);
        set_box(f, QStringLiteral("Text1"), QStringLiteral("user"));
        set_box(f, QStringLiteral("Text11"), QStringLiteral("01:"));
        pick(f, QStringLiteral("Combo10"), QStringLiteral("自定义"));
        type_into_list(f, QStringLiteral("Combo2"), QStringLiteral("x"));
        find<QTabWidget>(&f, QStringLiteral("SSTab2"))->setCurrentIndex(1);
    });
    // Closing the window must write nothing and must leave the port open and the parser in place.
    QVERIFY(r.written().isEmpty());  // closing sends nothing
    QVERIFY(r.link().MSComm1.PortOpen());
    QCOMPARE(r.link().st.rx_parser, rx_n935_link);
    r.run(check_fresh);
}

void Form22Test::tick_and_list_rules()
{
    Rig r;
    r.run([&](Form22& f) {
        // Tick 8 governs Combo10. Text11 is a content box that is enabled only while Combo10's
        // chosen item is "自定义".
        QWidget* list = f.list(QStringLiteral("Combo10"));
        QWidget* content = f.input(QStringLiteral("Text11"));
        tick(f, 8);
        QVERIFY(list->isEnabled());
        QVERIFY(!content->isEnabled());
        pick(f, QStringLiteral("Combo10"), QStringLiteral("自定义"));
        QVERIFY(content->isEnabled());
        // Choosing an item marks the list red, just as typing marks a box.
        QCOMPARE(colour(list), red);
        pick(f, QStringLiteral("Combo10"), QStringLiteral("沃岚"));
        QVERIFY(!content->isEnabled());
        // Typing an item's text chooses nothing.
        f.list(QStringLiteral("Combo10"))->lineEdit()->clear();
        type_into_list(f, QStringLiteral("Combo10"), QStringLiteral("自定义"));
        QVERIFY(!content->isEnabled());
        QCOMPARE(f.chosen(QStringLiteral("Combo10")), -1);
        pick(f, QStringLiteral("Combo10"), QStringLiteral("自定义"));
        QVERIFY(content->isEnabled());
        // Clearing the tick disables the list only.
        f.tick(8)->setChecked(false);
        QVERIFY(!list->isEnabled());
        QVERIFY(content->isEnabled());

        // Tick 24 and Combo3 follow the same rule: Text20 follows whether "启用" is chosen.
        tick(f, 24);
        pick(f, QStringLiteral("Combo3"), QStringLiteral("启用"));
        QVERIFY(f.input(QStringLiteral("Text20"))->isEnabled());
        pick(f, QStringLiteral("Combo3"), QStringLiteral("不启用"));
        QVERIFY(!f.input(QStringLiteral("Text20"))->isEnabled());

        // A row tick switches all its inputs; disabled inputs keep text and colour.
        tick(f, 3);
        // Row 3 holds four boxes, Text4(0) to Text4(3), all switched by the one tick.
        for (int i = 0; i < 4; ++i)
            QVERIFY(f.input(QStringLiteral("Text4(%1)").arg(i))->isEnabled());
        // type_keys runs the digit rule for this box and marks it red. Unticking afterwards must
        // keep both the text and the red colour.
        type_keys(&f, QStringLiteral("Text4(0)"), QStringLiteral("12"));
        f.tick(3)->setChecked(false);
        QVERIFY(!f.input(QStringLiteral("Text4(0)"))->isEnabled());
        QCOMPARE(f.text_of(QStringLiteral("Text4(0)")), QStringLiteral("12"));
        QCOMPARE(colour(f.input(QStringLiteral("Text4(0)"))), red);
    });
}

void Form22Test::select_all_sets_and_clears_every_tick()
{
    Rig r;
    r.run([&](Form22& f) {
        // One tick set beforehand shows that the button sets every tick whatever their mixed
        // state.
        tick(f, 4);  // one already set
        click(&f, QStringLiteral("Command4(0)"));
        for (int i = 0; i < Form22::tick_count; ++i)
            QVERIFY(f.tick(i)->isChecked());
        // Every input becomes enabled, including content boxes whose enabling ticks are hidden, so
        // select_all changes hidden ticks as well.
        for (const QString& name : f.input_names())
            QVERIFY2(f.input(name)->isEnabled(), qPrintable(name));  // content boxes through their hidden ticks
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(0)"))->text(), QStringLiteral("取消全选"));
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(1)"))->text(), QStringLiteral("全部选中"));

        // A second click clears every tick, including tick 4, which was set by hand before.
        click(&f, QStringLiteral("Command4(0)"));
        for (int i = 0; i < Form22::tick_count; ++i)
            QVERIFY(!f.tick(i)->isChecked());
        for (const QString& name : f.input_names())
            QVERIFY2(!f.input(name)->isEnabled(), qPrintable(name));
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(0)"))->text(), QStringLiteral("全部选中"));

        // The other tab's button sets them all again and changes only its own caption.
        click(&f, QStringLiteral("Command4(0)"));
        // The ticks are already all set by Command4(0). This click only shows that Command4(1)
        // acts from its own caption, not from the ticks' state.
        click(&f, QStringLiteral("Command4(1)"));
        for (int i = 0; i < Form22::tick_count; ++i)
            QVERIFY(f.tick(i)->isChecked());
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(0)"))->text(), QStringLiteral("取消全选"));
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(1)"))->text(), QStringLiteral("取消全选"));
    });
    // Selecting and clearing ticks never writes to the port.
    QVERIFY(r.written().isEmpty());
}

void Form22Test::key_rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");  // text already there, the caret at its start
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret");
    // Text5 adds keys at the end even though the caret starts at 0: "1" and "x" give "1x", with
    // the caret at 2.
    QTest::addRow("appended: any key at the end") << "Text5" << "1" << "x" << "1x" << 2;
    // Text6 allows letters but only four characters: "12a45" keeps "12a4", and the fifth key is
    // dropped.
    QTest::addRow("appended: up to its length") << "Text6" << "" << "12a45" << "12a4" << 4;
    QTest::addRow("appended: port box") << "Text8" << "80" << "0!" << "800!" << 4;
    // Digit boxes drop "a" and "b" and add "9" at the end, not at the caret at 0, giving "19" with
    // the caret at 2.
    QTest::addRow("digits: letters dropped, added at the end") << "Text4(2)" << "1" << "a9b" << "19" << 2;
    QTest::addRow("digits: three at most") << "Text22(3)" << "" << "2556" << "255" << 3;
    // Text10 is hidden, yet its two-character limit still applies once select_all has enabled it.
    QTest::addRow("digits: hidden length box") << "Text10" << "" << "123" << "12" << 2;
    // Free boxes insert at the caret: "a" before "12" gives "a12", with the caret at 1.
    QTest::addRow("free: at the caret") << "Text26" << "12" << "a" << "a12" << 1;
    QTest::addRow("free: thirty at most") << "Text1" << "" << QString(31, 'u') << QString(30, 'u') << 30;
    QTest::addRow("free: service centre, no limit") << "Text27" << "" << QString(40, '8') << QString(40, '8') << 40;
    // Hex boxes turn letters to capitals and add a colon after each complete pair. In "0d0ag",
    // "0D:" and "0A:" are built, "g" is not hex and is dropped, and the caret ends at 6.
    QTest::addRow("hex pairs") << "Text7" << "" << "ab" << "AB:" << 3;
    QTest::addRow("hex pairs: three at most") << "Text7" << "" << "123" << "12:" << 3;
    QTest::addRow("hex pairs: content box") << "Text13" << "" << "0d0ag" << "0D:0A:" << 6;
}

void Form22Test::key_rules()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    QFETCH(int, caret);
    Rig r;
    r.run([&](Form22& f) {
        // select_all enables every box so that keys reach it.
        f.select_all(0);
        QLineEdit* b = box(f, name);
        QVERIFY(b);
        b->setText(before);
        b->setCursorPosition(0);
        // Text set in code leaves the box black. Only typed keys must turn it red.
        QCOMPARE(colour(b), black);
        type_keys(&f, name, keys);
        QCOMPARE(b->text(), after);
        QCOMPARE(b->cursorPosition(), caret);
        QCOMPARE(colour(b), red);
    });
}

void Form22Test::backspace_marks_and_deletes_at_the_caret()
{
    Rig r;
    r.run([&](Form22& f) {
        f.select_all(0);
        // One box from each key rule: free, appended, hex, digits and content. Backspace behaves
        // the same in all of them: "12" with the caret at 1 becomes "2" with the caret at 0, and
        // the box turns red.
        for (const char* name : {"Text1", "Text5", "Text7", "Text16", "Text4(3)", "Text13"}) {
            QLineEdit* b = box(f, QLatin1String(name));
            b->setText(QStringLiteral("12"));
            b->setCursorPosition(1);
            QTest::keyClick(b, Qt::Key_Backspace);
            QCOMPARE(b->text(), QStringLiteral("2"));
            QCOMPARE(b->cursorPosition(), 0);
            QCOMPARE(colour(b), red);
        }
    });
}

void Form22Test::range_warnings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Each row gives a box, the text to leave it with, and the expected warning.
    QTest::addColumn<QString>("message");  // empty: none
    const QString ip = QStringLiteral("您输入的“本地IP”大于255");
    const QString size = QStringLiteral("您输入的“最大包长”大于1024");
    const QString gap = QStringLiteral("您输入的“数据包时间间隔”大于2000");
    QTest::addRow("ip 255") << "Text4(2)" << "255" << QString();
    QTest::addRow("ip 256") << "Text4(2)" << "256" << ip;
    QTest::addRow("ip first box 999") << "Text4(0)" << "999" << ip;
    QTest::addRow("size 1024") << "Text5" << "1024" << QString();
    QTest::addRow("size 1025") << "Text5" << "1025" << size;
    QTest::addRow("size empty") << "Text5" << "" << QString();
    // The value is read as a number that may have an exponent: "2e3" is 2000, exactly the limit,
    // so there is no warning. ".3e4" is 3000, so it warns.
    QTest::addRow("gap with an exponent") << "Text6" << "2e3" << QString();
    QTest::addRow("gap with an exponent, above") << "Text6" << ".3e4" << gap;
    // A leading number counts on its own: "2k" reads as 2. Text that begins with letters, such as
    // "x999", gives no number and no warning.
    QTest::addRow("size leading number") << "Text5" << "2k" << QString();
    QTest::addRow("size beyond any whole number") << "Text5" << "1e99" << size;
    QTest::addRow("gap 2000") << "Text6" << "2000" << QString();
    QTest::addRow("gap 2001") << "Text6" << "2001" << gap;
    QTest::addRow("gap letters") << "Text6" << "x999" << QString();
}

void Form22Test::range_warnings()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Rig r;
    r.run([&](Form22& f) {
        f.select_all(0);
        QLineEdit* b = box(f, name);
        QWidget* next = f.input(QStringLiteral("Text16"));
        // Two rounds show that the warning comes again on every leaving, not just the first. The
        // text is kept, and focus still moves on to next.
        for (int round = 0; round < 2; ++round) {
            b->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            QCOMPARE(QApplication::focusWidget(), b);
            b->setText(text);
            next->setFocus(Qt::TabFocusReason);
            settle();
            // asked grows by one in each round when a message is expected, and stays empty
            // otherwise.
            QCOMPARE(r.b.prompter.asked.size(), message.isEmpty() ? 0 : round + 1);
            if (!message.isEmpty()) {
                QCOMPARE(r.b.prompter.asked.last().text, message);
                QCOMPARE(r.b.prompter.asked.last().title, QStringLiteral("提示"));
                QCOMPARE(r.b.prompter.asked.last().buttons, PromptButtons::Ok);
            }
            QCOMPARE(b->text(), text);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Another window taking the focus is no leaving for another control.
        b->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const int asked = static_cast<int>(r.b.prompter.asked.size());
        // A focus-out sent with ActiveWindowFocusReason stands for another window taking focus. It
        // must add no prompt.
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(b, &away);
        settle();
        QCOMPARE(r.b.prompter.asked.size(), asked);
    });
}

void Form22Test::query_writes_the_query_only()
{
    Rig r;
    r.run([&](Form22& f) {
        // Tick, edited text and caption are set up so the test can check afterwards that querying
        // changes none of them.
        tick(f, 0);
        set_box(f, QStringLiteral("Text1"), QStringLiteral("ab"));
        type_keys(&f, QStringLiteral("Text1"), QStringLiteral("c"));
        click(&f, QStringLiteral("Command3(0)"));
        click(&f, QStringLiteral("Command3(1)"));
        // Both query buttons write the same single 0xFD command frame. written() joins the two
        // because it returns everything received.
        QCOMPARE(r.written(), n935::n935_command_frame(0xFD) + n935::n935_command_frame(0xFD));
        QCOMPARE(f.text_of(QStringLiteral("Text1")), QStringLiteral("abc"));
        QCOMPARE(colour(f.input(QStringLiteral("Text1"))), red);
        QVERIFY(f.tick(0)->isChecked());
        QVERIFY(!f.tick(1)->isChecked());
        QCOMPARE(find<QPushButton>(&f, QStringLiteral("Command4(0)"))->text(), QStringLiteral("全部选中"));
    });
}

void Form22Test::opened_by_form21_and_answered_there()
{
    SimN935 sim;
    // Gives the simulator one parameter item to answer the query with. The checks below expect
    // that reply to reach Form21.
    sim.parameter_items = hex(QStringLiteral("32 03 01"));
    Rig r(sim);
    QVERIFY(r.link().hooks.call(QStringLiteral("Form21.show")));
    QPointer<Form21> f21 = n935_link(r.link()).live_form21();
    QVERIFY(f21);
    QVERIFY(!find<QPushButton>(f21, QStringLiteral("Command5"))->isVisible());
    f21->set_text(QStringLiteral("Combo7(0)"), QStringLiteral("UDP"));
    // Makes the list red and sets it to "UDP", so the reply can be seen resetting both its value
    // and its colour.
    Form21::mark_edited(f21->list(QStringLiteral("Combo7(0)")));
    // The port box is captured before the query to prove that the reply leaves a box it does not
    // carry untouched.
    const QString port = f21->text_of(QStringLiteral("Text5(0)"));
    QVERIFY(!port.isEmpty());
    r.run(
        [&](Form22& f) {
            click(&f, QStringLiteral("Command3(1)"));
            QCOMPARE(r.written(), n935::n935_command_frame(0xFD));
            // The reply fills Form21 while this window is open; nothing here changes.
            QCOMPARE(f21->text_of(QStringLiteral("Combo7(0)")), QStringLiteral("TCP"));
            QCOMPARE(colour(f21->list(QStringLiteral("Combo7(0)"))), black);
            QCOMPARE(f21->text_of(QStringLiteral("Text5(0)")), port);
            QVERIFY(f.text_of(QStringLiteral("Text1")).isEmpty());
        },
        [&] { click(f21, QStringLiteral("Command5")); });
    // Form21 must stay open once Form22 closes, and the parser and port must stay as they were.
    QVERIFY(f21 && !f21->is_closed());
    QCOMPARE(r.link().st.rx_parser, rx_n935_link);
    QVERIFY(r.link().MSComm1.PortOpen());
}

void Form22Test::set_frames_data()
{
    // Each row gives a fill step, the expected frame in hex with H for head, the prompt texts
    // shown in order, and box=text pairs read after sending.
    QTest::addColumn<std::function<void(Form22&)>>("fill");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("after");  // box=text pairs to check afterwards
    using Fill = std::function<void(Form22&)>;
    QTest::addRow("heartbeat packet alone")
        << Fill([](Form22& f) {
               tick(f, 11);
               pick(f, "Combo7", "自定义");
               set_box(f, "Text13", "AA:BB:");
           })
        << "D7 FE 00 1A H 17 03 02 18 03 06 19 04 AA BB D7" << QStringList() << QStringList();
    QTest::addRow("local ip, wake by call and data, failure prompt with an empty box")
        << Fill([](Form22& f) {
               tick(f, 3);
               const QStringList ip = {"192", "168", "1", "10"};
               for (int i = 0; i < 4; ++i)
                   set_box(f, QStringLiteral("Text4(%1)").arg(i), ip[i]);
               tick(f, 28);
               pick(f, "Combo2", "CALL+DATA");
               tick(f, 24);
               pick(f, "Combo3", "启用");
           })
        << "D7 FE 00 21 H 05 06 C0 A8 01 0A 2B 03 00 2C 03 00 2D 02 33 03 06 D7" << QStringList() << QStringList();
    QTest::addRow("rows of both tabs in the table's order")
        << Fill([](Form22& f) {
               tick(f, 21);  // "SMS启用成功提示" at its default "不启用"
               tick(f, 7);
               set_box(f, "Text8", "8000");
               tick(f, 0);
               set_box(f, "Text1", "ab");
           })
        << "D7 FE 00 1B H 02 04 61 62 10 04 1F 40 28 03 01 D7" << QStringList() << QStringList();
    // The after pair shows the content box trimmed to whole pairs after sending: "01:02:0" becomes
    // "01:02:".
    QTest::addRow("register content cut, logout type alone")
        << Fill([](Form22& f) {
               tick(f, 8);
               pick(f, "Combo10", "自定义");
               set_box(f, "Text11", "01:02:0");
               tick(f, 15);
               pick(f, "Combo8", "沃岚");
           })
        << "D7 FE 00 1D H 13 03 02 14 03 02 15 04 01 02 1B 03 01 D7" << QStringList()
        << QStringList{"Text11=01:02:"};
    QTest::addRow("logout group goes out as 1B 1A 1C")
        << Fill([](Form22& f) {
               tick(f, 15);
               pick(f, "Combo8", "自定义");
               set_box(f, "Text15", "0D:");
           })
        << "D7 FE 00 19 H 1B 03 02 1A 03 01 1C 03 0D D7" << QStringList() << QStringList();
    QTest::addRow("numbers, separator, lists by position")
        << Fill([](Form22& f) {
               for (int i : {4, 5, 6, 17, 18, 19, 20, 27, 29, 30, 31, 33, 35, 36, 37})
                   tick(f, i);
               set_box(f, "Text5", "1024");
               set_box(f, "Text6", "2.5");  // halves to even
               set_box(f, "Text7", "0D:");
               pick(f, "Combo9", "定时");
               set_box(f, "Text16", "");
               pick(f, "Combo5", "启用");
               pick(f, "Combo1", "唤醒");
               set_box(f, "Text9", "20");
               set_box(f, "Text21", "9999");
               pick(f, "Combo11", "SMS");
               set_box(f, "Text23", "3.5");
               set_box(f, "Text25", "255");
               pick(f, "Combo12", "UCSZ2");
               set_box(f, "Text26", "30");
           })
        << "D7 FE 00 43 H 06 04 04 00 07 04 00 02 08 03 0D 1E 03 01 1D 04 00 00 20 03 00 21 03 01 31 03 01 "
           "35 03 14 25 04 27 0F 22 03 01 24 04 00 04 16 03 FF 27 03 02 1F 04 00 1E D7"
        << QStringList() << QStringList();
    QTest::addRow("texts, secondary ip and domain")
        << Fill([](Form22& f) {
               for (int i : {1, 2, 32, 34, 38})
                   tick(f, i);
               set_box(f, "Text2", "p1");
               const QStringList ip = {"10", "0", "0", "1"};
               for (int i = 0; i < 4; ++i)
                   set_box(f, QStringLiteral("Text22(%1)").arg(i), ip[i]);
               set_box(f, "Text24", "a\nb");
           })
        << "D7 FE 00 23 H 03 04 70 31 04 02 23 06 0A 00 00 01 50 05 61 0A 62 26 02 D7" << QStringList()
        << QStringList();
    QTest::addRow("success prompt enabled with content")
        << Fill([](Form22& f) {
               tick(f, 21);
               pick(f, "Combo4", "启用");
               set_box(f, "Text18", "41:42:43");
           })
        << "D7 FE 00 1A H 28 03 00 29 03 02 2A 04 41 42 D7" << QStringList() << QStringList{"Text18=41:42:"};
    // A ticked group whose list holds only typed text is reported and left out. The frame is still
    // written, holding only head, like the next two rows.
    QTest::addRow("a group without a choice is told and left out")
        << Fill([](Form22& f) {
               tick(f, 8);
               type_into_list(f, "Combo10", "abc");
           })
        << "D7 FE 00 10 H D7" << QStringList{"请选择注册包的类型"} << QStringList();
    QTest::addRow("every group without a choice, in row order")
        << Fill([](Form22& f) {
               // Ticked in reverse order, yet the messages follow row order.
               for (int i : {24, 21, 15, 11, 8})
                   tick(f, i);
               for (const char* l : {"Combo10", "Combo7", "Combo8", "Combo4", "Combo3"})
                   type_into_list(f, QLatin1String(l), "?");
           })
        << "D7 FE 00 10 H D7"
        << QStringList{"请选择注册包的类型", "请选择心跳包的类型", "请选择注销包的类型",
                       "您没有选择启用或不启用成功提示", "您没有选择启用或不启用失败提示"}
        << QStringList();
    QTest::addRow("hidden ticks alone still send the empty frame")
        << Fill([](Form22& f) {
               // select_all followed by clearing every visible tick leaves only the hidden ticks
               // set. They contribute nothing, but a frame still goes out.
               f.select_all(0);
               for (int i = 0; i < Form22::tick_count; ++i)
                   if (!f.tick(i)->isHidden())
                       f.tick(i)->setChecked(false);
           })
        << "D7 FE 00 10 H D7" << QStringList() << QStringList();
    // With no tick at all, nothing is written. The empty frame text makes hex() give empty bytes.
    QTest::addRow("no tick: nothing") << Fill([](Form22& f) { set_box(f, "Text1", "ab"); }) << QString()
                                      << QStringList() << QStringList();
}

void Form22Test::set_frames()
{
    QFETCH(std::function<void(Form22&)>, fill);
    QFETCH(QString, frame);
    QFETCH(QStringList, told);
    QFETCH(QStringList, after);
    // Each row runs once for each tab's set button, with a fresh Rig so that the writes of the two
    // runs do not add up.
    for (const char* button : {"Command1(0)", "Command1(1)"}) {
        Rig r;
        r.run([&](Form22& f) {
            fill(f);
            click(&f, QLatin1String(button));
            QCOMPARE(r.written(), hex(frame));
            if (!frame.isEmpty())
                QCOMPARE(r.link().st.comm_bytes, hex(frame));
            QCOMPARE(r.b.prompter.texts(), told);
            for (const QString& a : after)
                QCOMPARE(f.text_of(a.section('=', 0, 0)), a.section('=', 1));
        });
    }
}

void Form22Test::typed_text_is_no_choice_when_setting()
{
    Rig r;
    r.run([&](Form22& f) {
        // Ticks 28, 31 and 36 govern Combo2, Combo11 and Combo12.
        for (int i : {28, 31, 36})
            tick(f, i);
        // Even the text of an item, typed, is no choice.
        type_into_list(f, QStringLiteral("Combo2"), QStringLiteral("CALL"));
        // Clearing first leaves Combo11's field holding exactly the text "GPRS".
        f.list(QStringLiteral("Combo11"))->lineEdit()->clear();
        type_into_list(f, QStringLiteral("Combo11"), QStringLiteral("GPRS"));
        type_into_list(f, QStringLiteral("Combo12"), QStringLiteral("x"));
        QCOMPARE(colour(f.list(QStringLiteral("Combo2"))), black);  // typing marks no list
        click(&f, QStringLiteral("Command1(0)"));
        // The frame is still written for these three lists. Typed text is not taken as a choice,
        // as the comment above says.
        QCOMPARE(r.written(), hex(QStringLiteral("D7 FE 00 19 H 33 03 00 22 03 01 27 03 00 D7")));
    });
}

void Form22Test::group_message_while_the_module_speaks()
{
    Rig r;
    r.run([&](Form22& f) {
        tick(f, 15);
        type_into_list(f, QStringLiteral("Combo8"), QStringLiteral("x"));
        tick(f, 29);
        set_box(f, QStringLiteral("Text9"), QStringLiteral("20"));
        // While the group message is open, the simulated module sends bytes and they are
        // processed. Only the one group message may appear, and the frame with the Text9 row must
        // still go out afterwards.
        r.b.prompter.while_open = [&](const Prompt&) {
            r.b.module->send(hex(QStringLiteral("D7 7E 00 08 1F 2F 3F 4F")));
            settle();
        };
        click(&f, QStringLiteral("Command1(1)"));
        QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("请选择注销包的类型")});
        QCOMPARE(r.written(), hex(QStringLiteral("D7 FE 00 13 H 35 03 14 D7")));
    });
}

void Form22Test::values_that_cannot_be_sent_data()
{
    QTest::addColumn<std::function<void(Form22&)>>("fill");
    QTest::addColumn<QString>("caption");
    using Fill = std::function<void(Form22&)>;
    // Builds a fill that ticks t and types "x" into list l, so the list has no chosen item.
    const auto list_typed = [](int t, const char* l) {
        return Fill([t, l](Form22& f) {
            tick(f, t);
            type_into_list(f, QLatin1String(l), "x");
        });
    };
    // Builds a fill that ticks t and writes text into box b in code, which bypasses the key rules
    // so that out-of-range values can be set.
    const auto box_text = [](int t, const char* b, const QString& text) {
        return Fill([t, b, text](Form22& f) {
            tick(f, t);
            set_box(f, QLatin1String(b), text);
        });
    };
    QTest::addRow("offline detection typed") << list_typed(17, "Combo9") << "下线检测方式";
    QTest::addRow("ddp typed") << list_typed(19, "Combo5") << "DDP协议";
    QTest::addRow("loopback typed") << list_typed(20, "Combo6") << "环回测试模式";
    QTest::addRow("online mode typed") << list_typed(27, "Combo1") << "通道上线方式";
    QTest::addRow("secondary port 70000") << box_text(33, "Text23", "70000") << "从端口号";
    QTest::addRow("local ip 256") << box_text(3, "Text4(1)", "256") << "本地IP";
    QTest::addRow("secondary ip 300") << box_text(32, "Text22(3)", "300") << "从IP地址";
    QTest::addRow("largest packet with an exponent") << box_text(4, "Text5", "1e9") << "最大包长";
    QTest::addRow("interval 65536") << box_text(5, "Text6", "7e4") << "数据包时间间隔(ms)";
    QTest::addRow("local port 99999") << box_text(7, "Text8", "99999") << "本地端口";
    QTest::addRow("reconnect interval") << box_text(37, "Text26", "65536") << "重连接间隔";
    QTest::addRow("registrations 256") << box_text(35, "Text25", "256") << "最大注册次数";
    // An empty separator is refused just as an oversized number is.
    QTest::addRow("separator short") << box_text(6, "Text7", "") << "数据包分隔标识(HEX)";
    // "用户" has no single-byte code, so the user name cannot be sent.
    QTest::addRow("user name without a single-byte code") << box_text(0, "Text1", "用户") << "PPP用户名";
    QTest::addRow("domain of 254 characters") << box_text(34, "Text24", QString(254, 'd')) << "从域名";
    QTest::addRow("service centre of 254") << box_text(38, "Text27", QString(254, '1')) << "服务中心号码";
    QTest::addRow("success prompt of 254 bytes") << Fill([](Form22& f) {
        tick(f, 21);
        pick(f, "Combo4", "启用");
        // 254 repetitions of "00:" give 254 bytes, which is refused.
        set_box(f, "Text18", QString("00:").repeated(254));
    }) << "SMS启用成功提示";
    QTest::addRow("content character without a single byte") << Fill([](Form22& f) {
        tick(f, 8);
        pick(f, "Combo10", "自定义");
        set_box(f, "Text11", QString::fromUtf8("01:中2:"));
    }) << "自定义注册包类型";
}

void Form22Test::values_that_cannot_be_sent()
{
    QFETCH(std::function<void(Form22&)>, fill);
    QFETCH(QString, caption);
    Rig r;
    r.run([&](Form22& f) {
        // A group without a choice ticked too: refused before any group is told about.
        tick(f, 11);
        type_into_list(f, QStringLiteral("Combo7"), QStringLiteral("x"));
        tick(f, 15);
        // A content box left with an odd trailing digit. Because nothing is sent, it must stay
        // uncut.
        pick(f, QStringLiteral("Combo8"), QStringLiteral("自定义"));
        set_box(f, QStringLiteral("Text15"), QStringLiteral("0D:0"));
        fill(f);
        click(&f, QStringLiteral("Command1(0)"));
        // A single refusal prompt, which names the caption of the input that failed.
        QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("“%1”的值超出范围，未发送").arg(caption)});
        QCOMPARE(r.b.prompter.asked.first().title, QStringLiteral("提示"));
        QVERIFY(r.written().isEmpty());
        QCOMPARE(f.text_of(QStringLiteral("Text15")), QStringLiteral("0D:0"));  // nothing cut
    });
}

// QTEST_MAIN creates the application object and runs every test slot in order.
QTEST_MAIN(Form22Test)
#include "tst_form22.moc"
