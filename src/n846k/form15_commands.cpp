// Form15: what its buttons send, and its timer-driven sequences (heartbeat, read-back, forced identity
// set, work-mode apply, power saving).
#include "n846k/form15.h"

#include "n846/readback_reply.h"
#include "n846k/n846k_commands.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/window_guard.h"
#include "shell/wait_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace n846k;

// Checks the project box before the station box, so when both are wrong only the missing project
// is reported. Either failure tells the user and returns an empty array, and only a pair that
// passes is packed.
QByteArray Form15::address_of(const QLineEdit* project, const QLineEdit* station)
{
    switch (check_address(project->text(), station->text())) {
    case AddressCheck::no_project:
        tell(QStringLiteral("您还没有输入工程号"), QStringLiteral("系统提示"));
        return {};
    case AddressCheck::bad_station:
        tell(QStringLiteral("您输入站点号错误，站点号是 3 位"), QStringLiteral("系统提示"));
        return {};
    case AddressCheck::ok:
        break;
    }
    return pack_address(project->text(), station->text());
}

// --- single frames ---

void Form15::passive_clicked()
{
    QByteArray chars;
    // When passive_address_chars rejects Text[9], no frame is sent and refuse_incomplete reports
    // it instead.
    if (!passive_address_chars(Text[9]->text(), chars)) {
        refuse_incomplete();
        return;
    }
    send(passive_address_set_frame(chars));
}

void Form15::next_start_clicked()
{
    send(next_start_set_frame(Option[5]->isChecked()));
}

void Form15::module_type_clicked()
{
    send(module_type_set_frame(Option[1]->isChecked()));
}

bool Form15::before_exit()
{
    // The status bar field is reset on every exit attempt, before the mode test, so it changes in
    // both modes.
    link_.StatusBar1.setText(1, QStringLiteral("未使用"));
    // Only the identity-address mode asks the question; the other-parameters mode closes at once.
    if (mode_ != Mode::identity)
        return true;
    const WindowGuard guard(this);
    const PromptAnswer a = link_.prompter.ask(
        QStringLiteral("模块在设置身份地址状态，为了数据通信，您必须设置到通信状态，要设置到通信状态吗？"),
        QStringLiteral("系统提示"), PromptIcon::Warning, PromptButtons::YesNo);
    if (guard.gone())
        return false;  // closed meanwhile, its port with it
    // Yes sends the next-start frame with false, the same frame Command5 sends while Option[5] is
    // unchecked. No closes the window without sending anything.
    if (a == PromptAnswer::Yes)
        send(next_start_set_frame(false));
    return true;
}

void Form15::end_write_sequence(VbTimer& timer)
{
    timer.setEnabled(false);
    commandenable();
}

// --- heartbeat and restart count ---

void Form15::heartbeat_clicked()
{
    QByteArray hi_lo;
    quint8 count = 0;
    // Both boxes are checked up front so that a bad value refuses the click before any frame goes
    // out. Timer1 checks them again on each tick.
    if (Text[4]->text().isEmpty() || Text[10]->text().isEmpty() || !heartbeat_bytes(Text[4]->text(), hi_lo) ||
        !restart_count_byte(Text[10]->text(), count)) {
        refuse_incomplete();
        return;
    }
    Timer1.setEnabled(true);
    commanddisable();
    write_step_ = 0;
}

void Form15::Timer1_Timer()
{
    // The first tick comes at whatever interval Timer1 already had. After that, ticks are one
    // second apart, so the heartbeat and restart frames go out a second apart.
    Timer1.setInterval(1000);
    // Each tick reads its box anew; a box emptied or spoilt since the click ends the sequence.
    switch (write_step_) {
    case 0: {
        QByteArray hi_lo;
        if (Text[4]->text().isEmpty() || !heartbeat_bytes(Text[4]->text(), hi_lo)) {
            end_write_sequence(Timer1);
            return;
        }
        send(heartbeat_set_frame(hi_lo));
        write_step_ = 1;
        return;
    }
    case 1: {
        quint8 count = 0;
        if (!Text[10]->text().isEmpty() && restart_count_byte(Text[10]->text(), count))
            send(restart_set_frame(count));
        // If the restart box was spoilt after the click, nothing is sent here, but the sequence
        // still ends; the heartbeat frame has already gone out.
        end_write_sequence(Timer1);
        return;
    }
    default:
        end_write_sequence(Timer1);
    }
}

// --- parameter read-back ---

void Form15::refresh_clicked()
{
    // The labels get placeholder texts that stay until the matching reply overwrites them in
    // show_reply.
    show_waiting_texts(Label1.data());
    Label10->setText(QStringLiteral("********"));
    for (QLabel* l : {Label5, Label7, Label8})
        l->setText(QStringLiteral("**"));
    commanddisable();
    Timer2.setEnabled(true);
    // Step 0 is the identity query. Timer2 sends one query per step, and the parser moves the step
    // on as replies arrive.
    link_.st.sequence_step = 0;
    link_.MSComm1.setDTREnable(false);
}

