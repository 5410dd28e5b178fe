/*
 * Applies a KeyRule to key presses, input-method commits, drops and the context menu's paste entry
 * of text boxes. The paths meet in insert_text. It filters the characters for the rule, then
 * inserts them at the caret, appends them through set_box_text_keep_end, or runs the caret rule
 * for hex pairs. The helpers pick their call by widget type: QLineEdit, QPlainTextEdit, QTextEdit
 * or ReceiveBox. A per-box typing limit is stored as a dynamic property, and within_limit reads it
 * when text is appended.
 */
#include "shell/link/key_filter.h"

#include "shell/link/hex_text.h"
#include "shell/link/receive_box.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

QString box_text(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return pe->toPlainText();
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return te->toPlainText();
    if (auto* rb = qobject_cast<ReceiveBox*>(w))
        return rb->text();
    // Any other widget gives an empty text.
    return {};
}

void set_box_text_keep_end(QWidget* w, const QString& text)
{
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setText(text);
        le->setCursorPosition(static_cast<int>(text.size()));
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        pe->setPlainText(text);
        pe->moveCursor(QTextCursor::End);
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        te->setPlainText(text);
        te->moveCursor(QTextCursor::End);
    } else if (auto* rb = qobject_cast<ReceiveBox*>(w)) {
        // typing adds at the end: only the added part goes in
        const qsizetype held = rb->size();
        // When the new text starts with everything already held, only the tail is appended: held
        // "D7:" and text "D7:0" append "0". Any other text replaces the whole content.
        if (text.size() >= held && QStringView(text).left(held) == rb->text_range(0, held))
            rb->append(QStringView(text).mid(held));
        else
            rb->set_text(text);
        rb->set_selection(rb->size(), rb->size());
    }
}

void insert_at_caret(QWidget* w, const QString& text)
{
    // An empty insertion returns before touching the box, so its caret and selection stay.
    if (text.isEmpty())
        return;
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->insert(text);
    else if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        pe->insertPlainText(text);
    else if (auto* te = qobject_cast<QTextEdit*>(w))
        te->insertPlainText(text);
    else if (auto* rb = qobject_cast<ReceiveBox*>(w))
        rb->insert(text);
}

bool read_only(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->isReadOnly();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return pe->isReadOnly();
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return te->isReadOnly();
    if (auto* rb = qobject_cast<ReceiveBox*>(w))
        return rb->isReadOnly();
    // An unknown widget counts as read-only, so insert_text leaves it alone.
    return true;
}

// The menu's paste entry. A line edit's entries carry no object names (Qt 6.4): its entry is known by the
// caption the line edit gives it, in the language in use.
bool is_paste_action(QWidget* box, const QAction* a)
{
    if (a->objectName() == QLatin1String("edit-paste"))
        return true;
    // Only the caption before a tab is compared, since a shortcut text may follow the tab.
    return qobject_cast<QLineEdit*>(box)
           && a->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate("QLineEdit", "&Paste");
}

QMenu* standard_menu(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->createStandardContextMenu();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w))
        return pe->createStandardContextMenu();
    if (auto* te = qobject_cast<QTextEdit*>(w))
        return te->createStandardContextMenu();
    if (auto* rb = qobject_cast<ReceiveBox*>(w))
        return rb->createStandardContextMenu();
    return nullptr;
}

const char* const typing_limit_property = "typing_limit";

// The new text of a ruled box within its typing limit; a longer text the window wrote stays as it is.
QString within_limit(QWidget* box, const QString& old_text, const QString& text)
{
    const int limit = box->property(typing_limit_property).toInt();
    if (limit <= 0 || text.size() <= limit)
        return text;
    // A limit of 6 with an old text of 9 characters keeps the first 9 of the new text: additions
    // are cut, but the window's own longer text survives.
    return text.left(std::max<qsizetype>(limit, old_text.size()));
}

}  // namespace

void set_typing_limit(QWidget* box, int max_length)
{
    box->setProperty(typing_limit_property, max_length);
}

KeyFilter::KeyFilter(KeyRule rule, QObject* parent) : QObject(parent), rule_(rule) {}

void KeyFilter::set_target(QWidget* target)
{
    // redirected_ stays set even for a null target, and eventFilter then lets every event pass.
    redirected_ = true;
    target_ = target;
}

