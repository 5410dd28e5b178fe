// Hex text, the key filters and the typing rule of the input boxes.
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "support/gui.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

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
};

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

void HexAndKeysTest::reading_hex_text_back()
{
    QCOMPARE(hex_text_bytes(QStringLiteral("D7:01:"), 2), QByteArray::fromHex("D701"));
    // lower-case digits count as 0, which is why typing folds a-f to upper case
    QCOMPARE(hex_text_bytes(QStringLiteral("d7:01:"), 2), QByteArray::fromHex("0701"));
    // the third character of a group is not looked at; a missing character counts as 0
    QCOMPARE(hex_text_bytes(QStringLiteral("D7-0"), 2), QByteArray::fromHex("D700"));
    QCOMPARE(hex_text_whole_bytes(QStringLiteral("D7:0")), 1);
    QCOMPARE(hex_text_whole_bytes(QStringLiteral("D7:01:")), 2);
}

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
    QTest::addRow("7") << 7 << 0;
    QTest::addRow("backspace") << 8 << 8;
    QTest::addRow("0") << int('0') << int('0');
    QTest::addRow("9") << int('9') << int('9');
    QTest::addRow("F") << int('F') << int('F');
    QTest::addRow("127") << 127 << 127;
    QTest::addRow("negative") << -20000 << -20000;
}

void HexAndKeysTest::hex_key_filter()
{
    QFETCH(int, key);
    QFETCH(int, result);
    filter_hex_key(key);
    QCOMPARE(key, result);
}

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
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area.viewport(), &enter);
    QApplication::sendEvent(area.viewport(), &drop);
    QCOMPARE(area.toPlainText(), QStringLiteral("AB:C"));
}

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

QTEST_MAIN(HexAndKeysTest)
#include "tst_hex_and_keys.moc"
