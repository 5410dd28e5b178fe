#include "n846/form8.h"

#include "n846/d7_reader.h"
#include "n846/data_frames.h"
#include "n846/n846_comm_refresh.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const CommLayout form8_layout{
    "Form8", QStringLiteral("N846通信测试"), QStringLiteral("N846系统测试程序"), 8280,
    CommLayout::receive_typing | CommLayout::log_caption_clears | CommLayout::break_after_showing,
    {
        {"模块身份地址", "Label1(0)"}, {"波特率", "Label1(2)"},         {"心跳时间", "Label1(3)"},
        {"软件版本", "Label1(9)"},     {"工作方式", "Label1(4)"},       {"被动方式地址", "Label1(30)"},
        {"模块目标地址", "Label1(1)"}, {"串口数据格式", "Label1(5)"},   {"地址隐含方式", "Label1(6)"},
        {"地址开始位置", "Label1(7)"}, {"地址长度", "Label1(8)"},       {"组内最大数", "Label1(33)"},
        {"地址类型", "Label1(34)"},
    },
    360, 420, 735,  // rows: top, pitch; the second word's width
    // A data line keeps 12 bytes of hex text beside its prefix; command lines are never cut.
    36, {n846::log_sent_command, n846::log_received_command},
    "Timer1", 0, 100,  // idle flush: timer, interval, quiet time
    &ModuleState::comm_open,
};

const QString error_title = QStringLiteral("错误提示");

data_frames::LengthWidth length_width(const Link& link)
{
    return link.st.short_length_firmware == -1 ? data_frames::LengthWidth::one_byte
                                               : data_frames::LengthWidth::two_bytes;
}

// The data bytes of the send area (its whole groups).
QByteArray send_area_bytes(const QString& text)
{
    return data_frames::data_from_text(text, data_frames::whole_data_bytes(text));
}

}  // namespace

Form8::Form8(Link& link, QWidget* parent) : CommWindow(link, form8_layout, parent)
{
    connect(&Timer3, &VbTimer::Timer, this, [this] { n846::refresh_tick(link_, *this); });
    load();
}

void Form8::load()
{
    ModuleState& st = link_.st;
    st.comm_open = -1;
    for (int i = 0; i < 6; ++i)
        setText1(i, QString());
    send_area_changed();  // an area that was empty already raises no change
    link_.MSComm1.setDTREnable(false);
    link_.StatusBar1.setText(1, link_.port_panel_text());

    static const struct {
        int parser;
        const char* title;
    } modes[] = {{rx_n846_passive, "N846-被动方式通信"},
                 {rx_n846_formatted, "N846-主动/格式传输"},
                 {rx_n846_transparent, "N846-主动/透明传输"}};
    for (const auto& m : modes) {
        if (m.parser != st.rx_parser)
            continue;
        const bool passive = m.parser == rx_n846_passive;
        setWindowTitle(QString::fromUtf8(m.title));
        command1_[1]->setEnabled(passive);
        command1_[3]->setEnabled(passive);
        show_address_boxes(passive, m.parser != rx_n846_transparent);
    }
}

void Form8::set_status(const QString& word)
{
    link_.StatusBar1.setText(2, string_table(103) + word);
}

void Form8::send_data()
{
    ModuleState& st = link_.st;
    // Only whole bytes are sent: a trailing incomplete group leaves the box (and stays gone after a refusal).
    const QString text = Text1(2);
    const int whole = data_frames::whole_data_bytes(text);
    if (text.size() != 3 * whole)
        setText1(2, text.left(3 * whole));

    if (whole == 0) {
        link_.prompter.tell(QStringLiteral("发射区没有需要发射的数据，请重新输入"), error_title);
        return;
    }
    const int most = data_frames::n846_max_data(length_width(link_));
    if (whole > most) {
        link_.prompter.tell(QStringLiteral("发射区的数据超过%1字节，模块将无法正确传送，请重新输入").arg(most), error_title);
        return;
    }

    // A receiver address needs both its bytes: a shorter box is refused instead of being sent half read.
    auto receiver_ok = [this] {
        if (Text1(3).size() >= 5)
            return true;
        link_.prompter.tell(QStringLiteral("您接收方地址不符合要求， 请输入接收方地址"), QStringLiteral("系统提示"));
        return false;
    };

    switch (st.rx_parser) {
    case rx_n846_passive:
        if (!module_address_ok() || !receiver_ok())
            return;
        if (send_beidong())
            st.passive_request_kind = 1;
        break;
    case rx_n846_formatted:
        if (receiver_ok())
            send_geshi();
        break;
    case rx_n846_transparent:
        send_stand_touming();
        break;
    default:
        break;  // a read-back holds the port: nothing is sent
    }
}

