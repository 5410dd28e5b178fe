#include "n846k/form16.h"

#include "n846/d7_reader.h"
#include "n846/data_frames.h"
#include "n846k/n846k_comm_readback.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"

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
