#pragma once
// Header-only bench for the N847 windows: a link whose COM2 is a pty with a simulated N847 behind it, the
// N847 tester registered, and Form4 run through its hook with a script that drives it.
#include "gprs/form2.h"
#include "gprs/form4.h"
#include "gprs/register_module.h"
#include "support/bench.h"
#include "support/sim_n847.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>

#include <functional>

struct N847Bench {
    Bench b;
    SimN847 sim;
    int stuck_dialogs = 0;  // Form4 runs that the script left open (closed here so the test goes on)

    N847Bench()
    {
        qputenv("NMODTOOL_PORTS", QStringLiteral("COM2=%1").arg(b.pty.device()).toLocal8Bit());
        b.link->scan_serial_ports();
        gprs::register_module(*b.link);
        sim.install(*b.module);
    }
    // The window goes before the link and clock it uses.
    ~N847Bench() { delete Form2::current(*b.link); }

    Link& link() { return *b.link; }
    ModuleState& st() { return b.link->st; }

    // Runs Form4 through its hook; `drive` acts while it is open.
    void run_form4(const std::function<void(Form4*)>& drive)
    {
        b.link->modal_hook = [this, drive](QDialog* d) {
            auto* f = qobject_cast<Form4*>(d);
            if (f && drive)
                drive(f);
            settle();
            if (d->isVisible()) {
                ++stuck_dialogs;
                d->done(QDialog::Rejected);
            }
        };
        b.link->hooks.call(QStringLiteral("Form4.show"));
        settle();
    }
    // Picks an option, port and rate and presses "确定".
    void choose(const QString& option, const QString& port = QStringLiteral("COM2"),
                const QString& rate = QStringLiteral("9600bps"))
    {
        run_form4([&](Form4* f) {
            click(f, option);
            f->Combo1->setCurrentText(port);
            f->Combo2->setCurrentText(rate);
            click(f, QStringLiteral("Command1"));
        });
    }
    Form2* form() { return Form2::current(*b.link); }
    QString label(int i) { return text_of(form(), QStringLiteral("Label1(%1)").arg(i)); }
    void press(const QString& name)
    {
        click(form(), name);
        settle();
    }
    void select_tab(int t)
    {
        form()->SSTab1->setCurrentIndex(t);
        settle();
    }
    QByteArray sent() const { return b.module->received; }
};
