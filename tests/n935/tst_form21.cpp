// The N935 ordinary parameter window against a simulated N935 on a pty: load, tick and select-all rules, edit
// marks and key rules, the query / module-type / call-number / alarm-data commands, the display of the
// replies, and the set command of each tab.
#include "support/bench.h"
#include "support/sim_n935.h"

#include "n935/form21.h"
#include "n935/n935_frames.h"
#include "n935/n935_link.h"
#include "n935/register_module.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The eleven bytes that follow the two length bytes in every frame here; the queries send only the
// first four of them.
const QByteArray head_rest = QByteArray::fromHex("1F2F3F4F4F4F4F4F4F4F4F");  // H

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// D7, command, length, H, items (and the trailer of FE).
QByteArray frame(quint8 command, const QByteArray& items, bool trailer)
{
    QByteArray f;
    f.append(char(0xD7)).append(char(command));
    // The length counts the whole frame: fifteen fixed bytes (D7, command, two length bytes,
    // eleven of H), plus the items and the trailer. FB with the three item bytes FF 03 00 gives
    // 18, written 00 12.
    const int size = 15 + items.size() + (trailer ? 1 : 0);
    // High byte first.
    f.append(char(size / 256)).append(char(size % 256));
    f += head_rest + items;
    if (trailer)
        f.append(char(0xD7));
    return f;
}

QColor colour(QWidget* w)
{
    // A combo box's colour is read from its line edit, where its text shows.
    if (auto* c = qobject_cast<QComboBox*>(w))
        w = c->lineEdit();
    return w->palette().color(QPalette::Active, QPalette::Text);
}

// Red marks an edited input; black is how inputs load and how a reply leaves them.
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// Each Rig builds the main window and opens the port at 57600,n,8,1. It sets the link parser to
// state 0, reading one byte at a time, installs the simulated answers, and then shows Form21
// through the same hook the application uses. w is a QPointer and turns null when the form is
// deleted.
struct Rig {
    Bench b;
    QPointer<Form21> w;

    explicit Rig(const SimN935& sim = {})
    {
        n935::register_module(*b.link);
        b.make_main();
        b.advance(100);
        b.open(QStringLiteral("57600,n,8,1"));
        Link& l = *b.link;
        l.st.rx_parser = rx_n935_link;
        l.st.rx_state = 0;
        l.MSComm1.setInputLen(1);
        l.MSComm1.setRThreshold(1);
        install_n935(*b.module, sim);
        l.hooks.call(QStringLiteral("Form21.show"));
        w = n935_link(l).live_form21();
    }
    Link& link() { return *b.link; }
    // Settles first so every queued byte has reached the module.
    QByteArray sent()
    {
        settle();
        return b.module->received;
    }
    void forget()
    {
        // Settling before forgetting keeps the tail of an earlier command out of the next
        // command's bytes.
        settle();
        b.module->forget();
    }
    QString text(const char* name) const { return text_of(w, QString::fromLatin1(name)); }
    QWidget* input(const char* name) const { return w->input(QString::fromLatin1(name)); }
    QComboBox* list(const char* name) const { return w->list(QString::fromLatin1(name)); }
    // setChecked emits toggled only on a change, so ticking a row that is already ticked does
    // nothing.
    void tick(int i, bool on = true) { w->tick(i)->setChecked(on); }
    void set(const char* name, const QString& text) { w->set_text(QString::fromLatin1(name), text); }
    // A choice from the list, as the mouse or the arrow keys make it.
    void choose(const char* name, const QString& item)
    {
        QComboBox* c = list(name);
        const int i = c->findText(item);
        QVERIFY2(i >= 0, name);
        c->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, the signal of a user's choice, so both
        // are done.
        emit c->activated(i);
    }
    void key(const char* name, int key, const QString& text)
    {
        // One key press with its text goes straight to the named input; no release follows.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(input(name), &press);
    }
};

void type_into(QWidget* box, const QString& text)
{
    // Key code 0 with only text, as characters typed into a list's line edit.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

}  // namespace

// Lets set_command_frames_data hold each row's edits as a column value.
Q_DECLARE_METATYPE(std::function<void(Rig&)>)

class TstForm21 : public QObject {
    Q_OBJECT
private slots:
    void load_shows_the_defaults_black_and_the_rows_disabled();
    void module_type_set_sends_the_type_the_list_shows();
    void tick_switches_its_row_and_keeps_values();
    void select_all_follows_its_own_caption();
    void key_rules_and_edit_marks();
    void lists_are_marked_by_a_choice_only();
    void query_empties_the_values_and_the_reply_fills_them();
    void full_reply_shows_every_encoding();
    void reply_walk_rules_data();
    void reply_walk_rules();
    void short_reply_never_reads_an_earlier_longer_reply();
    void module_type_query_and_reply();
    void call_number_query_and_reply();
    void alarm_data_mode_hands_the_port_over();
    void exit_closes_the_port_the_close_box_does_not();
    void set_command_frames_data();
    void set_command_frames();
    void set_cuts_hex_boxes();
    void values_without_item_form_are_refused_data();
    void values_without_item_form_are_refused();
    void call_number_set();
};

