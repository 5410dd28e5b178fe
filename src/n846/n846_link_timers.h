#pragma once
// The main window's timers that carry the N846 connection: the probe (Timer2), its no-answer question
// (Timer4), the baud search (Timer7), the handshake queries (Timer6) and the restart wait (Timer3).
// One object per link; it also holds the working-mode window while that is open.
#include <QObject>
#include <QList>
#include <QPointer>
#include <QString>

class Link;

namespace n846 {

class Form5;

// The rates of the working-mode window's list and of the baud search, in search order (1200 to 57600).
QList<int> n846_rates();
// The settings text of a search step 1 to 8 ("1200,n,8,1" .. "57600,n,8,1"); empty for any other step.
QString search_settings(int step);

class N846Link : public QObject {
    Q_OBJECT
public:
    explicit N846Link(Link& link);

    Link& link;
    QPointer<Form5> form5;
    // The working-mode window while it is open; null once it is closed or gone.
    Form5* live_form5() const;
    // Closes the working-mode window if it is open.
    void close_form5();

    void tick_probe();         // Timer2
    void tick_no_answer();     // Timer4
    void tick_baud_search();   // Timer7
    void tick_queries();       // Timer6
    void tick_restart_wait();  // Timer3

private:
    void give_up_search();
};

// The link's N846 connection object, made on first use.
N846Link& n846_link(Link& link);

}  // namespace n846
