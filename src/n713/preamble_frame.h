#pragma once
// The envelope of every N713 and N846K command and reply: the eight marker bytes, a command byte,
// a sub-command byte and the parameters; and the receive framing that every preamble reply parser runs.
#include <QByteArray>

class Link;

// 1F 2F 3F 4F 5F 6F 7F 8F
QByteArray frame_preamble();
// frame_preamble, command, sub-command, parameters.
QByteArray preamble_frame(quint8 command, quint8 sub_command, const QByteArray& parameters = {});
// CRC-16/MODBUS over the first `count` bytes: two bytes, high byte first (frames carry them low byte first).
QByteArray crc16_modbus(const QByteArray& bytes, int count);

namespace preamble {

// Receive states shared by every preamble reply parser; field states are each parser's own (from 3 up).
enum : int { state_start = 0, state_marker = 1, state_command = 2 };

// Moves the parser to `state` and has the next receive event come when `count` bytes wait.
void expect(Link& link, int state, int count);
// Back to the start state with threshold and read length 1.
void restart(Link& link);
// Reads `count` bytes into comm_bytes when that many wait; false (nothing read) otherwise.
bool take(Link& link, int count);

enum class Step { need_more, consumed, command };
// One pass over the start, marker and command states. `command` when a command byte was read
// (in comm_bytes[0]); the parser then moves to its field state or, for a byte it does not know,
// stays in the command state (call unknown_command). need_more: return and wait for the next event.
Step framing_step(Link& link);
void unknown_command(Link& link);

}  // namespace preamble