void TstForm21::load_shows_the_defaults_black_and_the_rows_disabled()
{
    Rig r;
    QVERIFY(r.w);
    const QList<std::pair<const char*, const char*>> shown = {
        {"Text1(0)", "0"}, {"Text2(0)", "0"}, {"Text3(0)", "0"}, {"Text4(0)", "0"}, {"Text5(0)", "8000"},
        {"Text12(0)", "40"}, {"Combo1(0)", "单通道"}, {"Combo2(0)", "9600"}, {"Combo3(0)", "8位"},
        {"Combo5(0)", "1位"}, {"Combo4(0)", "无校验"}, {"Combo6(0)", "不启动"}, {"Combo7(0)", "UDP"},
        {"Combo8(0)", "N935"}, {"Combo9(1)", "空闲"}, {"Combo2(1)", "SMS"}, {"Combo11", "GPRS"},
        {"Combo12", "8BIT"}, {"Combo10(1)", "无"}, {"Combo4(1)", "不启用"}, {"Text8(0)", "10086"},
        {"Text9(0)", "59:45:"}, {"Text1(1)", ""}, {"Text7(1)", ""},
    };
    for (const auto& [name, text] : shown)
        QCOMPARE(r.text(name), QString::fromUtf8(text));
    // Combo8(0) shows its load text while no item is chosen.
    QCOMPARE(r.list("Combo8(0)")->currentIndex(), -1);
    // Every listed row starts unticked, with its inputs disabled and black.
    for (int i : {0, 1, 2, 3, 4, 9, 12, 13, 14, 21, 20, 18, 15, 28, 34, 38, 45, 41}) {
        QVERIFY(!r.w->tick(i)->isChecked());
        for (const QString& name : r.w->row_inputs(i)) {
            QVERIFY2(!r.w->input(name)->isEnabled(), qPrintable(name));
            QCOMPARE(colour(r.w->input(name)), black);
        }
    }
    QCOMPARE(static_cast<QLineEdit*>(r.input("Text2(1)"))->echoMode(), QLineEdit::Password);
    QVERIFY(!find<QCheckBox>(r.w, QStringLiteral("Check2"))->isChecked());
    // The call-number inputs start enabled even though Check2 is unticked; toggling Check2 later
    // disables them.
    QVERIFY(r.input("Text7(0)")->isEnabled());
    QVERIFY(r.input("Combo10(0)")->isEnabled());
    QCOMPARE(r.text("Command3(0)"), QStringLiteral("全部选中"));
    QVERIFY(!r.text("Text6(0)").isEmpty());
    // Text6(0) is filled at load, and Text11(0) holds eleven characters.
    QCOMPARE(r.text("Text11(0)").size(), 11);
}

void TstForm21::module_type_set_sends_the_type_the_list_shows()
{
    Rig r;
    // The type byte follows the list's text. The load text gives 00 though no item is chosen, and
    // choosing N713 gives 01.
    click(r.w, QStringLiteral("Command8"));
    QCOMPARE(r.sent(), frame(0xFB, hex("FF0300"), false));
    r.forget();
    r.choose("Combo8(0)", QStringLiteral("N713"));
    click(r.w, QStringLiteral("Command8"));
    QCOMPARE(r.sent(), frame(0xFB, hex("FF0301"), false));
}

void TstForm21::tick_switches_its_row_and_keeps_values()
{
    Rig r;
    // Row 18 has the four boxes Text4(1) to Text4(4). Unticking disables them but keeps the typed
    // 1 and its red mark.
    r.tick(18);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(r.w->input(QStringLiteral("Text4(%1)").arg(i))->isEnabled());
    r.key("Text4(2)", Qt::Key_1, QStringLiteral("1"));
    r.tick(18, false);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!r.w->input(QStringLiteral("Text4(%1)").arg(i))->isEnabled());
    QCOMPARE(r.text("Text4(2)"), QStringLiteral("1"));
    QCOMPARE(colour(r.input("Text4(2)")), red);
    // A tab-2 tick enables the list and the content box whatever the list shows.
    r.tick(45);
    QVERIFY(r.input("Combo10(1)")->isEnabled());
    QVERIFY(r.input("Text11(1)")->isEnabled());
    // The call-number tick switches its five inputs and its set button.
    auto* check2 = find<QCheckBox>(r.w, QStringLiteral("Check2"));
    check2->setChecked(true);
    check2->setChecked(false);
    QVERIFY(!r.input("Text9(0)")->isEnabled());
    // With Check2 off, Command9 is disabled.
    QVERIFY(!find<QPushButton>(r.w, QStringLiteral("Command9"))->isEnabled());
}

