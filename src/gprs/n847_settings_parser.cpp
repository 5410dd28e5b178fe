// The receive parser of Form2's client-setting tab (rx_parser 2): frames the module's D7 replies with the
// N847 reply table and hands each whole reply to the tab.
//
// The windows never reset rx_state: a reply cut off by a move to the data tab goes on when the parser is
// selected again, and a waiting reply's bytes are read in one piece whatever read length the port holds.
#include "gprs/form2.h"
#include "gprs/n847_commands.h"
#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "shell/link/link.h"

void parse_n847_settings_reply(Link& link)
{
    QPointer<Form2> form = Form2::current(link);
    if (!form || form->closed()) {
        // Nobody shows the replies: the bytes are read and dropped.
        n846::drop_waiting(link);
        return;
    }
    n846::ReplyRules rules;
    rules.table = gprs::n847_reply_table();
    rules.accept_result = [](quint8 command, quint8 value) {
        return command != gprs::n847_status || n846::is_status(value);
    };
    n846::Reply r;
    while (n846::next_reply(link, rules, r)) {
        // the reader is back at state 0 with threshold and read length 1: a box may come now
        form->show_setting_reply(r.command, r.field);
        if (!form || form->closed())
            return;
    }
}
