#pragma once
// A simulated N935 in parameter mode: answers the wake frame (FF) with 7F, the parameter query (FD) with 7D,
// the module-type query (FA) with 7A and the call-number query (F7) with 77, each a whole reply.
// `split`, `silent` and `only_rate` of the SimModule apply as usual.
#include <QByteArray>

class SimModule;

struct SimN935 {
    int wake_answered = 1;             // the wake frame that is answered (1 = the first; 0 = none)
    QByteArray parameter_items;        // the items of the 7D reply
    QByteArray call_number_items;      // the items of the 77 reply
    quint8 module_type = 0;            // 00 N935, 01 N713
    bool trailer = true;               // a D7 behind the items of 7D and 77, counted in their length
};

// D7, the command, 00 08, 1F 2F 3F 4F: a request without data, and the short replies 7F, 7E and 7C.
QByteArray n935_short_frame(quint8 code);
// D7, the code, the length of the whole frame (high byte first), 1F 2F 3F 4F, seven 4F, the items and the
// trailer when asked for.
QByteArray n935_item_reply(quint8 code, const QByteArray& items, bool trailer = false);
// Rules on the module for the requests above.
void install_n935(SimModule& module, const SimN935& n935 = {});
