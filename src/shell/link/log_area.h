#pragma once
// The log box of the communication windows ("源码区"): every frame sent or received becomes one entry.
#include <QString>

// The lines of one log entry: "<prefix><text>" and a line break. A text longer than `split_width`
// characters is cut there: the prefix with the first part on one line, all the rest on a second line
// without prefix.
QString log_entry_text(const QString& prefix, const QString& text, int split_width);
