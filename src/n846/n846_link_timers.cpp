/*
 * Carries the N846 connection through the main window's timers, one slot for each timer. The
 * Timer2 probe sends the probe frame and arms Timer4. If no answer stops Timer4 first, the user is
 * asked whether to run the baud search (Timer7) or have the port closed. Timer6 sends the
 * handshake queries one per tick, and Timer3 shows the restart wait. The ticks share link.st
 * (baud_probe_step, connect_query_step) with the handshake parsers. Every slot first checks that
 * the working-mode window is still live.
 */
#include "n846/n846_link_timers.h"

#include "n846/d7_commands.h"
#include "n846/form5.h"
#include "shell/link/link.h"
#include "shell/wait_dialogs.h"

namespace n846 {

// A search step s uses entry s-1 of this list.
QList<int> n846_rates()
{
    return {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600};
}

// Example: step 1 gives "1200,n,8,1" and step 8 gives "57600,n,8,1"; steps 0 and 9 give an empty
// text.
QString search_settings(int step)
{
    const QList<int> rates = n846_rates();
    if (step < 1 || step > rates.size())
        return {};
    return QStringLiteral("%1,n,8,1").arg(rates[step - 1]);
}

// The object is parented to the link, so it is destroyed with it. Its object name is the key that
// n846_link looks up.
N846Link::N846Link(Link& l) : QObject(&l), link(l)
{
    setObjectName(QStringLiteral("n846_link"));
    connect(&link.Timer2, &VbTimer::Timer, this, &N846Link::tick_probe);
    connect(&link.Timer4, &VbTimer::Timer, this, &N846Link::tick_no_answer);
    connect(&link.Timer7, &VbTimer::Timer, this, &N846Link::tick_baud_search);
    connect(&link.Timer6, &VbTimer::Timer, this, &N846Link::tick_queries);
    connect(&link.Timer3, &VbTimer::Timer, this, &N846Link::tick_restart_wait);
}

// The first call creates the object and later calls find it as a direct child, so each link has at
// most one.
N846Link& n846_link(Link& link)
{
    if (auto* existing = link.findChild<N846Link*>(QStringLiteral("n846_link"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new N846Link(link);
}

// The QPointer covers a deleted window, and is_closed covers a window that is closed but not yet
// deleted.
Form5* N846Link::live_form5() const
{
    Form5* f = form5.data();
    return f && !f->is_closed() ? f : nullptr;
}

void N846Link::close_form5()
{
    if (Form5* f = live_form5())
        f->close_window();
}

void N846Link::tick_probe()
{
    link.Timer2.setEnabled(false);
    // Any later enabling of Timer2 waits 5 s.
    link.Timer2.setInterval(5000);
    Form5* f = live_form5();
    // Nobody waits for the answer once the window is gone.
    if (!f)
        return;
    // A closed port has no module to ask: the choice is the user's again.
    if (!link.MSComm1.PortOpen()) {
        f->enable_controls();
        return;
    }
    // The frame stays in comm_bytes as the last frame sent.
    link.st.comm_bytes = probe_frame();
    link.MSComm1.Output(link.st.comm_bytes);
    // The question in tick_no_answer comes only if the status report does not disable Timer4
    // first.
    link.Timer4.setEnabled(true);
}

void N846Link::tick_no_answer()
{
    link.Timer4.setEnabled(false);
    if (!live_form5())
        return;
    link.MSComm1.Input();  // what started to arrive is dropped with the reply state
    link.st.rx_state = 0;
    const PromptAnswer a = link.prompter.ask(
        QStringLiteral("模块和计算机通信失败，请检查串口号、波特率。您需要系统自动检测波特率吗？"),
        QStringLiteral("系统提示"), PromptIcon::None, PromptButtons::YesNo);
    // The question is modal, so the window can close while it is open.
    if (!live_form5())
        return;
    if (a == PromptAnswer::Yes) {
        link.Timer7.setEnabled(true);
        // During the search each byte raises a receive event; outside the search the threshold and
        // length are both 1000.
        link.MSComm1.setRThreshold(1);
        link.MSComm1.setInputLen(1);
        link.MSComm1.setDTREnable(true);
        link.st.baud_probe_step = 1;
        return;
    }
    link.MSComm1.setRThreshold(1000);
    link.MSComm1.setInputLen(1000);
    if (link.MSComm1.PortOpen())
        link.MSComm1.setPortOpen(false);
    live_form5()->enable_controls();
}

void N846Link::give_up_search()
{
    link.st.baud_probe_step = 1;
    link.MSComm1.setRThreshold(1000);
    link.MSComm1.setInputLen(1000);
    if (Form5* f = live_form5())
        f->enable_controls();
    if (link.MSComm1.PortOpen())
        link.MSComm1.setPortOpen(false);
    link.Timer7.setEnabled(false);
    link.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    link.prompter.tell(QStringLiteral("自动检索失败请换一下串口编号再试！"), QStringLiteral("错误提示"));
}

// Each tick tries the next rate and sends the probe. Example: at step 3 the port is set to 4800
// and the step becomes 4. Step 9 means all eight rates have failed. Steps outside 1 to 9 leave the
// tick idle.
void N846Link::tick_baud_search()
{
    if (!live_form5()) {
        link.Timer7.setEnabled(false);
        return;
    }
    const QByteArray probe = probe_frame();
    const int step = link.st.baud_probe_step;
    // A port closed under the search (the watchdog) cannot be searched any further.
    if (step == 9 || (step >= 1 && step <= 8 && !link.MSComm1.PortOpen())) {
        give_up_search();
        return;
    }
    if (step < 1 || step > 8)
        return;
    link.MSComm1.setSettings(search_settings(step));
    link.st.baud_probe_step = step + 1;
    link.StatusBar1.setText(1, link.port_panel_text());
    link.MSComm1.Output(probe);
}

// Each tick sends one query and advances the step. When the passive-mode answer sets the step to
// 2, the format query is skipped. Step 3 stops the timer.
void N846Link::tick_queries()
{
    if (!link.MSComm1.PortOpen()) {
        // The port went away (the watchdog, a failure): the sequence ends and the choice is the user's again.
        link.Timer6.setEnabled(false);
        if (Form5* f = live_form5())
            f->enable_controls();
        return;
    }
    switch (link.st.connect_query_step) {
    case 0:
        link.st.connect_query_step = 1;
        link.MSComm1.Output(d7_query_frame(cmd_work_mode));
        break;
    case 1:
        link.st.connect_query_step = 2;
        link.MSComm1.Output(d7_query_frame(cmd_transfer_format));
        break;
    case 2:
        link.st.connect_query_step = 3;
        link.MSComm1.Output(version_query_frame());
        break;
    case 3:
        link.Timer6.setEnabled(false);
        break;
    default:
        break;
    }
}

void N846Link::tick_restart_wait()
{
    // Disabled first, so that the modal box is shown once rather than on every tick.
    link.Timer3.setEnabled(false);
    // Modal until the restart parser closes it; its only other way out ends the program.
    show_form11(link);
}

}  // namespace n846
