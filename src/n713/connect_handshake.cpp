/*
 * Reads the N713 module's replies to the probe and to the handshake queries, and the
 * acknowledgement of a mode switch, from MSComm1 into link.st. Both parsers are state machines on
 * link.st.rx_state built on the shared preamble framing. framing_step or take says whether enough
 * bytes have come; when they have not, the parser returns and runs again when more input arrives.
 * Each finished reply stores its fields and restarts framing, and the module-mode reply also sets
 * the Form14 options through option_step. When no Form14 is live, the pending input is dropped
 * instead of parsed.
 */
#include "n713/connect_handshake.h"

#include "n713/connect_frames.h"
#include "n713/form14.h"
#include "n713/preamble_frame.h"
#include "shell/link/link.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

quint8 byte_at(const QByteArray& b, int i)
{
    // Reads the byte as unsigned, so command bytes such as 0xFD compare equal to their hex
    // constants even where char is signed.
    return static_cast<quint8>(b.at(i));
}

// Nothing is waiting for these bytes any more: read them, drop them, start afresh.
void drop_input(Link& link)
{
    link.MSComm1.setInputLen(0);
    link.MSComm1.Input();
    preamble::restart(link);
}

void status_step(Link& link, const QByteArray& p)
{
    // The probe has been answered: Timer5 goes back to 1000 ms and stops, Timer9 and Timer10 stop,
    // the baud search returns to step 1 and Timer11 starts.
    link.Timer5.setEnabled(false);
    link.Timer5.setInterval(1000);
    link.Timer9.setEnabled(false);
    link.Timer10.setEnabled(false);
    link.st.baud_probe_step = 1;
    // Reply bytes 1 and 2 are kept as the logged-in flag and the communication mode that
    // Form14::enter_clicked checks.
    link.st.module_status[2] = p[2];
    link.st.module_status[1] = p[1];
    link.Timer11.setEnabled(true);
}

void port_choice_enabled(Form14* f, bool on)
{
    f->Label1->setEnabled(on);
    f->Label2->setEnabled(on);
    f->Combo1->setEnabled(on);
    f->Combo2->setEnabled(on);
    f->Command1[0]->setEnabled(on);
}

void option_step(Link& link, Form14* f)
{
    // In GPRS mode with status byte 1 not equal to 1, options 3 to 5 are enabled, option 3 is
    // chosen and the port choice stays usable. With byte 1 equal to 1, options 1 to 5 are enabled
    // and option 2 is chosen when status byte 2 is nonzero, else option 1.
    if (link.st.gprs_mode_flag == 1) {
        f->set_options_enabled(4, 5, true);
        if (static_cast<quint8>(link.st.module_status[1]) != 1) {
            f->Option[3]->setEnabled(true);
            f->select_option(3);
            port_choice_enabled(f, true);
            f->Command1[2]->setEnabled(true);
            f->Command1[1]->setEnabled(true);
            // Ok sends the enter-address frame at once; Cancel leaves the controls as they were
            // just set.
            const PromptAnswer a = link.prompter.ask(
                QStringLiteral("您的模块还没有登陆到GPRS网络，请查看模块的WEB红灯亮了以后单击“连接”。您也可以进入身份地址设置。"
                               "单击“确定”进入身份地址设置，单击“取消”关闭对话框"),
                QStringLiteral("重要提示"), PromptIcon::None, PromptButtons::OkCancel);
            if (a == PromptAnswer::Ok)
                send_enter_address_mode(link);
        } else {
            f->set_options_enabled(1, 3, true);
            f->select_option(static_cast<quint8>(link.st.module_status[2]) != 0x00 ? 2 : 1);
            port_choice_enabled(f, false);
            f->Command1[2]->setEnabled(true);
            f->Command1[1]->setEnabled(true);
        }
    } else {
        // Outside GPRS mode option 4 is always chosen; options 1 to 3 are usable only when the D6
        // reply gave 1.
        if (link.st.d6_flag == 1) {
            f->set_options_enabled(1, 5, true);
        } else {
            f->set_options_enabled(1, 3, false);
            f->set_options_enabled(4, 5, true);
        }
        port_choice_enabled(f, false);
        f->Command1[2]->setEnabled(true);
        f->Command1[1]->setEnabled(true);
        f->select_option(4);
    }
}

}  // namespace

void send_enter_address_mode(Link& link)
{
    link.MSComm1.Output(enter_address_mode_frame());
}

