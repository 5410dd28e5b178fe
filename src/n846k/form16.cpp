#include "n846k/form16.h"

#include "n846/d7_reader.h"
#include "n846/data_frames.h"
#include "n846k/n846k_comm_readback.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"
#include "shell/link/rx_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString log_sent = QStringLiteral("发射  ");

const CommLayout form16_layout{
    "Form16", QStringLiteral("N846-通信"), QStringLiteral("N846K系统测试程序"), 8205,
    CommLayout::buttons_wait,
    {
        {"模块身份地址", "Label1(0)"},  {"模块目标地址", "Label1(1)"}, {"软件版本", "Label1(9)"},
        {"心跳时间", "Label1(3)"},      {"模块重启", "Label3", "**"},  {"模块省电", "Label5", "**"},
        {"醒后延时", "Label4", "**"},   {"醒后模式", "Label6", "********"}, {"工作方式", "Label1(4)"},
        {"被动方式地址", "Label1(30)"}, {"串口数据格式", "Label1(5)"}, {"透明模式", "Label1(6)"},
        {"地址开始位置", "Label1(7)"},  {"地址长度", "Label1(8)"},     {"组内最大数", "Label1(33)"},
        {"地址类型", "Label1(34)"},
        {nullptr, "Label1(2)"},  // the module's baud rate, read back but not shown
    },
    330, 360, 615,  // rows: top, pitch; the second word's width
    42, {},         // 14 bytes beside the prefix, whatever the prefix
    "rTimer", 200, 200,  // idle flush: timer, interval, quiet time
    &ModuleState::comm_k_open,
};

}  // namespace

Form16::Form16(Link& link, QWidget* parent) : CommWindow(link, form16_layout, parent)
{
    connect(&Timer3, &VbTimer::Timer, this, [this] { n846k::comm_refresh_tick(link_, *this); });
    load();
}

void Form16::load()
{
    ModuleState& st = link_.st;
    st.comm_k_open = -1;
    const bool passive = st.work_mode == 0;
    show_address_boxes(passive, st.transfer_format != 0);
    command1_[1]->setVisible(passive);
    command1_[3]->setVisible(passive);
    st.rx_parser = rx_n846k_comm;
    for (QLineEdit* b : boxes_)
        b->clear();
    link_.StatusBar1.setText(1, link_.port_panel_text());
}

void Form16::send_data()
{
    ModuleState& st = link_.st;
    const QString send_text = Text1(2);
    const bool passive = st.work_mode == 0;
    const bool formatted = st.transfer_format != 0;
    const QString too_little = QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容");
    auto refuse = [this](const QString& text) { link_.prompter.tell(text, QStringLiteral("系统提示")); };
    if (send_text.size() < 3) {
        refuse(too_little);
        return;
    }
    if (passive && !module_address_ok())
        return;
    if (formatted && Text1(3).size() != 6) {
        refuse(QStringLiteral("您接收方地址不符合要求， 请输入接收方地址"));
        return;
    }

    const QByteArray data = data_frames::data_from_text(send_text, data_frames::rounded_data_bytes(send_text));
    const QByteArray frame = data_frame(data, passive, formatted, data_frames::LengthWidth::two_bytes);
    if (frame.isEmpty()) {
        // More data than the two-byte length fields can carry: refused before anything is sent.
        refuse(too_little);
        return;
    }
    if (write_request(frame))
        st.passive_request_kind = 3;
}

void Form16::passive_request(bool memory_check)
{
    ModuleState& st = link_.st;
    if (!module_address_ok())
        return;
    if (write_request(passive_request_frame(memory_check, data_frames::LengthWidth::two_bytes))) {
        st.passive_request_kind = memory_check ? 2 : 1;
        st.frame_text.clear();  // the request's text passed through it on its way to the log
    }
    n846::reset_reader(link_);  // a new exchange starts from the first byte of a frame
}

bool Form16::write_request(const QByteArray& frame)
{
    ModuleState& st = link_.st;
    link_.MSComm1.setDTREnable(false);
    link_.pause_ms(2000);
    st.comm_bytes = frame;
    const bool sent = link_.MSComm1.Output(st.comm_bytes);
    n846k::set_refreshing(link_, *this, false);
    if (sent)
        append_log(log_sent, hex_text(st.comm_bytes));
    link_.MSComm1.setDTREnable(true);
    return sent;
}

