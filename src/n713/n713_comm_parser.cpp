/*
 * Reads the bytes waiting on the N713 port and passes them to one of four parsers chosen from the
 * link's state. In read-back mode (n713_refresh_active is -1), the shared preamble functions frame
 * each reply. Each finished field then fills a value label of the N713K window and sets
 * n713_query_step, which the settings window's refresh tick turns into its next query. Otherwise
 * work_mode and transfer_format choose the passive, transparent or formatted data parser. All four
 * keep their position in link.st.rx_state, which is restarted when the mode changes. A pass
 * returns false only to wait for more bytes.
 */
#include "n713/n713_comm_parser.h"

#include "n713/n713_settings_commands.h"
#include "n713/n713k.h"
#include "n713/preamble_frame.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

enum Mode { readback_mode = 0, passive_mode = 1, transparent_mode = 2, formatted_mode = 3 };

// Read-back field states (the framing states 0 to 2 are shared with every preamble parser).
enum ReadbackState : int {
    // s_fd follows the three framing states, and the rest count up by one, so the range check in
    // readback_field depends on s_fd being lowest and s_c7_tail highest.
    s_fd = 3, s_f8, s_f9, s_a2, s_a1, s_f1, s_ec, s_e2, s_f2, s_a3, s_fb, s_e1, s_d3, s_d2, s_db, s_c5,
    s_c6_head, s_c6_tail, s_c7_head, s_c7_tail,
};

// Data-mode states.
enum : int {
    // The data-mode states reuse small numbers because only one parser reads rx_state at a time,
    // and a change of mode restarts it.
    af_lead = 0, af_after_d7 = 1, af_collect = 2,
    p_lead = 0, p_address = 1, p_third = 2, p_len_lo = 3, p_empty_end = 4, p_collect = 5, p_status = 6, p_error = 7,
};

Mode current_mode(const ModuleState& st)
{
    // The read-back flag wins over the work mode; otherwise work_mode 0 means passive, then
    // transfer_format 0 means transparent and any other value formatted.
    if (st.n713_refresh_active == -1)
        return readback_mode;
    if (st.work_mode == 0)
        return passive_mode;
    if (st.transfer_format == 0)
        return transparent_mode;
    return formatted_mode;
}

quint8 b(const Link& link, int i)
{
    return static_cast<quint8>(link.st.comm_bytes[i]);
}

void status_word(Link& link, const QString& word)
{
    link.StatusBar1.setText(2, string_table(103) + word);
}

void log_received(N713K& w, const QByteArray& frame)
{
    w.append_log(n713::n713_log_record(QStringLiteral("接收  "), hex_text(frame)));
}

// The port's rate as the hidden rate label shows it: the settings text without ",n,8,1", and "bps".
QString port_rate_text(const QString& settings)
{
    return settings.left(qMax(0, static_cast<int>(settings.size()) - 6)) + QStringLiteral("bps");
}

void set_label(N713K& w, const char* name, const QString& text)
{
    // A name the window has no label for is skipped.
    if (QLabel* l = w.value_label(QString::fromLatin1(name)))
        l->setText(text);
}

// How many bytes each read-back state waits for; the two balance tails use the length their head
// stored, and any other state waits for one byte.
int field_length(const Link& link, int state)
{
    switch (state) {
    case s_fd: return 1;
    case s_f8: case s_f9: case s_a1: case s_f2: case s_fb: case s_d3: case s_db: case s_c5:
    case s_c6_head: case s_c7_head: return 2;
    case s_e2: return 3;
    case s_f1: case s_a3: case s_e1: case s_d2: return 5;
    case s_a2: return 7;
    case s_ec: return 12;
    case s_c6_tail: case s_c7_tail: return link.st.balance_field_length;
    default: return 1;
    }
}

// Maps a reply's command byte to the state that reads its field; -1 hands the byte to
// preamble::unknown_command.
int state_of_command(quint8 command)
{
    switch (command) {
    case 0xFD: return s_fd;
    case 0xF8: return s_f8;
    case 0xF9: return s_f9;
    case 0xA2: return s_a2;
    case 0xA1: return s_a1;
    case 0xF1: return s_f1;
    case 0xEC: return s_ec;
    case 0xE2: return s_e2;
    case 0xF2: return s_f2;
    case 0xA3: return s_a3;
    case 0xFB: return s_fb;
    case 0xE1: return s_e1;
    case 0xD3: return s_d3;
    case 0xD2: return s_d2;
    case 0xDB: return s_db;
    case 0xC5: return s_c5;
    case 0xC6: return s_c6_head;
    case 0xC7: return s_c7_head;
    default: return -1;
    }
}

