#pragma once
// A long paste of hex digits for the send areas: the text a user pastes (digits in both cases, with blanks and
// line breaks between groups) and what the box shows afterwards.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QString>
#include <QTest>
#include <QWidget>

struct HexPaste {
    QString pasted;
    QString shown;  // "0A:1B:..." upper case, each pair closed with ":"
    int bytes = 0;
};

inline HexPaste long_hex_paste(int digits)
{
    static const char cycle[] = "0123456789abcdefABCDEF";
    HexPaste p;
    for (int i = 0; i < digits; ++i) {
        const QChar c = QLatin1Char(cycle[i % 22]);
        p.pasted += c;
        p.shown += c.toUpper();
        if (i % 2 == 1)
            p.shown += QLatin1Char(':');
        if (i % 16 == 15)
            p.pasted += i % 64 == 63 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    p.bytes = digits / 2;
    return p;
}

// Pastes `text` into the box with Ctrl+V; the milliseconds it took (for a benchmark line, never asserted).
inline qint64 paste_into(QWidget* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QElapsedTimer t;
    t.start();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return t.elapsed();
}
