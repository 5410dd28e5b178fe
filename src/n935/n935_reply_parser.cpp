#include "n935/n935_reply_parser.h"

#include "n935/form21.h"
#include "n935/n935_frames.h"
#include "n935/n935_link.h"
#include "shell/link/link.h"
#include "shell/link/rx_fields.h"

#include <cstring>

namespace {

// Receive states: what the next field is.
enum : int {
    wait_start = 0,
    wait_code = 1,
    wait_short_reply = 2,
    wait_parameters_length = 3,
    wait_parameters = 4,
    wait_module_type = 5,
    wait_call_numbers_length = 6,
    wait_call_numbers = 7,
};

constexpr int short_reply_size = 6;
constexpr int module_type_reply_size = 16;  // frame offsets 2 to 17
constexpr int length_field_size = 2;
// Length fields the receiver takes: a payload of at least one byte that fits rx_buffer.
constexpr int min_reply_length = 5;
constexpr int max_reply_length = 1005;

quint8 byte_at(const QByteArray& bytes, int i)
{
    return static_cast<quint8>(bytes[i]);
}

// The field that a state waits for, in bytes.
int field_size(const ModuleState& st)
{
    switch (st.rx_state) {
    case wait_short_reply: return short_reply_size;
    case wait_parameters_length:
    case wait_call_numbers_length: return length_field_size;
    case wait_parameters:
    case wait_call_numbers: return st.reply_payload_length;
    case wait_module_type: return module_type_reply_size;
    default: return 1;
    }
}

void restart(Link& link)
{
    expect_field(link, wait_start, 1);
}

void take_code(Link& link)
{
    const quint8 code = byte_at(link.st.comm_bytes, 0);
    switch (code) {
    case n935::reply_wake:
    case n935::reply_set_parameters:
    case n935::reply_alarm_data_mode:
        link.st.connect_reply = code;
        expect_field(link, wait_short_reply, short_reply_size);
        break;
    case n935::reply_parameters:
        link.st.connect_reply = code;
        expect_field(link, wait_parameters_length, length_field_size);
        break;
    case n935::reply_call_numbers:
        link.st.connect_reply = code;
        expect_field(link, wait_call_numbers_length, length_field_size);
        break;
    case n935::reply_module_type:
        link.st.connect_reply = code;
        expect_field(link, wait_module_type, module_type_reply_size);
        break;
    default:
        // No reply code: dropped, and the next byte is taken as the code (the answers to FB and F8 pass here).
        break;
    }
}

void take_length(Link& link, int payload_state)
{
    const int length = byte_at(link.st.comm_bytes, 0) * 256 + byte_at(link.st.comm_bytes, 1);
    if (length < min_reply_length || length > max_reply_length) {
        // No payload, or one that rx_buffer cannot hold: the reply is dropped at once.
        restart(link);
        return;
    }
    link.st.reply_payload_length = length - 4;
    // Exactly the payload: a byte behind it goes through the start state and cannot swallow the next reply.
    expect_field(link, payload_state, link.st.reply_payload_length);
}

}  // namespace

void parse_n935_reply(Link& link, N935Link& n935)
{
    ModuleState& st = link.st;
    for (;;) {
        if (st.rx_state < wait_start || st.rx_state > wait_call_numbers
            || ((st.rx_state == wait_parameters || st.rx_state == wait_call_numbers)
                && (st.reply_payload_length < 1 || st.reply_payload_length > st.rx_buffer.size())))
            restart(link);  // a state this receiver never sets (left by another parser)
        const int state = st.rx_state;
        const int size = field_size(st);
        if (!take_field(link, size)) {
            expect_field(link, state, size);
            return;
        }
        switch (state) {
        case wait_start:
            if (byte_at(st.comm_bytes, 0) == n935::start_byte)
                expect_field(link, wait_code, 1);
            break;
        case wait_code:
            take_code(link);
            break;
        case wait_short_reply:
            restart(link);
            if (st.connect_reply == n935::reply_wake)
                n935.connect_action();
            break;
        case wait_parameters_length:
            take_length(link, wait_parameters);
            break;
        case wait_call_numbers_length:
            take_length(link, wait_call_numbers);
            break;
        case wait_parameters:
        case wait_call_numbers: {
            std::memcpy(st.rx_buffer.data(), st.comm_bytes.constData(), static_cast<size_t>(size));
            restart(link);
            Form21* w = n935.live_form21();
            const auto& decode = state == wait_parameters ? n935.decode_parameter_items : n935.decode_call_number_items;
            if (w && decode)
                decode(*w);
            break;
        }
        case wait_module_type: {
            const QByteArray f = st.comm_bytes;  // frame offsets 2 to 17
            restart(link);
            if (byte_at(f, 13) == n935::module_type_tag && byte_at(f, 14) == 0x03) {
                Form21* w = n935.live_form21();
                if (w && n935.show_module_type)
                    n935.show_module_type(*w, byte_at(f, 15));
            }
            break;
        }
        }
    }
}
