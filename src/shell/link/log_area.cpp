#include "shell/link/log_area.h"

#include "shell/link/receive_view.h"

QString log_entry_text(const QString& prefix, const QString& text, int split_width)
{
    if (text.size() <= split_width)
        return prefix + text + QLatin1Char('\n');
    return prefix + text.left(split_width) + QLatin1Char('\n') + receive_view::display_lines(text.mid(split_width))
           + QLatin1Char('\n');
}

void append_log_entry(QPlainTextEdit* log, const QString& prefix, const QString& text, int split_width)
{
    if (log)
        receive_view::append_text(log, log_entry_text(prefix, text, split_width));
}
