/*
 * Builds a frameless wait dialog of fixed size and starts both of its timers at once. Timer2's
 * first tick switches itself off and closes the link's port. Timer1 moves the bar one step per
 * tick, and on the tick after the 50th it stops and ends the dialog as accepted. reject does
 * nothing, so only the timer ends the dialog.
 */
#include "n713/form19.h"

#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QLabel>
#include <QProgressBar>

Form19::Form19(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), link_(link)
{
    setObjectName(QStringLiteral("Form19"));
    setFixedSize(twips_size(6165, 1095));

    Label1 = make_label(this, QStringLiteral("Label1"), QString(), twips_rect(120, 120, 5925, 375));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the 50 steps tick_progress counts.
    ProgressBar1->setRange(0, 50);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(twips_rect(120, 600, 5925, 375));

    Timer1 = new VbTimer(link_.clock, QStringLiteral("Timer1"), 1000, false, this);
    Timer2 = new VbTimer(link_.clock, QStringLiteral("Timer2"), 200, false, this);
    connect(Timer1, &VbTimer::Timer, this, &Form19::tick_progress);
    connect(Timer2, &VbTimer::Timer, this, &Form19::tick_close_port);

    // Load.
    Label1->setText(link_.st.wait_message);
    Timer1->setEnabled(true);
    Timer2->setEnabled(true);
    progress_step_ = 0;
}

Form19::~Form19() = default;

void Form19::reject() {}

void Form19::tick_close_port()
{
    Timer2->setEnabled(false);
    link_.MSComm1.setPortOpen(false);
}

void Form19::tick_progress()
{
    // Steps 1 to 50 fill the bar, and the 51st tick ends the dialog, about 51 s after it opened.
    if (progress_step_ < 50) {
        ++progress_step_;
        ProgressBar1->setValue(progress_step_);
        return;
    }
    Timer1->setEnabled(false);
    QDialog::done(QDialog::Accepted);
}
