/*
 * Cuts the module's replies out of the serial stream one piece at a time, driven by st.rx_state.
 * Each state names how many bytes it waits for, take_field takes exactly that many, and the switch
 * moves on through expect_field, which also arms the next wait. One table ties each reply command
 * to its field state and length, and both lookups scan it. After a full reply the reader is back
 * at state 0 before returning. The rest turns decoded fields into display texts and read-back
 * steps.
 */
#include "n846k/n846k_reply_reader.h"

#include "n713/preamble_frame.h"
#include "n846/d7_reader.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

namespace n846k {

namespace {

// One row of the reply table: the command byte, the rx_state that reads its field, and the field
// length counted after the command byte.
struct Layout {
    quint8 command;
    int state;
    int length;
};

// Field lengths count the bytes after the command byte; F4 and FD are one result byte.
constexpr Layout layouts[] = {
    {0xFD, 2, 1},  {0xEC, 3, 12}, {0xE2, 4, 3}, {0xF3, 5, 3},  {0xF4, 6, 1},  {0xF5, 7, 9},
    {0xF6, 8, 3},  {0xF7, 9, 5},  {0xF8, 10, 2}, {0xF9, 11, 2}, {0xFB, 12, 2}, {0xE1, 13, 5},
    {0xF2, 14, 1}, {0xE4, 16, 2}, {0xD3, 17, 2}, {0xD2, 18, 5}, {0xDB, 19, 2},
};

// Linear scan over the table; null when no row has the command, which callers turn into 0 or a
// dropped command.
const Layout* layout_of_command(quint8 command)
{
    for (const Layout& l : layouts)
        if (l.command == command)
            return &l;
    return nullptr;
}

// Reverse lookup for need_of and read_step. States and commands are each unique in the table, so
// at most one row matches.
const Layout* layout_of_state(int state)
{
    for (const Layout& l : layouts)
        if (l.state == state)
            return &l;
    return nullptr;
}

// The count that a state waits for (0: not a state of the reader).
int need_of(int state)
{
    if (state == reply_start || state == reply_command)
        return 1;
    if (state == reply_marker)
        return 7;
    if (state == reply_identity_words)
        return 4;
    const Layout* l = layout_of_state(state);
    return l ? l->length : 0;
}

// Re-arms the wait for the same count and reports need_more. The state is not touched, so the same
// piece is read on a later receive event.
ReadStep need_more(Link& link, int count)
{
    n846::expect_more(link, count);
    return ReadStep::need_more;
}

// Only called after take_field has delivered at least one byte.
quint8 byte0(const Link& link)
{
    return static_cast<quint8>(link.st.comm_bytes.at(0));
}

}  // namespace

int reply_field_length(quint8 command)
{
    const Layout* l = layout_of_command(command);
    return l ? l->length : 0;
}

int reply_field_state(quint8 command)
{
    const Layout* l = layout_of_command(command);
    return l ? l->state : 0;
}

QByteArray all_reply_commands()
{
    QByteArray c;
    for (const Layout& l : layouts)
        c.append(static_cast<char>(l.command));
    return c;
}

void reset_reader(Link& link)
{
    n846::expect_field(link, reply_start, 1);
}

// Example: 1F, then the other seven preamble bytes, then F4 03 I1 I2 X1 X2. The states run 0, 100,
// 1, 6, 15, and state 15 returns F4 with field 03 I1 I2 X1 X2.
ReadStep read_step(Link& link, const ReplyRules& rules, Reply& out)
{
    const int state = link.st.rx_state;
    const int need = need_of(state);
    if (need == 0) {
        // Left by another parser: look for a reply from the start.
        reset_reader(link);
        return ReadStep::consumed;
    }
    // take_field fails while fewer than `need` bytes wait.
    if (!n846::take_field(link, need))
        return need_more(link, need);

    switch (state) {
    case reply_start:
        // Any other byte leaves state 0 and its one-byte wait, so each following byte is tested
        // the same way.
        if (byte0(link) == 0x1F)
            n846::expect_field(link, reply_marker, 7);
        return ReadStep::consumed;
    case reply_marker:
        // The seven bytes are compared in one go. On a mismatch all seven are discarded, and a 1F
        // among them is not looked at again.
        if (link.st.comm_bytes == frame_preamble().mid(1))
            n846::expect_field(link, reply_command, 1);
        else
            reset_reader(link);
        return ReadStep::consumed;
    case reply_command: {
        const quint8 command = byte0(link);
        // A command outside rules.commands is treated as noise: only one more byte is awaited, and
        // it is taken as the command byte.
        const Layout* l = rules.commands.contains(static_cast<char>(command)) ? layout_of_command(command) : nullptr;
        if (l)
            n846::expect_field(link, l->state, l->length);
        else
            n846::expect_field(link, reply_command, 1);
        return ReadStep::consumed;
    }
    case reply_identity_words:
        // Rebuilds the F4 answer as five bytes: the 03 result that led here, then the four bytes
        // just read.
        out.command = 0xF4;
        out.field = QByteArray(1, '\x03') + link.st.comm_bytes;
        reset_reader(link);
        return ReadStep::reply;
    default:
        break;
    }

    // Always found here, because need_of was nonzero and the switch already returned for the four
    // states that have no table row.
    const Layout* l = layout_of_state(state);
    const QByteArray field = link.st.comm_bytes;
    if (l->command == 0xF4 || l->command == 0xFD) {
        const quint8 value = static_cast<quint8>(field.at(0));
        if (rules.accept_result && !rules.accept_result(l->command, value)) {
            n846::expect_field(link, state, 1);
            return ReadStep::consumed;
        }
        // Only F4 with result 03 goes on to more bytes. Every other F4 value, and every FD value,
        // is a complete one-byte reply.
        if (l->command == 0xF4 && value == 0x03) {
            n846::expect_field(link, reply_identity_words, 4);
            return ReadStep::consumed;
        }
    }
    out.command = l->command;
    out.field = field;
    // Reset before returning, so the caller decodes with the reader at state 0 and a one-byte
    // wait.
    reset_reader(link);
    return ReadStep::reply;
}

bool next_reply(Link& link, const ReplyRules& rules, Reply& out)
{
    return n846::step_until_reply([&] { return read_step(link, rules, out); });
}

int step_after(const Reply& r, int step)
{
    switch (r.command) {
    case 0xF4:
        // Only the full identity answer (03 plus four bytes, five in all) advances the step. Any
        // other F4 field keeps it.
        return r.p(0) == 0x03 && r.field.size() == 5 ? 1 : step;
    case 0xEC:
        return 2;
    case 0xF6:
        return 3;
    case 0xE4:
        return 4;
    case 0xD3:
        return r.p(1) != 0 ? 5 : 6;
    case 0xD2:
        return 12;
    case 0xDB:
        return 6;
    case 0xF8:
        return r.p(1) != 0 ? 8 : 7;
    case 0xE2:
        return 8;
    case 0xF9:
        return r.p(1) != 0 ? 100 : 9;
    case 0xF3:
        return 10;
    case 0xFB:
        if (r.p(1) == 0)
            return 100;
        if (r.p(1) == 1 || r.p(1) == 2)
            return 11;
        return step;
    case 0xE1:
        return 100;
    default:
        return step;
    }
}

QString address_text(const Reply& r)
{
    return hex_byte_text(r.p(1)) + QLatin1Char(':') + hex_byte_text(r.p(2)) + QLatin1Char(':');
}

QString second_word_text(const Reply& r)
{
    return hex_byte_text(r.p(3)) + QLatin1Char(':') + hex_byte_text(r.p(4)) + QLatin1Char(':');
}

QString heartbeat_text(const Reply& r)
{
    // Big-endian 16-bit count. Example: p1 0 and p2 40 give "40秒", and p1 1 and p2 0 give "256秒".
    return QString::number(r.p(1) * 256 + r.p(2)) + QStringLiteral("秒");
}

QString version_text(const Reply& r)
{
    QString s;
    // Each byte becomes one character by its code value. With EC's 12-byte field, p1 to p11 are
    // every byte after the first.
    for (int i = 1; i <= 11; ++i)
        s += QChar(r.p(i));
    return s;
}

QString wake_time_text(quint8 hi, quint8 lo)
{
    // Example: hi 1 and lo 0 give 256 × 0.4 = 102.4. The 15-digit 'g' format hides the binary
    // rounding of the product, so 3 × 0.4 shows as 1.2.
    const double seconds = (hi * 256 + lo) * 0.4;
    QString s = QString::number(seconds, 'g', 15);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    return s;
}

QString wake_times_text(const Reply& r)
{
    return wake_time_text(r.p(1), r.p(2)) + QStringLiteral("s   ") + wake_time_text(r.p(3), r.p(4)) +
           QLatin1Char('s');
}

QString work_mode_text(const Reply& r)
{
    return r.p(1) != 0 ? QStringLiteral("主动方式") : QStringLiteral("被动方式");
}

QString transfer_format_text(const Reply& r)
{
    return r.p(1) != 0 ? QStringLiteral("格式传输") : QStringLiteral("透明传输");
}

QString hidden_mode_text(const Reply& r)
{
    switch (r.p(1)) {
    case 0:
        return QStringLiteral("方式1");
    case 1:
        return QStringLiteral("方式2");
    case 2:
        return QStringLiteral("PPI");
    default:
        return {};
    }
}

QString power_saving_text(const Reply& r)
{
    return r.p(1) != 0 ? QStringLiteral("有省电") : QStringLiteral("无省电");
}

QString wake_mode_text(const Reply& r)
{
    return r.p(1) != 0 ? QStringLiteral("模式2") : QStringLiteral("模式1");
}

}  // namespace n846k
