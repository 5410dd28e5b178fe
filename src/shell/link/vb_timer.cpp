#include "shell/link/vb_timer.h"

#include "shell/link/clock.h"

#include <QTimer>

VbTimer::VbTimer(Clock& clock, const QString& name, int interval, bool enabled, QObject* parent)
    : QObject(parent), clock_(clock), interval_(interval), enabled_(enabled)
{
    setObjectName(name);
    rearm();
}

VbTimer::~VbTimer()
{
    clock_.disarm(this);
}

QTimer* VbTimer::qt_timer()
{
    if (!qt_) {
        qt_ = new QTimer(this);
        qt_->setSingleShot(true);
        qt_->setTimerType(Qt::PreciseTimer);
        connect(qt_, &QTimer::timeout, this, &VbTimer::fire);
    }
    return qt_;
}

void VbTimer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    rearm();
}

void VbTimer::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    rearm();
}

void VbTimer::restart(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    enabled_ = true;
    rearm();
}

void VbTimer::rearm()
{
    if (enabled_ && interval_ > 0)
        clock_.arm(this, interval_);
    else
        clock_.disarm(this);
}

void VbTimer::fire()
{
    if (!enabled_ || interval_ <= 0)
        return;
    // The next period counts from this tick; the handler may change both properties.
    clock_.arm(this, interval_);
    if (in_tick_)
        return;  // still inside the previous tick (a message box is open): this one is dropped
    in_tick_ = true;
    emit Timer();
    in_tick_ = false;
}
