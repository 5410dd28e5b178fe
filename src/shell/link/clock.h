#pragma once
// Time for the window timers and the blocking pauses. The program runs on RealClock; tests drive a ManualClock.
#include <QObject>

class VbTimer;

class Clock : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qint64 now_ms() const = 0;
    // Blocking pause of the user-interface thread (a 2000 ms pause before a send, say).
    virtual void pause_ms(int ms) = 0;
    // A timer asks to tick `ms` from now (replacing any earlier request), or no more.
    virtual void arm(VbTimer* timer, int ms) = 0;
    virtual void disarm(VbTimer* timer) = 0;
};

class RealClock : public Clock {
    Q_OBJECT
public:
    using Clock::Clock;
    qint64 now_ms() const override;
    void pause_ms(int ms) override;
    void arm(VbTimer* timer, int ms) override;
    void disarm(VbTimer* timer) override;
};
