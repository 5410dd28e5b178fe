#pragma once
// A handler that waits in a nested event loop (a message box through the prompter, a dialog through
// Link::run_modal, pending events run) may find its window gone afterwards: a port failure, the File menu or
// a parser can close and delete it meanwhile. The handler takes a guard before it waits and, when the guard
// says gone(), returns at once without touching anything of the window (its members included).
#include <QObject>
#include <QPointer>

class WindowGuard {
public:
    explicit WindowGuard(const QObject* window) : window_(window) {}
    bool gone() const { return window_.isNull(); }

private:
    QPointer<const QObject> window_;
};
