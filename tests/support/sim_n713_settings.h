#pragma once
// Helpers for the N713 settings window tests: frames written with the preamble, the window opened through
// its hook on a bench whose port is open, and a simulated module that answers the read-back queries.
#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QString>

struct Bench;
class Form17;
class SimModule;

namespace sim_n713_settings {

// 1F 2F 3F 4F 5F 6F 7F 8F followed by the bytes of a hex text ("F8 00 01").
QByteArray P(const char* hex);

// Opens COM1, registers the settings parser and hook, and shows the window as its opener does.
// (Inline: the tests link the window's library ahead of this support library.)
inline Form17* open_form17(Bench& bench, const QString& settings = QStringLiteral("9600,n,8,1"));

// A module that answers every read-back query with the reply given for its command (reply bytes after the
// command byte, b0 first); commands missing from the map are not answered.
void answer_queries(SimModule& module, const QMap<quint8, QByteArray>& replies);

}  // namespace sim_n713_settings

#include "support/bench.h"
#include "support/gui.h"

#include "n713/form17.h"

#include <QPushButton>
#include <QStringList>

namespace n713 {
void register_settings(Link& link);
}

inline Form17* sim_n713_settings::open_form17(Bench& bench, const QString& settings)
{
    bench.open(settings);
    n713::register_settings(*bench.link);
    bench.link->hooks.call(QStringLiteral("Form17.show"));
    settle();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<Form17*>(w); f && &f->link() == bench.link.get() && f->isVisible())
            return f;
    return nullptr;
}

namespace sim_n713_settings {

// A bench with the settings window open on COM1; the window goes before the bench.
struct OpenForm17 {
    OpenForm17() { form = open_form17(b); }
    ~OpenForm17() { delete form.data(); }
    Bench b;
    QPointer<Form17> form;
    Link& link() { return *b.link; }
    SimModule& module() { return *b.module; }
    // The module speaks; with split set, one byte per write, each read before the next.
    void reply(const QByteArray& bytes, bool split = true)
    {
        module().split = split;
        module().send(bytes);
        settle();
    }
    QStringList buttons_enabled() const
    {
        QStringList on;
        for (int i = 1; i <= 15; ++i)
            if (find<QPushButton>(form, QStringLiteral("Command%1").arg(i))->isEnabled())
                on << QStringLiteral("Command%1").arg(i);
        return on;
    }
};

// Command1 .. Command15: every button of the window.
inline QStringList form17_buttons()
{
    QStringList l;
    for (int i = 1; i <= 15; ++i)
        l << QStringLiteral("Command%1").arg(i);
    return l;
}

}  // namespace sim_n713_settings