// One field of a read-back reply. False: not all its bytes are there yet.
bool readback_field(Link& link, N713K& w)
{
    ModuleState& st = link.st;
    const int state = st.rx_state;
    // A state outside the read-back range restarts framing instead of reading a field.
    if (state < s_fd || state > s_c7_tail) {
        preamble::restart(link);
        return true;
    }
    // take returns false until the whole field is buffered; rx_state is kept, so a later pass
    // tries again.
    if (!preamble::take(link, field_length(link, state)))
        return false;
    const QByteArray& f = st.comm_bytes;
    switch (state) {
    case s_fd: {
        const quint8 s = b(link, 0);
        // Status 1 ends the reply and shows the prompt, 2 or 3 end it quietly, and any other value
        // waits for one more status byte in the same state.
        if (s == 1) {
            preamble::restart(link);
            // the reply is finished first, so bytes arriving while the box is open start a new frame
            link.prompter.tell(QStringLiteral("模块初始化已经完成，您可以接收和发射数据了"), QStringLiteral("提示信息"));
        } else if (s == 2 || s == 3) {
            preamble::restart(link);
        } else {
            preamble::expect(link, s_fd, 1);
        }
        return true;
    }
    case s_f8:
        set_label(w, "Label3", n713::work_form_text(b(link, 1)));
        st.work_mode = b(link, 1);
        // The second byte of the field is the value. The query step chosen from it (nonzero: 6,
        // zero: 5) replaces the 100 that refresh_tick set after sending, so its next tick sends
        // that query.
        st.n713_query_step = b(link, 1) ? 6 : 5;
        break;
    case s_f9:
        set_label(w, "Label4", n713::transfer_format_text(b(link, 1)));
        st.transfer_format = b(link, 1);
        st.n713_query_step = b(link, 1) ? 10 : 7;
        break;
    case s_a2:
        set_label(w, "Label6", n713::receiver_number_text(f));
        st.n713_query_step = 10;
        break;
    case s_a1:
        set_label(w, "Label10", n713::password_flag_text(b(link, 1)));
        st.n713_query_step = b(link, 1) ? 3 : 4;
        break;
    case s_f1:
        w.show_password(n713::sms_password_text(f));
        st.n713_query_step = 4;
        break;
    case s_ec:
        set_label(w, "Label8", n713::version_text(f));
        set_label(w, "Label7", port_rate_text(link.MSComm1.Settings()));
        st.n713_query_step = 200;
        break;
    case s_e2: {
        const QString address = n713::passive_address_text(f);
        set_label(w, "Label9", address);
        // The address read back is also put into the window's address box.
        w.address_box()->setText(address);
        st.n713_query_step = 6;
        break;
    }
    // An F2 reply is only consumed: n713_query_step is left unchanged.
    case s_f2:
        break;
    case s_a3:
    {
        const QPair<QString, QString> t = n713::restart_time_texts(f);
        set_label(w, "Label16", t.first);
        set_label(w, "Label17", t.second);
    }
        st.n713_query_step = 2;
        break;
    case s_fb:
        st.n713_query_step = b(link, 1) ? 8 : 9;
        break;
    case s_e1:
    {
        const QStringList t = n713::address_field_texts(f);
        const char* names[] = {"Label12", "Label13", "Label14", "Label15"};
        for (int i = 0; i < 4 && i < t.size(); ++i)
            set_label(w, names[i], t.at(i));
    }
        st.n713_query_step = 10;
        break;
    case s_d3:
        // this window counts only the value 1 as power saving (the settings window: any value but 0)
        set_label(w, "Label18", n713::power_saving_text(b(link, 1) == 1 ? 1 : 0));
        st.n713_query_step = b(link, 1) == 1 ? 11 : 12;
        break;
    case s_d2:
        set_label(w, "Label19", n713::wake_delay_text(f));
        st.n713_query_step = 12;
        break;
    case s_db:
        set_label(w, "Label20", n713::wake_mode_text(b(link, 1)));
        st.n713_query_step = 13;
        break;
    case s_c5:
        set_label(w, "Label22", n713::balance_type_text(b(link, 1)));
        st.n713_query_step = 201;
        break;
    case s_c6_head:
        // The head's second byte is a digit count, packed two per byte: 11 digits give (11 + 1) /
        // 2 = 6 tail bytes, and 0 gives no tail and an empty label.
        st.balance_digit_count = b(link, 1);
        st.balance_field_length = (b(link, 1) + 1) / 2;
        if (st.balance_field_length > 0) {
            // The function returns before the restart below, so the frame stays open and the next
            // pass reads the tail.
            preamble::expect(link, s_c6_tail, st.balance_field_length);
            return true;
        }
        set_label(w, "Label23", QString());
        st.n713_query_step = 202;
        break;
    case s_c6_tail:
        set_label(w, "Label23", n713::balance_number_text(static_cast<quint8>(st.balance_digit_count), f));
        st.n713_query_step = 202;
        break;
    case s_c7_head:
        // Here the second byte is the tail's length in bytes, and zero skips the tail.
        st.balance_field_length = b(link, 1);
        if (st.balance_field_length > 0) {
            preamble::expect(link, s_c7_tail, st.balance_field_length);
            return true;
        }
        set_label(w, "Label21", QString());
        st.n713_query_step = 1;
        break;
    case s_c7_tail:
        set_label(w, "Label21", n713::balance_content_text(f));
        st.n713_query_step = 1;
        break;
    default:
        break;
    }
    // Every finished field ends its frame, and the next byte is read as a new frame's first.
    preamble::restart(link);
    return true;
}

