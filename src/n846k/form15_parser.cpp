// parse_n846k_settings_reply (rx_parser 16): the module's replies into Form15's panel, the identity
// results, the baud change and the moves of the read-back.
#include "n846k/form15.h"

#include "n846/d7_reader.h"
#include "n846k/n846k_commands.h"
#include "n846k/n846k_reply_reader.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

#include <QLabel>

using namespace n846k;

namespace {

// Turns the address-type byte of an address-parameters reply into the text for Label1[34]. Codes 0
// to 2 have their own names; every other value shows as Q73模式.
QString address_type_text(quint8 code)
{
    switch (code) {
    case 0:
        return QStringLiteral("ASCII");
    case 1:
        return QStringLiteral("16进制");
    case 2:
        return QStringLiteral("BCD码");
    default:
        return QStringLiteral("Q73模式");
    }
}

}  // namespace

void parse_n846k_settings_reply(Link& link)
{
    // A QPointer is used so the loop below can tell when the window is deleted while show_reply
    // runs.
    QPointer<Form15> form = Form15::current(link);
    if (!form) {
        // When no window is open, the pending input is handed to drop_waiting instead of being
        // parsed.
        n846::drop_waiting(link);
        return;
    }
    ReplyRules rules;
    rules.commands = all_reply_commands();
    // The result filter is taken once per call, before the loop, from the link.
    rules.accept_result = SettingsWindow::result_filter(link);
    Reply r;
    while (next_reply(link, rules, r)) {
        // The step moves before show_reply runs, so the next query of the read-back follows from
        // the reply even if show_reply then closes the window.
        link.st.sequence_step = step_after(r, link.st.sequence_step);
        form->show_reply(r);
        // show_reply can show a message through tell. If the window is deleted meanwhile, the
        // QPointer reads null and the rest of the input is dropped instead of being shown in a
        // deleted window.
        if (!form) {
            n846::drop_waiting(link);
            return;
        }
    }
}

void Form15::show_reply(const Reply& r)
{
    // Replies that only show a text; the first ones empty reply_text (their texts went through it).
    struct Shown {
        quint8 command;
        QLabel* label;
        QString (*text)(const Reply&);
        bool clears_reply_text;
    };
    const Shown shown[] = {
        {cmd_version, Label1[9], version_text, true},
        {cmd_passive_address, Label1[30], address_text, true},
        {cmd_target, Label1[1], address_text, true},
        {0xF5, Label1[0], address_text, true},
        {cmd_heartbeat, Label1[3], heartbeat_text, true},
        {0xF7, Label1[2], [](const Reply& r) { return hex_text(r.field.mid(1, 4)); }, true},
        {cmd_work_mode, Label1[4], work_mode_text, false},
        {cmd_transfer_format, Label1[5], transfer_format_text, false},
        {cmd_restart, Label5, [](const Reply& r) { return QString::number(r.p(1)); }, false},
        {cmd_power_saving, Label7, power_saving_text, false},
        {cmd_wake_times, Label8, wake_times_text, false},
        {cmd_wake_mode, Label10, wake_mode_text, false},
    };
    // The first entry whose command matches the reply wins and the switch below is skipped.
    // Commands not in the table fall through to the switch.
    for (const Shown& s : shown) {
        if (s.command != r.command)
            continue;
        s.label->setText(s.text(r));
        if (s.clears_reply_text)
            link_.st.reply_text.clear();
        return;
    }
    switch (r.command) {
    case cmd_status:
        // Status values other than 1, 2 and 3 show no message.
        if (r.p(0) == 1)
            tell(QStringLiteral("模块初始化已经完成，您可以设置参数了"), QStringLiteral("提示信息"));
        else if (r.p(0) == 2)
            tell(QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待"), QStringLiteral("提示信息"));
        else if (r.p(0) == 3)
            tell(QStringLiteral("模块通信故障，本模块现在无法通信，请等待……"), QStringLiteral("错误提示"));
        break;
    case cmd_identity:
        // A first parameter of 0x03 carries address bytes: parameters 1 and 2 go to Label1[0], and
        // 3 and 4 go to Label1[27], each pair joined by ':' with a trailing ':'. Any other first
        // parameter is a result code and is passed to identity_result.
        if (r.p(0) == 0x03) {
            Label1[0]->setText(hex_byte_text(r.p(1)) + ':' + hex_byte_text(r.p(2)) + ':');
            Label1[27]->setText(hex_byte_text(r.p(3)) + ':' + hex_byte_text(r.p(4)) + ':');
        } else {
            identity_result(r.p(0));
        }
        break;
    case cmd_hidden_mode:
        // An empty hidden-mode text leaves the label as it was.
        if (const QString t = hidden_mode_text(r); !t.isEmpty())
            Label1[6]->setText(t);
        break;
    case cmd_address_params:
        // Parameter 0 is not shown. Parameters 1 to 3 go as decimal numbers to Label1[7],
        // Label1[8] and Label1[33].
        Label1[7]->setText(QString::number(r.p(1)));
        Label1[8]->setText(QString::number(r.p(2)));
        Label1[33]->setText(QString::number(r.p(3)));
        Label1[34]->setText(address_type_text(r.p(4)));
        break;
    case cmd_baud:
        baud_reply(r.p(0));
        break;
    default:
        break;
    }
}

void Form15::baud_reply(quint8 code)
{
    // 0B is the code this window sends for 115200; a code that names no rate changes nothing.
    const int rate = baud_rate_of_code(code);
    if (rate == 0)
        return;
    const QString rate_text = baud_rate_text(code);
    // The port switches to the reported rate at once; for example, 115200 gives the settings
    // "115200,n,8,1", so later frames are exchanged at the new rate.
    link_.MSComm1.setSettings(QString::number(rate) + QStringLiteral(",n,8,1"));
    // reply_text holds the rate text before show_baud runs.
    link_.st.reply_text = rate_text;
    show_baud(rate_text);
}
