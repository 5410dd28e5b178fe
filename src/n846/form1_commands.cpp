// Form1: what its buttons send, and its timer-driven sequences (parameter read-back, forced identity set,
// work-mode apply).
#include "n846/form1.h"

#include "n846/d7_commands.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/wait_dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace n846;

// --- single frames ---

QByteArray Form1::address_of(const QLineEdit* project, const QLineEdit* station)
{
    QByteArray address;
    return identity_address(project->text(), station->text(), address) ? address : QByteArray();
}

void Form1::set_heart()
{
    quint16 units = 0;
    if (!heartbeat_units(Text[4]->text(), units)) {
        refuse_incomplete();
        return;
    }
    send(heartbeat_set_frame(units));
}

void Form1::passive_clicked()
{
    QByteArray chars;
    if (passive_address_chars(Text[9]->text(), chars))
        send(passive_address_set_frame(chars));
}

// --- parameter read-back ---

void Form1::refresh_clicked()
{
    show_waiting_texts(Label1.data());
    Command1[4]->setEnabled(false);
    Timer2.setEnabled(true);
    link_.st.sequence_step = 0;
    target_returns_ = 0;
}

void Form1::Timer2_Timer()
{
    ModuleState& st = link_.st;
    st.refreshing = true;
    // One query a tick, without waiting for its answer; the parser moves or ends the step.
    struct Row {
        int step;
        QByteArray frame;
        int next;
    };
    const Row rows[] = {
        {0, d7_query_frame(cmd_identity, sub_identity_query), 4},
        {4, d7_query_frame(cmd_heartbeat), 5},
        {5, version_query_frame(), 6},
        {6, d7_query_frame(cmd_work_mode), 2},
        {2, d7_query_frame(cmd_passive_address), 7},
        {7, d7_query_frame(cmd_transfer_format), 8},
        {8, d7_query_frame(cmd_hidden_mode), 9},
        {9, d7_query_frame(cmd_address_params), 10},
        {1, d7_query_frame(cmd_target), 3},
        {3, baud_query_frame(), 4},
    };
    for (const Row& r : rows) {
        if (r.step != st.sequence_step)
            continue;
        if (r.step == 9) {
            // The last query: the read-back is over before its answer comes.
            Timer2.setEnabled(false);
            st.refreshing = false;
            Command1[4]->setEnabled(true);
        }
        send(r.frame);
        st.sequence_step = r.next;
        return;
    }
}

void Form1::end_refresh()
{
    Timer2.setEnabled(false);
    link_.st.sequence_step = 0;
    Command1[4]->setEnabled(true);
    link_.st.refreshing = false;
}

void Form1::hidden_mode1_answered()
{
    // 方式1 asks for the target address next. When that address never answers, the baud query leads the
    // read-back round to 方式1 again: the second time it ends instead of going round for ever.
    if (Timer2.Enabled() && target_returns_ > 0) {
        end_refresh();
        return;
    }
    if (Timer2.Enabled())
        ++target_returns_;
    link_.st.sequence_step = 1;
}

// --- work-mode apply ---

void Form1::apply_clicked()
{
    Command1[10]->setEnabled(false);
    write_step_ = 0;
    const bool incomplete = work_mode_incomplete(true);
    if (incomplete) {
        refuse_incomplete();
        Command1[10]->setEnabled(true);
        return;
    }
    Timer4.setEnabled(true);
}

void Form1::end_apply()
{
    Timer4.setEnabled(false);
    Command1[10]->setEnabled(true);
}

void Form1::Timer4_Timer()
{
    // A step whose list reads "无" by now ends the apply; so does the choice after which nothing more is
    // sent (step 100).
    const ApplyList lists[] = {
        {Combo1, {QStringLiteral("主动方式"), QStringLiteral("被动方式")},
         [](int choice) { return work_mode_set_frame(choice == 0); }, {1, 100}},
        {Combo2, {QStringLiteral("格式传输"), QStringLiteral("透明传输")},
         [](int choice) { return transfer_format_set_frame(choice == 0); }, {100, 2}},
        {Combo3, {QStringLiteral("方式1"), QStringLiteral("方式2")},
         [](int choice) { return hidden_mode_set_frame(choice == 0); }, {100, 3}},
    };
    if (write_step_ < 3) {
        if (!apply_list(lists[write_step_]) || write_step_ == 100)
            end_apply();
        return;
    }
    if (write_step_ == 3 && Combo4->currentText() != QStringLiteral("无"))
        send(address_params_set_frame(static_cast<quint8>(spinner_number(VScroll3)),
                                      static_cast<quint8>(spinner_number(VScroll4)),
                                      static_cast<quint8>(spinner_number(VScroll5)),
                                      address_type_code(Combo4->currentText())));
    end_apply();
}
