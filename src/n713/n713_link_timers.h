#pragma once
// The main window's timers that carry the N713 connection: the probe (Timer8), its no-answer question
// (Timer9), the baud search (Timer10) and the handshake queries (Timer11); the reply watchdog (Timer5) is the link's.
// One object per link; it also holds the working-mode window while that is open.
#include <QObject>
#include <QPointer>

class Link;
class Form14;

class N713Link : public QObject {
    Q_OBJECT
public:
    explicit N713Link(Link& link);

    Link& link;
    QPointer<Form14> form14;
    // The working-mode window while it is open; null once it is closed or gone.
    Form14* live_form14() const;

    void tick_probe();         // Timer8
    void tick_no_answer();     // Timer9
    void tick_baud_search();   // Timer10
    void tick_queries();       // Timer11
    // Stops the probe, no-answer, search and query timers (the window that started them is closing).
    void stop_handshake();

private:
    void give_up_search();
};

// The link's N713 connection object, made on first use.
N713Link& n713_link(Link& link);
