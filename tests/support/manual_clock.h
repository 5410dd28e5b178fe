#pragma once
// A clock the test advances: timers tick in order of their due times, with pending events (serial traffic
// of the simulated module) run after every tick. Pauses move the clock without ticking and are recorded.
#include "shell/link/clock.h"

#include <QList>
#include <QMap>

#include <functional>

class ManualClock : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    qint64 now_ms() const override { return now_; }
    void pause_ms(int ms) override;
    void arm(VbTimer* timer, int ms) override;
    void disarm(VbTimer* timer) override;

    // Moves the clock by ms, ticking every timer that comes due on the way.
    void advance(qint64 ms);
    // Due time of a timer, or -1 when it is not armed.
    qint64 due(const VbTimer* timer) const;

    QList<int> pauses;                       // every blocking pause, in ms
    std::function<void(int)> on_pause;       // runs at the start of a pause (to look at DTR, say)

private:
    struct Entry {
        qint64 due;
        quint64 seq;
    };
    QMap<VbTimer*, Entry> armed_;
    qint64 now_ = 0;
    quint64 seq_ = 0;
};
