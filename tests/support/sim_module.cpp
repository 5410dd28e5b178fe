/*
 * Simulates a device on the pty's master side. on_bytes logs what the program writes, matches it
 * against the rules and sends their replies back. With split set, send queues bytes and pump
 * writes them one at a time, driven by a 1 ms timer. any_busy pumps each live module in turn and
 * returns true at the first one that still holds queued bytes.
 */
#include "support/sim_module.h"

#include "shell/link/clock.h"

#include <QTimer>

namespace {
// A function-local static exists before the first module registers, and each module removes itself
// from it when destroyed.
QList<SimModule*>& live_modules()
{
    static QList<SimModule*> mods;
    return mods;
}
}  // namespace

bool SimModule::any_busy()
{
    for (SimModule* m : live_modules())
        if (m->pump())
            return true;
    return false;
}

SimModule::SimModule(PtyPair& pty, Clock* clock, QObject* parent)
    : QObject(parent), pty_(pty), clock_(clock), pump_timer_(new QTimer(this))
{
    connect(&pty_, &PtyPair::received, this, &SimModule::on_bytes);
    pump_timer_->setInterval(1);
    connect(pump_timer_, &QTimer::timeout, this, [this] {
        if (!pump())
            pump_timer_->stop();
    });
    live_modules() << this;
    connect(this, &QObject::destroyed, [this] { live_modules().removeAll(this); });
}

void SimModule::on(const QByteArray& request, const QByteArray& reply, int times)
{
    on(request, [reply](const QByteArray&) { return reply; }, times);
}

void SimModule::on(const QByteArray& request, Responder responder, int times)
{
    rules_.append({request, std::move(responder), times});
}

void SimModule::send(const QByteArray& bytes)
{
    if (!split) {
        pty_.write(bytes);
        return;
    }
    out_queue_ += bytes;
    pump();
    if (!out_queue_.isEmpty())
        pump_timer_->start();
}

bool SimModule::pump()
{
    if (out_queue_.isEmpty())
        return false;
    // The next byte goes out only once the program has read every earlier one, so each byte
    // arrives in a read of its own.
    if (pty_.unread_by_program() == 0) {
        stalled_ = 0;
        pty_.write(out_queue_.left(1));
        out_queue_.remove(0, 1);
        return true;
    }
    // The program stopped reading (its port is closed): the rest goes out at once.
    if (++stalled_ > 200) {
        stalled_ = 0;
        pty_.write(out_queue_);
        out_queue_.clear();
        return false;
    }
    return true;
}

void SimModule::on_bytes(const QByteArray& bytes)
{
    received += bytes;
    arrivals.append({clock_ ? clock_->now_ms() : 0, bytes});
    pending_ += bytes;
    bool matched = true;
    while (matched) {
        matched = false;
        // After each match the scan restarts from the first rule, so earlier rules win and one
        // arrival can trigger several replies. A match consumes everything up to its end,
        // including any unmatched bytes before it.
        for (int i = 0; i < rules_.size(); ++i) {
            Rule& r = rules_[i];
            const qsizetype at = pending_.indexOf(r.request);
            if (at < 0)
                continue;
            const QByteArray request = pending_.mid(at, r.request.size());
            pending_.remove(0, at + r.request.size());
            matched = true;
            // The rule is consumed even when silent or at the wrong rate, so its times count still
            // falls.
            const bool answer = !silent && (only_rate == 0 || pty_.rate() == only_rate);
            // Copied first, because removeAt destroys the rule and its responder.
            const Responder responder = r.responder;
            if (r.times > 0 && --r.times == 0)
                rules_.removeAt(i);
            if (answer) {
                const QByteArray reply = responder(request);
                if (!reply.isEmpty())
                    send(reply);
            }
            break;
        }
    }
    // Keep the unmatched tail short: a rule's request never spans more than this.
    if (pending_.size() > 4096)
        pending_ = pending_.right(1024);
}

QList<qint64> SimModule::times_of(const QByteArray& frame) const
{
    QList<qint64> times;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = received.indexOf(frame, from);
        if (at < 0)
            break;
        // the arrival that holds the frame's last byte
        qsizetype end = at + frame.size(), seen = 0;
        // Example: 3 bytes arrive at 10 ms and 2 bytes at 20 ms. A 2-byte frame at offset 2 ends
        // at 4; the running total is 3 and then 5, so the frame's time is 20.
        qint64 t = 0;
        for (const Received& r : arrivals) {
            seen += r.bytes.size();
            t = r.at_ms;
            if (seen >= end)
                break;
        }
        times << t;
        from = at + frame.size();
    }
    return times;
}

int SimModule::count_of(const QByteArray& frame) const
{
    return static_cast<int>(times_of(frame).size());
}
