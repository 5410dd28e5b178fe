#include "shell/link/receive_view.h"

#include "shell/link/clock.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace receive_view {

namespace {

// The part of a text a box keeps: its newest kept_chars characters, starting after a line break when
// there is one in the part cut off.
QString kept_tail(const QString& text)
{
    if (text.size() <= kept_chars)
        return text;
    const qsizetype from = text.size() - kept_chars;
    const qsizetype line = text.indexOf(QLatin1Char('\n'), from);
    return text.mid(line >= 0 && line + 1 < text.size() ? line + 1 : from);
}

void keep_no_undo(QPlainTextEdit* box)
{
    if (box->isUndoRedoEnabled())
        box->setUndoRedoEnabled(false);
}

// Drops whole lines from the top until at most kept_chars remain; runs only once the box is a quarter over,
// so a stream does not cut at every append.
void trim(QPlainTextEdit* box)
{
    QTextDocument* doc = box->document();
    const int count = doc->characterCount();
    if (count <= kept_chars + kept_chars / 4)
        return;
    const QTextBlock first_kept = doc->findBlock(static_cast<int>(count - kept_chars));
    int cut = first_kept.position();
    if (cut <= 0)
        cut = static_cast<int>(count - kept_chars);  // one line longer than what is kept
    QTextCursor c(doc);
    c.setPosition(cut, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

}  // namespace

QString display_lines(const QString& text, int line_chars)
{
    if (text.size() <= literal_chars || line_chars <= 0)
        return text;
    const QStringView all(text);
    const qsizetype n = all.size();
    QString out;
    out.reserve(n + n / line_chars + 1);
    qsizetype i = 0;
    qsizetype nl = all.indexOf(QLatin1Char('\n'));
    while (i < n) {
        if (nl >= 0 && nl < i)
            nl = all.indexOf(QLatin1Char('\n'), i);
        const qsizetype line_end = nl >= 0 ? nl : n;  // the line's own break, or the end
        // this line in pieces of line_chars, then its break
        while (line_end - i > line_chars) {
            out.append(all.mid(i, line_chars));
            out.append(QLatin1Char('\n'));
            i += line_chars;
        }
        out.append(all.mid(i, line_end - i));
        i = line_end;
        if (i < n) {
            out.append(QLatin1Char('\n'));
            ++i;
        }
    }
    return out;
}

void show_text(QPlainTextEdit* box, const QString& text)
{
    keep_no_undo(box);
    box->setPlainText(kept_tail(text));
}

void append_text(QPlainTextEdit* box, const QString& text)
{
    if (text.isEmpty())
        return;
    keep_no_undo(box);
    if (text.size() >= kept_chars) {
        // the new text alone fills the box: nothing older stays
        box->setPlainText(kept_tail(text));
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        return;
    }
    QScrollBar* bar = box->verticalScrollBar();
    const bool at_end = bar->value() >= bar->maximum();
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    trim(box);
    if (at_end)
        bar->setValue(bar->maximum());
}

void BoxFeed::put(const QString& text, How how, When when)
{
    if (how == Replace) {
        waiting_ = text;
        replaces_ = true;
    } else {
        waiting_ += text;
    }
    if (waiting_.size() > kept_chars) {
        // all the box holds is older than what it keeps of this
        waiting_ = kept_tail(waiting_);
        replaces_ = true;
    }
    if (when == MayWait && put_once_ && clock_.now_ms() - last_ms_ < interval_ms_)
        return;
    flush();
}

void BoxFeed::flush()
{
    if (!box_ || (waiting_.isEmpty() && !replaces_))
        return;
    if (replaces_)
        show_text(box_, waiting_);
    else
        append_text(box_, waiting_);
    drop();
    put_once_ = true;
    last_ms_ = clock_.now_ms();
}

void BoxFeed::drop()
{
    waiting_.clear();
    replaces_ = false;
}

}  // namespace receive_view
