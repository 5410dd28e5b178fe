/*
 * Keeps a plain-text area showing the newest keep_chars_ characters of a growing record. replace
 * rebuilds the area from that tail, and extend appends only the new characters. shaped carries
 * line_length_ and ends_cr_ from one call to the next, so a line or a CR LF split across two
 * appends comes out the same as in one.
 */
#include "n935/terminal_view.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

TerminalView::TerminalView(QPlainTextEdit* area, int keep_chars, int line_chars)
    : area_(area), keep_chars_(keep_chars), line_chars_(line_chars)
{
}

QString TerminalView::shaped(const QString& record, qsizetype from)
{
    QString out;
    out.reserve(record.size() - from + (record.size() - from) / line_chars_ + 1);
    for (qsizetype i = from; i < record.size(); ++i) {
        const QChar c = record.at(i);
        // A CR ending one append and an LF starting the next still make one break, because
        // ends_cr_ survives between calls.
        if (c == QLatin1Char('\n') && ends_cr_) {
            ends_cr_ = false;  // the LF of a CR LF: the CR made the break
            continue;
        }
        ends_cr_ = c == QLatin1Char('\r');
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1Char('\n');
            line_length_ = 0;
            continue;
        }
        // With line_chars_ 4095, the 4096th character of a line starts a new line.
        if (line_length_ == line_chars_) {
            out += QLatin1Char('\n');
            line_length_ = 0;
        }
        out += c;
        ++line_length_;
    }
    return out;
}

void TerminalView::replace(const QString& record)
{
    // A 3,000,000-character record with keep_chars_ 1,048,576 is shown from index 1,951,424.
    const qsizetype from = record.size() > keep_chars_ ? record.size() - keep_chars_ : 0;
    ends_cr_ = false;
    line_length_ = 0;
    area_->setPlainText(shaped(record, from));
    area_->moveCursor(QTextCursor::End);
    shown_chars_ = record.size() - from;
}

void TerminalView::extend(const QString& record, qsizetype shown_size)
{
    const qsizetype added = record.size() - shown_size;
    if (added <= 0)
        return;
    // Appends may grow the shown part to 1.25 times keep_chars_ before a replace trims it back.
    if (shown_chars_ + added > keep_chars_ + keep_chars_ / 4) {
        // Cut back to the newest part in one go, not a little at every append.
        replace(record);
        return;
    }
    QScrollBar* bar = area_->verticalScrollBar();
    const bool at_end = bar->value() == bar->maximum();
    const int kept = bar->value();
    QTextCursor end(area_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(shaped(record, shown_size));
    shown_chars_ += added;
    if (at_end) {
        area_->moveCursor(QTextCursor::End);
        bar->setValue(bar->maximum());
    } else {
        bar->setValue(kept);  // the user reads further up: the view stays where it is
    }
}
