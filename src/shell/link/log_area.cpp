/*
 * Builds one entry, cutting an over-long text once at split_width; the rest stays on one line,
 * however long.
 */
#include "shell/link/log_area.h"

QString log_entry_text(const QString& prefix, const QString& text, int split_width)
{
    if (text.size() <= split_width)
        return prefix + text + QLatin1Char('\n');
    return prefix + text.left(split_width) + QLatin1Char('\n') + text.mid(split_width) + QLatin1Char('\n');
}