void parse_n713_connect_reply(Link& link)
{
    // Without a live Form14 there is no window for the replies, so the input is dropped and
    // framing restarts.
    if (!live_form14(link)) {
        drop_input(link);
        return;
    }
    // Each loop pass handles one framing step or one complete reply; a short read returns and
    // leaves the bytes for the next call.
    while (link.MSComm1.InBufferCount() > 0) {
        const int state = link.st.rx_state;
        if (state <= preamble::state_command) {
            const preamble::Step step = preamble::framing_step(link);
            if (step == preamble::Step::need_more)
                return;
            if (step == preamble::Step::consumed)
                continue;
            // Once framing has reported a command, its byte is the first byte of comm_bytes.
            const quint8 command = byte_at(link.st.comm_bytes, 0);
            if (command == 0xFD) {
                // A 0xFD reply is read as the 3-byte status, and Timer5 starts, only while Timer9
                // or Timer10 is enabled; at any other time just the one byte after it is read and
                // dropped through connect_skip.
                if (link.Timer9.Enabled() || link.Timer10.Enabled()) {
                    preamble::expect(link, connect_status, connect_reply_length(command));
                    link.Timer5.setEnabled(true);
                } else {
                    preamble::expect(link, connect_skip, 1);
                }
                continue;
            }
            // next stays 0 for an unknown command; 0 can serve as that mark because the handshake
            // states start at 3.
            int next = 0;
            switch (command) {
            case 0xF8: next = connect_work_mode; break;
            case 0xF9: next = connect_transfer_format; break;
            case 0xEC: next = connect_version; break;
            case 0xD6: next = connect_d6; break;
            case 0xD1: next = connect_module_mode; break;
            default: break;
            }
            if (next == 0)
                preamble::unknown_command(link);
            else
                preamble::expect(link, next, connect_reply_length(command));
            continue;
        }

        // These lengths repeat connect_reply_length for the command that chose the state;
        // connect_skip reads the single byte set above.
        int length = 0;
        switch (state) {
        case connect_status: length = 3; break;
        case connect_work_mode:
        case connect_transfer_format:
        case connect_d6:
        case connect_module_mode: length = 2; break;
        case connect_version: length = 12; break;
        case connect_skip: length = 1; break;
        default: return;  // not a state of this parser: leave the bytes alone
        }
        if (!preamble::take(link, length))
            return;
        const QByteArray fields = link.st.comm_bytes;
        switch (state) {
        case connect_status: status_step(link, fields); break;
        case connect_work_mode: link.st.work_mode = byte_at(fields, 1); break;
        case connect_transfer_format: link.st.transfer_format = byte_at(fields, 1); break;
        case connect_d6: link.st.d6_flag = byte_at(fields, 1); break;
        case connect_module_mode: {
            link.st.gprs_mode_flag = byte_at(fields, 1);
            // option_step can show a prompt, during which the window may close, so the form is
            // looked up again before record_options.
            if (Form14* f = live_form14(link)) {
                option_step(link, f);
                if (Form14* g = live_form14(link))
                    g->record_options();
            }
            // DTR goes on once the module mode is known, whether or not the window is still there.
            link.MSComm1.setDTREnable(true);
            break;
        }
        default: break;  // the version and skipped bytes are not kept
        }
        preamble::restart(link);
        // Checked again after each reply, since handling it may have closed the window; the rest
        // of the input is then dropped.
        if (!live_form14(link)) {
            drop_input(link);
            return;
        }
    }
}

void parse_mode_switch_ack(Link& link)
{
    // marker waits for the 7 bytes after a 0x1F, and ack waits for a 2-byte answer.
    enum { marker = 100, ack = 1 };
    if (!live_form14(link)) {
        drop_input(link);
        return;
    }
    while (link.MSComm1.InBufferCount() > 0) {
        switch (link.st.rx_state) {
        case preamble::state_start:
            if (!preamble::take(link, 1))
                return;
            // Bytes other than 0x1F are taken one at a time and dropped while the parser waits for
            // the marker.
            if (byte_at(link.st.comm_bytes, 0) == 0x1F)
                preamble::expect(link, marker, 7);
            break;
        case marker:
            if (!preamble::take(link, 7))
                return;
            // The 7 bytes must equal frame_preamble without its first byte; any difference
            // restarts the search for 0x1F.
            if (link.st.comm_bytes == frame_preamble().mid(1))
                preamble::expect(link, ack, 2);
            else
                preamble::restart(link);
            break;
        case ack:
            if (!preamble::take(link, 2))
                return;
            // Only a second byte of 0x01 ends the wait; any other pair is dropped and the next
            // pair is read.
            if (byte_at(link.st.comm_bytes, 1) != 0x01) {
                preamble::expect(link, ack, 2);  // not accepted: read the next pair
                break;
            }
            // Hands the port to the handshake parser at state 0 and query step 0, with Timer8
            // running at 3000 ms, so the handshake starts over after the mode switch.
            link.st.rx_state = 0;
            link.st.rx_parser = rx_n713_handshake;
            link.Timer8.setInterval(3000);
            link.Timer8.setEnabled(true);
            preamble::restart(link);
            link.st.connect_query_step = 0;
            return;  // the bytes that follow belong to the handshake parser
        default:
            return;
        }
    }
}
