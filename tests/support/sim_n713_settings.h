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

#include "n713/form17.h"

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