void Form15::Timer2_Timer()
{
    Timer2.setInterval(500);
    static constexpr quint8 queries[13] = {cmd_identity,      cmd_version,     cmd_heartbeat,     cmd_restart,
                                           cmd_power_saving,  cmd_wake_times,  cmd_work_mode,     cmd_passive_address,
                                           cmd_transfer_format, cmd_target,    cmd_hidden_mode,   cmd_address_params,
                                           cmd_wake_mode};
    const int step = link_.st.sequence_step;
    if (step >= 0 && step <= 12) {
        // Only step 0, the identity query, uses sub_identity_query; the other twelve use
        // sub_query.
        send(query_frame(queries[step], step == 0 ? sub_identity_query : sub_query));
        // Step 100 lies outside 0..12. Unless the parser's step_after moves it back into range
        // before the next tick, that tick ends the read-back and gives the buttons back.
        link_.st.sequence_step = 100;
        return;
    }
    // No reply since the last query, or the last reply ended it.
    Timer2.setEnabled(false);
    commandenable();
}

// --- work-mode apply ---

void Form15::apply_clicked()
{
    commanddisable();
    // Every frame the sequence will send must have its choice: nothing chosen leaves nothing to send.
    const bool incomplete = work_mode_incomplete(false);
    if (incomplete) {
        const WindowGuard guard(this);
        refuse_incomplete();
        // refuse_incomplete can let the window close, so the buttons are given back only while the
        // window still exists.
        if (!guard.gone())
            commandenable();
        return;
    }
    write_step_ = 0;
    Timer4.setEnabled(true);
}

void Form15::Timer4_Timer()
{
    Timer4.setInterval(1000);
    // A list set back to "无" ends the sequence; step 100 ends it on the next tick.
    const ApplyList lists[] = {
        {Combo1, {QStringLiteral("主动方式"), QStringLiteral("被动方式")},
         [](int choice) { return work_mode_set_frame(choice == 0); }, {1, 1}},
        {Combo2, {QStringLiteral("格式传输"), QStringLiteral("透明传输")},
         [](int choice) { return transfer_format_set_frame(choice == 0); }, {100, 2}},
        {Combo3, {QStringLiteral("方式1"), QStringLiteral("方式2"), QStringLiteral("PPI")},
         [](int choice) { return hidden_mode_set_frame(static_cast<quint8>(choice)); }, {100, 3, 3}},
    };
    if (write_step_ < 3) {
        // Steps 0 to 2 each handle one list. A false result from apply_list ends the sequence
        // before the address step is reached.
        if (!apply_list(lists[write_step_]))
            end_write_sequence(Timer4);
        return;
    }
    if (write_step_ == 3) {
        // Each of the three spinner values is cast to one byte, and the text of Combo4 picks the
        // address type code.
        send(address_params_set_frame(static_cast<quint8>(spinner_number(VScroll3)),
                                      static_cast<quint8>(spinner_number(VScroll4)),
                                      static_cast<quint8>(spinner_number(VScroll5)),
                                      address_type_code(Combo4->currentText())));
        // Step 100 makes the next tick fall through to the end, so the address frame is the last
        // one sent.
        write_step_ = 100;
        return;
    }
    end_write_sequence(Timer4);
}

// --- power saving ---

void Form15::power_clicked()
{
    // The wake times are checked only when Option[3] is checked, because turning power saving off
    // sends no wake frames.
    if (Option[3]->isChecked()) {
        quint16 units = 0;
        for (int i : {11, 12}) {
            if (Text[i]->text().isEmpty() || !wake_time_units(Text[i]->text(), units)) {
                refuse_incomplete();
                return;
            }
        }
    }
    Timer5.setEnabled(true);
    commanddisable();
    write_step_ = 0;
}

void Form15::Timer5_Timer()
{
    Timer5.setInterval(1000);
    switch (write_step_) {
    // With Option[3] checked, the ticks send power saving on, then the wake mode, then the wake
    // times, and a fourth tick ends the sequence. With it unchecked, only the off frame is sent
    // and the next tick ends the sequence.
    case 0:
        if (Option[3]->isChecked()) {
            send(power_saving_set_frame(true));
            write_step_ = 1;
        } else {
            send(power_saving_set_frame(false));
            write_step_ = 3;
        }
        return;
    case 1:
        // Whether Option[8] is checked is the only input to the wake-mode frame.
        send(wake_mode_set_frame(Option[8]->isChecked()));
        write_step_ = 2;
        return;
    case 2: {
        quint16 data = 0, idle = 0;
        // Text[11] gives the first wake time and Text[12] the second. Both are read again here, so
        // a box spoilt since the click ends the sequence before the wake-time frame is sent.
        if (Text[11]->text().isEmpty() || Text[12]->text().isEmpty() || !wake_time_units(Text[11]->text(), data) ||
            !wake_time_units(Text[12]->text(), idle)) {
            end_write_sequence(Timer5);
            return;
        }
        send(wake_times_set_frame(data, idle));
        write_step_ = 3;
        return;
    }
    default:
        end_write_sequence(Timer5);
    }
}
