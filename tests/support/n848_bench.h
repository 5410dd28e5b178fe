#pragma once
// Header-only bench for the N848 tester: the main window with COM3 on a pty, a simulated N848, the tester
// registered, and the port dialog run through its hook with a port and rate chosen.
#include "gprs/form12.h"
#include "gprs/register_module.h"
#include "support/bench.h"
#include "support/sim_n848.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>

struct N848Bench {
    Bench b;
    SimN848 sim;
    QPointer<Form12> form;
    bool dialog_stayed = false;  // "确定" left the dialog open (it was closed here)

    N848Bench()
    {
        qputenv("NMODTOOL_PORTS", QStringLiteral("COM3=%1").arg(b.pty.device()).toLocal8Bit());
        b.link->scan_serial_ports();
        b.make_main();
        // No start page: its load (100 ms in) would raise DTR in the middle of what the tests time.
        b.link->Timer1.setEnabled(false);
        gprs::register_module(*b.link);
        sim.install(*b.module);
    }
    ~N848Bench() { delete form.data(); }

    // Runs the port dialog: the two lists' texts, then "确定" (or "取消").
    Form12* open(const QString& port = QStringLiteral("COM3"), const QString& rate = QStringLiteral("4800bps"),
                 const QString& button = QStringLiteral("Command1"))
    {
        b.link->modal_hook = [=](QDialog* d) {
            find<QComboBox>(d, QStringLiteral("Combo1"))->setCurrentText(port);
            find<QComboBox>(d, QStringLiteral("Combo2"))->setCurrentText(rate);
            click(d, button);
            settle();
            if (d->isVisible()) {
                dialog_stayed = true;
                d->done(QDialog::Rejected);
            }
        };
        b.link->hooks.call(QStringLiteral("Form13.show"));
        settle();
        form = qobject_cast<Form12*>(find_window(QStringLiteral("Form12")));
        return form;
    }

    void press(const QString& name)
    {
        click(form, name);
        settle();
    }
    QByteArray sent() const { return b.module->received; }
    QStringList asked() const { return b.prompter.texts(); }
    QString received_text() const { return form ? form->received_text() : QString(); }
};
