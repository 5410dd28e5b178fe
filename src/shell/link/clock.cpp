/*
 * Real time for the timers and pauses: a monotonic clock, a thread sleep and Qt timers.
 */
#include "shell/link/clock.h"

#include "shell/link/vb_timer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

qint64 RealClock::now_ms() const
{
    // Started on the first call, so now_ms counts from then.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

void RealClock::pause_ms(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void RealClock::arm(VbTimer* timer, int ms)
{
    QTimer* t = timer->qt_timer();
    t->start(ms);
}

void RealClock::disarm(VbTimer* timer)
{
    if (QTimer* t = timer->existing_qt_timer())
        t->stop();
}
