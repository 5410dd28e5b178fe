/*
 * Keeps received text in a QPlainTextEdit, with each line split into blocks of at most
 * piece_length characters, each block marked as a real line start or a continuation. append()
 * inserts at the end, then trim() drops whole blocks or a prefix of the first block until size_
 * fits limit_. text() joins the blocks again by their marks.
 */
#include "shell/link/receive_area.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// A block's user state says how it follows the block before it.
constexpr int follows_line_break = 0;
constexpr int continues_line = 1;

int block_text_length(const QTextBlock& b)
{
    // A block's length counts its trailing separator, so one is taken off: a block holding "abc"
    // has length 4.
    return b.length() - 1;
}
}  // namespace

ReceiveArea::ReceiveArea(QPlainTextEdit* area, int limit) : area_(area), limit_(limit)
{
    // An undo history would keep every byte ever shown.
    area_->document()->setUndoRedoEnabled(false);
}

void ReceiveArea::append(const QString& text)
{
    QString rest = text;
    // Only an LF right after a CR-ended append is dropped. ends_cr_ is read from the whole text,
    // so an append of just "\n" clears it.
    if (ends_cr_ && rest.startsWith(QLatin1Char('\n')))
        rest.remove(0, 1);
    if (!text.isEmpty())
        ends_cr_ = text.endsWith(QLatin1Char('\r'));
    if (rest.isEmpty())
        return;
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    QTextCursor c(area_->document());
    c.movePosition(QTextCursor::End);
    c.beginEditBlock();
    qsizetype from = 0;
    while (from <= rest.size()) {
        qsizetype end = rest.indexOf(QLatin1Char('\n'), from);
        const bool line_break = end >= 0;
        if (!line_break)
            end = rest.size();
        qsizetype at = from;
        while (at < end) {
            // A block already holding 1024 characters gets a new continues_line block, which size_
            // does not count. For example, 1500 characters into an empty line give blocks of 1024
            // and 476.
            int room = piece_length - block_text_length(c.block());
            if (room <= 0) {
                c.insertBlock();
                c.block().setUserState(continues_line);
                room = piece_length;
            }
            const qsizetype take = qMin<qsizetype>(room, end - at);
            c.insertText(rest.mid(at, take));
            size_ += static_cast<int>(take);
            at += take;
        }
        if (!line_break)
            break;
        c.insertBlock();
        c.block().setUserState(follows_line_break);
        size_ += 1;
        from = end + 1;
    }
    // Trimming inside the same edit block makes the append and its cuts one document change.
    trim();
    c.endEditBlock();
    area_->setTextCursor(c);
    area_->ensureCursorVisible();
}

void ReceiveArea::trim()
{
    QTextDocument* doc = area_->document();
    while (size_ > limit_) {
        const int excess = size_ - limit_;
        const QTextBlock first = doc->firstBlock();
        const QTextBlock second = first.next();
        const int length = block_text_length(first);
        QTextCursor c(doc);
        if (second.isValid()) {
            // A continuation adds no character to size_ and a real break adds one, so removing
            // "abc" before a break frees 4.
            const int joint = second.userState() == continues_line ? 0 : 1;
            if (excess >= length + joint) {
                c.setPosition(second.position(), QTextCursor::KeepAnchor);
                c.removeSelectedText();
                size_ -= length + joint;
                continue;
            }
        }
        // Otherwise only the front of the first block goes: an excess of 2 on "abcde" leaves
        // "cde".
        const int cut = qMin(excess, length);
        c.setPosition(cut, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        size_ -= cut;
        if (cut == 0)
            break;  // nothing left to take (cannot happen while the count is right)
    }
}

void ReceiveArea::clear()
{
    area_->clear();
    size_ = 0;
    ends_cr_ = false;
}

QString ReceiveArea::text() const
{
    QString out;
    out.reserve(size_);
    const QTextDocument* doc = area_->document();
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        // The first block never gets a break before it, whatever its mark, even after earlier
        // blocks were trimmed.
        if (b != doc->firstBlock() && b.userState() != continues_line)
            out += QLatin1Char('\n');
        out += b.text();
    }
    return out;
}
