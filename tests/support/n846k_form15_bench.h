#pragma once
// Header-only bench for the N846K settings window tests: a link with COM1 on a pty, a simulated N846K,
// the module-level state as the N713 handshake leaves it, and Form15 opened through its hook.
#include "n846k/form15.h"
#include "n846k/register_module.h"
#include "shell/wait_dialogs.h"
#include "support/bench.h"
#include "support/sim_n846k.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>

struct Form15Bench {
    Bench b;
    SimN846k sim;
    QPointer<Form15> form;
    QStringList modals;  // modal windows opened, by name
    int stuck_modals = 0;

    explicit Form15Bench(Form15::Mode mode = Form15::Mode::other_parameters,
                         const QString& settings = QStringLiteral("9600,n,8,1"))
    {
        n846k::register_module(*b.link);
        ModuleState& st = b.link->st;
        st.mode_option_1 = mode == Form15::Mode::identity ? -1 : 0;
        st.mode_option_3 = mode == Form15::Mode::other_parameters ? -1 : 0;
        st.work_mode = 0;
        st.transfer_format = 1;
        st.gprs_mode_flag = 1;
        st.module_status = QByteArray::fromHex("010000");
        b.open(settings);
        // As the N713 handshake leaves the link.
        st.rx_parser = rx_n713_handshake;
        st.rx_state = 0;
        b.link->MSComm1.setRThreshold(1);
        b.link->MSComm1.setInputLen(1);
        b.link->MSComm1.setDTREnable(true);
        b.link->modal_hook = [this](QDialog* d) {
            modals << d->objectName();
            settle();
            if (d->isVisible()) {
                // Nothing closed it: close it here so that the test goes on (and says so).
                ++stuck_modals;
                close_form10(*b.link);
            }
        };
    }

    // The window goes before the link and clock it uses.
    ~Form15Bench() { delete form.data(); }

    // Opens the window through the hook that the N713 working-mode window calls.
    Form15* open()
    {
        b.link->hooks.call(QStringLiteral("Form15.show"));
        form = Form15::current(*b.link);
        settle();
        return form;
    }
    Form15* open_with_module()
    {
        sim.install(*b.module);
        return open();
    }

    void press(const QString& name)
    {
        click(form, name);
        settle();
    }
    QByteArray sent() const { return b.module->received; }
    QStringList asked() const { return b.prompter.texts(); }

    // The eleven buttons of the lock, by name.
    static QStringList lock_names()
    {
        return {QStringLiteral("Command1(0)"), QStringLiteral("Command1(2)"), QStringLiteral("Command1(4)"),
                QStringLiteral("Command1(5)"), QStringLiteral("Command1(6)"), QStringLiteral("Command1(8)"),
                QStringLiteral("Command1(10)"), QStringLiteral("Command2(0)"), QStringLiteral("Command3"),
                QStringLiteral("Command4"), QStringLiteral("Command5")};
    }
    QList<bool> button_states() const
    {
        QList<bool> s;
        for (const QString& n : lock_names())
            s << find<QPushButton>(form, n)->isEnabled();
        return s;
    }
    bool all_locked() const { return !button_states().contains(true); }
};

inline QByteArray P(const char* hex)
{
    return SimN846k::P(hex);
}