void TstForm21::select_all_follows_its_own_caption()
{
    Rig r;
    // The rows Command3(0) ticks; ticks on other tabs stay as they were.
    const QList<int> tab1 = {21, 20, 19, 18, 17, 16, 15, 11, 23, 24, 25, 26,
                             27, 28, 29, 30, 31, 37, 32, 33, 34, 35, 36, 38};
    // Rows 21 and 17 are ticked beforehand, and the select button ticks them too rather than
    // flipping them. Its caption changes to 取消全选 while tab 2's button keeps its own caption.
    r.tick(21);
    r.tick(17);
    r.key("Text5(1)", Qt::Key_7, QStringLiteral("7"));
    click(r.w, QStringLiteral("Command3(0)"));
    for (int i : tab1) {
        QVERIFY(r.w->tick(i)->isChecked());
        for (const QString& name : r.w->row_inputs(i))
            QVERIFY(r.w->input(name)->isEnabled());
    }
    for (int i : {0, 45, 5, 6, 22})
        QVERIFY(!r.w->tick(i)->isChecked());
    QCOMPARE(r.text("Command3(0)"), QStringLiteral("取消全选"));
    QCOMPARE(r.text("Command3(1)"), QStringLiteral("全部选中"));
    // The second click unticks every row of the tab; values and red marks stay.
    click(r.w, QStringLiteral("Command3(0)"));
    for (int i : tab1)
        QVERIFY(!r.w->tick(i)->isChecked());
    QVERIFY(!r.input("Text5(1)")->isEnabled());
    QCOMPARE(r.text("Text5(1)"), QStringLiteral("7"));
    QCOMPARE(colour(r.input("Text5(1)")), red);
    QCOMPARE(r.text("Command3(0)"), QStringLiteral("全部选中"));
    // Tab 2's button sets its five ticks.
    click(r.w, QStringLiteral("Command3(1)"));
    for (int i : {45, 46, 47, 44, 41})
        QVERIFY(r.w->tick(i)->isChecked());
}

void TstForm21::key_rules_and_edit_marks()
{
    Rig r;
    r.tick(3);
    auto* port = static_cast<QLineEdit*>(r.input("Text5(0)"));
    port->setText(QStringLiteral("123"));
    port->setCursorPosition(0);
    // A kept key is appended at the end wherever the caret is, and the caret follows it.
    r.key("Text5(0)", Qt::Key_4, QStringLiteral("4"));
    QCOMPARE(port->text(), QStringLiteral("1234"));
    QCOMPARE(port->cursorPosition(), 4);
    QCOMPARE(colour(port), red);
    // After mark_received, the x is dropped, the selected text is not replaced, and the box ends
    // red.
    Form21::mark_received(port);
    port->selectAll();
    r.key("Text5(0)", Qt::Key_X, QStringLiteral("x"));
    QCOMPARE(port->text(), QStringLiteral("1234"));  // the selection is never replaced either
    QCOMPARE(colour(port), red);
    // The maximum length holds; an input-method character is appended.
    r.key("Text5(0)", Qt::Key_5, QStringLiteral("5"));
    r.key("Text5(0)", Qt::Key_6, QStringLiteral("6"));
    // The box holds five characters, so the 5 is kept and the 6 refused.
    QCOMPARE(port->text(), QStringLiteral("12345"));
    r.tick(12);
    static_cast<QLineEdit*>(r.input("Text11(0)"))->setText(QStringLiteral("1"));
    // commit_input delivers 中 as an input-method commit, and it is appended after the 1.
    commit_input(r.w, QStringLiteral("Text11(0)"), QStringLiteral("中"));
    QCOMPARE(r.text("Text11(0)"), QStringLiteral("1中"));
    // Backspace marks as well and deletes as usual.
    Form21::mark_received(port);
    r.key("Text5(0)", Qt::Key_Backspace, QStringLiteral("\b"));
    QCOMPARE(colour(port), red);

    // Hex pairs: typed pairs are closed with ":", up to the maximum length.
    r.tick(45);
    // Hex digits are upper-cased and each pair is closed with a colon, so 12ab becomes 12:AB:.
    type_keys(r.w, QStringLiteral("Text11(1)"), QStringLiteral("12ab"));
    QCOMPARE(r.text("Text11(1)"), QStringLiteral("12:AB:"));
    r.tick(15);
    // Text7(1) takes one pair only, so the 3 is dropped.
    type_keys(r.w, QStringLiteral("Text7(1)"), QStringLiteral("123"));
    QCOMPARE(r.text("Text7(1)"), QStringLiteral("12:"));
    static_cast<QLineEdit*>(r.input("Text7(1)"))->setText(QStringLiteral("12"));
    // With an unclosed pair in the box, the non-hex G is dropped but the colon is still added.
    type_keys(r.w, QStringLiteral("Text7(1)"), QStringLiteral("G"));
    QCOMPARE(r.text("Text7(1)"), QStringLiteral("12:"));
    // Hex in place (the call number): the kept key at the caret.
    auto* number = static_cast<QLineEdit*>(r.input("Text7(0)"));
    number->setText(QStringLiteral("12"));
    number->setCursorPosition(1);
    // The a is upper-cased and put at the caret between 1 and 2; the g is dropped.
    type_keys(r.w, QStringLiteral("Text7(0)"), QStringLiteral("ag"));
    QCOMPARE(number->text(), QStringLiteral("1A2"));
    // A free box takes every key and marks nothing.
    r.tick(4);
    type_keys(r.w, QStringLiteral("Text6(0)"), QStringLiteral("x"));
    // Text6(0) stays black after typing.
    QCOMPARE(colour(r.input("Text6(0)")), black);

    // The protocol list swallows typing; the heartbeat type list takes it.
    r.tick(14);
    r.tick(46);
    // Typing into the protocol list changes nothing. The heartbeat type list takes ab and stays
    // black.
    type_into(r.list("Combo7(0)")->lineEdit(), QStringLiteral("TCP"));
    QCOMPARE(r.text("Combo7(0)"), QStringLiteral("UDP"));
    r.list("Combo7(1)")->lineEdit()->clear();
    type_into(r.list("Combo7(1)")->lineEdit(), QStringLiteral("ab"));
    QCOMPARE(r.text("Combo7(1)"), QStringLiteral("ab"));
    QCOMPARE(colour(r.input("Combo7(1)")), black);
}

