// The text converter Form18: UTF-16 big-endian as hex text with CR LF, and its button during the work.
#include "support/bench.h"

#include "shell/converter_window.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

class ConverterTest : public QObject {
    Q_OBJECT
private slots:
    void conversion_data();
    void conversion();
    void window_converts_typed_text();
    void button_is_disabled_while_it_works();
    void quit_closes_the_window_while_it_works();
};

void ConverterTest::conversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hex");
    // 中 is U+4E2D. Each UTF-16 unit is written high byte first as two uppercase hex pairs, each
    // followed by a colon, and CR LF ends the text.
    QTest::addRow("中A") << QStringLiteral("中A") << QStringLiteral("4E:2D:00:41:\r\n");
    // Empty input still gives the closing CR LF.
    QTest::addRow("empty") << QString() << QStringLiteral("\r\n");
    // A lone LF is turned into CR LF before encoding, so it shows up as the two units 000D and
    // 000A.
    QTest::addRow("line break") << QStringLiteral("a\nb") << QStringLiteral("00:61:00:0D:00:0A:00:62:\r\n");
    // An existing CR LF stays as one pair and is not doubled.
    QTest::addRow("CR LF kept as one break") << QStringLiteral("a\r\n") << QStringLiteral("00:61:00:0D:00:0A:\r\n");
    // U+1F600 is stored as the surrogates D83D and DE00, and each is encoded as its own unit.
    QTest::addRow("surrogate pair as two units") << QString::fromUtf8("😀")
                                                 << QStringLiteral("D8:3D:DE:00:\r\n");
    QTest::addRow("high and low bytes") << QString(QChar(0xFF01)) << QStringLiteral("FF:01:\r\n");
}

void ConverterTest::conversion()
{
    QFETCH(QString, text);
    QFETCH(QString, hex);
    QCOMPARE(unicode_hex_text(text), hex);
}

void ConverterTest::window_converts_typed_text()
{
    Form18 f;
    f.show();
    QCOMPARE(f.objectName(), QStringLiteral("Form18"));
    QCOMPARE(f.windowTitle(), QStringLiteral("转换"));
    // The window has no close box and no minimize or maximize buttons; Command2 is the only way
    // out.
    QVERIFY(!(f.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QCOMPARE(text_of(&f, QStringLiteral("Label1")), QStringLiteral("请输入文本"));
    QCOMPARE(text_of(&f, QStringLiteral("Label2")), QStringLiteral("UniCode编码"));
    QCOMPARE(text_of(&f, QStringLiteral("Command1")), QStringLiteral("转换"));
    QCOMPARE(text_of(&f, QStringLiteral("Command2")), QStringLiteral("退出"));
    // Earlier output must be replaced, not added to.
    f.Text2->setPlainText(QStringLiteral("old"));
    type_keys(&f, QStringLiteral("Text1"), QStringLiteral("中A"));
    click(&f, QStringLiteral("Command1"));
    // CR LF shows as one line break in the box.
    QCOMPARE(f.Text2->toPlainText(), QStringLiteral("4E:2D:00:41:\n"));
    QVERIFY(f.Command1->isEnabled());
    f.Text1->clear();
    click(&f, QStringLiteral("Command1"));
    QCOMPARE(f.Text2->toPlainText(), QStringLiteral("\n"));
    // Escape must not close the window.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(f.isVisible());
    click(&f, QStringLiteral("Command2"));
    QVERIFY(!f.isVisible());
}

void ConverterTest::button_is_disabled_while_it_works()
{
    Form18 f;
    f.show();
    f.Text1->setPlainText(QString(200, QChar(0x4E2D)));
    int seen = 0, enabled_seen = 0;
    QString text2_during;
    // Runs from the pending events of the conversion: a second click must find the button disabled.
    QTimer::singleShot(0, &f, [&] {
        ++seen;
        enabled_seen += f.Command1->isEnabled();
        text2_during = f.Text2->toPlainText();
        // This click must be ignored. If it were not, the final text would hold the 200 units
        // twice.
        f.Command1->click();
    });
    f.Command1->click();
    QCOMPARE(seen, 1);
    QCOMPARE(enabled_seen, 0);
    QVERIFY(text2_during.isEmpty());
    // 200 copies of 中 give 200 copies of "4E:2D:", and the closing CR LF shows as one line break.
    QCOMPARE(f.Text2->toPlainText(), QStringLiteral("4E:2D:").repeated(200) + QLatin1Char('\n'));
    QVERIFY(f.Command1->isEnabled());
}

void ConverterTest::quit_closes_the_window_while_it_works()
{
    Form18 f;
    f.show();
    f.Text1->setPlainText(QString(200, QChar(0x4E2D)));
    f.Text2->setPlainText(QStringLiteral("old"));
    bool closed_at_once = false;
    QTimer::singleShot(0, &f, [&] {
        // Quit during the conversion must hide the window before the click returns.
        click(&f, QStringLiteral("Command2"));
        closed_at_once = !f.isVisible();
    });
    f.Command1->click();
    QVERIFY(closed_at_once);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.Text2->toPlainText(), QStringLiteral("old"));  // the stopped conversion wrote nothing
    QVERIFY(f.Command1->isEnabled());                         // ready again if the window comes back
}

QTEST_MAIN(ConverterTest)
#include "tst_converter.moc"
