/*
 * Drives offscreen widgets in tests. settle pumps the event loop until the ptys and simulated
 * modules are quiet. The find helpers locate widgets by objectName, and the input helpers send
 * keys, input-method text and clipboard shortcuts to them. A missing control fails the current
 * test through QTest::qFail rather than crashing.
 */
#include "support/gui.h"

#include "shell/link/receive_box.h"
#include "support/pty_pair.h"
#include "support/sim_module.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QThread>

void settle(int min_ms)
{
    QElapsedTimer t;
    t.start();
    int quiet = 0;
    long long last_unread = -1;
    // Gives up after five seconds of wall time, even if the traffic never goes quiet.
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        const long long unread = pty_unread_signature();
        // A nonzero unread count that stays the same between passes counts as quiet, for example a
        // port the program has closed.
        const bool busy = any_pty_busy() | SimModule::any_busy() | (unread != 0 && unread != last_unread);
        last_unread = unread;
        quiet = busy ? 0 : quiet + 1;
        // Needs three quiet passes in a row, with 300 µs of sleep between passes, and at least
        // min_ms elapsed.
        if (quiet >= 3 && t.elapsed() >= min_ms)
            break;
        QThread::usleep(300);
    }
}

QWidget* find_widget(QObject* root, const QString& name)
{
    if (!root)
        return nullptr;
    // findChild searches only descendants, so the root is checked first.
    if (root->objectName() == name && root->isWidgetType())
        return static_cast<QWidget*>(root);
    return root->findChild<QWidget*>(name);
}

QWidget* find_window(const QString& name)
{
    // The first widget with the name wins, in whatever order allWidgets returns them.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void click(QObject* root, const QString& name)
{
    auto* b = find<QAbstractButton>(root, name);
    if (!b) {
        QTest::qFail(qPrintable(QStringLiteral("no button %1").arg(name)), __FILE__, __LINE__);
        return;
    }
    b->click();
}

void type_keys(QObject* root, const QString& name, const QString& text)
{
    QWidget* w = find_widget(root, name);
    if (!w) {
        QTest::qFail(qPrintable(QStringLiteral("no box %1").arg(name)), __FILE__, __LINE__);
        return;
    }
    for (QChar c : text) {
        // Key code 0 with the character as text, so only the text reaches the widget.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void commit_input(QObject* root, const QString& name, const QString& commit, const QString& preedit)
{
    QWidget* w = find_widget(root, name);
    if (!w) {
        QTest::qFail(qPrintable(QStringLiteral("no box %1").arg(name)), __FILE__, __LINE__);
        return;
    }
    // An empty attribute list: the preedit carries no cursor or formatting.
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(w, &event);
}

QString text_of(QObject* root, const QString& name)
{
    QWidget* w = find_widget(root, name);
    // The first cast that matches wins, so order matters where these types derive from one
    // another; a missing or unknown widget gives an empty string.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (auto* r = qobject_cast<ReceiveBox*>(w))
        return r->text();
    if (auto* t = qobject_cast<QTextEdit*>(w))
        return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->text();
    return {};
}

QString copy_all(QWidget* box)
{
    // Cleared first, so a copy that does nothing returns empty rather than an older clipboard
    // text.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

QString copy_all_of(QObject* root, const QString& name)
{
    QWidget* w = find_widget(root, name);
    // A missing box yields a marker text instead of failing, so the comparison shows it.
    if (!w)
        return QStringLiteral("<no box %1>").arg(name);
    return copy_all(w);
}

QByteArray letters_bytes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += char('a' + i % 26);
    return out;
}

void add_long_hex_rows()
{
    QTest::addColumn<QByteArray>("data");
    // 1000 bytes give the 3,000 characters named, three per byte.
    QTest::addRow("3000 characters of hex text") << letters_bytes(1000);
    // 34134 bytes at three characters each come to 102402 characters, about 100 kB.
    QTest::addRow("100 kB of hex text") << QByteArray(34134, '\x5A');
}
