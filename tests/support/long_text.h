#pragma once
// Long received text for the tests that read a receive box back: 3,000 letters without a break and 100 kB of
// every byte value (shown as hex), sent in pieces the pty takes at once. A copy of a whole box: copy_all (gui.h).
#include "support/gui.h"
#include "support/sim_module.h"

#include <QByteArray>
#include <QTest>

// Columns "hex" (the bytes are shown as hex text) and "bytes".
inline void add_long_text_rows()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray letters = letters_bytes(3000);
    QByteArray any(100000, Qt::Uninitialized);
    for (int i = 0; i < any.size(); ++i)
        any[i] = char((i * 7 + i / 256) & 0xFF);
    QTest::addRow("3,000 characters") << false << letters;
    QTest::addRow("100 kB as hex") << true << any;
}

// The module and the program share the test's thread: the pty takes each piece at once.
inline void send_in_pieces(SimModule& module, const QByteArray& bytes)
{
    for (qsizetype at = 0; at < bytes.size(); at += 4096) {
        module.send(bytes.mid(at, 4096));
        settle();
    }
}
