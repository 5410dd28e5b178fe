#pragma once
// Shows a record that only grows (or is emptied) in a plain-text area, cheaply at any size: a text edit lays
// each line out in one piece, so a long unbroken line makes every later append slower and slower. The area
// shows the newest part of the record, its long lines broken into pieces, and an append costs the size of
// what was added.
#include <QString>

class QPlainTextEdit;

class TerminalView {
public:
    explicit TerminalView(QPlainTextEdit* area, int keep_chars = 1024 * 1024, int line_chars = 4095);

    // Shows the record afresh, the caret at its end.
    void replace(const QString& record);
    // The area shows the record's first `shown_size` characters: adds the rest at the end. The same text as a
    // replace; the user's scroll position stays unless the view was at the end.
    void extend(const QString& record, qsizetype shown_size);

private:
    // The record's text from `from` on, as the area holds it: CR LF, CR and LF one break each, a break after
    // every `line_chars_` characters of a line.
    QString shaped(const QString& record, qsizetype from);

    QPlainTextEdit* area_;
    int keep_chars_;
    int line_chars_;
    qsizetype shown_chars_ = 0;  // characters of the record in the area
    int line_length_ = 0;        // characters on the area's last line
    bool ends_cr_ = false;       // the part shown ends with CR (an LF next is part of the same break)
};
