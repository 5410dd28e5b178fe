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
