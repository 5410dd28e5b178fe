/*
 * Cuts the module's replies out of the port stream one piece at a time. read_step looks at
 * st.rx_state and finds the table row that owns it. It asks take_field for exactly that row's
 * count of bytes, then either moves on through expect_field or hands the whole reply to deliver. A
 * two-stage reply keeps its first field in st.rx_first_field until the second stage arrives.
 * next_reply and step_until_reply repeat read_step until a reply comes or more bytes are needed.
 */
#include "n846/d7_reader.h"

#include "n846/d7_commands.h"
#include "shell/link/link.h"

namespace n846 {

namespace {

// Rows are scanned in order and the first match wins, either by its first-stage state (rest false)
// or by its rest_state (rest true). rest_state 0 is skipped, so a one-stage row never claims a
// state by it. In the settings table, state 15 finds the F4 row with rest true.
const ReplyRow* row_of_state(const QList<ReplyRow>& table, int state, bool& rest)
{
    for (const ReplyRow& r : table) {
        if (r.state == state) {
            rest = false;
            return &r;
        }
        if (r.rest_state != 0 && r.rest_state == state) {
            rest = true;
            return &r;
        }
    }
    return nullptr;
}

// The row's rest count is clamped to 0..255. A row with no second stage, or with no rest function,
// gives 0.
int rest_count(const ReplyRow& row, const QByteArray& first)
{
    return row.rest_state != 0 && row.rest ? qBound(0, row.rest(first), 255) : 0;
}

// The first field is cleared and the reader reset before returning, so the caller handles the
// reply with the reader at state 0.
ReadStep deliver(Link& link, quint8 command, const QByteArray& field, Reply& out)
{
    out.command = command;
    out.field = field;
    link.st.rx_first_field.clear();
    reset_reader(link);
    return ReadStep::reply;
}

}  // namespace

int identity_answer_rest(const QByteArray& first)
{
    // 4 only when the first byte is identity_answer; an empty first field gives 0.
    return !first.isEmpty() && static_cast<quint8>(first.at(0)) == identity_answer ? 4 : 0;
}

int counted_rest(const QByteArray& first)
{
    // The last byte is read unsigned, so the count is 0..255; a first field ending in 05 gives 5.
    return first.isEmpty() ? 0 : static_cast<quint8>(first.back());
}

QList<ReplyRow> settings_table()
{
    return {
        {cmd_status, 2, 1, true, 0, nullptr},
        {cmd_version, 3, 11, false, 0, nullptr},
        {cmd_passive_address, 4, 3, false, 0, nullptr},
        {cmd_target, 5, 3, false, 0, nullptr},
        {cmd_identity, 6, 1, true, 15, identity_answer_rest},
        {cmd_f5, 7, 9, false, 0, nullptr},
        {cmd_heartbeat, 8, 3, false, 0, nullptr},
        {cmd_f7, 9, 5, false, 0, nullptr},
        {cmd_work_mode, 10, 2, false, 0, nullptr},
        {cmd_transfer_format, 11, 2, false, 0, nullptr},
        {cmd_hidden_mode, 12, 2, false, 0, nullptr},
        {cmd_address_params, 13, 5, false, 0, nullptr},
        {cmd_baud, 14, 1, false, 0, nullptr},
    };
}

const ReplyRow* row_of(const QList<ReplyRow>& table, quint8 command)
{
    // With duplicate commands, the earlier row wins.
    for (const ReplyRow& r : table)
        if (r.command == command)
            return &r;
    return nullptr;
}

void reset_reader(Link& link)
{
    expect_field(link, reply_start, 1);
}

void drop_waiting(Link& link)
{
    link.MSComm1.setInputLen(0);
    if (link.MSComm1.InBufferCount() > 0)
        link.MSComm1.Input();
    // The held first field is cleared too, so a half-read two-stage reply is never joined to later
    // bytes.
    link.st.rx_first_field.clear();
    reset_reader(link);
}

ReadStep read_step(Link& link, const ReplyRules& rules, Reply& out)
{
    const int state = link.st.rx_state;
    bool in_rest = false;
    const ReplyRow* row = nullptr;
    // States 0 and 1 each read one byte, so need stays 1 for them.
    int need = 1;
    if (state != reply_start && state != reply_command) {
        row = row_of_state(rules.table, state, in_rest);
        if (!row) {
            // Left by another parser: look for a reply from the start.
            reset_reader(link);
            return ReadStep::consumed;
        }
        // In a second stage the count comes from the stored first field: an F4 first field of 03
        // gives 4.
        need = in_rest ? rest_count(*row, link.st.rx_first_field) : row->count;
        if (need <= 0) {
            // A second stage with nothing to read (its first field is gone): start over.
            link.st.rx_first_field.clear();
            reset_reader(link);
            return ReadStep::consumed;
        }
    }
    // When too few bytes wait, the state is kept and expect_more sets the port to wake when need
    // bytes are there.
    if (!take_field(link, need)) {
        expect_more(link, need);
        return ReadStep::need_more;
    }
    const QByteArray bytes = link.st.comm_bytes;

    if (state == reply_start) {
        // Any other byte leaves state 0 in place, so the next byte is examined.
        if (static_cast<quint8>(bytes.at(0)) == cmd_lead)
            expect_field(link, reply_command, 1);
        return ReadStep::consumed;
    }
    if (state == reply_command) {
        const quint8 command = static_cast<quint8>(bytes.at(0));
        const ReplyRow* r = row_of(rules.table, command);
        if (!r) {
            // An unknown command stays at state 1: in D7 D7 FD, the second D7 is dropped and FD is
            // taken as the command.
            expect_field(link, reply_command, 1);
            return ReadStep::consumed;
        }
        // The state is set before on_command runs, so the callback already sees the field's state.
        expect_field(link, r->state, r->count);
        if (rules.on_command)
            rules.on_command(command);
        return ReadStep::consumed;
    }
    if (in_rest)
        return deliver(link, row->command, link.st.rx_first_field + bytes, out);

    if (row->checked && rules.accept_result && !rules.accept_result(row->command, static_cast<quint8>(bytes.at(0)))) {
        // A rejected field rereads the same state with the same count; for count 1, the next byte
        // is examined.
        expect_field(link, state, row->count);
        return ReadStep::consumed;
    }
    // The first field just read decides whether a second stage follows.
    const int more = rest_count(*row, bytes);
    if (more > 0) {
        link.st.rx_first_field = bytes;
        expect_field(link, row->rest_state, more);
        return ReadStep::consumed;
    }
    return deliver(link, row->command, bytes, out);
}

bool next_reply(Link& link, const ReplyRules& rules, Reply& out)
{
    return step_until_reply([&] { return read_step(link, rules, out); });
}

bool step_until_reply(const std::function<ReadStep()>& step)
{
    // consumed loops again; only need_more and reply leave the loop.
    for (;;) {
        switch (step()) {
        case ReadStep::need_more:
            return false;
        case ReadStep::reply:
            return true;
        case ReadStep::consumed:
            break;
        }
    }
}

}  // namespace n846
