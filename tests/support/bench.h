#pragma once
// A test bench: manual clock, scripted message boxes, a link with COM1 on a fresh pty and a simulated
// module on its other end, and (when asked) the main window. Build one per test case.
#include "support/gui.h"
#include "support/manual_clock.h"
#include "support/pty_pair.h"
#include "support/scripted_prompter.h"
#include "support/sim_module.h"

#include "shell/link/link.h"
#include "shell/main_window.h"

#include <QList>
#include <memory>

struct Bench {
    Bench();
    ~Bench();

    ManualClock clock;
    ScriptedPrompter prompter;
    PtyPair pty;
    std::unique_ptr<Link> link;
    std::unique_ptr<SimModule> module;
    std::unique_ptr<QMainWindow> main;  // the MainWindow once make_main() ran

    QList<bool> dtr_history;     // every DTR setting, in order
    int program_ends = 0;        // calls of the program end

    // Builds the main window (its start-up runs); the port list then holds COM1 = the pty.
    MainWindow& make_main()
    {
        auto* w = new MainWindow(*link);
        main.reset(w);
        w->show();
        settle();
        return *w;
    }
    // Opens COM1 (the pty) at a settings text, as a working-mode window would.
    bool open(const QString& settings = QStringLiteral("9600,n,8,1"));
    void advance(qint64 ms) { clock.advance(ms); }
};
