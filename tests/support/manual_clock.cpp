/*
 * A test clock that moves only when told. arm records each timer's due time with a sequence
 * number. advance fires due timers in due-time order, ties broken by arming order, and settles
 * events after each firing. Pauses move time without firing anything.
 */
#include "support/manual_clock.h"

#include "support/gui.h"

#include "shell/link/vb_timer.h"

#include <QCoreApplication>
#include <QPointer>

void ManualClock::pause_ms(int ms)
{
    pauses << ms;
    if (on_pause)
        on_pause(ms);
    now_ += ms;
}

void ManualClock::arm(VbTimer* timer, int ms)
{
    armed_[timer] = {now_ + ms, seq_++};
}

void ManualClock::disarm(VbTimer* timer)
{
    armed_.remove(timer);
}

qint64 ManualClock::due(const VbTimer* timer) const
{
    const auto it = armed_.constFind(const_cast<VbTimer*>(timer));
    return it == armed_.constEnd() ? -1 : it->due;
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = now_ + ms;
    settle();
    for (;;) {
        VbTimer* next = nullptr;
        Entry best{0, 0};
        for (auto it = armed_.constBegin(); it != armed_.constEnd(); ++it) {
            if (it->due > target)
                continue;
            // On equal due times, the timer armed first (lower seq) wins; re-arming gives a new
            // seq.
            if (!next || it->due < best.due || (it->due == best.due && it->seq < best.seq)) {
                next = it.key();
                best = *it;
            }
        }
        if (!next)
            break;
        // The clock never moves backward for timers that were already overdue.
        if (best.due > now_)
            now_ = best.due;
        // Removed before firing, so a timer that re-arms itself inside fire gets a fresh entry.
        armed_.remove(next);
        QPointer<VbTimer> guard(next);
        next->fire();
        settle();
    }
    if (target > now_)
        now_ = target;
    settle();
}
