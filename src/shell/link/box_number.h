#pragma once
// Numbers as the windows read them from their boxes.
#include <QString>

// The number at the start of a text, as the boxes are read: blanks skipped, a sign, digits, a decimal
// point and an exponent; 0 when the text does not start with a number.
double leading_number(const QString& text);
// Rounds to a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
double round_half_even(double v);
