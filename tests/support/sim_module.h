#pragma once
// A simulated module on the master side of a pty: rules "when these bytes arrive, answer these",
// answers whole or one byte per write, silence, or answers only while the program's port runs at a rate.
#include "support/pty_pair.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <functional>

class Clock;
class QTimer;

struct Received {
    qint64 at_ms;      // clock time when the module read the bytes
    QByteArray bytes;
};

class SimModule : public QObject {
    Q_OBJECT
public:
    explicit SimModule(PtyPair& pty, Clock* clock = nullptr, QObject* parent = nullptr);

    using Responder = std::function<QByteArray(const QByteArray& request)>;
    // Whenever `request` arrives, answer `reply` (rules are tried in the order added; times -1 = always).
    void on(const QByteArray& request, const QByteArray& reply, int times = -1);
    void on(const QByteArray& request, Responder responder, int times = -1);
    void clear_rules() { rules_.clear(); }

    bool split = false;   // one byte per write, each read by the program before the next
    bool silent = false;  // hears everything, answers nothing
    int only_rate = 0;    // answer only while the program's port runs at this rate (0: any)

    // The module speaks by itself.
    void send(const QByteArray& bytes);

    QByteArray received;            // everything the program wrote, in order
    QList<Received> arrivals;       // the same, as read, with times
    // Times (clock ms) at which each occurrence of `frame` arrived, read from the whole stream.
    QList<qint64> times_of(const QByteArray& frame) const;
    int count_of(const QByteArray& frame) const;
    void forget() { received.clear(); arrivals.clear(); pending_.clear(); }

    // Writes queued split bytes; returns true while some remain.
    bool pump();
    static bool any_busy();

private:
    struct Rule {
        QByteArray request;
        Responder responder;
        int times;
    };
    void on_bytes(const QByteArray& bytes);
    PtyPair& pty_;
    Clock* clock_;
    QList<Rule> rules_;
    QByteArray pending_;   // bytes not yet matched by a rule
    QByteArray out_queue_;
    int stalled_ = 0;
    QTimer* pump_timer_;
};
