#pragma once
// Receive side of the N846K communication window: the parser of rx_parser 15 and the showing of what it
// collected (Form16::show_data, Form16::flush_data).
//
// The parser has two roles, chosen before every piece it reads: while `refreshing` is set it reads the
// replies to the read-back queries (n846k_comm_readback), otherwise the data the module passes on, by
// work_mode and transfer_format (transparent bytes, formatted frames with status frames, passive answers).
// When the role changes with a frame half read, the new role starts over at state 0.
#include <QString>

class Form16;
class Link;

namespace n846k {

// The receive parser; with the window gone it drops what waits and touches nothing else.
void parse_n846k_comm_input(Link& link, Form16* form);

// Sets `refreshing` and hands rx_state to the role that the flag selects: a frame that the other role
// had half read is not read on as one of the new role's (state 0, count 1).
void set_refreshing(Link& link, Form16& form, bool on);

// The receive box and the sender box that a flush fills from the collected hex text. `sender_changes`
// is false in the transparent modes, where the sender box keeps its text.
struct FlushCut {
    QString received;
    QString sender;
    bool sender_changes = false;
};
FlushCut flush_cut(const QString& collected, bool passive, bool formatted);

}  // namespace n846k
