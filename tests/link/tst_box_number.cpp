/*
 * Checks that leading_number reads the number at the start of a text, skipping spaces even between
 * digits, taking a sign, a point and an e or d exponent, stopping at anything else and giving 0
 * when no number starts the text, and that round_half_even sends halves to the even neighbour.
 */
#include "shell/link/box_number.h"

#include <QTest>

class TestBoxNumber : public QObject {
    Q_OBJECT
private slots:
    void leading_numbers();
};

void TestBoxNumber::leading_numbers()
{
    const struct {
        const char* text;
        double value;
    } rows[] = {{"", 0},       {"12", 12},     {"  12", 12},  {"1 2", 12},  {"2.5", 2.5}, {".5", 0.5},
                {"-3", -3},    {"+4", 4},      {"5abc", 5},   {"abc5", 0},  {"1e3", 1000}, {"1e", 1},
                {"1d2", 100},  {"-", 0},       {"1,5", 1},    {"3.", 3}};
    for (const auto& r : rows)
        QCOMPARE(leading_number(QString::fromUtf8(r.text)), r.value);
    QCOMPARE(round_half_even(2.5), 2.0);
    QCOMPARE(round_half_even(-2.5), -2.0);
    QCOMPARE(round_half_even(2.6), 3.0);
    QCOMPARE(round_half_even(-3.5), -4.0);
}

QTEST_MAIN(TestBoxNumber)
#include "tst_box_number.moc"