void TstForm21::lists_are_marked_by_a_choice_only()
{
    Rig r;
    // Each list is enabled and its last item chosen; the choice alone marks it red.
    for (const char* name : {"Combo1(0)", "Combo8(0)", "Combo9(1)", "Combo11", "Combo12", "Combo3(1)"}) {
        QComboBox* c = r.list(name);
        c->setEnabled(true);
        r.choose(name, c->itemText(c->count() - 1));
        QCOMPARE(colour(c), red);
    }
    // Leaving a list whose typed text names an item neither chooses the item nor marks the list.
    r.tick(0);
    QComboBox* mode = r.list("Combo1(0)");
    // After mark_received, with index 0 current and a typed item text, losing focus keeps index 0,
    // shows the typed text and leaves the list black.
    Form21::mark_received(mode);
    mode->setCurrentIndex(0);
    mode->setEditText(QStringLiteral("主备通道"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(mode->lineEdit(), &out);
    QCOMPARE(mode->currentIndex(), 0);
    QCOMPARE(mode->currentText(), QStringLiteral("主备通道"));
    QCOMPARE(colour(mode), black);
}

void TstForm21::query_empties_the_values_and_the_reply_fills_them()
{
    SimN935 sim;
    // Item 0E carries 80 as 00 50, and item 12 carries 40 as 00 28.
    sim.parameter_items = hex("0E0400501204 0028");
    Rig r(sim);
    r.link().st.rx_buffer.fill('\x55');
    r.tick(3);
    r.key("Text5(0)", Qt::Key_1, QStringLiteral("1"));
    // Each of the three query buttons sends the same eight-byte query. With the module silent,
    // each empties every value box on all tabs except the module type and Text8(0).
    for (const char* button : {"Command1(0)", "Command1(2)", "Command1(1)"}) {
        r.forget();
        r.b.module->silent = true;
        click(r.w, QString::fromLatin1(button));
        QCOMPARE(r.sent(), hex("D7FD00081F2F3F4F"));
        for (const char* name : {"Text5(0)", "Combo1(0)", "Combo2(0)", "Text1(1)", "Combo12", "Text24", "Text20",
                                 "Combo3(1)", "Label16"})
            QVERIFY2(r.text(name).isEmpty(), name);
        QCOMPARE(r.text("Combo8(0)"), QStringLiteral("N935"));
        QCOMPARE(r.text("Text8(0)"), QStringLiteral("10086"));
        QCOMPARE(colour(r.input("Text5(0)")), red);  // emptying leaves the colours
    }
    r.b.module->silent = false;
    // With the module answering, 0E fills Text5(0) with 80 and 12 fills Text12(0) with 40, both
    // black. Combo2(0), missing from the reply, stays empty, and the receive buffer is cleared to
    // 1001 zero bytes.
    click(r.w, QStringLiteral("Command1(1)"));
    settle();
    QCOMPARE(r.text("Text5(0)"), QStringLiteral("80"));
    QCOMPARE(r.text("Text12(0)"), QStringLiteral("40"));
    QCOMPARE(colour(r.input("Text5(0)")), black);
    QCOMPARE(colour(r.input("Text12(0)")), black);
    QVERIFY(r.text("Combo2(0)").isEmpty());
    QCOMPARE(r.link().st.rx_buffer, QByteArray(1001, '\0'));
}

void TstForm21::full_reply_shows_every_encoding()
{
    SimN935 sim;
    // The items are: serial settings 0001C200 08 01 00 00, 36 with 19 05, 14 with 02, 15 with 0D
    // 0A, 31 with 05, then 12 of length 1, which ends the walk before 1F 04 00 1E.
    sim.parameter_items = hex("0B0A0001C20008010000" "36041905" "14 0302" "1504 0D0A" "3103 05" "1201" "1F04001E");
    Rig r(sim);
    r.tick(23);
    click(r.w, QStringLiteral("Command1(1)"));
    // Combo9(1) is chosen after the query went out and before the reply is read. The reply has no
    // item for it, so the choice and its red mark survive.
    r.choose("Combo9(1)", QStringLiteral("定时"));
    settle();
    const QList<std::pair<const char*, const char*>> shown = {
        {"Combo2(0)", "115200"}, {"Combo3(0)", "8位"}, {"Combo5(0)", "1位"}, {"Combo4(0)", "无校验"},
        {"Label16", "25 5"},     {"Text10", "2"},      {"Text11(1)", "0D 0A "}, {"Combo1(1)", "唤醒"},
    };
    for (const auto& [name, text] : shown) {
        QCOMPARE(r.text(name), QString::fromUtf8(text));
        // Labels have no input, so their colour is not checked.
        if (QWidget* in = r.input(name))
            QCOMPARE(colour(in), black);
    }
    // The walk ends at the item of length 1: what stands behind it is not shown.
    QVERIFY(r.text("Text26").isEmpty());
    QCOMPARE(r.text("Combo9(1)"), QStringLiteral("定时"));
    QCOMPARE(colour(r.input("Combo9(1)")), red);
    // The label shows reply bytes as plain text, not as rich text.
    QCOMPARE(find<QLabel>(r.w, QStringLiteral("Label16"))->textFormat(), Qt::PlainText);
}

// Each row is the item list of a 7D reply and the text one input shows after it. In a two-way
// list, 0 shows the first item and any non-zero value the second. A three-way list's 05 and a wake
// mode of 0 show no item, and wake mode 7 shows the last.
void TstForm21::reply_walk_rules_data()
{
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("word") << hex("06049C40") << "Text5(1)" << "40000";
    QTest::newRow("two-way list, any non-zero") << hex("0C0302") << "Combo1(0)" << "主备通道";
    QTest::newRow("three-way list, no item") << hex("130305") << "Combo10(1)" << "";
    QTest::newRow("wake mode 0") << hex("330300") << "Combo2(1)" << "";
    QTest::newRow("wake mode 7") << hex("330307") << "Combo2(1)" << "SMS+CALL+DATA";
    QTest::newRow("hex byte") << hex("08030D") << "Text7(1)" << "0D:";
    QTest::newRow("hidden length box") << hex("2C03FF") << "Text19" << "255";
    QTest::newRow("on/off") << hex("210300") << "Combo6(1)" << "启用";
    QTest::newRow("backup channel") << hex("220301") << "Combo11" << "SMS";
    // Text4(0) gets the last of the four address bytes, 01.
    QTest::newRow("ip") << hex("0D06C0A80001") << "Text4(0)" << "1";
    QTest::newRow("text") << hex("0F04 6162") << "Text6(0)" << "ab";
    QTest::newRow("multi-line text") << hex("5004 6162") << "Text24" << "ab";
    QTest::newRow("unknown tag ends") << hex("09040000 0E040050") << "Text5(0)" << "";
    QTest::newRow("unknown empty item passed") << hex("0902 0E040050") << "Text5(0)" << "80";
    QTest::newRow("length 1 ends") << hex("0E01 0E040050") << "Text5(0)" << "";
    // A call-number tag in a 7D reply ends the walk, so the 0E after it is not read.
    QTest::newRow("call-number tag ends") << hex("800461 62 0E040050") << "Text5(0)" << "";
    QTest::newRow("later value wins") << hex("0E040050 0E040051") << "Text5(0)" << "81";
    // A word item of length 3 has one byte of its own. The next byte, 09, is read as its low byte,
    // giving 01 09 = 265.
    QTest::newRow("short word reaches on") << hex("0E0301 0902") << "Text5(0)" << "265";
}

void TstForm21::reply_walk_rules()
{
    QFETCH(QByteArray, items);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    SimN935 sim;
    sim.parameter_items = items;
    Rig r(sim);
    click(r.w, QStringLiteral("Command1(1)"));
    settle();
    QCOMPARE(text_of(r.w, name), shown);
    // In these rows name always names an input, and the reply leaves it black.
    QCOMPARE(colour(r.w->input(name)), black);
}

void TstForm21::short_reply_never_reads_an_earlier_longer_reply()
{
    // The 77 payload holds, where a 7D's second item would stand, bytes that read as a heartbeat item.
    SimN935 sim;
    sim.trailer = false;
    // The 77 items 80 08 61 62 are followed by 12 04 00 63, the bytes a second 7D item would
    // occupy after 0E 04 00 50.
    sim.call_number_items = hex("800861621204006381028203008302840300850300");
    sim.parameter_items = hex("0E040050");
    Rig r(sim);
    click(r.w, QStringLiteral("Command10"));
    settle();
    click(r.w, QStringLiteral("Command1(1)"));
    settle();
    // The 7D walk stops at its own end, so the leftover 12 item never reaches Text12(0).
    QCOMPARE(r.text("Text5(0)"), QStringLiteral("80"));
    QVERIFY(r.text("Text12(0)").isEmpty());
}

void TstForm21::module_type_query_and_reply()
{
    SimN935 sim;
    // A module type byte of 5 shows as N713.
    sim.module_type = 5;
    Rig r(sim);
    r.choose("Combo8(0)", QStringLiteral("N935"));
    r.b.module->silent = true;
    click(r.w, QStringLiteral("Command7"));
    // The type query is FA with the same four head bytes, and it empties the list before any
    // answer.
    QCOMPARE(r.sent(), hex("D7FA00081F2F3F4F"));
    QVERIFY(r.text("Combo8(0)").isEmpty());
    r.b.module->silent = false;
    r.forget();
    click(r.w, QStringLiteral("Command7"));
    settle();
    QCOMPARE(r.text("Combo8(0)"), QStringLiteral("N713"));
    QCOMPARE(colour(r.input("Combo8(0)")), black);
    r.forget();
    // Once the reply has chosen N713, Command8 sends type 01.
    click(r.w, QStringLiteral("Command8"));
    QCOMPARE(r.sent(), frame(0xFB, hex("FF0301"), false));
    // Without the type item at its place the reply changes nothing.
    r.b.module->send(frame(0x7A, hex("000300"), false));
    settle();
    QCOMPARE(r.text("Combo8(0)"), QStringLiteral("N713"));
}

void TstForm21::call_number_query_and_reply()
{
    SimN935 sim;
    // The items are: 80 "123", 81 "10", 82 02, 83 59 45, 84 01, 85 07.
    sim.call_number_items = hex("8005 313233" "8104 3130" "820302" "83045945" "840301" "850307");
    Rig r(sim);
    // Each call-number list gets two items. The reply's 84 value 01 then chooses b in Combo9(0),
    // and its 85 value 07 matches no position of Combo10(0).
    r.list("Combo9(0)")->addItems({QStringLiteral("a"), QStringLiteral("b")});
    r.list("Combo10(0)")->addItems({QStringLiteral("c"), QStringLiteral("d")});
    // Combo10(0) is marked edited so that its black colour after the reply shows the reply reset
    // the mark.
    Form21::mark_edited(r.input("Combo10(0)"));
    r.b.module->silent = true;
    // With the module silent, the F7 query empties the five call-number inputs.
    click(r.w, QStringLiteral("Command10"));
    QCOMPARE(r.sent(), hex("D7F700081F2F3F4F"));
    for (const char* name : {"Text7(0)", "Text8(0)", "Text9(0)", "Combo9(0)", "Combo10(0)"})
        QVERIFY2(r.text(name).isEmpty(), name);
    r.b.module->silent = false;
    click(r.w, QStringLiteral("Command10"));
    settle();
    QCOMPARE(r.text("Text7(0)"), QStringLiteral("123"));
    QCOMPARE(r.text("Text8(0)"), QStringLiteral("10"));
    // 83's two bytes, 59 45, are shown as hex pairs.
    QCOMPARE(r.text("Text9(0)"), QStringLiteral("59:45:"));
    QCOMPARE(r.text("Combo9(0)"), QStringLiteral("b"));
    QCOMPARE(r.list("Combo10(0)")->currentIndex(), -1);  // position 7 is not in the list
    for (const char* name : {"Text7(0)", "Text8(0)", "Text9(0)", "Combo9(0)", "Combo10(0)"})
        QCOMPARE(colour(r.input(name)), black);
    const QByteArray kept = r.link().st.rx_buffer;
    // rx_buffer holds the payload from H on, so the items start at offset 11.
    QCOMPARE(kept.mid(11, 3), hex("800531"));  // a 77 leaves the buffer as it is
}

void TstForm21::alarm_data_mode_hands_the_port_over()
{
    Rig r;
    r.link().st.rx_state = 0;
    r.b.module->silent = true;
    // Command6 is not visible, yet click() still runs it.
    auto* alarm = find<QPushButton>(r.w, QStringLiteral("Command6"));
    QVERIFY(!alarm->isVisible());
    alarm->click();
    // The button sends the FC query. Form21 then goes away and the port is handed to the alarm
    // terminal at state 0.
    QCOMPARE(r.sent(), hex("D7FC00081F2F3F4F"));
    settle();
    QVERIFY(!n935_link(r.link()).live_form21());
    QCOMPARE(r.link().st.rx_parser, int(rx_alarm_terminal));
    QCOMPARE(r.link().st.rx_state, 0);
    QWidget* terminal = find_window(QStringLiteral("Form23"));
    QVERIFY(terminal && terminal->isVisible());
    // Form23 may be a top-level window rather than an MDI child; either way its frame sits at 0,0.
    QWidget* frame = terminal->parentWidget() ? terminal->parentWidget() : terminal;
    QCOMPARE(frame->pos(), QPoint(0, 0));
}

void TstForm21::exit_closes_the_port_the_close_box_does_not()
{
    {
        Rig r;
        // Closing the window leaves the port open with the link parser; Command2 closes the port
        // and drops the form.
        r.w->close();
        settle();
        QVERIFY(r.link().MSComm1.PortOpen());
        QCOMPARE(r.link().st.rx_parser, int(rx_n935_link));
    }
    Rig r;
    click(r.w, QStringLiteral("Command2"));
    settle();
    QVERIFY(!r.link().MSComm1.PortOpen());
    QVERIFY(!n935_link(r.link()).live_form21());
}

// button is the index of the Command4 button clicked. Each edit ticks rows and sets values, and
// items is the FE frame's item list in the order the form writes it.
void TstForm21::set_command_frames_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<std::function<void(Rig&)>>("edit");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<bool>("sends");
    QTest::newRow("tab 0, working mode, ticks elsewhere ignored")
        << 1 << std::function<void(Rig&)>([](Rig& r) {
               // This button does not read ticks on other tabs, so only 0C 03 01 is sent.
               r.tick(0);
               r.choose("Combo1(0)", QStringLiteral("多通道"));
               r.tick(21);
               r.tick(45);
           })
        << hex("0C0301") << true;
    QTest::newRow("tab 0, serial settings, port, heartbeat, domain")
        << 1 << std::function<void(Rig&)>([](Rig& r) {
               // 38400 is 9600 in the rate bytes. The untouched port and heartbeat send their load
               // values 8000 (1F40) and 40 (0028). The address with an empty second box sends four
               // zero bytes. Items go out in table order: 0B, 0D, 0E, 0F, 12.
               r.tick(1);
               r.choose("Combo2(0)", QStringLiteral("38400"));
               r.tick(3);
               r.tick(9);
               r.tick(4);
               r.set("Text6(0)", QStringLiteral("ab"));
               r.tick(2);
               r.set("Text2(0)", QStringLiteral(""));
           })
        << hex("0B0A00009600080100000D0600000000 0E041F40 0F046162 12040028") << true;
    QTest::newRow("tab 0, rate outside the list, debug and protocol")
        << 1 << std::function<void(Rig&)>([](Rig& r) {
               r.tick(1);
               // A typed rate with no list item is written with zero rate bytes.
               r.set("Combo2(0)", QStringLiteral("115200"));
               r.tick(13);
               r.tick(14);
               r.choose("Combo7(0)", QStringLiteral("TCP"));
           })
        << hex("0B0A0000000008010000 300301 320301") << true;
    // With no tick on the button's tab, nothing is sent and no prompt shows.
    QTest::newRow("tab 0, no tick") << 1 << std::function<void(Rig&)>([](Rig& r) { r.tick(21); }) << QByteArray() << false;
    QTest::newRow("tab 1, table order, not the ticking order")
        << 0 << std::function<void(Rig&)>([](Rig& r) {
               // 37 is ticked before 21, yet 02 goes out before 1F.
               r.tick(37);
               r.set("Text26", QStringLiteral("30"));
               r.tick(21);
               r.set("Text1(1)", QStringLiteral("ab"));
           })
        << hex("02046162 1F04001E") << true;
    QTest::newRow("tab 1, password, separator, wake mode")
        << 0 << std::function<void(Rig&)>([](Rig& r) {
               // p1 is 70 31, 0D: is the single byte 0D, and CALL+DATA is code 06.
               r.tick(20);
               r.set("Text2(1)", QStringLiteral("p1"));
               r.tick(15);
               r.set("Text7(1)", QStringLiteral("0D:"));
               r.tick(28);
               r.choose("Combo2(1)", QStringLiteral("CALL+DATA"));
           })
        << hex("03047031 08030D 330306") << true;
    QTest::newRow("tab 1, lists by text, empty text box")
        << 0 << std::function<void(Rig&)>([](Rig& r) {
               // An empty text box sends its tag with length 2 and no value. 192, the untouched
               // middle boxes and 2.5 give C0 00 00 02, since 2.5 rounds to 2. The unlisted wake
               // text xyz gives 00.
               r.tick(19);
               r.tick(28);
               r.set("Combo2(1)", QStringLiteral("xyz"));
               r.tick(31);
               r.tick(36);
               r.tick(18);
               r.set("Text4(1)", QStringLiteral("192"));
               r.set("Text4(4)", QStringLiteral("2.5"));
           })
        << hex("0402 0506C0000002 330300 220300 270301") << true;
    QTest::newRow("tab 2, heartbeat and logout")
        << 2 << std::function<void(Rig&)>([](Rig& r) {
               // Text13's AA:BB: goes out as 19 04 AA BB, and Text15's 0D: as 1C 03 0D.
               r.tick(46);
               r.choose("Combo7(1)", QStringLiteral("自定义"));
               r.set("Text13", QStringLiteral("AA:BB:"));
               r.tick(47);
               r.choose("Combo8(1)", QStringLiteral("自定义"));
               r.set("Text15", QStringLiteral("0D:"));
           })
        << hex("170302 180306 1904AABB 1B0302 1A0301 1C030D") << true;
    QTest::newRow("tab 2, register list holding typed text")
        << 2 << std::function<void(Rig&)>([](Rig& r) {
               r.tick(45);
               // The register list holds text with no code, so no item is written, yet the frame
               // still goes out empty.
               r.set("Combo10(1)", QStringLiteral("abc"));
           })
        << hex("") << true;
    QTest::newRow("tab 2, prompts")
        << 2 << std::function<void(Rig&)>([](Rig& r) {
               r.tick(44);
               r.choose("Combo4(1)", QStringLiteral("启用"));
               r.tick(41);
               r.tick(45);
               r.choose("Combo10(1)", QStringLiteral("沃岚"));
           })
        << hex("130301 280300 290300 2A02 2B0301") << true;
}

void TstForm21::set_command_frames()
{
    QFETCH(int, button);
    QFETCH(std::function<void(Rig&)>, edit);
    QFETCH(QByteArray, items);
    QFETCH(bool, sends);
    Rig r;
    edit(r);
    r.forget();
    click(r.w, QStringLiteral("Command4(%1)").arg(button));
    // A sending row must produce the whole FE frame with its trailer, and a non-sending row no
    // bytes. No row shows a prompt.
    QCOMPARE(r.sent(), sends ? frame(0xFE, items, true) : QByteArray());
    QVERIFY(r.b.prompter.asked.isEmpty());
}

void TstForm21::set_cuts_hex_boxes()
{
    Rig r;
    r.tick(45);
    r.choose("Combo10(1)", QStringLiteral("自定义"));
    // The unfinished 0 is cut away before sending: 15 04 01 02 goes out and the box keeps 01:02:.
    r.set("Text11(1)", QStringLiteral("01:02:0"));
    r.tick(44);
    r.choose("Combo4(1)", QStringLiteral("不启用"));
    r.set("Text18", QStringLiteral("AA:B"));  // not sent: not cut
    Form21::mark_edited(r.input("Text11(1)"));
    click(r.w, QStringLiteral("Command4(2)"));
    QCOMPARE(r.sent(), frame(0xFE, hex("130302 140302 15040102 280301"), true));
    QCOMPARE(r.text("Text11(1)"), QStringLiteral("01:02:"));
    QCOMPARE(r.text("Text18"), QStringLiteral("AA:B"));
    QCOMPARE(colour(r.input("Text11(1)")), red);  // sending keeps the marks
}

// Each row puts one value with no item form into a ticked box. 999 is over 255; 70000 and 123456
// are over 65535; 1 is half a pair; 254 characters or 254 pairs are over 253; and 名 has no single
// byte. The prompt names the caption of the refused row.
void TstForm21::values_without_item_form_are_refused_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("tick");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::newRow("octet") << 1 << 2 << "Text3(0)" << "999" << "主IP地址";
    QTest::newRow("heartbeat") << 1 << 9 << "Text12(0)" << "70000" << "心跳时间";
    QTest::newRow("reconnect") << 0 << 37 << "Text26" << "123456" << "重连接间隔";
    QTest::newRow("separator short") << 0 << 15 << "Text7(1)" << "1" << "数据包分隔标识(HEX)";
    QTest::newRow("domain too long") << 0 << 34 << "Text24" << QString(254, QLatin1Char('a')) << "从域名";
    QTest::newRow("no single byte") << 0 << 21 << "Text1(1)" << "名" << "PPP用户名";
    QTest::newRow("content too long") << 2 << 44 << "Text18" << QStringLiteral("AA:").repeated(254)
                                      << "SMS启用成功提示";
}

