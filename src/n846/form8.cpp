#include "n846/form8.h"

#include "n846/data_frames.h"
#include "n846/n846_comm_input.h"
#include "n846/n846_comm_refresh.h"
#include "n846/readback_reply.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/log_area.h"
#include "shell/link/receive_view.h"
#include "n846/d7_reader.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int form_width = 11820;
constexpr int form_height = 8280;

// Identity-address value: its width alone, and beside the second word of the identity answer.
constexpr int identity_wide = 1215;
constexpr int identity_narrow = 615;

// A data line keeps 12 bytes of hex text beside its prefix.
constexpr int log_split_width = 36;

const QString stars_address = QStringLiteral("**:**:");

const QString error_title = QStringLiteral("错误提示");

QPlainTextEdit* make_area(QWidget* parent, const QString& name, const QRect& r, bool typing)
{
    QPlainTextEdit* a = make_text_area(parent, name, r);
    a->setReadOnly(!typing);
    return a;
}

QLineEdit* make_box(QWidget* parent, const QString& name, const QRect& r, bool typing)
{
    QLineEdit* b = make_line_edit(parent, name, QString(), r);
    b->setMaxLength(6);
    b->setReadOnly(!typing);
    return b;
}

data_frames::LengthWidth length_width(const Link& link)
{
    return link.st.short_length_firmware == -1 ? data_frames::LengthWidth::one_byte
                                               : data_frames::LengthWidth::two_bytes;
}

}  // namespace

