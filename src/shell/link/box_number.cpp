/*
 * Reads the leading number of a box's text and rounds halves to the even whole number.
 */
#include "shell/link/box_number.h"

#include <cmath>

double leading_number(const QString& text)
{
    // Blanks are skipped wherever they stand, as the boxes have always been read.
    QString s;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    int i = 0;
    const int n = static_cast<int>(s.size());
    auto digit = [&](int k) { return k < n && s.at(k) >= QLatin1Char('0') && s.at(k) <= QLatin1Char('9'); };
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        ++i;
    int digits = 0;
    // Digits before and after the point are counted together, so '.5' is a number.
    while (digit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && s.at(i) == QLatin1Char('.')) {
        ++i;
        while (digit(i)) {
            ++i;
            ++digits;
        }
    }
    // A sign or point with no digit, such as '-' or '.', gives 0.
    if (digits == 0)
        return 0;
    int end = i;
    // An exponent mark counts only when digits follow: '12e' reads 12, and '1d2' reads 100 once
    // the D becomes e below.
    if (i < n && (s.at(i).toUpper() == QLatin1Char('E') || s.at(i).toUpper() == QLatin1Char('D'))) {
        int k = i + 1;
        if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            ++k;
        if (digit(k)) {
            while (digit(k))
                ++k;
            end = k;
        }
    }
    QString number = s.left(end);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok) {
        // Beyond the range of a double: keep the sign, the callers refuse it.
        return number.startsWith(QLatin1Char('-')) ? -HUGE_VAL : HUGE_VAL;
    }
    return v;
}

double round_half_even(double v)
{
    const double r = std::round(v);  // halves away from zero
    // Exact halves take the even neighbour through v/2: 2.5 gives 2*round(1.25) = 2, and -3.5
    // gives 2*round(-1.75) = -4.
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}
