#pragma once
// The accessibility layer switched on as when a screen reader runs, with what the widgets tell it
// collected instead of sent to the bus.
#include <QAccessible>
#include <QList>
#include <QString>

struct ToldEvent {
    QAccessible::Event type = QAccessible::InvalidEvent;
    int position = -1;  // text events: where the change is
    QString inserted;   // text events: what came
    QString removed;    // text events: what went
};

class AccessibilityOn {
public:
    AccessibilityOn();
    ~AccessibilityOn();
    AccessibilityOn(const AccessibilityOn&) = delete;
    AccessibilityOn& operator=(const AccessibilityOn&) = delete;

    // The text events told since the last take (insertions, removals, updates), oldest first.
    QList<ToldEvent> take_text_events();
};