bool Form8::write_data(const QByteArray& frame)
{
    if (frame.isEmpty() || !link_.MSComm1.Output(frame))
        return false;
    append_log(n846::log_sent_data, hex_text(frame));
    set_status(QStringLiteral("发射数据"));
    return true;
}

bool Form8::send_beidong()
{
    return write_data(data_frame(send_area_bytes(Text1(2)), true, true, length_width(link_)));
}

bool Form8::send_geshi()
{
    return write_data(data_frame(send_area_bytes(Text1(2)), false, true, length_width(link_)));
}

bool Form8::send_stand_touming()
{
    return write_data(send_area_bytes(Text1(2)));
}

void Form8::passive_request(bool memory_check)
{
    if (!module_address_ok())
        return;
    const data_frames::LengthWidth w = length_width(link_);
    if (!link_.MSComm1.Output(passive_request_frame(memory_check, w)))
        return;
    link_.st.passive_request_kind = memory_check ? 3 : 2;
    // The address as the box holds it; the rest of the request as written.
    QString line = QStringLiteral("24:") + Text1(5);
    if (!memory_check)
        line += QStringLiteral("52:0D:");
    else
        line += w == data_frames::LengthWidth::one_byte ? QStringLiteral("57:00:0D:") : QStringLiteral("57:00:00:0D:");
    append_log(n846::log_sent_command, line);
}

void Form8::start_refresh()
{
    ModuleState& st = link_.st;
    st.saved_rx_parser = st.rx_parser;
    link_.MSComm1.setDTREnable(true);
    st.rx_parser = rx_n846_refresh;
    // The read-back starts at the first byte of a reply, whatever the data parser had half read.
    n846::reset_reader(link_);
    reset_value_labels();
    command1_[4]->setEnabled(false);
    target_returns_ = 0;
    Timer3.setInterval(100);
    Timer3.setEnabled(true);
    st.sequence_step = 0;
}

void Form8::end_refresh()
{
    ModuleState& st = link_.st;
    Timer3.setEnabled(false);
    st.refreshing = false;
    command1_[4]->setEnabled(true);
    link_.MSComm1.setDTREnable(false);
    st.rx_parser = st.saved_rx_parser;
    st.sequence_step = 0;
    // The data parser starts at the first byte of a frame.
    n846::reset_reader(link_);
}

void Form8::target_address_next()
{
    if (target_returns_ > 0) {
        end_refresh();
        return;
    }
    ++target_returns_;
    link_.st.sequence_step = 1;
}

void Form8::leave()
{
    link_.StatusBar1.setText(3, string_table(104) + QStringLiteral("0"));
    CommWindow::leave();
}

// --- the receive side ---

