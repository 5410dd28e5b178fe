#pragma once
// The log box of the communication windows ("源码区"): every frame sent or received becomes one entry.
#include <QString>

class QPlainTextEdit;

// The lines of one log entry: "<prefix><text>" and a line break. A text longer than `split_width`
// characters is cut there: the prefix with the first part on one line, all the rest on a second line
// without prefix (a very long rest broken as receive_view shows long text).
QString log_entry_text(const QString& prefix, const QString& text, int split_width);

// Appends an entry at the end of the log, wherever the user's caret or selection is.
void append_log_entry(QPlainTextEdit* log, const QString& prefix, const QString& text, int split_width);
