#include "gprs/n848_input.h"

#include "gprs/form12.h"
#include "gprs/n847_commands.h"
#include "gprs/n848_commands.h"
#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace n848 {

namespace {

void show_data(Link& link, Form12& window)
{
    // Everything waiting in one read and one append.
    const QByteArray bytes = link.MSComm1.read_waiting(0);
    if (bytes.isEmpty())
        return;
    link.st.frame_text = hex_text(bytes);
    window.show_received(link.st.frame_text);
    link.st.frame_text.clear();
}

void baud_reply(Link& link, quint8 code)
{
    // A code that is no rate changes neither the port nor the panel; the box names no rate.
    if (const int rate = n846::baud_rate_of_code(code)) {
        link.MSComm1.setSettings(n846::baud_settings_text(code));
        link.StatusBar1.setText(1, port_panel_text(link.MSComm1.CommPort(), QString::number(rate)));
    }
    link.prompter.tell(gprs::baud_done_text(code), QStringLiteral("系统提示"));
}

// The reader is back at state 0 with threshold and read length 1 when a reply comes: boxes are safe.
void decode(Link& link, Form12& window, const n846::Reply& r)
{
    switch (r.command) {
    case gprs::n847_status: {
        const n846::StatusMessage m = n846::status_message(r.p(0));
        link.prompter.tell(m.text, m.title);
        break;
    }
    case gprs::n847_version:
        window.Label5()->setText(gprs::version_text(r.field));
        window.Label2()->setText(link.MSComm1.Settings());
        break;
    case gprs::n847_port:
        window.Label4()->setText(gprs::port_text(r.field));
        break;
    case gprs::n847_protocol:
        window.Label3()->setText(gprs::protocol_text(r.field));
        break;
    case cmd_domain:
        link.st.domain_length = r.p(1);
        window.Text5()->setPlainText(QString::fromLatin1(r.field.mid(2)));
        break;
    case gprs::n847_baud:
        baud_reply(link, r.p(0));
        break;
    default:
        break;
    }
}

}  // namespace

void parse_n848_input(Link& link, Form12* window)
{
    QPointer<Form12> w(window);
    n846::ReplyRules rules;
    rules.table = reply_table();
    rules.accept_result = [](quint8 command, quint8 value) {
        return command != gprs::n847_status || n846::is_status(value);
    };
    for (;;) {
        // A message box may have let the window close or the read-back end meanwhile.
        if (!w || w->closed()) {
            n846::drop_waiting(link);
            return;
        }
        if (!link.st.refreshing) {
            show_data(link, *w);
            return;
        }
        n846::Reply r;
        if (!n846::next_reply(link, rules, r))
            return;
        decode(link, *w, r);
    }
}

}  // namespace n848
