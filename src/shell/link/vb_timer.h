#pragma once
// A window timer as the forms know it: Enabled and Interval. Interval 0 never ticks; setting the interval
// restarts the count; the interval is kept across runs. A tick never re-enters its own handler.
#include <QObject>
#include <QString>

#include <functional>

class Clock;
class QTimer;

class VbTimer : public QObject {
    Q_OBJECT
public:
    VbTimer(Clock& clock, const QString& name, int interval, bool enabled, QObject* parent = nullptr);
    ~VbTimer() override;

    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    int Interval() const { return interval_; }
    void setInterval(int ms);
    // Off, Interval = ms, on: the count starts again from now, with one re-arm instead of three.
    void restart(int ms);

    // Called by the clock when the count has run out.
    void fire();
    QTimer* qt_timer();  // the real clock's timer behind this one (made on first use)
    QTimer* existing_qt_timer() const { return qt_; }

signals:
    void Timer();

private:
    void rearm();
    Clock& clock_;
    int interval_;
    bool enabled_;
    bool in_tick_ = false;
    QTimer* qt_ = nullptr;
};
