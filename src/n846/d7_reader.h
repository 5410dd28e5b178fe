#pragma once
// How the receive parsers of the D7 family (N846 settings, read-back and handshake, N847, N848) cut the
// module's replies out of the byte stream.
//
// A reply is D7, a command byte and a field whose length the command fixes (no length, checksum or end
// byte). Each parser passes its own table of commands: the command byte, the rx_state number of its field
// and the field's count. The reader keeps its place in st.rx_state and sets the port's receive threshold
// and read length together to the count its state needs, so the next receive event comes when that many
// bytes wait:
//
//   state 0    waits for D7 (any other byte is dropped)
//   state 1    waits for the command byte; a byte not in the table (D7 included) is dropped and the next
//              byte is taken as the command byte
//   a row's    reads the row's count of bytes in one piece
//   state
//
// Two refinements, both per row:
//   - checked rows: the first byte of the field goes to ReplyRules::accept_result before anything else is
//     done with it; false drops the field and the state reads the next bytes in its place (for FD and the
//     F4 result, count 1, the next byte is examined instead).
//   - two-stage rows: after the first field, the row's `rest` function tells from the first field how many
//     bytes follow (0: the reply ends there); they are read in the row's rest_state. The F4 identity
//     answer is one (03 then PP SS X1 X2, count 4); a counted field (x n c1 .. cn, n from the reply) is
//     another. The first field waits in st.rx_first_field meanwhile; the Reply holds both stages.
//
// Use in a parser:
//     n846::ReplyRules rules;
//     rules.table = n846::settings_table();         // or the parser's own rows
//     rules.accept_result = [](quint8 c, quint8 v) { return c != n846::cmd_status || n846::is_status(v); };
//     n846::Reply r;
//     while (n846::next_reply(link, rules, r))
//         decode(r);     // state is back at 0 with threshold 1: message boxes are safe here
#include "shell/link/rx_fields.h"

#include <QByteArray>
#include <QList>

#include <functional>

class Link;

namespace n846 {

enum ReaderState : int {
    reply_start = 0,
    reply_command = 1,
};

struct ReplyRow {
    quint8 command = 0;
    int state = 0;           // rx_state while the field is read (2 and up, unique in the table)
    int count = 1;           // bytes after the command byte (the first stage)
    bool checked = false;    // the first byte goes through accept_result
    int rest_state = 0;      // rx_state of the second stage; 0: one stage only
    // The count of the second stage, from the first field (0: the reply ends with the first field).
    int (*rest)(const QByteArray& first) = nullptr;
};

// Second-stage counts for the rows in use.
// F4: 03 (an identity answer) is followed by PP SS X1 X2; any other first byte ends the reply.
int identity_answer_rest(const QByteArray& first);
// A counted field: the field's last byte gives how many bytes follow (0 to 255).
int counted_rest(const QByteArray& first);

// The N846 settings and read-back parsers' table, states numbered as both number them: 2 FD (1 byte,
// checked), 3 EC (11), 4 E2 (3), 5 F3 (3), 6 F4 (1, checked; 03 goes on to state 15 for 4 more bytes),
// 7 F5 (9), 8 F6 (3), 9 F7 (5), 10 F8 (2), 11 F9 (2), 12 FB (2), 13 E1 (5), 14 F2 (1).
QList<ReplyRow> settings_table();
// The row of a command in a table, or null.
const ReplyRow* row_of(const QList<ReplyRow>& table, quint8 command);
// A row of a table that ends with the expression would be left dangling.
const ReplyRow* row_of(QList<ReplyRow>&& table, quint8 command) = delete;

struct Reply {
    quint8 command = 0;
    QByteArray field;  // the bytes after the command byte, both stages, as received
    // Byte i of the field, 0 past its end.
    quint8 p(int i) const { return i >= 0 && i < field.size() ? static_cast<quint8>(field[i]) : 0; }
};

struct ReplyRules {
    QList<ReplyRow> table;
    // Called with the command and the first byte of a checked row's field, before anything else is done
    // with it; false drops the field and keeps the state. Unset: every value is taken.
    std::function<bool(quint8 command, quint8 value)> accept_result;
    // Called when a command byte of the table has been read, before its field (a watchdog may start here).
    std::function<void(quint8 command)> on_command;
};

enum class ReadStep {
    need_more,  // fewer bytes wait than the state needs; threshold and read length now ask for them
    consumed,   // a piece was read (or dropped); call again
    reply,      // a whole reply is in `out`; the reader is back at state 0 with threshold and read length 1
};

// One pass from st.rx_state: reads the one piece that the state needs, when that many bytes wait.
// A state that is not in the table (left by another parser) starts over at state 0.
ReadStep read_step(Link& link, const ReplyRules& rules, Reply& out);
// Passes until a reply (true) or until more bytes are needed (false).
bool next_reply(Link& link, const ReplyRules& rules, Reply& out);
// State 0 with threshold and read length 1.
void reset_reader(Link& link);

// --- port pieces shared with the readers of other frame families ---

using ::expect_field;
using ::expect_more;
using ::take_field;
// Repeats a reader's step until a reply (true) or until more bytes are needed (false).
bool step_until_reply(const std::function<ReadStep()>& step);
// Reads and drops every byte that waits, then reset_reader (a parser whose window has gone).
void drop_waiting(Link& link);

}  // namespace n846