// One pass of read-back mode. False: wait for the next receive event.
bool readback_pass(Link& link, N713K& w)
{
    const int state = link.st.rx_state;
    // States 0 to 2 are framing: need_more waits for bytes, consumed loops again, and a command
    // byte picks the field state.
    if (state == preamble::state_start || state == preamble::state_marker || state == preamble::state_command) {
        switch (preamble::framing_step(link)) {
        case preamble::Step::need_more:
            return false;
        case preamble::Step::consumed:
            return true;
        case preamble::Step::command: {
            const int next = state_of_command(static_cast<quint8>(link.st.comm_bytes[0]));
            if (next < 0)
                preamble::unknown_command(link);
            else
                preamble::expect(link, next, field_length(link, next));
            return true;
        }
        }
        return false;
    }
    return readback_field(link, w);
}

bool transparent_pass(Link& link, N713K& w)
{
    // collect reports true when a chunk is full; framing is restarted on every pass, so rx_state
    // never leaves the first state in this mode.
    const bool full = w.collector.collect(link.MSComm1, link.st.rx_hex_text);
    preamble::restart(link);
    // A stream without a pause is shown a chunk at a time; the end-of-receive timer still runs for its end.
    if (full)
        w.show_stream_chunk();
    return true;
}

bool formatted_pass(Link& link, N713K& w)
{
    ModuleState& st = link.st;
    // After a D8 lead or D7 01, everything until the flush is gathered as hex text following the
    // lead's prefix.
    if (st.rx_state == af_collect) {
        // every byte that waits, in one read, until the flush
        w.collector.collect(link.MSComm1, st.rx_hex_text, false);
        return true;
    }
    if (!preamble::take(link, 1))
        return false;
    const quint8 v = b(link, 0);
    switch (st.rx_state) {
    case af_lead:
        // Any other lead byte is dropped, and the state stays at the lead.
        if (v == 0xD7) {
            preamble::expect(link, af_after_d7, 1);
        } else if (v == 0xD8) {
            st.rx_hex_text = QStringLiteral("D8:");
            preamble::expect(link, af_collect, 1);
        }
        break;
    case af_after_d7:
        // D7 followed by FA, FC or FF is a status reply, logged with its D7 put back in front; D7
        // 01 starts a received message.
        if (v == 0xFA || v == 0xFC || v == 0xFF) {
            log_received(w, QByteArray::fromHex("D7") + st.comm_bytes);
            status_word(link, v == 0xFA   ? QStringLiteral("发送成功")
                              : v == 0xFC ? QStringLiteral("发送失败")
                                          : QStringLiteral("没有上网"));
            preamble::restart(link);
        } else if (v == 0x01) {
            st.rx_hex_text = QStringLiteral("D7:01:");
            status_word(link, QStringLiteral("接收短信"));
            preamble::expect(link, af_collect, 1);
        }
        break;
    default:
        preamble::restart(link);
        break;
    }
    return true;
}

