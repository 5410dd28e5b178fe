#pragma once
// A bench with the N713 communication window open on COM1 for a module of a given working mode and
// transfer format; the window is closed before the bench goes. Header only: support objects link before
// the module libraries, so what uses the window lives in the test executable.
#include "support/bench.h"
#include "support/gui.h"

#include "n713/n713k.h"

#include <QPointer>

namespace n713 {
void register_comm(Link& link);
}

struct CommBench {
    // work_mode 0 passive; transfer_format 0 transparent.
    CommBench(int work_mode, int transfer_format, SendModeMenu::Mode mode = SendModeMenu::chinese)
    {
        bench.open();
        Link& l = *bench.link;
        l.st.work_mode = static_cast<quint8>(work_mode);
        l.st.transfer_format = static_cast<quint8>(transfer_format);
        l.sms_Manner.check(mode);
        n713::register_comm(l);
        l.hooks.call(QStringLiteral("N713K.show"));
        window = qobject_cast<N713K*>(find_window(QStringLiteral("N713K")));
        settle();
    }
    ~CommBench() { delete window.data(); }

    Link& link() { return *bench.link; }
    // The main-menu choice of a send mode, as the shell makes it: check the item, empty the send area.
    void choose(SendModeMenu::Mode mode)
    {
        bench.link->sms_Manner.check(mode);
        bench.link->hooks.call(QStringLiteral("N713K.clear_send"));
    }
    // The module sends bytes; the program reads them.
    void module_sends(const QByteArray& bytes)
    {
        bench.module->send(bytes);
        settle();
    }
    QString panel(int n) const { return bench.link->StatusBar1.text(n); }
    QString text(const QString& control) const { return text_of(window.data(), control); }

    Bench bench;
    QPointer<N713K> window;
};
