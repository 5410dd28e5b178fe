// Hex text, the key filters and the typing rule of the input boxes.
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "support/gui.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

class HexAndKeysTest : public QObject {
    Q_OBJECT
private slots:
    void hex_text_forms();
    void reading_hex_text_back();
    void hex_key_filter_data();
    void hex_key_filter();
    void digit_key_filter_data();
    void digit_key_filter();
    void typing_rule_in_a_box();
    void typing_appends_at_the_end_wherever_the_caret_is();
    void paste_and_drop_go_through_the_rule();
    void digit_box_keeps_digits_only();
    void input_method_commit_is_a_paste_data();
    void input_method_commit_is_a_paste();
    void preedit_stays_out_of_a_ruled_box();
    void pairs_at_the_caret_data();
    void pairs_at_the_caret();
    void pairs_at_the_caret_with_selection_and_paste();
};

// hex_byte_text always writes two upper-case digits with a leading zero: 9 gives "09" and 10 gives
// "0A". hex_text writes each byte followed by a colon, so two bytes make six characters and an
// empty array makes an empty string. hex_digit_value reads only '0'-'9' and 'A'-'F'; a lower-case
// 'c', a 'G' and a colon all give 0.
void HexAndKeysTest::hex_text_forms()
{
    QCOMPARE(hex_byte_text(0), QStringLiteral("00"));
    QCOMPARE(hex_byte_text(9), QStringLiteral("09"));
    QCOMPARE(hex_byte_text(10), QStringLiteral("0A"));
    QCOMPARE(hex_byte_text(15), QStringLiteral("0F"));
    QCOMPARE(hex_byte_text(16), QStringLiteral("10"));
    QCOMPARE(hex_byte_text(255), QStringLiteral("FF"));
    QCOMPARE(hex_text(QByteArray::fromHex("D701")), QStringLiteral("D7:01:"));
    QCOMPARE(hex_text(QByteArray()), QString());
    QCOMPARE(hex_digit_value('7'), quint8(7));
    QCOMPARE(hex_digit_value('C'), quint8(12));
    QCOMPARE(hex_digit_value('c'), quint8(0));
    QCOMPARE(hex_digit_value('G'), quint8(0));
    QCOMPARE(hex_digit_value(':'), quint8(0));
}

// hex_text_bytes reads the given count of bytes from three-character groups, taking the first two
// characters of each group as its digits.
void HexAndKeysTest::reading_hex_text_back()
{
    QCOMPARE(hex_text_bytes(QStringLiteral("D7:01:"), 2), QByteArray::fromHex("D701"));
    // lower-case digits count as 0, which is why typing folds a-f to upper case
    QCOMPARE(hex_text_bytes(QStringLiteral("d7:01:"), 2), QByteArray::fromHex("0701"));
    // the third character of a group is not looked at; a missing character counts as 0
    QCOMPARE(hex_text_bytes(QStringLiteral("D7-0"), 2), QByteArray::fromHex("D700"));
    // Only complete groups count here: "D7:0" has four characters and holds one whole byte, and
    // "D7:01:" has six characters and holds two.
    QCOMPARE(hex_text_whole_bytes(QStringLiteral("D7:0")), 1);
    QCOMPARE(hex_text_whole_bytes(QStringLiteral("D7:01:")), 2);
}

// Each row pairs a key code with what filter_hex_key leaves in it. Lower-case a-f fold to upper
// case. Digits, upper-case A-F and backspace (8) stay as they are. The other printable characters
// and the controls tab, enter and code 7 become 0. The rows also show that 127 and a negative code
// come back unchanged.
void HexAndKeysTest::hex_key_filter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addRow("e -> E") << int('e') << int('E');
    QTest::addRow("a -> A") << int('a') << int('A');
    QTest::addRow("f -> F") << int('f') << int('F');
    QTest::addRow("g") << int('g') << 0;
    QTest::addRow("space") << int(' ') << 0;
    QTest::addRow("enter") << 13 << 0;
    QTest::addRow("tab") << 9 << 0;
    QTest::addRow("colon") << int(':') << 0;
    QTest::addRow("minus") << int('-') << 0;
    QTest::addRow("G") << int('G') << 0;
    QTest::addRow("@") << int('@') << 0;
    // This row passes the number 7, a control code, not the character '7'. The filter clears it
    // like the other controls.
    QTest::addRow("7") << 7 << 0;
    QTest::addRow("backspace") << 8 << 8;
    QTest::addRow("0") << int('0') << int('0');
    QTest::addRow("9") << int('9') << int('9');
    QTest::addRow("F") << int('F') << int('F');
    QTest::addRow("127") << 127 << 127;
    QTest::addRow("negative") << -20000 << -20000;
}

