#pragma once
// Parameter read-back of the N846K communication window: one query per tick of Timer3 (the step's
// command with the sub-command 03), and the decoding of the replies into the panel "系统参数显示".
// Each reply moves sequence_step to the next query; a tick that still finds the step waiting (100)
// ends the read-back.
#include <QByteArray>
#include <QString>

class Form16;
class Link;

namespace n846k {

// The query of a read-back step 0..12 (F4 EC F6 E4 D3 D2 F8 E2 F9 F3 FB E1 DB); empty for any other step.
QByteArray comm_query(int step);

// One piece of a read-back reply; false when more bytes are needed.
bool comm_readback_pass(Link& link, Form16& form);

// One tick of Timer3.
void comm_refresh_tick(Link& link, Form16& form);

// The rate text of a baud code ("1200bps" .. "115200bps"); empty for a code without a rate.
QString comm_baud_text(quint8 code);

}  // namespace n846k
