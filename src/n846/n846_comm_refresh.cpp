/*
 * Runs the parameter read-back of the communication window as a table-driven chain of steps. Each
 * row gives a step number, its query as hex text and the step that follows. refresh_tick sends the
 * query of `link.st.sequence_step` and advances the step before any answer arrives.
 * parse_n846_refresh_reply fills the panel through show_readback_reply and may overwrite the step,
 * so the next tick asks something else or the read-back ends.
 */
#include "n846/n846_comm_refresh.h"

#include "n846/d7_commands.h"
#include "n846/form8.h"
#include "n846/readback_reply.h"
#include "shell/link/link.h"
#include "n846/d7_reader.h"

#include <QLabel>
#include <QPointer>

namespace n846 {

namespace {

// One read-back step: its number, the query bytes written as hex text, and the number of the step
// that follows it.
struct Step {
    int step;
    const char* query;  // hex
    int next;
};
// Starting at 0, the chain runs 0, 3, 4, 5, 6, 2, 7, 8, 9, 10. No row has 1 as its next step, so
// step 1 is entered only when a reply sets it; from there the chain rejoins at 3.
constexpr Step steps[] = {
    {0, "D7F403", 3}, {3, "D7F210", 4}, {4, "D7F603", 5}, {5, "D7EC", 6},   {6, "D7F803", 2},
    {2, "D7E203", 7}, {7, "D7F903", 8}, {8, "D7FB03", 9}, {9, "D7E103", 10}, {1, "D7F303", 3},
};
// The end step has no row, so it has no query.
constexpr int end_step = 10;

// Linear search of the table; it returns null for any step without a row.
const Step* step_of(int step)
{
    for (const Step& s : steps)
        if (s.step == step)
            return &s;
    return nullptr;
}

}  // namespace

// Example: step 5 gives the two bytes D7 EC, and step 10 gives an empty array.
QByteArray refresh_query(int step)
{
    const Step* s = step_of(step);
    return s ? QByteArray::fromHex(s->query) : QByteArray();
}

// Examples: 6 gives 2, 10 gives 0, and 11 gives 11 because it has no row.
int refresh_step_after(int step)
{
    if (step == end_step)
        return 0;
    const Step* s = step_of(step);
    return s ? s->next : step;
}

// The step moves on before its answer can arrive, so a reply that sets sequence_step decides what
// the next tick sends. For example, the tick at 6 sends D7F803 and moves to 2; an active-mode F8
// answer then sets 7, so the next tick sends F9 instead of E2.
void refresh_tick(Link& link, Form8& form)
{
    ModuleState& st = link.st;
    st.refreshing = true;
    if (st.sequence_step == end_step) {
        form.end_refresh();
        return;
    }
    const QByteArray query = refresh_query(st.sequence_step);
    st.sequence_step = refresh_step_after(st.sequence_step);
    if (!query.isEmpty())
        link.MSComm1.Output(query);
}

// The QPointer turns null if the window is destroyed while replies are handled, and the loop
// checks it on every pass.
void parse_n846_refresh_reply(Link& link, Form8* window)
{
    QPointer<Form8> form(window);
    if (!form || form->closed()) {
        drop_waiting(link);
        return;
    }
    ReplyRules rules;
    rules.table = settings_table();
    // Status reports are taken and dropped; identity results are dropped like any first byte but 03.
    rules.accept_result = [](quint8 command, quint8 value) { return command != cmd_identity || value == identity_answer; };
    Reply r;
    while (form && next_reply(link, rules, r)) {
        switch (show_readback_reply(r, form->label1_array(), readback_address_type_text)) {
        case ReadbackMove::end:
            form->end_refresh();
            return;  // what waits now is the data parser's
        case ReadbackMove::skip_to_format:
            // The next tick sends the F9 query, so the E2 passive-address query is never sent.
            link.st.sequence_step = 7;
            break;
        case ReadbackMove::back_to_target:
            form->target_address_next();
            // target_address_next may hand the port to another parser; the bytes still waiting
            // then belong to that parser.
            if (link.st.rx_parser != rx_n846_refresh)
                return;
            break;
        case ReadbackMove::none:
            break;
        case ReadbackMove::not_shown:
            // The rate goes into its label only: the port keeps its settings and nothing is asked.
            if (r.command == cmd_baud)
                form->Label1(2)->setText(baud_rate_text(r.p(0)));
            break;
        }
    }
}

}  // namespace n846
