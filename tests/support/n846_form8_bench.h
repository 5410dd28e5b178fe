#pragma once
// Header-only bench for the N846 communication window tests: the main window, COM1 on a pty open as the
// N846 handshake leaves it (DTR lowered, state 0, count 1), rx_parser and short_length_firmware set, and
// Form8 opened through its hook. Inline: the support library links no tester.
#include "n846/form8.h"
#include "n846/register_module.h"
#include "support/bench.h"

#include <QPlainTextEdit>
#include <QPointer>

struct Form8Bench {
    Bench b;
    QPointer<Form8> form;

    explicit Form8Bench(int rx_parser, int short_length_firmware = -1,
                        const QString& settings = QStringLiteral("9600,n,8,1"))
    {
        n846::register_module(*b.link);
        b.make_main();
        b.advance(200);  // the start page opens first, as in the program
        b.open(settings);
        ModuleState& st = b.link->st;
        st.rx_parser = rx_parser;
        st.short_length_firmware = short_length_firmware;
        st.rx_state = 0;
        b.link->MSComm1.setRThreshold(1);
        b.link->MSComm1.setInputLen(1);
        b.link->hooks.call(QStringLiteral("Form8.show"));
        settle();
        form = find<Form8>(b.main.get(), QStringLiteral("Form8"));
    }

    ModuleState& st() { return b.link->st; }
    // The module sends bytes; the parsers have read them on return.
    void deliver(const QByteArray& bytes)
    {
        b.module->send(bytes);
        settle();
    }
    QString log() const { return form->Text1(0); }
    QString status(int panel) const { return b.link->StatusBar1.text(panel); }
};
