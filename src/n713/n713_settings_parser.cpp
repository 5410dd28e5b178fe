/*
 * Parses the N713 module's replies for the settings window (Form17) from the serial port. Framing
 * states 0 to 2 go to preamble::framing_step. Once a command byte is read, state_of_command picks
 * a field state and length_of_state its byte count. preamble::take gathers that many bytes into
 * link.st.comm_bytes. take_fields then shows them on the form, advances link.st.n713_query_step
 * and restarts framing, or chains to a further state for the balance and phone-slot replies. All
 * progress lives in link.st, so one reply may span several calls.
 */
#include "n713/n713_settings_parser.h"

#include "n713/form17.h"
#include "n713/n713_settings_commands.h"
#include "n713/preamble_frame.h"
#include "shell/link/link.h"

#include <QLabel>
#include <QPointer>

using namespace n713;

namespace {

// Field states of this parser (the framing states 0..2 are shared). Each reply's fields have a state of
// their own; the lengths are this parser's, other parsers read some of these commands differently.
enum : int {
    // Numbered above the shared framing states 0 to 2. Each value must stay distinct, because
    // rx_state alone tells the parser where it is.
    st_status = 102,
    st_work_form = 103,
    st_transfer_format = 104,
    st_receiver_number = 105,
    st_password_flag = 106,
    st_sms_password = 107,
    st_version = 108,
    st_passive_address = 109,
    st_baud_rate = 110,
    st_restart_time = 111,
    st_transparent_by = 112,
    st_address_fields = 113,
    st_power_saving = 114,
    st_wake_delays = 115,
    st_slot_sub = 116,
    st_slot_head = 117,
    st_slot_tail = 118,
    st_write_answer = 119,
    st_wake_mode = 120,
    st_balance_type = 121,
    st_number_head = 122,
    st_number_tail = 123,
    st_content_head = 124,
    st_content_tail = 125,
};

// Must stay the inverse of command_of_state for every command state. D4 maps only to its first
// state, and the tail and slot states have no command.
int state_of_command(quint8 command)
{
    switch (command) {
    case cmd_status: return st_status;
    case cmd_work_form: return st_work_form;
    case cmd_transfer_format: return st_transfer_format;
    case cmd_receiver_number: return st_receiver_number;
    case cmd_password_flag: return st_password_flag;
    case cmd_sms_password: return st_sms_password;
    case cmd_version: return st_version;
    case cmd_passive_address: return st_passive_address;
    case cmd_baud_rate: return st_baud_rate;
    case cmd_restart_time: return st_restart_time;
    case cmd_transparent_by: return st_transparent_by;
    case cmd_address_fields: return st_address_fields;
    case cmd_power_saving: return st_power_saving;
    case cmd_wake_delays: return st_wake_delays;
    case cmd_phone_slot: return st_slot_sub;
    case cmd_wake_mode: return st_wake_mode;
    case cmd_balance_type: return st_balance_type;
    case cmd_balance_number: return st_number_head;
    case cmd_balance_content: return st_content_head;
    default: return -1;
    }
}

// 0 marks a state with no command of its own; length_of_state and take_fields rely on that.
quint8 command_of_state(int state)
{
    switch (state) {
    case st_status: return cmd_status;
    case st_work_form: return cmd_work_form;
    case st_transfer_format: return cmd_transfer_format;
    case st_receiver_number: return cmd_receiver_number;
    case st_password_flag: return cmd_password_flag;
    case st_sms_password: return cmd_sms_password;
    case st_version: return cmd_version;
    case st_passive_address: return cmd_passive_address;
    case st_baud_rate: return cmd_baud_rate;
    case st_restart_time: return cmd_restart_time;
    case st_transparent_by: return cmd_transparent_by;
    case st_address_fields: return cmd_address_fields;
    case st_power_saving: return cmd_power_saving;
    case st_wake_delays: return cmd_wake_delays;
    case st_wake_mode: return cmd_wake_mode;
    case st_balance_type: return cmd_balance_type;
    case st_number_head: return cmd_balance_number;
    case st_content_head: return cmd_balance_content;
    default: return 0;
    }
}

// Bytes a field state reads, or -1 for a state that is not this parser's.
int length_of_state(const Link& link, int state)
{
    switch (state) {
    case st_number_tail:
    // A tail's length is set by the head just read (balance_field_length), so the head must be
    // handled before the tail state is entered.
    case st_content_tail: return link.st.balance_field_length;
    case st_slot_sub: return 1;
    case st_slot_head: return 4;
    case st_slot_tail: return 8;
    case st_write_answer: return 4;
    default: {
        const quint8 c = command_of_state(state);
        return c ? settings_reply_length(c) : -1;
    }
    }
}

// InputLen 0 makes Input read the whole receive buffer, so all waiting bytes are dropped before
// framing restarts.
void drop_waiting(Link& link)
{
    link.MSComm1.setInputLen(0);
    link.MSComm1.Input();
    preamble::restart(link);
}

void move_step(Link& link, quint8 command, quint8 value)
{
    const int next = n713_next_query_step(command, value);
    // -1 (F2, D4 and the other commands without a rule) leaves the read-back step where it is.
    if (next >= 0)
        link.st.n713_query_step = next;
}

// One complete field; the reply ends here unless the state leads on.
void take_fields(Link& link, Form17& form, int state)
{
    const QByteArray b = link.st.comm_bytes;
    // v is the first value after the status byte b0, or 0 when the reply holds only b0.
    const quint8 v = b.size() > 1 ? static_cast<quint8>(b[1]) : 0;
    const quint8 command = command_of_state(state);
    switch (state) {
    case st_status: {
        // Status 1 reports that initialisation is done and 2 or 3 end quietly; any other value
        // keeps reading one byte at a time as a status.
        const quint8 status = static_cast<quint8>(b[0]);
        if (status == 1) {
            // The reply ends before the box opens, so bytes that come meanwhile start a new frame.
            preamble::restart(link);
            link.prompter.tell(QStringLiteral("模块初始化已经完成，您可以设置参数了"), QStringLiteral("提示信息"));
        } else if (status == 2 || status == 3) {
            preamble::restart(link);
        } else {
            preamble::expect(link, st_status, 1);  // the next byte is read as the status again
        }
        return;
    }
    case st_work_form: form.Label3->setText(work_form_text(v)); break;
    case st_transfer_format: form.Label4->setText(transfer_format_text(v)); break;
    case st_receiver_number: form.Label6->setText(receiver_number_text(b)); break;
    case st_password_flag: form.Label10->setText(password_flag_text(v)); break;
    case st_sms_password: form.show_sms_password(sms_password_text(b)); break;
    case st_version: form.Label8->setText(version_text(b)); break;
    case st_passive_address: form.Label9->setText(passive_address_text(b)); break;
    // F2 and FB show nothing, but they still reach move_step; only FB changes the step.
    case st_baud_rate: break;  // the port keeps its rate
    case st_restart_time: {
        const auto texts = restart_time_texts(b);
        form.Label12->setText(texts.first);
        form.Label13->setText(texts.second);
        break;
    }
    case st_transparent_by: break;
    case st_address_fields: {
        const QStringList t = address_field_texts(b);
        form.Label15->setText(t[0]);
        form.Label16->setText(t[1]);
        form.Label17->setText(t[2]);
        form.Label18->setText(t[3]);
        break;
    }
    case st_power_saving: form.Label19->setText(power_saving_text(v)); break;
    case st_wake_delays: form.Label22->setText(wake_delay_text(b)); break;
    case st_wake_mode: form.Label30->setText(wake_mode_text(v)); break;
    case st_balance_type: form.Label31->setText(balance_type_text(v)); break;
    case st_number_head:
        // For example, a digit count of 11 needs a 6-byte tail. A count of 0 clears the label and
        // moves on to the content query at once.
        link.st.balance_digit_count = v;
        link.st.balance_field_length = balance_tail_length(v);
        if (link.st.balance_field_length > 0) {
            preamble::expect(link, st_number_tail, link.st.balance_field_length);
            return;
        }
        form.Label32->setText(QString());
        link.st.n713_query_step = n713_next_query_step(cmd_balance_number, 0);
        preamble::restart(link);
        return;
    case st_number_tail:
        form.Label32->setText(balance_number_text(static_cast<quint8>(link.st.balance_digit_count), b));
        link.st.n713_query_step = n713_next_query_step(cmd_balance_number, 0);
        preamble::restart(link);
        return;
    case st_content_head:
        // Unlike C6, the content head gives the tail length in bytes directly.
        link.st.balance_field_length = v;
        if (link.st.balance_field_length > 0) {
            preamble::expect(link, st_content_tail, link.st.balance_field_length);
            return;
        }
        form.Label33->setText(QString());
        link.st.n713_query_step = n713_next_query_step(cmd_balance_content, 0);
        preamble::restart(link);
        return;
    case st_content_tail:
        form.Label33->setText(balance_content_text(b));
        link.st.n713_query_step = n713_next_query_step(cmd_balance_content, 0);
        preamble::restart(link);
        return;
    case st_slot_sub: {
        // The slot reply is rebuilt whole for its CRC check.
        form.slot_crc_buffer = frame_preamble();
        form.slot_crc_buffer.append(static_cast<char>(cmd_phone_slot));
        const quint8 sub = static_cast<quint8>(b[0]);
        if (sub == 0x01 || sub == 0x02) {
            form.slot_crc_buffer.append(static_cast<char>(sub));
            preamble::expect(link, sub == 0x01 ? st_slot_head : st_write_answer, 4);
        } else {
            preamble::expect(link, st_slot_sub, 1);  // the next byte is tried as the sub-command
        }
        return;
    }
    case st_slot_head:
        // The ten bytes kept plus the 4 head bytes make 14, and the 8 tail bytes then make the 22
        // that phone_slot_reply_valid requires.
        form.slot_crc_buffer = form.slot_crc_buffer.left(10) + b;
        preamble::expect(link, st_slot_tail, 8);
        return;
    case st_slot_tail: {
        const QByteArray frame = form.slot_crc_buffer.left(14) + b;
        // Framing restarts before the form handles the slot, so bytes that arrive while it runs
        // start a new frame.
        preamble::restart(link);
        form.phone_slot_reply(frame);
        return;
    }
    case st_write_answer:
        // The frame ends before the answer's message opens.
        preamble::restart(link);
        // Only the first two of the four answer bytes are passed on.
        form.phone_write_answer(b.left(2));
        return;
    default:
        preamble::restart(link);
        return;
    }
    // Reached only by the cases that break: the single-field replies.
    move_step(link, command, v);
    preamble::restart(link);
}

}  // namespace