// The key is checked after the call, so the result is whatever the filter leaves in the variable
// it was given.
void HexAndKeysTest::hex_key_filter()
{
    QFETCH(int, key);
    QFETCH(int, result);
    filter_hex_key(key);
    QCOMPARE(key, result);
}

// The rows for the digit filter: '5' and backspace stay, while letters of either case, '.', '-'
// and '~' (126) become 0. As with the hex filter, 127 and -1 pass through unchanged.
void HexAndKeysTest::digit_key_filter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addRow("5") << int('5') << int('5');
    QTest::addRow("backspace") << 8 << 8;
    QTest::addRow("A") << int('A') << 0;
    QTest::addRow("a") << int('a') << 0;
    QTest::addRow("dot") << int('.') << 0;
    QTest::addRow("minus") << int('-') << 0;
    QTest::addRow("~") << 126 << 0;
    QTest::addRow("127") << 127 << 127;
    QTest::addRow("negative") << -1 << -1;
}

void HexAndKeysTest::digit_key_filter()
{
    QFETCH(int, key);
    QFETCH(int, result);
    filter_digit_key(key);
    QCOMPARE(key, result);
}

// Under the HexTyping rule, "d701" becomes "D7:01:": each letter folds to upper case and a colon
// follows every pair. Typing "eg" then gives "E" and drops the 'g'.
void HexAndKeysTest::typing_rule_in_a_box()
{
    QLineEdit box;
    box.setObjectName(QStringLiteral("box"));
    install_key_filter(&box, KeyRule::HexTyping);
    type_keys(&box, QStringLiteral("box"), QStringLiteral("d701"));
    QCOMPARE(box.text(), QStringLiteral("D7:01:"));
    type_keys(&box, QStringLiteral("box"), QStringLiteral("eg"));
    QCOMPARE(box.text(), QStringLiteral("D7:01:E"));
    // a swallowed key after a deleted colon still closes the pair
    box.setText(QStringLiteral("D7"));
    type_keys(&box, QStringLiteral("box"), QStringLiteral("g"));
    QCOMPARE(box.text(), QStringLiteral("D7:"));
    // backspace deletes as usual, colons included
    box.setText(QStringLiteral("D7:"));
    box.setCursorPosition(3);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QStringLiteral("D7"));
}

// The caret is put at 1, inside "D7:0", yet the typed "1" lands after the final "0". The now whole
// pair gets its colon, giving "D7:01:".
void HexAndKeysTest::typing_appends_at_the_end_wherever_the_caret_is()
{
    QPlainTextEdit area;
    area.setObjectName(QStringLiteral("area"));
    install_key_filter(&area, KeyRule::HexTyping);
    area.setPlainText(QStringLiteral("D7:0"));
    QTextCursor c = area.textCursor();
    c.setPosition(1);
    area.setTextCursor(c);
    type_keys(&area, QStringLiteral("area"), QStringLiteral("1"));
    QCOMPARE(area.toPlainText(), QStringLiteral("D7:01:"));
}

// A pasted "d7 01" loses the blank and comes out as "D7:01:". The dropped "ab-c" loses the minus
// and becomes "AB:C". The lone "C" gets no colon because its pair is not complete.
void HexAndKeysTest::paste_and_drop_go_through_the_rule()
{
    QLineEdit box;
    install_key_filter(&box, KeyRule::HexTyping);
    QApplication::clipboard()->setText(QStringLiteral("d7 01"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QStringLiteral("D7:01:"));

    QPlainTextEdit area;
    install_key_filter(&area, KeyRule::HexTyping);
    area.show();
    QMimeData mime;
    mime.setText(QStringLiteral("ab-c"));
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drag-enter is sent to the viewport before the drop, in the same order as a real drag.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &enter);
    QApplication::sendEvent(area.viewport(), &drop);
    QCOMPARE(area.toPlainText(), QStringLiteral("AB:C"));
}