bool passive_pass(Link& link, N713K& w)
{
    ModuleState& st = link.st;
    const int state = st.rx_state;
    // The bytes each state takes, indexed by the p_ values: p_address takes 2, p_status 2 and
    // p_error 3.
    static const int lengths[] = {1, 2, 1, 1, 1, 1, 2, 3};
    if (state < p_lead || state > p_error) {
        preamble::restart(link);
        return true;
    }
    if (state == p_collect) {
        // every byte that waits, in one read, until the flush
        w.collector.collect(link.MSComm1, st.rx_hex_text, false);
        status_word(link, QStringLiteral("接收短信"));
        return true;
    }
    if (!preamble::take(link, lengths[state]))
        return false;
    const QByteArray& f = st.comm_bytes;
    // Rebuilds the 21 lead and the two address bytes that earlier states consumed, for the log and
    // the collected header.
    auto head = [&st] {
        QByteArray h("\x21", 1);
        h.append(static_cast<char>(st.passive_addr_byte1));
        h.append(static_cast<char>(st.passive_addr_byte2));
        return h;
    };
    switch (state) {
    case p_lead:
        if (b(link, 0) == 0x21)
            preamble::expect(link, p_address, 2);
        else if (b(link, 0) == 0x3F)
            preamble::expect(link, p_error, 3);
        break;
    case p_address:
        st.passive_addr_byte1 = b(link, 0);
        st.passive_addr_byte2 = b(link, 1);
        preamble::expect(link, p_third, 1);
        break;
    case p_third:
        // The third byte's meaning depends on passive_request_kind: 3 ends the frame as an
        // acknowledgement, 1 starts a length, 2 a status.
        switch (st.passive_request_kind) {
        case 3:
            log_received(w, head() + f);
            status_word(link, QStringLiteral("格式正确"));
            preamble::restart(link);
            break;
        case 1:
            st.passive_len_hi = b(link, 0);
            preamble::expect(link, p_len_lo, 1);
            break;
        case 2:
            st.passive_len_hi = b(link, 0);
            preamble::expect(link, p_status, 2);
            break;
        default:
            break;  // no passive request of ours: the byte is dropped
        }
        break;
    case p_len_lo:
        st.passive_len_lo = b(link, 0);
        // A length of 00 00 means no message: one closing byte is read and the frame logged as
        // empty. Any other length starts collection with the header as hex text.
        if (st.passive_len_hi == 0 && st.passive_len_lo == 0) {
            preamble::expect(link, p_empty_end, 1);
        } else {
            QByteArray h = head();
            h.append(static_cast<char>(st.passive_len_hi));
            h.append(static_cast<char>(st.passive_len_lo));
            st.rx_hex_text = hex_text(h);
            preamble::expect(link, p_collect, 1);
        }
        break;
    case p_empty_end:
        log_received(w, head() + QByteArray(2, '\0') + f);
        status_word(link, QStringLiteral("读短信空"));
        preamble::restart(link);
        break;
    case p_status: {
        QByteArray frame = head();
        frame.append(static_cast<char>(st.passive_len_hi));
        frame.append(f);
        log_received(w, frame);
        // Status 2, 1 and 0 each set a word; any other value is only logged.
        const quint8 s = b(link, 0);
        if (s == 2)
            status_word(link, QStringLiteral("正在发送"));
        else if (s == 1)
            status_word(link, QStringLiteral("发送失败"));
        else if (s == 0)
            status_word(link, QStringLiteral("发送成功"));
        preamble::restart(link);
        break;
    }
    case p_error:
        log_received(w, QByteArray("\x3F", 1) + f);
        status_word(link, QStringLiteral("格式错误"));
        preamble::restart(link);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace

void parse_n713_comm_input(Link& link, N713K* window)
{
    // The QPointer turns null if the window is destroyed during a pass, such as while the prompt
    // in readback_field is open.
    QPointer<N713K> w(window);
    while (link.MSComm1.InBufferCount() > 0) {
        if (!w) {
            // the window is gone: its bytes are read and dropped
            link.MSComm1.setInputLen(0);
            link.MSComm1.Input();
            preamble::restart(link);
            return;
        }
        const Mode mode = current_mode(link.st);
        // rx_mode is kept in the window, so a state left by the previous mode is not read by the
        // new one.
        if (mode != w->rx_mode) {
            // a state left by another mode means nothing here: start at a frame's first byte
            w->rx_mode = mode;
            preamble::restart(link);
        }
        bool go_on = false;
        switch (mode) {
        case readback_mode: go_on = readback_pass(link, *w); break;
        case passive_mode: go_on = passive_pass(link, *w); break;
        case transparent_mode: go_on = transparent_pass(link, *w); break;
        case formatted_mode: go_on = formatted_pass(link, *w); break;
        }
        if (!go_on)
            return;
    }
}
