/*
 * Runs the N713 connection handshake from four of the link's timers. A probe tick sends one probe
 * frame and arms the no-answer timer. If that timer fires, the user is asked whether to search
 * baud rates. The search steps Timer10 through settings 1 to 9 and gives up at 10. Timer11 sends
 * the connect queries 0 to 4, one a second, and reports each step. Every tick shares link.st
 * (comm_bytes, rx_state, baud_probe_step, connect_query_step) and stops when the window is gone.
 */
#include "n713/n713_link_timers.h"

#include "n713/connect_frames.h"
#include "n713/preamble_frame.h"
#include "shell/link/link.h"


// Parented to the link so that n713_link finds it again; make it only through n713_link, or every
// timer signal is connected twice.
N713Link::N713Link(Link& l) : QObject(&l), link(l)
{
    // n713_link looks the object up by this exact name among the link's direct children.
    setObjectName(QStringLiteral("n713_link"));
    connect(&link.Timer8, &VbTimer::Timer, this, &N713Link::tick_probe);
    connect(&link.Timer9, &VbTimer::Timer, this, &N713Link::tick_no_answer);
    connect(&link.Timer10, &VbTimer::Timer, this, &N713Link::tick_baud_search);
    connect(&link.Timer11, &VbTimer::Timer, this, &N713Link::tick_queries);
}

N713Link& n713_link(Link& link)
{
    if (auto* existing = link.findChild<N713Link*>(QStringLiteral("n713_link"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new N713Link(link);
}

void N713Link::stop_handshake()
{
    link.Timer8.setEnabled(false);
    link.Timer9.setEnabled(false);
    link.Timer10.setEnabled(false);
    link.Timer11.setEnabled(false);
}

void N713Link::tick_probe()
{
    // The probe is one-shot: its own timer is switched off first, and Timer9 is armed only after a
    // probe has actually been written.
    link.Timer8.setEnabled(false);
    // Nobody waits for an answer once the window is closed, and a closed port has nobody to ask:
    // no probe and no no-answer question.
    if (!window_open() || !link.MSComm1.PortOpen())
        return;
    link.st.comm_bytes = probe_frame();
    link.MSComm1.Output(link.st.comm_bytes);
    link.Timer9.setEnabled(true);
}

void N713Link::tick_no_answer()
{
    link.Timer9.setEnabled(false);
    if (!window_open())
        return;
    link.MSComm1.Input();  // whatever started to arrive is dropped with the reply state
    // Framing starts over, so the next reply is read as a new frame.
    link.st.rx_state = 0;
    const PromptAnswer a = link.prompter.ask(
        QStringLiteral("模块和计算机通信失败，请检查串口号、波特率。您需要系统自动检测波特率吗？"),
        QStringLiteral("系统提示"), PromptIcon::None, PromptButtons::YesNo);
    if (a == PromptAnswer::Yes) {
        // With threshold and input length 1 the port hands over each byte on its own. Step 1 makes
        // the first search tick try settings 1.
        link.Timer10.setEnabled(true);
        link.MSComm1.setRThreshold(1);
        link.MSComm1.setInputLen(1);
        link.MSComm1.setDTREnable(false);
        link.st.baud_probe_step = 1;
        return;
    }
    // Declining puts the port back to 1000-byte reads and closes it.
    link.MSComm1.setRThreshold(1000);
    link.MSComm1.setInputLen(1000);
    link.MSComm1.setPortOpen(false);
    if (window_open())
        emit port_choice_free();
}

void N713Link::give_up_search()
{
    // Step 1 again, so a later search starts from the first setting.
    link.st.baud_probe_step = 1;
    link.MSComm1.setRThreshold(1000);
    link.MSComm1.setInputLen(1000);
    if (window_open())
        emit port_choice_free();
    link.MSComm1.setPortOpen(false);
    link.Timer10.setEnabled(false);
    link.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    link.prompter.tell(QStringLiteral("自动检索失败请换一下串口编号再试！"), QStringLiteral("错误提示"));
}

void N713Link::tick_baud_search()
{
    if (!window_open()) {
        link.Timer10.setEnabled(false);
        return;
    }
    link.st.comm_bytes = probe_frame();
    link.st.rx_state = 0;
    link.MSComm1.setRThreshold(1);
    link.MSComm1.setInputLen(1);
    link.Timer10.setEnabled(false);
    // Switching off, setting the interval and switching on restarts the period, so each rate gets
    // a full 1.5 s to answer.
    link.Timer10.setInterval(1500);
    link.Timer10.setEnabled(true);
    const int step = link.st.baud_probe_step;
    // A port closed under the search (the watchdog) cannot be searched any further.
    if (step == 10 || (step >= 1 && step <= 9 && !link.MSComm1.PortOpen())) {
        give_up_search();
        return;
    }
    // Steps outside 1 to 10 leave the timer running but send nothing.
    if (step < 1 || step > 9)
        return;
    link.MSComm1.setSettings(baud_search_settings(step));
    link.st.baud_probe_step = step + 1;
    link.StatusBar1.setText(1, link.port_panel_text());
    link.MSComm1.Output(link.st.comm_bytes);
}

void N713Link::tick_queries()
{
    if (!window_open() || !link.MSComm1.PortOpen()) {
        // The window or the port went away: the sequence ends here.
        link.st.connect_query_step = 0;
        link.Timer11.setEnabled(false);
        emit progress(0);
        return;
    }
    link.st.comm_bytes = frame_preamble();
    // Resized to ten bytes so that index 8 (the query command) and index 9 (03) exist.
    link.st.comm_bytes.resize(10);
    link.Timer11.setEnabled(false);
    link.Timer11.setInterval(1000);
    link.Timer11.setEnabled(true);
    const int step = link.st.connect_query_step;
    emit progress(step);
    // For example, a tick at step 2 emits progress(2), sends connect_query_command(2) and stores
    // 3. Step 5 ends the sequence; other steps keep the timer running without sending.
    if (step >= 0 && step <= 4) {
        link.st.connect_query_step = step + 1;
        link.st.comm_bytes[8] = static_cast<char>(connect_query_command(step));
        link.st.comm_bytes[9] = '\x03';
        link.MSComm1.Output(link.st.comm_bytes);
    } else if (step == 5) {
        link.st.connect_query_step = 0;
        emit progress(0);
        link.Timer11.setEnabled(false);
    }
}
