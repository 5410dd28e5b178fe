// parse_n846_settings_reply (rx_parser 1): the module's replies into Form1's panel, the status reports,
// the identity results, the baud change and the moves of the read-back.
#include "n846/form1.h"

#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"
#include "shell/wait_dialogs.h"

#include <QLabel>
#include <QPushButton>

using namespace n846;

void parse_n846_settings_reply(Link& link, const QPointer<Form1>& window)
{
    QPointer<Form1> form = window;
    if (!form) {
        drop_waiting(link);
        return;
    }
    ReplyRules rules;
    rules.table = settings_table();
    rules.accept_result = SettingsWindow::result_filter(link);
    Reply r;
    while (next_reply(link, rules, r)) {
        form->show_reply(r);
        if (!form) {
            // Closed while a message box was open: what follows is dropped.
            drop_waiting(link);
            return;
        }
    }
}

void Form1::show_reply(const Reply& r)
{
    switch (show_readback_reply(r, Label1.data(), address_type_text)) {
    case ReadbackMove::end:
        end_refresh();
        return;
    case ReadbackMove::skip_to_format:
        link_.st.sequence_step = 7;
        return;
    case ReadbackMove::back_to_target:
        hidden_mode1_answered();
        return;
    case ReadbackMove::none:
        return;
    case ReadbackMove::not_shown:
        break;
    }
    switch (r.command) {
    case cmd_status: {
        if (r.p(0) == 1)
            Timer1.setEnabled(false);
        const StatusMessage m = status_message(r.p(0));
        if (!m.text.isEmpty())
            link_.prompter.tell(m.text, m.title);
        break;
    }
    case cmd_identity:
        identity_result(r.p(0));
        break;
    case cmd_baud:
        baud_reply(r.p(0));
        break;
    default:
        break;
    }
}

void Form1::baud_reply(quint8 code)
{
    // The port follows the rate the module reports; a code that names no rate leaves it as it is.
    const QString rate = baud_rate_text(code);
    if (!rate.isEmpty())
        link_.MSComm1.setSettings(baud_settings_text(code));
    show_baud(rate);
}