void KeyFilter::hex_pairs_at_caret(QWidget* box, const QString& keys)
{
    // Every key, even one the filter drops, may close a pair that editing left open.
    if (auto* le = qobject_cast<QLineEdit*>(box)) {
        // Without a selection, both ends are the cursor position, so nothing is replaced.
        const int from = le->hasSelectedText() ? le->selectionStart() : le->cursorPosition();
        const int to = le->hasSelectedText() ? le->selectionEnd() : from;
        // The line edit's maxLength bounds the text here; text edits below pass no limit.
        const CaretText r = ::hex_pairs_at_caret(le->text(), from, to, keys, le->maxLength());
        if (r.text == le->text())
            return;  // nothing kept: caret and selection stay
        le->setText(r.text);
        le->setCursorPosition(r.caret);
        return;
    }
    const auto apply = [&keys](auto* edit) {
        QTextCursor c = edit->textCursor();
        const CaretText r =
            ::hex_pairs_at_caret(edit->toPlainText(), c.selectionStart(), c.selectionEnd(), keys);
        if (r.text == edit->toPlainText())
            return;
        edit->setPlainText(r.text);
        // setPlainText replaces the document, so the cursor is fetched again before the caret is
        // placed.
        c = edit->textCursor();
        c.setPosition(r.caret);
        edit->setTextCursor(c);
    };
    if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        apply(pe);
    else if (auto* te = qobject_cast<QTextEdit*>(box))
        apply(te);
}

void KeyFilter::insert_text(QWidget* box, const QString& given)
{
    QString text = given;
    // The byte-only rules drop characters above 0xFF before any other step.
    if (bytes_only())
        text.removeIf([](QChar c) { return c.unicode() > 0xFF; });
    // Nothing to insert leaves the box, its caret and its selection alone.
    if (text.isEmpty() || read_only(box))
        return;
    // NoTyping puts a paste or drop in at the caret unfiltered.
    if (rule_ == KeyRule::NoTyping) {
        insert_at_caret(box, text);
        return;
    }
    if (rule_ == KeyRule::HexTyping || rule_ == KeyRule::HexTypingByte) {
        const QString old_text = box_text(box);
        set_box_text_keep_end(box, within_limit(box, old_text, hex_typing_append(old_text, text)));
        return;
    }
    if (rule_ == KeyRule::HexPairsAtCaret) {
        hex_pairs_at_caret(box, text);
        return;
    }
    // For Appended, kept is the whole text and the loop runs over an empty string. The other rules
    // filter each character and skip dropped ones (0) and backspaces (8).
    QString kept = rule_ == KeyRule::Appended ? text : QString();
    for (QChar c : rule_ == KeyRule::Appended ? QString() : text) {
        int k = c.unicode();
        if (rule_ == KeyRule::Digits || rule_ == KeyRule::DigitsByte || rule_ == KeyRule::DigitEntry)
            filter_digit_key(k);
        else
            filter_hex_key(k);
        if (k != 0 && k != 8)
            kept += QChar(static_cast<char16_t>(k));
    }
    // DigitEntry and Appended add at the end within the typing limit; Digits, DigitsByte and
    // HexFilter insert at the caret.
    if (rule_ == KeyRule::DigitEntry || rule_ == KeyRule::Appended) {
        const QString old_text = box_text(box);
        if (!kept.isEmpty())
            set_box_text_keep_end(box, within_limit(box, old_text, old_text + kept));
        return;
    }
    insert_at_caret(box, kept);
}