// The Digits rule keeps "655" of the typed "6a5.5-". A pasted "1x2" adds only "12", giving
// "65512".
void HexAndKeysTest::digit_box_keeps_digits_only()
{
    QLineEdit box;
    box.setObjectName(QStringLiteral("n"));
    install_key_filter(&box, KeyRule::Digits);
    type_keys(&box, QStringLiteral("n"), QStringLiteral("6a5.5-"));
    QCOMPARE(box.text(), QStringLiteral("655"));
    QApplication::clipboard()->setText(QStringLiteral("1x2"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box.text(), QStringLiteral("65512"));
}

namespace {

// What a user sees of a box: its text, the caret and the selection.
struct BoxState {
    QString text;
    // The caret is a character position in the box's text.
    int caret;
    QString selected;
};

// A QLineEdit is read directly. Any other widget is cast to QPlainTextEdit without a check, so
// only these two kinds may be passed in.
BoxState state_of(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return {le->text(), le->cursorPosition(), le->selectedText()};
    auto* pe = static_cast<QPlainTextEdit*>(w);
    return {pe->toPlainText(), pe->textCursor().position(), pe->textCursor().selectedText()};
}

// A fresh box of one kind with a text and a selection from `from` to `to` (none when equal).
std::unique_ptr<QWidget> ruled_box(bool line, KeyRule rule, const QString& text, int from, int to)
{
    std::unique_ptr<QWidget> w;
    if (line) {
        auto* le = new QLineEdit;
        le->setText(text);
        // QLineEdit::setSelection takes a start and a length. When from equals to, the length is
        // 0: there is no selection and the caret sits at from.
        le->setSelection(from, to - from);
        w.reset(le);
    } else {
        auto* pe = new QPlainTextEdit;
        pe->setPlainText(text);
        QTextCursor c = pe->textCursor();
        c.setPosition(from);
        // The second setPosition with KeepAnchor extends the selection from `from` to `to`; when
        // they are equal the cursor just sits at from.
        c.setPosition(to, QTextCursor::KeepAnchor);
        pe->setTextCursor(c);
        w.reset(pe);
    }
    // Every twin gets the same object name, "box", which is the name passed to commit_input.
    w->setObjectName(QStringLiteral("box"));
    install_key_filter(w.get(), rule);
    return w;
}

}  // namespace

// The rows cover every combination: 3 rules × 2 widget kinds × 2 starting boxes × 4 commits gives
// 48 rows. The "selection" box selects "2:" inside "12:3".
void HexAndKeysTest::input_method_commit_is_a_paste_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("line");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("commit");
    const struct {
        KeyRule rule;
        const char* name;
    } rules[] = {{KeyRule::HexTyping, "typing"}, {KeyRule::HexFilter, "hex"}, {KeyRule::Digits, "digits"}};
    const struct {
        const char* name;
        const char* text;
        int from, to;
    } boxes[] = {{"empty", "", 0, 0}, {"selection", "12:3", 1, 3}};
    // The commits are letters outside every rule, digits mixed with a letter, one wide character,
    // and an empty commit.
    const QString commits[] = {QStringLiteral("gxz"), QStringLiteral("3a0"), QStringLiteral("中"), QString()};
    for (const auto& r : rules)
        for (bool line : {true, false})
            for (const auto& b : boxes)
                for (const QString& c : commits)
                    QTest::addRow("%s %s %s \"%s\"", r.name, line ? "line" : "area", b.name, qPrintable(c))
                        << int(r.rule) << line << QString::fromLatin1(b.text) << b.from << b.to << c;
}

// One box gets the text as an input-method commit, and its twin gets the same text pasted with
// Ctrl+V. The text, caret and selection must then match.
void HexAndKeysTest::input_method_commit_is_a_paste()
{
    QFETCH(int, rule);
    QFETCH(bool, line);
    QFETCH(QString, start);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, commit);
    const auto committed = ruled_box(line, KeyRule(rule), start, from, to);
    commit_input(committed.get(), QStringLiteral("box"), commit);
    const auto pasted = ruled_box(line, KeyRule(rule), start, from, to);
    QApplication::clipboard()->setText(commit);
    QTest::keyClick(pasted.get(), Qt::Key_V, Qt::ControlModifier);
    const BoxState c = state_of(committed.get());
    const BoxState p = state_of(pasted.get());
    QCOMPARE(c.text, p.text);
    QCOMPARE(c.caret, p.caret);
    QCOMPARE(c.selected, p.selected);
    // the rule ran: no letter outside it entered
    QVERIFY(!c.text.contains(QLatin1Char('g')) && !c.text.contains(QLatin1Char('a')));
}