void TstForm21::values_without_item_form_are_refused()
{
    QFETCH(int, button);
    QFETCH(int, tick);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, caption);
    Rig r;
    r.tick(tick);
    r.w->set_text(name, value);
    // For the content box, the list is set to 启用 and a custom register with the unfinished 01:0 is
    // ticked, so a cut would show if it ran before the check.
    if (tick == 44) {
        r.choose("Combo4(1)", QStringLiteral("启用"));
        r.tick(45);
        r.choose("Combo10(1)", QStringLiteral("自定义"));
        r.set("Text11(1)", QStringLiteral("01:0"));
    }
    r.forget();
    click(r.w, QStringLiteral("Command4(%1)").arg(button));
    // A refused value stops the whole set: no bytes are sent and exactly one prompt shows.
    QVERIFY(r.sent().isEmpty());
    QCOMPARE(r.b.prompter.asked.size(), 1);
    QVERIFY2(r.b.prompter.asked[0].text.contains(caption), qPrintable(r.b.prompter.asked[0].text));
    QCOMPARE(r.b.prompter.asked[0].title, QStringLiteral("提示"));
    if (tick == 44)
        QCOMPARE(r.text("Text11(1)"), QStringLiteral("01:0"));  // nothing cut before the check
}

void TstForm21::call_number_set()
{
    Rig r;
    r.list("Combo9(0)")->addItems({QStringLiteral("a"), QStringLiteral("b")});
    r.list("Combo10(0)")->addItems({QStringLiteral("c"), QStringLiteral("d")});
    r.list("Combo10(0)")->setCurrentIndex(-1);
    r.set("Text7(0)", QStringLiteral("12AB"));
    r.set("Text8(0)", QString());
    r.set("Text9(0)", QStringLiteral("01:0"));
    r.list("Combo9(0)")->setCurrentIndex(1);
    // Not ticked: nothing.
    find<QPushButton>(r.w, QStringLiteral("Command9"))->click();
    QVERIFY(r.sent().isEmpty());
    find<QCheckBox>(r.w, QStringLiteral("Check2"))->setChecked(true);
    // With Check2 ticked but Combo10(0) unchosen, a prompt shows and nothing is sent, though
    // Text9(0)'s unfinished pair has already been cut to 01:.
    click(r.w, QStringLiteral("Command9"));
    QVERIFY(r.sent().isEmpty());
    QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("您必须选择 “报警功能”")});
    QCOMPARE(r.b.prompter.asked[0].title, QStringLiteral("提示"));
    QCOMPARE(r.text("Text9(0)"), QStringLiteral("01:"));
    r.list("Combo10(0)")->setCurrentIndex(0);
    click(r.w, QStringLiteral("Command9"));
    // Trace: 12AB is sent as its characters 31 32 41 42, the empty Text8(0) as 81 02, and 01: as
    // 83 03 01. Combo9(0) position 1 goes out as 84 03 01 and Combo10(0) position 0 as 85 03 00.
    QCOMPARE(r.sent(), frame(0xF8, hex("800631324142 8102 820301 830301 840301 850300"), false));
    r.forget();
    r.b.prompter.clear();
    // With Combo9(0) unchosen the other prompt shows, and again nothing is sent.
    r.list("Combo9(0)")->setCurrentIndex(-1);
    click(r.w, QStringLiteral("Command9"));
    QVERIFY(r.sent().isEmpty());
    QCOMPARE(r.b.prompter.texts(), QStringList{QStringLiteral("您必须选择 “短信编码方式”")});
}

QTEST_MAIN(TstForm21)
#include "tst_form21.moc"