namespace n846 {

namespace {

// States of the formatted parser.
enum : int {
    fmt_start = 0,
    fmt_command = 1,      // after D7
    fmt_header_short = 2,  // a1 a2 n
    fmt_data = 3,         // the n data bytes
    fmt_header_long = 4,  // a1 a2 h l
};

// States of the passive parser.
enum : int {
    pas_start = 0,
    pas_answer_short = 1,  // b1 b2 b3 after "!"
    pas_read_short = 2,    // the stored message and CR
    pas_empty_short = 3,   // up to the CR of an empty read reply
    pas_sent = 4,          // tail of "%"
    pas_offline = 5,       // tail of "@"
    pas_format_error = 6,  // tail of "?"
    pas_memory_end = 7,    // the CR after a memory-check status
    pas_answer_long = 11,  // b1 b2 b3 b4 after "!"
    pas_read_long = 12,
    pas_empty_long = 13,
};

// The answers that carry a status and three tail bytes, with the state that reads the tail.
const struct StatusAnswer {
    quint8 lead;
    int state;
    const char* status;
} status_answers[] = {{data_frames::passive_reply::sent, pas_sent, "发送成功"},
                      {data_frames::passive_reply::not_online, pas_offline, "没有上网"},
                      {data_frames::passive_reply::format_error, pas_format_error, "格式错误"}};

using comm::bytes_of;
using comm::field_byte;

void back_to_start(Link& link)
{
    expect_field(link, 0, 1);
}

// The length field as the module sent it: one byte, or the length / 256 then the length % 256.
QString length_field_text(const Link& link, int length)
{
    return hex_text(data_frames::length_field(length, length_width(link)));
}

QString address_text(const Link& link)
{
    return hex_text(bytes_of({link.st.rx_addr_byte1, link.st.rx_addr_byte2}));
}

// The address and the length field that follow a lead byte (in comm_bytes): a1 a2, then one byte or two.
void keep_address_and_length(Link& link, bool one_byte)
{
    ModuleState& st = link.st;
    st.rx_addr_byte1 = field_byte(link, 0);
    st.rx_addr_byte2 = field_byte(link, 1);
    st.rx_data_length = one_byte ? field_byte(link, 2) : field_byte(link, 2) * 256 + field_byte(link, 3);
}

// A status or answer, as a command line.
void log_answer(Form8& form, const QString& text, const QString& status)
{
    form.append_log(log_received_command, text);
    form.set_status(status);
}

// --- formatted mode ---

void formatted_complete(Link& link, Form8& form, const QByteArray& data)
{
    const QString text = hex_text(data);
    form.box(4)->setText(address_text(link));
    form.show_received(text);
    form.append_log(log_received_data, QStringLiteral("D7:01:") + address_text(link)
                                           + length_field_text(link, link.st.rx_data_length) + text);
    form.set_status(QStringLiteral("接收数据"));
    back_to_start(link);
}

bool formatted_pass(Link& link, Form8& form)
{
    ModuleState& st = link.st;
    switch (st.rx_state) {
    case fmt_start:
        if (!take_field(link, 1))
            return false;
        expect_field(link, field_byte(link, 0) == data_frames::lead ? fmt_command : fmt_start, 1);
        return true;
    case fmt_command: {
        if (!take_field(link, 1))
            return false;
        const quint8 command = field_byte(link, 0);
        if (command == data_frames::status_sent || command == data_frames::status_not_online) {
            const bool sent = command == data_frames::status_sent;
            log_answer(form, sent ? QStringLiteral("D7:FA:") : QStringLiteral("D7:FF:"),
                       sent ? QStringLiteral("发送成功") : QStringLiteral("没有上网"));
            back_to_start(link);
        } else if (command == data_frames::kind_data) {
            const bool one_byte = length_width(link) == data_frames::LengthWidth::one_byte;
            expect_field(link, one_byte ? fmt_header_short : fmt_header_long, one_byte ? 3 : 4);
        } else {
            back_to_start(link);  // FC and anything else: dropped without a trace
        }
        return true;
    }
    case fmt_header_short:
    case fmt_header_long: {
        const bool one_byte = st.rx_state == fmt_header_short;
        if (!take_field(link, one_byte ? 3 : 4))
            return false;
        keep_address_and_length(link, one_byte);
        // the data, or the frame's end at once for a length of 0
        if (st.rx_data_length == 0)
            formatted_complete(link, form, {});
        else
            expect_field(link, fmt_data, st.rx_data_length);
        return true;
    }
    case fmt_data:
        if (!take_field(link, st.rx_data_length))
            return false;
        formatted_complete(link, form, st.comm_bytes);
        return true;
    default:
        back_to_start(link);  // a state another parser left
        return true;
    }
}

// --- passive mode ---

// The stored message and its CR are in comm_bytes.
void read_reply_complete(Link& link, Form8& form)
{
    ModuleState& st = link.st;
    const QByteArray bytes = st.comm_bytes;
    const int length = st.rx_data_length;
    const QString length_field = length_field_text(link, length);
    const QString echo = QStringLiteral("21:") + address_text(link) + length_field + hex_text(bytes);
    // The echo carries a break of its own, so an empty line follows the entry.
    form.append_log(log_received_data, echo + QLatin1Char('\n'));
    // Message bytes 3 and 4: the sender of a stored frame D7 01 s1 s2 ...
    form.box(4)->setText(echo.mid(9 + length_field.size() + 6, 6));
    // The stored frame's data: after D7 01 s1 s2 and its length field; the CR is not part of it.
    const int header = 4 + data_frames::length_field_size(length_width(link));
    form.show_received(hex_text(bytes.left(length).mid(header)));
    back_to_start(link);
    form.set_status(QStringLiteral("接收数据"));
}

bool passive_pass(Link& link, Form8& form)
{
    ModuleState& st = link.st;
    const bool short_form = length_width(link) == data_frames::LengthWidth::one_byte;
    switch (st.rx_state) {
    case pas_start: {
        if (!take_field(link, 1))
            return false;
        const quint8 lead = field_byte(link, 0);
        if (lead == data_frames::passive_reply::answer)
            expect_field(link, short_form ? pas_answer_short : pas_answer_long, short_form ? 3 : 4);
        for (const StatusAnswer& k : status_answers) {
            if (k.lead == lead)
                expect_field(link, k.state, 3);
        }
        return true;  // any other byte is dropped
    }
    case pas_answer_short:
    case pas_answer_long: {
        const int tail = st.rx_state == pas_answer_short ? 3 : 4;
        if (!take_field(link, tail))
            return false;
        const QString address = hex_text(st.comm_bytes.left(2));
        switch (st.passive_request_kind) {
        case 1:  // after a send: the tail is not interpreted
            log_answer(form, QStringLiteral("21:") + address + QStringLiteral("0D:"), QStringLiteral("发送数据"));
            back_to_start(link);
            break;
        case 2: {  // after a read: the length of the stored message
            keep_address_and_length(link, tail == 3);
            if (st.rx_data_length != 0)
                expect_field(link, tail == 3 ? pas_read_short : pas_read_long, st.rx_data_length + 1);
            else
                expect_field(link, tail == 3 ? pas_empty_short : pas_empty_long, 1);
            break;
        }
        case 3:  // after a memory check
            if (tail == 3) {
                st.frame_text = QStringLiteral("21:") + hex_text(st.comm_bytes);
                expect_field(link, pas_memory_end, 1);
            } else {
                // Only "0" reads as empty here, unlike the one-byte variant where only "1" reads as data.
                log_answer(form, QStringLiteral("21:") + hex_text(st.comm_bytes),
                           field_byte(link, 2) == '0' ? QStringLiteral("内存已空") : QStringLiteral("内存不空"));
                back_to_start(link);
            }
            break;
        default:
            break;  // no request of this window yet: the tail is read and ignored, the state stays
        }
        return true;
    }
    case pas_read_short:
    case pas_read_long:
        if (!take_field(link, st.rx_data_length + 1))
            return false;
        read_reply_complete(link, form);
        return true;
    case pas_empty_short:
    case pas_empty_long:
        if (!take_field(link, 1))
            return false;
        if (field_byte(link, 0) == data_frames::request_end) {
            log_answer(form,
                       QStringLiteral("21:") + address_text(link)
                           + (st.rx_state == pas_empty_short ? QStringLiteral("00:0D:") : QStringLiteral("00:00:0D:")),
                       QStringLiteral("内存为空"));
            back_to_start(link);
        }
        return true;  // any other byte before the CR is dropped
    case pas_sent:
    case pas_offline:
    case pas_format_error: {
        if (!take_field(link, 3))
            return false;
        const StatusAnswer& k = status_answers[st.rx_state - pas_sent];
        log_answer(form, hex_byte_text(k.lead) + QLatin1Char(':') + hex_text(st.comm_bytes), QString::fromUtf8(k.status));
        back_to_start(link);
        return true;
    }
    case pas_memory_end: {
        if (!take_field(link, 1))
            return false;
        back_to_start(link);
        if (field_byte(link, 0) == data_frames::request_end) {
            // frame_text holds "21:" a1 a2 s; only the status "1" reads as data waiting
            const bool holds_data = st.frame_text.mid(9, 2) == QLatin1String("31");
            log_answer(form, st.frame_text + QStringLiteral("0D:"),
                       holds_data ? QStringLiteral("内存不空") : QStringLiteral("内存已空"));
        }
        st.frame_text.clear();
        return true;
    }
    default:
        back_to_start(link);
        return true;
    }
}

}  // namespace

void parse_n846_passive_input(Link& link, Form8* form)
{
    comm::run_parser(link, form, [&] { return passive_pass(link, *form); });
}

void parse_n846_formatted_input(Link& link, Form8* form)
{
    comm::run_parser(link, form, [&] { return formatted_pass(link, *form); });
}

void parse_n846_transparent_input(Link& link, Form8* form)
{
    comm::run_parser(link, form, [&] {
        // Everything that waits in one read (the count stays as the parser found it); every read restarts
        // the 100 ms of quiet after which the burst is shown.
        form->collect_data(link.st.frame_text);
        return true;
    });
}

}  // namespace n846

// The collected transparent data: log entry and receive box.
void Form8::show_data(bool quiet)
{
    show_collected(n846::log_received_data, link_.st.frame_text, link_.st.frame_text, quiet);
    set_status(QStringLiteral("接收数据"));
}