Form8::Form8(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 0, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 100, false, this),
      log_feed(link.clock),
      receive_feed(link.clock),
      link_(link)
{
    setObjectName(QStringLiteral("Form8"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N846通信测试"));
    build();
    log_feed.attach(areas_[0]);
    receive_feed.attach(areas_[1]);
    connect(&Timer1, &VbTimer::Timer, this, [this] { n846::transparent_flush(link_, *this); });
    connect(&Timer3, &VbTimer::Timer, this, [this] { n846::refresh_tick(link_, *this); });
    load();
}

Form8::~Form8() = default;

void Form8::build()
{
    resize(twips_size(form_width - 120, form_height - 420));

    QLabel* title = make_label(this, QStringLiteral("Label2(6)"), QStringLiteral("N846系统测试程序"),
                               twips_rect(2400, 60, 5000, 500));
    QFont tf = title->font();
    tf.setPointSize(18);
    tf.setBold(true);
    tf.setItalic(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    label2_[6] = title;

    // log, buttons under it, then the receive box and the send area side by side
    label2_[5] = make_label(this, QStringLiteral("Label2(5)"), QStringLiteral("源码区"), twips_rect(120, 600, 1500, 255));
    label2_[5]->setCursor(Qt::PointingHandCursor);
    label2_[5]->setToolTip(QStringLiteral("单击清空源码区"));
    label2_[5]->installEventFilter(this);
    areas_[0] = make_area(this, QStringLiteral("Text1(0)"), twips_rect(120, 870, 7080, 2340), false);

    const struct {
        int index;
        const char* caption;
        int left;
    } row[] = {{0, "发送数据", 120}, {1, "读取数据", 1560}, {3, "判断内存", 3000}, {2, "退出", 5985}};
    for (const auto& b : row) {
        command1_[static_cast<size_t>(b.index)] = make_button(
            this, QStringLiteral("Command1(%1)").arg(b.index), QString::fromUtf8(b.caption), twips_rect(b.left, 3300, 1215, 405));
    }

    label2_[0] = make_label(this, QStringLiteral("Label2(0)"), QStringLiteral("接收区"), twips_rect(120, 3840, 1500, 255));
    areas_[1] = make_area(this, QStringLiteral("Text1(1)"), twips_rect(120, 4110, 3480, 2820), true);
    label2_[2] = make_label(this, QStringLiteral("Label2(2)"), QStringLiteral("发送区"), twips_rect(3720, 3840, 1500, 255));
    areas_[2] = make_area(this, QStringLiteral("Text1(2)"), twips_rect(3720, 4110, 3480, 2820), true);

    // address boxes under the areas
    label2_[4] = make_label(this, QStringLiteral("Label2(4)"), QStringLiteral("接收方地址"), twips_rect(120, 7110, 1000, 300));
    boxes_[0] = make_box(this, QStringLiteral("Text1(3)"), twips_rect(1140, 7060, 1080, 330), true);
    label2_[1] = make_label(this, QStringLiteral("Label2(1)"), QStringLiteral("发送方地址"), twips_rect(2400, 7110, 1000, 300));
    boxes_[1] = make_box(this, QStringLiteral("Text1(4)"), twips_rect(3420, 7060, 1080, 330), false);
    boxes_[1]->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192, 192, 192); color: rgb(255, 0, 0); }"));
    label2_[3] = make_label(this, QStringLiteral("Label2(3)"), QStringLiteral("模块地址"), twips_rect(4800, 7110, 900, 300));
    boxes_[2] = make_box(this, QStringLiteral("Text1(5)"), twips_rect(5700, 7060, 1080, 330), true);

    // Every box takes hex typing except the log and the sender box, which take no keys.
    install_key_filter(areas_[1], KeyRule::HexTyping);
    install_key_filter(areas_[2], KeyRule::HexTyping);
    install_key_filter(boxes_[0], KeyRule::HexTyping);
    install_key_filter(boxes_[2], KeyRule::HexTyping);
    connect(areas_[2], &QPlainTextEdit::textChanged, this, &Form8::send_area_changed);

    // parameter panel
    frame1_ = make_frame(this, QStringLiteral("Frame1"), QStringLiteral("系统参数显示"), twips_rect(7380, 600, 4200, 6790));

    const int cap_left = 120, cap_width = 1440, val_left = 1620, val_width = 2400;
    const int top0 = 360, pitch = 420, height = 285;
    const struct {
        const char* caption;
        int index;
    } rows[] = {
        {"模块身份地址", 0}, {"波特率", 2},         {"心跳时间", 3},     {"软件版本", 9},
        {"工作方式", 4},     {"被动方式地址", 30},  {"模块目标地址", 1}, {"串口数据格式", 5},
        {"地址隐含方式", 6}, {"地址开始位置", 7},   {"地址长度", 8},     {"组内最大数", 33},
        {"地址类型", 34},
    };
    int r = 0;
    for (const auto& row : rows) {
        make_label(frame1_, QStringLiteral("Label7(%1)").arg(r), QString::fromUtf8(row.caption),
                   twips_rect(cap_left, top0 + r * pitch, cap_width, height));
        label1_[static_cast<size_t>(row.index)] = make_value_label(
            frame1_, QStringLiteral("Label1(%1)").arg(row.index), QString(),
            twips_rect(val_left, top0 + r * pitch, row.index == 0 ? identity_wide : val_width, height));
        ++r;
    }
    // the second word of the identity answer, shown beside the identity address on a double-click
    label1_[27] = make_value_label(frame1_, QStringLiteral("Label1(27)"), stars_address,
                                   twips_rect(val_left + identity_narrow + 60, top0, identity_narrow + 120, height));
    label1_[27]->hide();
    label1_[0]->installEventFilter(this);

    command1_[4] = make_button(frame1_, QStringLiteral("Command1(4)"), QStringLiteral("参数刷新"),
                               twips_rect(1320, top0 + r * pitch + 180, 1455, 420));

    for (int i = 0; i < 5; ++i)
        connect(command1_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    reset_value_labels();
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

    switch (st.rx_parser) {
    case rx_n846_passive:
        setWindowTitle(QStringLiteral("N846-被动方式通信"));
        command1_[1]->setEnabled(true);
        command1_[3]->setEnabled(true);
        break;
    case rx_n846_formatted:
        setWindowTitle(QStringLiteral("N846-主动/格式传输"));
        command1_[1]->setEnabled(false);
        command1_[3]->setEnabled(false);
        label2_[3]->hide();
        boxes_[2]->hide();
        break;
    case rx_n846_transparent:
        setWindowTitle(QStringLiteral("N846-主动/透明传输"));
        command1_[1]->setEnabled(false);
        command1_[3]->setEnabled(false);
        for (int i : {1, 3, 4})
            label2_[static_cast<size_t>(i)]->hide();
        for (QLineEdit* b : boxes_)
            b->hide();
        break;
    default:
        break;
    }
}

void Form8::place()
{
    const QRect r = twips_rect(0, 0, form_width, form_height);
    if (QMdiSubWindow* frame = fix_child_frame(this, r))
        frame->setFixedSize(r.size());
    else
        setGeometry(r);
}

QPlainTextEdit* Form8::area(int index) const
{
    return text1_.area(index);
}

QLineEdit* Form8::box(int index) const
{
    return text1_.box(index);
}

QString Form8::Text1(int index) const
{
    return text1_.text(index);
}

void Form8::setText1(int index, const QString& text)
{
    text1_.set_text(index, text);
}

void Form8::clear_text(int index)
{
    if (index == 0)
        log_feed.drop();
    else if (index == 1)
        receive_feed.drop();
    if (QPlainTextEdit* a = area(index)) {
        a->clear();
        if (index == 2)
            send_area_changed();
    }
}

QLabel* Form8::Label1(int index) const
{
    return index >= 0 && index < static_cast<int>(label1_.size()) ? label1_[static_cast<size_t>(index)] : nullptr;
}

void Form8::append_log(const QString& prefix, const QString& text, receive_view::BoxFeed::When when)
{
    // At the end of the log, after what a running stream left waiting.
    const bool data_line = prefix == n846::log_sent_data || prefix == n846::log_received_data;
    log_feed.put(log_entry_text(prefix, text, data_line ? log_split_width : int(text.size())),
                 receive_view::BoxFeed::Append, when);
}

void Form8::set_status(const QString& word)
{
    link_.StatusBar1.setText(2, string_table(103) + word);
}

void Form8::show_received(const QString& text)
{
    receive_feed.put(text, receive_view::BoxFeed::Replace);
}

void Form8::reset_value_labels()
{
    show_waiting_texts(label1_.data());
}

void Form8::Command1_Click(int index)
{
    switch (index) {
    case 0:
        send_data();
        break;
    case 1:
        passive_request(false);
        break;
    case 3:
        passive_request(true);
        break;
    case 2:
        leave();
        break;
    case 4:
        start_refresh();
        break;
    default:
        break;
    }
}

bool Form8::module_address_ok()
{
    if (Text1(5).size() == 6)
        return true;
    link_.prompter.tell(QStringLiteral("您输入的模块地址有误，请重新输入"), error_title);
    return false;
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
    const bool one_byte = length_width(link_) == data_frames::LengthWidth::one_byte;
    if (whole > data_frames::n846_max_data(length_width(link_))) {
        link_.prompter.tell(one_byte ? QStringLiteral("发射区的数据超过240字节，模块将无法正确传送，请重新输入")
                                     : QStringLiteral("发射区的数据超过1000字节，模块将无法正确传送，请重新输入"),
                            error_title);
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

namespace {

// The data bytes of the send area (its whole groups).
QByteArray send_area_bytes(const QString& text)
{
    return data_frames::data_from_text(text, data_frames::whole_data_bytes(text));
}

}  // namespace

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
    using namespace data_frames;
    const LengthWidth w = length_width(link_);
    const QByteArray body = formatted_frame(address_from_text(Text1(3)), send_area_bytes(Text1(2)), w);
    if (body.isEmpty())
        return false;
    return write_data(passive_frame(PassiveRequest::write, address_from_text(Text1(5)), w, body));
}

bool Form8::send_geshi()
{
    using namespace data_frames;
    return write_data(formatted_frame(address_from_text(Text1(3)), send_area_bytes(Text1(2)), length_width(link_)));
}

bool Form8::send_stand_touming()
{
    return write_data(send_area_bytes(Text1(2)));
}

void Form8::passive_request(bool memory_check)
{
    using namespace data_frames;
    if (!module_address_ok())
        return;
    const LengthWidth w = length_width(link_);
    const QByteArray frame = passive_frame(memory_check ? PassiveRequest::memory_check : PassiveRequest::read,
                                           address_from_text(Text1(5)), w);
    if (!link_.MSComm1.Output(frame))
        return;
    link_.st.passive_request_kind = memory_check ? 3 : 2;
    // The address as the box holds it; the rest of the request as written.
    QString line = QStringLiteral("24:") + Text1(5);
    if (!memory_check)
        line += QStringLiteral("52:0D:");
    else
        line += w == LengthWidth::one_byte ? QStringLiteral("57:00:0D:") : QStringLiteral("57:00:00:0D:");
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
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    close_with_frame(this);
}

void Form8::stop_timers()
{
    Timer1.setEnabled(false);
    Timer3.setEnabled(false);
}

void Form8::discard()
{
    closed_ = true;
    stop_timers();
    close_with_frame(this);
}

void Form8::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        stop_timers();
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
        link_.st.comm_open = 0;
    }
    event->accept();
}

bool Form8::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label1_[0] && event->type() == QEvent::MouseButtonDblClick) {
        Label1_DblClick(0);
        return true;
    }
    if (watched == label2_[5] && event->type() == QEvent::MouseButtonRelease) {
        clear_text(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form8::Label1_DblClick(int index)
{
    if (index != 0)
        return;
    QLabel* identity = label1_[0];
    QLabel* second = label1_[27];
    if (!second->isHidden()) {
        identity->resize(twips(identity_wide), identity->height());
        second->hide();
    } else {
        identity->resize(twips(identity_narrow), identity->height());
        second->show();
    }
}

void Form8::send_area_changed()
{
    link_.st.send_byte_count = data_frames::whole_data_bytes(Text1(2));
    link_.StatusBar1.setText(3, string_table(104) + QString::number(link_.st.send_byte_count));
}
