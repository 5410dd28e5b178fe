// The appended key rule: every character goes unfiltered to the end of the text, whatever the caret; backspace
// and Tab keep their meaning; the box's maximum length holds for keys, pastes and input-method commits alike.
#include "shell/link/key_filter.h"
#include "support/gui.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <functional>

class AppendedRuleTest : public QObject {
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void tab_moves_on();
};

using Edit = std::function<void(QLineEdit&)>;
// Lets a std::function be a test-data column, so each row carries the edit it performs on the box.
Q_DECLARE_METATYPE(Edit)

void AppendedRuleTest::edits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("max");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("caret_after");
    // Types text into the box through type_keys, which finds it by the object name "box" set in
    // edits().
    const auto keys = [](const char* text) {
        return Edit([text](QLineEdit& b) { type_keys(&b, QStringLiteral("box"), QString::fromUtf8(text)); });
    };
    QTest::addRow("letter at the end, caret at the start") << "1" << 0 << 0 << keys("x") << "1x" << 2;
    QTest::addRow("anything, unfiltered") << "" << 0 << 0 << keys("1e9.-") << "1e9.-" << 5;
    // A character with no single-byte form is still taken, and goes to the end although the caret
    // is at 1.
    QTest::addRow("a character without a single byte") << "12" << 1 << 0 << keys("中") << "12中" << 3;
    QTest::addRow("maximum length") << "123" << 0 << 4 << keys("45") << "1234" << 4;
    // A caret of -1 selects all text; the typed 9 is added after it and does not replace the
    // selection.
    QTest::addRow("a selection is not replaced") << "1234" << -1 << 0 << keys("9") << "12349" << 5;
    // Backspace acts at the caret, not at the end: "123" with the caret at 1 loses the "1" and
    // leaves the caret at 0.
    QTest::addRow("backspace at the caret") << "123" << 1 << 0 << Edit([](QLineEdit& b) {
        QTest::keyClick(&b, Qt::Key_Backspace);
    }) << "23" << 0;
    // With a maximum of 5, only "a b" of "a b c" fits after "12".
    QTest::addRow("paste at the end") << "12" << 0 << 5 << Edit([](QLineEdit& b) {
        QApplication::clipboard()->setText(QStringLiteral("a b c"));
        QTest::keyClick(&b, Qt::Key_V, Qt::ControlModifier);
    }) << "12a b" << 5;
    QTest::addRow("input-method commit at the end") << "7" << 0 << 0 << Edit([](QLineEdit& b) {
        commit_input(&b, QStringLiteral("box"), QStringLiteral("中x"), QStringLiteral("zh"));
    }) << "7中x" << 3;
}

void AppendedRuleTest::edits()
{
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(int, max);
    QFETCH(Edit, edit);
    QFETCH(QString, after);
    QFETCH(int, caret_after);
    QLineEdit box;
    box.setObjectName(QStringLiteral("box"));
    if (max > 0)
        box.setMaxLength(max);
    // The filter is installed before setText, and the starting text is set directly rather than
    // typed.
    install_key_filter(&box, KeyRule::Appended);
    box.setText(before);
    if (caret < 0)
        box.selectAll();
    else
        box.setCursorPosition(caret);
    edit(box);
    QCOMPARE(box.text(), after);
    QCOMPARE(box.cursorPosition(), caret_after);
}

void AppendedRuleTest::tab_moves_on()
{
    QWidget window;
    auto* first = new QLineEdit(&window);
    first->setObjectName(QStringLiteral("first"));
    auto* second = new QLineEdit(&window);
    install_key_filter(first, KeyRule::Appended);
    // The window is shown, made active and left to process events so that focus can move on Tab.
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QApplication::processEvents();
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(first->text(), QString());
    QCOMPARE(QApplication::focusWidget(), second);
}

QTEST_MAIN(AppendedRuleTest)
#include "tst_appended_rule.moc"