void parse_n713_settings_reply(Link& link, Form17* window)
{
    // take_fields calls into the form and opens messages, so the form can be gone by the next
    // byte. The pointer is checked on each pass, and waiting bytes are dropped when it is.
    QPointer<Form17> form(window);
    while (link.MSComm1.InBufferCount() > 0) {
        if (!form) {
            drop_waiting(link);
            return;
        }
        const int state = link.st.rx_state;
        if (state >= preamble::state_start && state <= preamble::state_command) {
            const preamble::Step step = preamble::framing_step(link);
            // The port has too few bytes for the framing step; the state stays in link.st until
            // the next call.
            if (step == preamble::Step::need_more)
                return;
            if (step == preamble::Step::command) {
                const int next = state_of_command(static_cast<quint8>(link.st.comm_bytes[0]));
                if (next < 0)
                    preamble::unknown_command(link);
                else
                    preamble::expect(link, next, length_of_state(link, next));
            }
            continue;
        }
        const int n = length_of_state(link, state);
        // A state this parser does not know. Framing restarts rather than reading a wrong length.
        if (n <= 0) {
            preamble::restart(link);  // a state this parser does not know: wait for a new frame
            continue;
        }
        // Not enough bytes for the whole field yet; the same state resumes on the next call.
        if (!preamble::take(link, n))
            return;
        take_fields(link, *form, state);
    }
}
