#pragma once
// The main window's timers that carry the N713 connection: the probe (Timer8), its no-answer question
// (Timer9), the baud search (Timer10) and the handshake queries (Timer11); the reply watchdog (Timer5) is the link's.
// One object per link. It knows whether the working-mode window is open and tells it what the ticks
// mean for it through its signals; the window calls in, never the other way.
#include <QObject>
#include <QPointer>

class Link;

class N713Link : public QObject {
    Q_OBJECT
public:
    explicit N713Link(Link& link);

    Link& link;
    // The working-mode window (Form14) while it is open; it sets and clears this itself.
    QPointer<QObject> form14;
    bool window_open() const { return !form14.isNull(); }

    void tick_probe();         // Timer8
    void tick_no_answer();     // Timer9
    void tick_baud_search();   // Timer10
    void tick_queries();       // Timer11
    // Stops the probe, no-answer, search and query timers (the window that started them is closing).
    void stop_handshake();

signals:
    // The query sequence's step, for the window's bar.
    void progress(int value);
    // No answer and no search, or the search given up: the port and rate may be chosen again.
    void port_choice_free();

private:
    void give_up_search();
};

// The link's N713 connection object, made on first use.
N713Link& n713_link(Link& link);
