#include "n846/handshake.h"

#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "n846/form5.h"
#include "n846/n846_link_timers.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/wait_dialogs.h"

#include <QComboBox>

namespace n846 {

namespace {

enum ConnectState : int { status_field = 2, work_mode_field = 3, format_field = 4, version_field = 5 };

// The version character from which on the data frames carry two length bytes ("I").
constexpr quint8 two_byte_length_mark = 0x49;

void tell_ready(Link& link)
{
    link.prompter.tell(QStringLiteral("您的模块可以正常工作了"), QStringLiteral("系统提示"), PromptIcon::Information);
}

// The settings window takes the port with DTR raised, reading from the first byte.
void open_settings_window(Link& link)
{
    n846_link(link).close_form5();
    link.MSComm1.setDTREnable(true);
    link.st.rx_parser = rx_n846_settings;
    reset_reader(link);
    link.hooks.call(QStringLiteral("Form1.show"));
    tell_ready(link);
}

// The communication window takes the port with DTR lowered and its data parser.
void open_comm_window(Link& link, int parser)
{
    n846_link(link).close_form5();
    link.MSComm1.setDTREnable(false);
    link.st.rx_parser = parser;
    reset_reader(link);
    link.hooks.call(QStringLiteral("Form8.show"));
    reset_reader(link);
    tell_ready(link);
}

void not_online(Link& link, Form5& form)
{
    link.MSComm1.setDTREnable(true);
    if (link.MSComm1.PortOpen())
        link.MSComm1.setPortOpen(false);
    // The rate at which the module answered, for the next try.
    set_combo_text(form.Combo2, link.MSComm1.Settings().section(QLatin1Char(','), 0, 0) + QStringLiteral("bps"));
    form.enable_controls();
    link.prompter.tell(QStringLiteral("您的模块已经加电，但是还没有与网络连接"), QStringLiteral("系统提示"),
                       PromptIcon::Information);
}

// The module is in the other mode: the user re-powers it with DTR set for the wanted mode, or gives up.
void ask_for_repower(Link& link, bool dtr, const QString& text, const int& answer)
{
    link.MSComm1.setDTREnable(dtr);
    link.st.confirm_text = text;
    // A repeated status while the box is open changes nothing: the open box's answer decides.
    if (!show_confirm_dialog(link))
        return;
    Form5* form = n846_link(link).live_form5();
    if (!form)
        return;
    if (answer != -1) {
        form->enable_controls();
        return;
    }
    // Nothing is sent: the restarted module reports its status by itself.
    link.st.rx_parser = rx_n846_rehandshake;
    reset_reader(link);
    link.Timer3.setEnabled(true);
}

// The status report after the probe; false when the call must return (a box was answered).
bool on_status(Link& link, Form5& form, quint8 s0, quint8 s1)
{
    link.Timer4.setEnabled(false);
    link.Timer7.setEnabled(false);
    link.st.baud_probe_step = 1;
    ModuleState& st = link.st;
    if (st.mode_option_3 == -1) {
        open_settings_window(link);
        return false;
    }
    if (s1 == 0x00 && st.setting_mode_wanted == 0) {
        ask_for_repower(link, false,
                        QStringLiteral("   您的模块是在设置模式，程序选择了通信模式。您重新给模块上电后按“确定”"),
                        st.confirm_ok_2);
        return false;
    }
    if (s1 != 0x00 && st.setting_mode_wanted == -1) {
        ask_for_repower(link, true,
                        QStringLiteral("   您的模块是在通信模式，程序选择了设置模式。您重新给模块上电后按“确定”"),
                        st.confirm_ok_1);
        return false;
    }
    if (st.mode_option_1 == -1 && s0 == 1) {
        link.Timer2.setEnabled(false);
        open_settings_window(link);
    } else if (st.mode_option_1 == -1 || s0 != 1) {
        not_online(link, form);
    } else {
        link.MSComm1.setDTREnable(true);
        st.connect_query_step = 0;
        st.detected_comm_mode = 0;  // only the answers of this sequence choose the window
        link.Timer6.setEnabled(true);
    }
    return true;
}

void on_version(Link& link, Form5& form, const QByteArray& version)
{
    link.st.short_length_firmware = static_cast<quint8>(version.at(7)) < two_byte_length_mark ? -1 : 0;
    const int mode = link.st.detected_comm_mode;
    link.MSComm1.setDTREnable(false);
    link.Timer6.setEnabled(false);
    if (mode == rx_n846_passive || mode == rx_n846_formatted || mode == rx_n846_transparent) {
        open_comm_window(link, mode);
        return;
    }
    // The format answer was lost: no window fits, so the choice is the user's again.
    if (link.MSComm1.PortOpen())
        link.MSComm1.setPortOpen(false);
    form.enable_controls();
}

ReplyRules connect_rules(Link& link)
{
    ReplyRules rules;
    rules.table = {{cmd_status, status_field, 2},
                   {cmd_work_mode, work_mode_field, 2},
                   {cmd_transfer_format, format_field, 2},
                   {cmd_version, version_field, 11}};
    // The watchdog closes the port when the status bytes do not follow.
    rules.on_command = [&link](quint8 command) {
        if (command == cmd_status)
            link.Timer5.setEnabled(true);
    };
    return rules;
}

ReplyRules restart_rules()
{
    ReplyRules rules;
    rules.table = {{cmd_status, status_field, 1}, {cmd_work_mode, work_mode_field, 2}, {cmd_transfer_format, format_field, 2}};
    return rules;
}

}  // namespace

void parse_n846_connect_reply(Link& link)
{
    N846Link& n = n846_link(link);
    if (!n.live_form5()) {
        drop_waiting(link);
        return;
    }
    const ReplyRules rules = connect_rules(link);
    Reply r;
    // A window opened on the way takes the bytes that follow.
    while (link.st.rx_parser == rx_n846_handshake && n.live_form5() && next_reply(link, rules, r)) {
        Form5& form = *n.live_form5();
        switch (r.command) {
        case cmd_status:
            link.Timer5.setEnabled(false);
            link.Timer5.setInterval(1000);
            if (!on_status(link, form, r.p(0), r.p(1)))
                return;
            break;
        case cmd_work_mode:
            if (r.p(1) == 0x00) {
                link.st.detected_comm_mode = rx_n846_passive;
                link.st.connect_query_step = 2;  // no format query in the passive mode
            }
            break;
        case cmd_transfer_format:
            link.st.detected_comm_mode = r.p(1) != 0x00 ? rx_n846_formatted : rx_n846_transparent;
            break;
        case cmd_version:
            on_version(link, form, r.field);
            break;
        default:
            break;
        }
    }
}

void parse_n846_restart_reply(Link& link)
{
    N846Link& n = n846_link(link);
    const ReplyRules rules = restart_rules();
    Reply r;
    while (link.st.rx_parser == rx_n846_rehandshake && next_reply(link, rules, r)) {
        switch (r.command) {
        case cmd_status:
            link.Timer7.setEnabled(false);
            link.st.baud_probe_step = 1;
            if (r.p(0) != 1)
                break;  // still restarting: the wait box stays
            close_form11(link);
            n.close_form5();
            link.MSComm1.setDTREnable(true);
            if (link.st.mode_option_1 == -1) {
                open_settings_window(link);
            } else {
                link.st.connect_query_step = 0;
                link.Timer6.setEnabled(true);
            }
            break;
        case cmd_work_mode:
            if (r.p(1) != 0x00)
                break;  // the next query asks for the format
            link.Timer6.setEnabled(false);
            open_comm_window(link, rx_n846_passive);
            break;
        case cmd_transfer_format:
            link.Timer6.setEnabled(false);
            open_comm_window(link, r.p(1) != 0x00 ? rx_n846_formatted : rx_n846_transparent);
            break;
        default:
            break;
        }
    }
}

}  // namespace n846
