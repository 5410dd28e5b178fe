/*
 * Collects the text-change events that widgets report to Qt's accessibility layer while an
 * AccessibilityOn object lives. The constructor clears the shared list, installs collect as the
 * update handler and activates platform accessibility. The destructor undoes these steps in
 * reverse order. take_text_events hands the list over.
 */
#include "support/accessibility.h"

#include <QAccessibleEvent>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QList<ToldEvent>& told()
{
    // One list for the whole process, so two AccessibilityOn objects alive at once share it and
    // clear it.
    static QList<ToldEvent> events;
    return events;
}

void collect(QAccessibleEvent* e)
{
    ToldEvent t;
    t.type = e->type();
    switch (e->type()) {
    case QAccessible::TextInserted: {
        auto* i = static_cast<QAccessibleTextInsertEvent*>(e);
        t.position = i->changePosition();
        t.inserted = i->textInserted();
        break;
    }
    case QAccessible::TextRemoved: {
        auto* r = static_cast<QAccessibleTextRemoveEvent*>(e);
        t.position = r->changePosition();
        t.removed = r->textRemoved();
        break;
    }
    case QAccessible::TextUpdated: {
        auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
        t.position = u->changePosition();
        t.inserted = u->textInserted();
        t.removed = u->textRemoved();
        break;
    }
    default:
        // Every other event type is dropped without being recorded.
        return;
    }
    told().append(t);
}

QPlatformAccessibility* platform()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

}  // namespace

AccessibilityOn::AccessibilityOn()
{
    told().clear();
    QAccessible::installUpdateHandler(collect);
    // With no platform integration, only the handler is installed.
    if (QPlatformAccessibility* a = platform())
        a->setActive(true);
}

AccessibilityOn::~AccessibilityOn()
{
    if (QPlatformAccessibility* a = platform())
        a->setActive(false);
    QAccessible::installUpdateHandler(nullptr);
    told().clear();
}

QList<ToldEvent> AccessibilityOn::take_text_events()
{
    QList<ToldEvent> out;
    // Swapping leaves the shared list empty, so each event is returned by one take only.
    out.swap(told());
    return out;
}
