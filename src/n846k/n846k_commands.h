#pragma once
// The N846K command set over the preamble envelope: the set and query frames, and the rules that turn the
// settings window's texts into the values the frames carry. Plain code, no widgets.
//
// A frame is preamble_frame (n713/preamble_frame.h): 1F 2F 3F 4F 5F 6F 7F 8F, the command byte, the
// sub-command byte and the command's parameters, written in one piece; queries are 10 bytes, sets 11, 12 or 14.
// Two-byte numbers go high byte first.
#include "n846/d7_commands.h"

#include <QByteArray>
#include <QString>

namespace n846k {

enum Command : quint8 {
    cmd_identity = 0xF4,
    cmd_target = 0xF3,
    cmd_baud = 0xF2,
    cmd_heartbeat = 0xF6,
    cmd_restart = 0xE4,
    cmd_work_mode = 0xF8,
    cmd_transfer_format = 0xF9,
    cmd_hidden_mode = 0xFB,
    cmd_address_params = 0xE1,
    cmd_passive_address = 0xE2,
    cmd_power_saving = 0xD3,
    cmd_wake_mode = 0xDB,
    cmd_wake_times = 0xD2,
    cmd_next_start = 0xDA,
    cmd_module_type = 0xD1,
    cmd_version = 0xEC,
    cmd_status = 0xFD,
};

enum SubCommand : quint8 { sub_set = 0x01, sub_forced = 0x02, sub_query = 0x03, sub_identity_query = 0x04 };

// preamble, command, 03 (04 for the settings window's identity query): 10 bytes.
QByteArray query_frame(quint8 command, quint8 sub_command = sub_query);

// The parameter read-back's query at each of its steps 0 to 12, the same in the settings and the
// communication window (the replies move the step: step_after).
inline constexpr quint8 readback_queries[13] = {
    cmd_identity,  cmd_version,         cmd_heartbeat,       cmd_restart, cmd_power_saving,
    cmd_wake_times, cmd_work_mode,      cmd_passive_address, cmd_transfer_format, cmd_target,
    cmd_hidden_mode, cmd_address_params, cmd_wake_mode};

// --- values from the window's texts ---

// What the address boxes say about an identity or target address.
enum class AddressCheck { ok, no_project, bad_station };
// The project text must not be empty, the station text must hold exactly three characters.
AddressCheck check_address(const QString& project, const QString& station);
// Two bytes: d(P) x 16 + d(S1), d(S2) x 16 + d(S3), d = hex_digit_value (P the project's first character).
// Only for texts that pass check_address.
QByteArray pack_address(const QString& project, const QString& station);

// Heartbeat seconds as HI LO; false (nothing set) for a text whose number is not 0..65535.
bool heartbeat_bytes(const QString& text, QByteArray& out);
// Restart count: the leading number rounded half to even; false when it is outside 0..255.
bool restart_count_byte(const QString& text, quint8& out);
// A wake time in ms: rounded half to even, divided by 400 and rounded half to even again; false when the
// units fall outside 0..65535.
bool wake_time_units(const QString& text, quint16& out);
// Passive-mode address as two ASCII characters (the N846's rule: 100..255 cannot be carried).
using n846::passive_address_chars;

// baud_code of the N846K: the N846's codes 03 (1200) to 0A (57600), and 0B for 115200; 00 for any other rate.
quint8 baud_code(int rate);
// baud_code of a rate text "9600bps"; 00 for a text that is no rate.
quint8 baud_code_of_text(const QString& rate_text);
// "9600bps" for 06; empty for a code that is no rate.
QString baud_rate_text(quint8 code);
// The rate of a code, 0 for none.
int baud_rate_of_code(quint8 code);

// Address type: "ASCII" 00, "16进制" 01, "BCD码" 02, any other text 03 ("Q73模式").
quint8 address_type_code(const QString& type_text);

// --- the set frames ---

QByteArray identity_set_frame(const QByteArray& address, bool forced);  // F4 01|02 I1 I2
QByteArray target_set_frame(const QByteArray& address);                 // F3 01 T1 T2
QByteArray baud_set_frame(quint8 code);                                  // F2 01 CC
QByteArray heartbeat_set_frame(const QByteArray& hi_lo);                 // F6 01 HI LO
QByteArray restart_set_frame(quint8 count);                              // E4 01 N
QByteArray work_mode_set_frame(bool active);                             // F8 01 01|00
QByteArray transfer_format_set_frame(bool formatted);                    // F9 01 01|00
QByteArray hidden_mode_set_frame(quint8 mode);                           // FB 01 00|01|02
QByteArray address_params_set_frame(quint8 start, quint8 length, quint8 group_max, quint8 type);  // E1 01 ...
QByteArray passive_address_set_frame(const QByteArray& chars);          // E2 01 C1 C2
QByteArray power_saving_set_frame(bool on);                              // D3 01 01|00
QByteArray wake_mode_set_frame(bool mode2);                              // DB 01 00|01 00 00 00
QByteArray wake_times_set_frame(quint16 data_units, quint16 idle_units); // D2 01 DH DL IH IL
QByteArray next_start_set_frame(bool identity_setting);                  // DA 01 01|00
QByteArray module_type_set_frame(bool sms);                              // D1 01 02|01

}  // namespace n846k