bool KeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QWidget*>(watched);
    // Text edits receive keys and drops on themselves but context menus on their viewport.
    if (box && !qobject_cast<QLineEdit*>(box) && box->parentWidget()
        && (qobject_cast<QPlainTextEdit*>(box->parentWidget()) || qobject_cast<QTextEdit*>(box->parentWidget())
            || qobject_cast<ReceiveBox*>(box->parentWidget())))
        box = box->parentWidget();
    if (!box)
        return false;
    // While active_ says no, every event passes as if no filter were installed.
    if (active_ && !active_())
        return false;
    // `source` is where the event happened (its context menu is its own), `box` the box the kept text goes into.
    QWidget* const source = box;
    // The context menu is still built for source, while kept text goes to the target.
    if (redirected_) {
        if (!target_)
            return false;
        box = target_;
    }

    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        // key_seen is emitted before any rule is checked, so dropped keys and backspace count too.
        if (!ke->text().isEmpty())
            emit key_seen();
        if (rule_ == KeyRule::NoTyping) {
            // Only what leaves the text as it is: moving, selecting, copying, opening a list.
            if (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::SelectAll) || ke->key() == Qt::Key_Tab
                || ke->key() == Qt::Key_Backtab || ke->key() == Qt::Key_Escape)
                return false;
            // Editing keys are swallowed; any other key carrying text is swallowed on the next
            // line, and keys without text, such as arrows, pass.
            if (ke->key() == Qt::Key_Delete || ke->key() == Qt::Key_Backspace || ke->matches(QKeySequence::Paste)
                || ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo))
                return true;
            return !ke->text().isEmpty();
        }
        // Ctrl+V is handled here as a paste of the clipboard through the rule, not by the box.
        if (ke->matches(QKeySequence::Paste)) {
            insert_text(box, QApplication::clipboard()->text());
            return true;
        }
        const QString text = ke->text();
        if (text.isEmpty())
            return false;  // arrows, Delete, Home... work as usual
        int k = text.at(0).unicode();
        // A byte-only rule swallows a character above 0xFF.
        if (bytes_only() && k > 0xFF)
            return true;
        if (k == 8)
            return false;  // backspace deletes as usual
        // Other Ctrl or Meta combinations fall through to the rules; Ctrl+B carries code 2, which
        // the digit and hex filters turn into 0 and drop.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
            // copy, cut, select all and undo keep their meaning; nothing of them reaches the text
            if (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::SelectAll)
                || ke->matches(QKeySequence::Undo) || ke->matches(QKeySequence::Redo))
                return false;
        }
        if (rule_ == KeyRule::HexTyping || rule_ == KeyRule::HexTypingByte) {
            if (!read_only(box))
                set_box_text_keep_end(box, within_limit(box, box_text(box), hex_typing_append(box_text(box), k)));
            return true;
        }
        if (rule_ == KeyRule::HexPairsAtCaret) {
            if (!read_only(box))
                hex_pairs_at_caret(box, text.left(1));
            return true;
        }
        if (rule_ == KeyRule::Appended) {
            // A Tab key is left to move the focus rather than being appended.
            if (k == '\t')
                return false;  // moves the focus
            if (!read_only(box))
                insert_text(box, text);
            return true;
        }
        if (rule_ == KeyRule::DigitEntry) {
            filter_digit_key(k);
            // The caret moves to the end even when the key is then dropped.
            if (auto* le = qobject_cast<QLineEdit*>(box))
                le->setCursorPosition(static_cast<int>(le->text().size()));
            if (k != 0 && !read_only(box))
                insert_text(box, QString(QChar(static_cast<char16_t>(k))));
            return true;
        }
        if (rule_ == KeyRule::Digits || rule_ == KeyRule::DigitsByte)
            filter_digit_key(k);
        else
            filter_hex_key(k);
        if (k == 0)
            return true;
        // A key the filter leaves as it is goes on to the box's own handling. A changed key is
        // inserted by the filter instead: 'a' goes in as 'A'.
        if (k == text.at(0).unicode())
            return false;  // the key passes unchanged
        insert_text(box, QString(QChar(static_cast<char16_t>(k))));
        return true;
    }
    case QEvent::InputMethod: {
        // Input-method events are swallowed under NoTyping, just as typed keys are.
        if (rule_ == KeyRule::NoTyping)
            return true;  // typed through an input method: typing all the same
        // A committed text is taken like a paste of it. Preedit text is never shown in a ruled box: the
        // event goes no further, so only what the rule keeps enters the box.
        const QString commit = static_cast<QInputMethodEvent*>(event)->commitString();
        if (!commit.isEmpty())
            emit key_seen();
        insert_text(box, commit);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDropEvent*>(event);
        // Text drags are accepted so that the drop itself reaches this filter.
        if (de->mimeData()->hasText()) {
            de->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        // The dropped text goes through insert_text, so under NoTyping it lands unfiltered.
        insert_text(box, de->mimeData()->text());
        de->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        auto* ce = static_cast<QContextMenuEvent*>(event);
        // The menu belongs to the box where the click happened, even when text is redirected.
        QMenu* menu = standard_menu(source);
        if (!menu)
            return false;
        for (QAction* a : menu->actions()) {
            if (is_paste_action(source, a)) {
                // The entry's own handlers are cut off, so the box's built-in paste never runs;
                // the clipboard text goes through the rule instead. The QPointer skips the paste
                // if the destination box is gone.
                disconnect(a, nullptr, nullptr, nullptr);
                connect(a, &QAction::triggered, this, [this, dest = QPointer<QWidget>(box)] {
                    if (dest)
                        insert_text(dest, QApplication::clipboard()->text());
                });
            }
        }
        menu->exec(ce->globalPos());
        // The menu from createStandardContextMenu is deleted here once exec returns.
        delete menu;
        return true;
    }
    default:
        return false;
    }
}

KeyFilter* install_key_filter(QWidget* box, KeyRule rule)
{
    // The filter is parented to the box, so it is destroyed with it. It is also installed on the
    // viewport of text edits, because their context menus arrive there.
    auto* f = new KeyFilter(rule, box);
    box->installEventFilter(f);
    if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
        pe->viewport()->installEventFilter(f);
    else if (auto* te = qobject_cast<QTextEdit*>(box))
        te->viewport()->installEventFilter(f);
    else if (auto* rb = qobject_cast<ReceiveBox*>(box))
        rb->viewport()->installEventFilter(f);
    return f;
}
