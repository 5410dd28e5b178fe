// A paste from a box's context menu goes through the box's key rule, as a typed paste does.
#include "shell/link/key_filter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace {
// Opens the box's context menu and picks its paste entry (found by its shortcut, as a user would).
void paste_from_menu(QWidget* target)
{
    // The zero-delay timer finds the popup that the event below opens, triggers the entry whose
    // shortcut is the platform Paste sequence or whose text ends with that sequence's native text,
    // and closes the menu.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* a : menu->actions())
            if (a->shortcut() == QKeySequence(QKeySequence::Paste)
                || a->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                a->trigger();
        menu->close();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &e);
}
}  // namespace

class ContextPasteTest : public QObject {
    Q_OBJECT
private slots:
    void paste_follows_the_rule_data();
    void paste_follows_the_rule();
};

void ContextPasteTest::paste_follows_the_rule_data()
{
    QTest::addColumn<bool>("line_edit");
    // The rule is stored as an int and cast back to KeyRule when the filter is installed.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addRow("line edit, digits") << true << int(KeyRule::Digits) << "1a2" << "12";
    QTest::addRow("text area, digits") << false << int(KeyRule::Digits) << "1a2" << "12";
    // The hex rule drops the g and closes the pair with a colon: "1g2" gives "12:".
    QTest::addRow("line edit, hex typing") << true << int(KeyRule::HexTyping) << "1g2" << "12:";
    // A box that takes no typing still takes a menu paste unchanged.
    QTest::addRow("line edit, no typing: lands as it is") << true << int(KeyRule::NoTyping) << "TCP" << "TCP";
}

void ContextPasteTest::paste_follows_the_rule()
{
    QFETCH(bool, line_edit);
    QFETCH(int, rule);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QLineEdit le;
    QPlainTextEdit pe;
    // Both widgets are built, but only the one a row picks gets the filter and is shown.
    QWidget* box = line_edit ? static_cast<QWidget*>(&le) : static_cast<QWidget*>(&pe);
    install_key_filter(box, static_cast<KeyRule>(rule));
    box->show();
    QApplication::clipboard()->setText(clipboard);
    // A text area gets its mouse events on its viewport, so the context event is sent there.
    paste_from_menu(line_edit ? box : pe.viewport());
    QCOMPARE(line_edit ? le.text() : pe.toPlainText(), text);
}

QTEST_MAIN(ContextPasteTest)
#include "tst_context_paste.moc"
