#pragma once
// What the N846 windows' parameter read-backs show. The settings window (Form1) and the communication window
// (Form8) ask the same queries and fill value labels with the same Label1 indexes; they differ in the replies
// each handles itself (status reports, identity results, the baud rate) and in how they name an address type.
#include "n846/d7_reader.h"

#include <QString>

class QLabel;

namespace n846 {

// What a reply does to the read-back it answers.
enum class ReadbackMove {
    not_shown,       // a reply this function does not handle (FD, an F4 result, F2): the window's own
    none,            // labels filled, the step goes on as the ticks move it
    end,             // F3, E2, F9 格式传输: the read-back ends
    skip_to_format,  // F8 主动方式: the passive-mode address is not asked, the transfer format is next
    back_to_target,  // FB 方式1: the target address is asked next
};

// Fills the value labels, by Label1 index, that a reply shows: F4 identity answer (0 and 27), F3 (1),
// E2 (30), F6 (3), F8 (4), F9 (5), FB (6), E1 (7, 8, 33, 34; the type named by `type_text`), EC (9),
// F5 (0), F7 (2).
ReadbackMove show_readback_reply(const Reply& r, QLabel* const* label1, QString (*type_text)(quint8));

// The communication window's names of an address type: "16进制ASCII", "二进制", and "BCD码" for 02 and up.
QString readback_address_type_text(quint8 code);

}  // namespace n846

// The read-back's waiting texts in those labels (Label1(27) keeps its text).
void show_waiting_texts(QLabel* const* label1);