// The fourth argument of commit_input is what the check compares with the layout's preedit text.
// The first commit is empty and changes nothing. The second commits "0a", which is folded and
// closed with a colon exactly as if typed.
void HexAndKeysTest::preedit_stays_out_of_a_ruled_box()
{
    // the text being composed is neither shown in the box nor left behind once the input method commits
    QPlainTextEdit area;
    area.setObjectName(QStringLiteral("area"));
    install_key_filter(&area, KeyRule::HexTyping);
    area.setPlainText(QStringLiteral("D7:"));
    commit_input(&area, QStringLiteral("area"), QString(), QStringLiteral("gxz"));
    QVERIFY(area.textCursor().block().layout()->preeditAreaText().isEmpty());
    QCOMPARE(area.toPlainText(), QStringLiteral("D7:"));
    commit_input(&area, QStringLiteral("area"), QStringLiteral("0a"), QStringLiteral("zh"));
    QVERIFY(area.textCursor().block().layout()->preeditAreaText().isEmpty());
    QCOMPARE(area.toPlainText(), QStringLiteral("D7:0A:"));
}

// Each row gives a start text, a caret, the typed keys and the expected text. The box's maximum
// length of 12 holds four "XX:" groups.
void HexAndKeysTest::pairs_at_the_caret_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("result");
    QTest::addRow("pairs closed") << QString() << 0 << "1234abcd" << "12:34:AB:CD:";
    // The "5" goes in at the caret, and no colon moves: the result is seven characters.
    QTest::addRow("at the caret") << "12:34:" << 1 << "5" << "152:34:";
    // a key lands at the caret, then the length closes a pair at the end
    QTest::addRow("colon at the end") << "1:34:" << 1 << "2" << "12:34:";
    QTest::addRow("dropped key closes a pair") << "12" << 2 << "x" << "12:";
    // At the maximum length of 12, a further key changes nothing.
    QTest::addRow("twelve at most") << "12:34:AB:CD:" << 12 << "5" << "12:34:AB:CD:";
    // Here 'd' folds to 'D', and the closing colon fills the twelfth place.
    QTest::addRow("last pair") << "12:34:AB:C" << 10 << "d" << "12:34:AB:CD:";
}

void HexAndKeysTest::pairs_at_the_caret()
{
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, result);
    QLineEdit box;
    box.setObjectName(QStringLiteral("pw"));
    box.setMaxLength(12);
    install_key_filter(&box, KeyRule::HexPairsAtCaret);
    box.setText(start);
    box.setCursorPosition(caret);
    type_keys(&box, QStringLiteral("pw"), keys);
    QCOMPARE(box.text(), result);
}

void HexAndKeysTest::pairs_at_the_caret_with_selection_and_paste()
{
    // the rule alone: a dropped key keeps the selection, a kept one replaces it
    QCOMPARE(hex_pairs_at_caret("12:34:", 0, 2, "x").text, QStringLiteral("12:34:"));
    // The "a" replaces the selected "12" with "A", leaving "A:34:", which is five characters. As
    // in the "colon at the end" row, the length then closes a pair with one more colon, and the
    // caret ends at 6.
    const CaretText r = hex_pairs_at_caret("12:34:", 0, 2, "a");
    QCOMPARE(r.text, QStringLiteral("A:34::"));
    QCOMPARE(r.caret, 6);

    // a paste into a send area goes through the rule as keys, one edit for the whole text
    QPlainTextEdit area;
    area.setObjectName(QStringLiteral("area"));
    install_key_filter(&area, KeyRule::HexPairsAtCaret);
    area.setPlainText(QStringLiteral("30:"));
    area.moveCursor(QTextCursor::End);
    // Pasting "3a-4B 5" at the end of "30:" drops the minus and the blank and folds the 'a'. The
    // pasted digits continue the pairs, giving "30:3A:4B:5" with the caret at 10.
    QApplication::clipboard()->setText(QStringLiteral("3a-4B 5"));
    QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(area.toPlainText(), QStringLiteral("30:3A:4B:5"));
    QCOMPARE(area.textCursor().position(), 10);

    // Each of the 300 000 'a's folds to 'A', and every two get a colon. That makes 150 000 groups
    // of three characters, 450 000 characters in all.
    const QString big = QString(300000, QLatin1Char('a'));
    QApplication::clipboard()->setText(big);
    area.clear();
    QTest::keyClick(&area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(area.toPlainText().size(), 450000);
}

QTEST_MAIN(HexAndKeysTest)
#include "tst_hex_and_keys.moc"
