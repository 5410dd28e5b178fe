#pragma once
// Parameter read-back of the N846 communication window (Form8, button "参数刷新"): Timer3 writes one query
// every 100 ms without waiting for answers, while rx_parser is 12 and parse_n846_refresh_reply decodes the
// answers into the panel "系统参数显示" and steers the step. The end gives the port back to the window's
// data parser (rx_parser as it was, state 0, count 1) and lowers DTR.
//
// Steps: 0 F4 -> 3 F2 -> 4 F6 -> 5 EC -> 6 F8 -> 2 E2 -> 7 F9 -> 8 FB -> 9 E1 -> 10 end; 1 F3 -> 3.
// An active module's F8 answer moves the step to 7, FB 方式1 to 1; the E2 and F3 answers and F9 格式传输
// end the read-back. FB 方式1 coming a second time ends it too: a module that never answers F3 would
// otherwise keep it going for ever.
#include <QByteArray>

class Form8;
class Link;

namespace n846 {

// The query of a read-back step (empty for step 10 and any step outside the table).
QByteArray refresh_query(int step);
// The step after a tick at `step` (0 after the end at step 10; unchanged outside the table).
int refresh_step_after(int step);

// One tick of Timer3.
void refresh_tick(Link& link, Form8& form);

// Parser 12: the answers to the read-back queries.
void parse_n846_refresh_reply(Link& link, Form8* form);

}  // namespace n846