void Form16::start_refresh()
{
    ModuleState& st = link_.st;
    link_.MSComm1.setDTREnable(false);
    reset_value_labels();
    link_.pause_ms(2000);
    st.sequence_step = 0;
    n846::reset_reader(link_);  // a new exchange starts from the first byte of a frame
    Timer3.setInterval(100);
    Timer3.setEnabled(true);
}

// --- the receive side ---

namespace n846k {

namespace {

const QString log_received = QStringLiteral("接收  ");

// States of the data role.
enum : int {
    // formatted transfer
    fmt_start = 0,
    fmt_kind = 1,      // after D7
    fmt_header = 2,    // sender and length, 4 bytes
    fmt_collect = 3,   // data bytes until the flush
    // passive mode
    pas_start = 0,
    pas_address = 1,   // a1 a2 after "!"
    pas_third = 2,     // the byte after the address, by the last request
    pas_length_lo = 3,
    pas_empty_tail = 4,
    pas_collect = 5,
    pas_memory_tail = 6,
    pas_error_tail = 7,  // after "?"
};

// Reads n bytes into comm_bytes once that many wait; otherwise asks for them and returns false.
bool take(Link& link, int n)
{
    if (take_field(link, n))
        return true;
    expect_more(link, n);
    return false;
}

using comm::bytes_of;
using comm::field_byte;
constexpr auto go = expect_field;

bool transparent_pass(Link& link, Form16& form)
{
    // A stream without a pause is shown a chunk at a time; the idle timer still runs for its end.
    go(link, 0, 1);
    form.collect_data(link.st.rx_hex_text);
    return true;
}

bool formatted_pass(Link& link, Form16& form)
{
    ModuleState& st = link.st;
    switch (st.rx_state) {
    case fmt_start:
        if (!take(link, 1))
            return false;
        if (field_byte(link, 0) == data_frames::lead)
            go(link, fmt_kind, 1);
        return true;
    case fmt_kind: {
        if (!take(link, 1))
            return false;
        const quint8 kind = field_byte(link, 0);
        if (kind == data_frames::status_sent || kind == data_frames::status_failed
            || kind == data_frames::status_not_online) {
            form.append_log(log_received, hex_text(bytes_of({data_frames::lead, kind})));
            go(link, fmt_start, 1);
        } else if (kind == data_frames::kind_data) {
            go(link, fmt_header, 4);
        }
        // any other byte is dropped and the next one read in its place
        return true;
    }
    case fmt_header:
        if (!take(link, 4))
            return false;
        st.rx_hex_text = QStringLiteral("D7:01:") + hex_text(st.comm_bytes);
        go(link, fmt_collect, 1);
        return true;
    case fmt_collect:
        form.collect_data(st.rx_hex_text, false);
        return true;
    default:
        go(link, fmt_start, 1);
        return true;
    }
}

bool passive_pass(Link& link, Form16& form)
{
    ModuleState& st = link.st;
    const quint8 bang = data_frames::passive_reply::answer;
    switch (st.rx_state) {
    case pas_start:
        if (!take(link, 1))
            return false;
        if (field_byte(link, 0) == bang)
            go(link, pas_address, 2);
        else if (field_byte(link, 0) == data_frames::passive_reply::format_error)
            go(link, pas_error_tail, 3);
        return true;
    case pas_address:
        if (!take(link, 2))
            return false;
        st.passive_addr_byte1 = field_byte(link, 0);
        st.passive_addr_byte2 = field_byte(link, 1);
        go(link, pas_third, 1);
        return true;
    case pas_third: {
        if (!take(link, 1))
            return false;
        const quint8 b = field_byte(link, 0);
        switch (st.passive_request_kind) {
        case 1:  // read: the length's high byte
            st.passive_len_hi = b;
            go(link, pas_length_lo, 1);
            break;
        case 2:  // memory check: three tail bytes
            st.passive_len_hi = b;
            go(link, pas_memory_tail, 2);
            break;
        case 3:  // data send: one tail byte
            form.append_log(log_received, hex_text(bytes_of({bang, st.passive_addr_byte1, st.passive_addr_byte2, b})));
            go(link, pas_start, 1);
            break;
        default:
            // no request of this window yet: wait for one, dropping what comes
            break;
        }
        return true;
    }
    case pas_length_lo: {
        if (!take(link, 1))
            return false;
        st.passive_len_lo = field_byte(link, 0);
        const int length = st.passive_len_hi * 256 + st.passive_len_lo;
        if (length != 0) {
            st.rx_hex_text = hex_text(
                bytes_of({bang, st.passive_addr_byte1, st.passive_addr_byte2, st.passive_len_hi, st.passive_len_lo}));
            form.collector.restart();
            go(link, pas_collect, 1);
        } else {
            go(link, pas_empty_tail, 1);
        }
        return true;
    }
    case pas_empty_tail:
        if (!take(link, 1))
            return false;
        form.append_log(log_received,
                        hex_text(bytes_of({bang, st.passive_addr_byte1, st.passive_addr_byte2, 0, 0, field_byte(link, 0)})));
        go(link, pas_start, 1);
        return true;
    case pas_collect:
        form.collect_data(st.rx_hex_text, false);
        return true;
    case pas_memory_tail:
        if (!take(link, 2))
            return false;
        form.append_log(log_received, hex_text(bytes_of({bang, st.passive_addr_byte1, st.passive_addr_byte2,
                                                         st.passive_len_hi, field_byte(link, 0), field_byte(link, 1)})));
        go(link, pas_start, 1);
        return true;
    case pas_error_tail:
        if (!take(link, 3))
            return false;
        form.append_log(log_received, hex_text(bytes_of({data_frames::passive_reply::format_error}) + st.comm_bytes));
        go(link, pas_start, 1);
        return true;
    default:
        go(link, pas_start, 1);
        return true;
    }
}

bool data_pass(Link& link, Form16& form)
{
    if (link.st.work_mode == 0)
        return passive_pass(link, form);
    if (link.st.transfer_format == 0)
        return transparent_pass(link, form);
    return formatted_pass(link, form);
}

// Bytes [first, end) of a hex text (three characters a byte), clipped to what is there.
QString byte_span(const QString& text, qsizetype first, qsizetype end)
{
    const qsizetype count = text.size() / 3;
    end = qMin(end, count);
    if (first >= end)
        return {};
    return text.mid(3 * first, 3 * (end - first));
}

}  // namespace

void set_refreshing(Link& link, Form16& form, bool on)
{
    link.st.refreshing = on;
    const Form16::Role role = on ? Form16::Role::readback : Form16::Role::data;
    if (form.state_owner != role) {
        if (link.st.rx_state != 0)
            go(link, 0, 1);
        form.state_owner = role;
    }
}

FlushCut flush_cut(const QString& collected, bool passive, bool formatted)
{
    FlushCut cut;
    const qsizetype count = collected.size() / 3;
    if (!passive && !formatted) {
        cut.received = collected;
    } else if (!passive) {
        // D7 01 s1 s2 LH LL, then the data
        cut.received = byte_span(collected, 6, count);
        cut.sender = byte_span(collected, 2, 4);
        cut.sender_changes = true;
    } else if (!formatted) {
        // "!" a1 a2 LH LL, the data, the closing 0D
        cut.received = byte_span(collected, 5, count - 1);
    } else {
        // "!" a1 a2 LH LL and the stored frame's D7 01 s1 s2 LH LL, the data, the closing 0D
        cut.received = byte_span(collected, 11, count - 1);
        cut.sender = byte_span(collected, 7, 9);
        cut.sender_changes = true;
    }
    return cut;
}

void parse_n846k_comm_input(Link& link, Form16* form)
{
    comm::run_parser(link, form, [&] {
        // The flag may have been changed by code that does not know the roles.
        set_refreshing(link, *form, link.st.refreshing);
        return form->state_owner == Form16::Role::readback ? comm_readback_pass(link, *form) : data_pass(link, *form);
    });
}

}  // namespace n846k

// The collected data: log entry, receive box, and the sender box by mode.
void Form16::show_data(bool quiet)
{
    ModuleState& st = link_.st;
    const n846k::FlushCut cut = n846k::flush_cut(st.rx_hex_text, st.work_mode == 0, st.transfer_format != 0);
    if (show_collected(n846k::log_received, st.rx_hex_text, cut.received, quiet) && cut.sender_changes)
        box(4)->setText(cut.sender);
}

void Form16::flush_data()
{
    n846k::go(link_, 0, 1);
    CommWindow::flush_data();
    n846k::set_refreshing(link_, *this, false);
}
