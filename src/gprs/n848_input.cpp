#include "gprs/n848_input.h"

#include "gprs/form12.h"
#include "gprs/n848_commands.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"
#include "shell/link/rx_fields.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace n848 {

namespace {

// Reader states: 0 lead byte, 1 command byte, then one state per reply field.
enum State : int {
    wait_lead = 0,
    wait_command = 1,
    status_byte = 2,
    version_field = 3,
    port_field = 5,
    protocol_field = 6,
    domain_head = 7,
    baud_field = 8,
    domain_name = 9,
};

struct Layout {
    quint8 command;
    int state;
    int count;
};
constexpr Layout layouts[] = {{cmd_status, status_byte, 1},     {cmd_version, version_field, 11},
                              {cmd_port, port_field, 6},        {cmd_protocol, protocol_field, 2},
                              {cmd_domain, domain_head, 2},     {cmd_baud, baud_field, 1}};

// Bytes the state reads; 0 for a value this parser does not use.
int need_of(const Link& link, int state)
{
    switch (state) {
    case wait_lead:
    case wait_command:
        return 1;
    case domain_name:
        return link.st.domain_length;
    default:
        for (const Layout& l : layouts)
            if (l.state == state)
                return l.count;
        return 0;
    }
}

void drop_everything(Link& link)
{
    while (link.MSComm1.InBufferCount() > 0)
        if (link.MSComm1.Input().isEmpty())
            break;
    expect_field(link, wait_lead, 1);
}

void show_data(Link& link, Form12& window)
{
    // Everything waiting is one append, so the cost of a receive event does not grow with the line.
    QByteArray bytes;
    while (link.MSComm1.InBufferCount() > 0) {
        const QByteArray piece = link.MSComm1.Input();
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.isEmpty())
        return;
    link.st.frame_text = hex_text(bytes);
    window.show_received(link.st.frame_text);
    link.st.frame_text.clear();
}

void baud_reply(Link& link, quint8 code)
{
    QString rate;
    if (const int r = rate_of_baud_code(code)) {
        rate = QString::number(r);
        link.MSComm1.setSettings(rate + QStringLiteral(",n,8,1"));
        link.StatusBar1.setText(1, port_panel_text(link.MSComm1.CommPort(), rate));
        rate += QStringLiteral("bps");
    }
    link.prompter.tell(QStringLiteral("模块波特率  ") + rate + QStringLiteral("  设置完成"), QStringLiteral("系统提示"));
}

// One piece of a reply when the state's count waits; false when more bytes are needed. Message boxes come
// with the reader back at state 0 and count 1.
bool reply_step(Link& link, Form12& window)
{
    ModuleState& st = link.st;
    int need = need_of(link, st.rx_state);
    if (need == 0) {
        st.rx_state = wait_lead;  // left by another parser: start over
        need = 1;
    }
    if (!take_field(link, need)) {
        expect_field(link, st.rx_state, need);
        return false;
    }
    const auto at = [&](int i) { return static_cast<quint8>(st.comm_bytes.at(i)); };

    switch (st.rx_state) {
    case wait_lead:
        expect_field(link, at(0) == 0xD7 ? wait_command : wait_lead, 1);
        return true;
    case wait_command:
        for (const Layout& l : layouts)
            if (l.command == at(0)) {
                expect_field(link, l.state, l.count);
                return true;
            }
        expect_field(link, wait_command, 1);  // not a reply code: the next byte is read as the command
        return true;
    case status_byte: {
        QString title, text;
        if (!status_message(at(0), title, text)) {
            expect_field(link, status_byte, 1);  // no status: the next byte is read as the status
            return true;
        }
        expect_field(link, wait_lead, 1);
        link.prompter.tell(text, title);
        return true;
    }
    case version_field:
        window.Label5()->setText(byte_text(st.comm_bytes));
        window.Label2()->setText(link.MSComm1.Settings());
        break;
    case port_field:
        window.Label4()->setText(port_text(st.comm_bytes.mid(1)));
        break;
    case protocol_field:
        window.Label3()->setText(protocol_text(at(1)));
        break;
    case domain_head:
        st.domain_length = at(1);
        if (st.domain_length == 0) {
            window.Text5()->setPlainText(QString());
            break;
        }
        expect_field(link, domain_name, st.domain_length);
        return true;
    case domain_name:
        window.Text5()->setPlainText(byte_text(st.comm_bytes));
        break;
    case baud_field:
        expect_field(link, wait_lead, 1);
        baud_reply(link, at(0));
        return true;
    default:
        break;
    }
    expect_field(link, wait_lead, 1);
    return true;
}

}  // namespace

void parse_n848_input(Link& link, Form12* window)
{
    QPointer<Form12> w(window);
    for (;;) {
        // A message box may have let the window close or the read-back end meanwhile.
        if (!w || w->closed()) {
            drop_everything(link);
            return;
        }
        if (!link.st.refreshing) {
            show_data(link, *w);
            return;
        }
        if (!reply_step(link, *w))
            return;
    }
}

}  // namespace n848
