#include "n846k/form16.h"

#include "n846/data_frames.h"
#include "n846k/n846k_comm_input.h"
#include "n846k/n846k_comm_readback.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/log_area.h"
#include "shell/link/receive_view.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int form_width = 11820;
constexpr int form_height = 8205;

// Identity-address value: its width alone, and beside the second word of the identity answer.
constexpr int identity_wide = 1215;
constexpr int identity_narrow = 615;

const QString log_sent = QStringLiteral("发射  ");

// Values not read from the module yet.
const QString stars_address = QStringLiteral("**:**:");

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

}  // namespace

Form16::Form16(Link& link, QWidget* parent)
    : QWidget(parent),
      rTimer(link.clock, QStringLiteral("rTimer"), 200, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 100, false, this),
      log_feed(link.clock),
      receive_feed(link.clock),
      link_(link)
{
    setObjectName(QStringLiteral("Form16"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N846-通信"));
    build();
    log_feed.attach(areas_[0]);
    receive_feed.attach(areas_[1]);
    connect(&rTimer, &VbTimer::Timer, this, [this] { n846k::comm_flush(link_, *this); });
    connect(&Timer3, &VbTimer::Timer, this, [this] { n846k::comm_refresh_tick(link_, *this); });
    load();
}

Form16::~Form16() = default;

void Form16::build()
{
    resize(twips_size(form_width - 120, form_height - 420));

    QLabel* title = make_label(this, QStringLiteral("Label2(6)"), QStringLiteral("N846K系统测试程序"),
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
    areas_[1] = make_area(this, QStringLiteral("Text1(1)"), twips_rect(120, 4110, 3480, 2820), false);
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

    install_key_filter(areas_[2], KeyRule::HexTyping);
    install_key_filter(boxes_[0], KeyRule::HexTyping);
    install_key_filter(boxes_[2], KeyRule::HexTyping);
    connect(areas_[2], &QPlainTextEdit::textChanged, this, &Form16::send_area_changed);

    // parameter panel
    frame1_ = make_frame(this, QStringLiteral("Frame1"), QStringLiteral("系统参数显示"), twips_rect(7380, 600, 4200, 6790));

    const int cap_left = 120, cap_width = 1440, val_left = 1620, val_width = 2400;
    const int top0 = 330, pitch = 360, height = 285;
    auto value_rect = [&](int r, int width) { return twips_rect(val_left, top0 + r * pitch, width, height); };
    const struct {
        const char* caption;
        const char* name;
    } rows[] = {
        {"模块身份地址", "Label1(0)"}, {"模块目标地址", "Label1(1)"}, {"软件版本", "Label1(9)"},
        {"心跳时间", "Label1(3)"},     {"模块重启", "Label3"},        {"模块省电", "Label5"},
        {"醒后延时", "Label4"},        {"醒后模式", "Label6"},        {"工作方式", "Label1(4)"},
        {"被动方式地址", "Label1(30)"}, {"串口数据格式", "Label1(5)"}, {"透明模式", "Label1(6)"},
        {"地址开始位置", "Label1(7)"}, {"地址长度", "Label1(8)"},      {"组内最大数", "Label1(33)"},
        {"地址类型", "Label1(34)"},
    };
    int r = 0;
    for (const auto& row : rows) {
        make_label(frame1_, QStringLiteral("Label7(%1)").arg(r), QString::fromUtf8(row.caption),
                   twips_rect(cap_left, top0 + r * pitch, cap_width, height));
        const QString name = QString::fromUtf8(row.name);
        QLabel* v = make_value_label(frame1_, name, QString(), value_rect(r, name == QLatin1String("Label1(0)") ? identity_wide : val_width));
        if (name.startsWith(QLatin1String("Label1(")))
            label1_[static_cast<size_t>(name.mid(7, name.size() - 8).toInt())] = v;
        else if (name == QLatin1String("Label3"))
            label3_ = v;
        else if (name == QLatin1String("Label4"))
            label4_ = v;
        else if (name == QLatin1String("Label5"))
            label5_ = v;
        else if (name == QLatin1String("Label6"))
            label6_ = v;
        ++r;
    }
    // the second word of the identity answer, shown beside the identity address on a double-click
    label1_[27] = make_value_label(frame1_, QStringLiteral("Label1(27)"), QString(),
                                   twips_rect(val_left + identity_narrow + 60, top0, identity_narrow, height));
    label1_[27]->setText(stars_address);
    label1_[27]->hide();
    // the module's baud rate, read back but not shown
    label1_[2] = make_value_label(frame1_, QStringLiteral("Label1(2)"), QString(), value_rect(r, val_width));
    label1_[2]->hide();
    label1_[0]->installEventFilter(this);

    command1_[4] = make_button(frame1_, QStringLiteral("Command1(4)"), QStringLiteral("参数刷新"),
                               twips_rect(1320, top0 + r * pitch + 180, 1455, 420));

    for (int i = 0; i < 5; ++i)
        connect(command1_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    reset_value_labels();
}

void Form16::load()
{
    ModuleState& st = link_.st;
    st.comm_k_open = -1;
    const bool passive = st.work_mode == 0;
    label2_[3]->setVisible(passive);
    boxes_[2]->setVisible(passive);
    command1_[1]->setVisible(passive);
    command1_[3]->setVisible(passive);
    const bool formatted = st.transfer_format != 0;
    label2_[1]->setVisible(formatted);
    label2_[4]->setVisible(formatted);
    boxes_[0]->setVisible(formatted);
    boxes_[1]->setVisible(formatted);
    st.rx_parser = rx_n846k_comm;
    boxes_[0]->clear();
    boxes_[2]->clear();
    boxes_[1]->clear();
    link_.StatusBar1.setText(1, link_.port_panel_text());
}

void Form16::place()
{
    const QRect r = twips_rect(0, 0, form_width, form_height);
    if (QMdiSubWindow* frame = fix_child_frame(this, r))
        frame->setFixedSize(r.size());
    else
        setGeometry(r);
}

QPlainTextEdit* Form16::area(int index) const
{
    return text1_.area(index);
}

QLineEdit* Form16::box(int index) const
{
    return text1_.box(index);
}

QString Form16::Text1(int index) const
{
    return text1_.text(index);
}

void Form16::setText1(int index, const QString& text)
{
    text1_.set_text(index, text);
}

void Form16::clear_text(int index)
{
    if (index == 0)
        log_feed.drop();
    else if (index == 1)
        receive_feed.drop();
    if (QPlainTextEdit* a = area(index))
        a->clear();
}

QLabel* Form16::Label1(int index) const
{
    return index >= 0 && index < static_cast<int>(label1_.size()) ? label1_[static_cast<size_t>(index)] : nullptr;
}

void Form16::append_log(const QString& prefix, const QString& hex, receive_view::BoxFeed::When when)
{
    // At the end of the log, whatever the user has clicked into or selected.
    log_feed.put(log_entry_text(prefix, hex, 42), receive_view::BoxFeed::Append, when);
}

void Form16::reset_value_labels()
{
    for (int i : {0, 1, 30})
        label1_[static_cast<size_t>(i)]->setText(stars_address);
    label1_[2]->setText(QStringLiteral("******"));
    label1_[3]->setText(QStringLiteral("***"));
    label1_[9]->setText(QStringLiteral("***********"));
    for (int i : {4, 5, 6, 7, 8, 33, 34})
        label1_[static_cast<size_t>(i)]->setText(QStringLiteral("********"));
    label6_->setText(QStringLiteral("********"));
    for (QLabel* l : {label3_, label4_, label5_})
        l->setText(QStringLiteral("**"));
}

void Form16::Command1_Click(int index)
{
    const WindowGuard guard(this);
    QPushButton* button = command1_[static_cast<size_t>(index)];
    button->setEnabled(false);
    QCoreApplication::processEvents();
    if (guard.gone())
        return;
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
        return;  // the window is closing
    case 4:
        start_refresh();
        return;  // enabled again when the read-back ends
    default:
        break;
    }
    if (!guard.gone())
        button->setEnabled(true);
}

bool Form16::refuse(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title);
    return false;
}

void Form16::send_data()
{
    ModuleState& st = link_.st;
    const QString send_text = Text1(2);
    const bool passive = st.work_mode == 0;
    const bool formatted = st.transfer_format != 0;
    const QString too_little = QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容");
    if (send_text.size() < 3) {
        refuse(too_little, QStringLiteral("系统提示"));
        return;
    }
    if (passive && Text1(5).size() != 6) {
        refuse(QStringLiteral("您输入的模块地址有误，请重新输入"), QStringLiteral("错误提示"));
        return;
    }
    if (formatted && Text1(3).size() != 6) {
        refuse(QStringLiteral("您接收方地址不符合要求， 请输入接收方地址"), QStringLiteral("系统提示"));
        return;
    }

    using namespace data_frames;
    const QByteArray data = data_from_text(send_text, rounded_data_bytes(send_text));
    QByteArray frame;
    if (formatted)
        frame = formatted_frame(address_from_text(Text1(3)), data, LengthWidth::two_bytes);
    else
        frame = data;
    if (passive && !frame.isEmpty())
        frame = passive_frame(PassiveRequest::write, address_from_text(Text1(5)), LengthWidth::two_bytes, frame);
    if (frame.isEmpty()) {
        // More data than the two-byte length fields can carry: refused before anything is sent.
        refuse(too_little, QStringLiteral("系统提示"));
        return;
    }

    link_.MSComm1.setDTREnable(false);
    link_.pause_ms(2000);
    st.comm_bytes = frame;
    const bool sent = link_.MSComm1.Output(st.comm_bytes);
    n846k::set_refreshing(link_, *this, false);
    if (sent)
        append_log(log_sent, hex_text(st.comm_bytes));
    link_.MSComm1.setDTREnable(true);
    if (sent)
        st.passive_request_kind = 3;
}

void Form16::passive_request(bool memory_check)
{
    ModuleState& st = link_.st;
    if (Text1(5).size() != 6) {
        refuse(QStringLiteral("您输入的模块地址有误，请重新输入"), QStringLiteral("错误提示"));
        return;
    }
    link_.MSComm1.setDTREnable(false);
    link_.pause_ms(2000);
    const QByteArray address = data_frames::address_from_text(Text1(5));
    st.comm_bytes = data_frames::passive_frame(
        memory_check ? data_frames::PassiveRequest::memory_check : data_frames::PassiveRequest::read, address,
        data_frames::LengthWidth::two_bytes);
    if (link_.MSComm1.Output(st.comm_bytes)) {
        st.passive_request_kind = memory_check ? 2 : 1;
        st.frame_text = hex_text(st.comm_bytes);
        append_log(log_sent, st.frame_text);
        st.frame_text.clear();
    }
    n846k::set_refreshing(link_, *this, false);
    restart_receive();
    link_.MSComm1.setDTREnable(true);
}

void Form16::start_refresh()
{
    ModuleState& st = link_.st;
    link_.MSComm1.setDTREnable(false);
    reset_value_labels();
    link_.pause_ms(2000);
    st.sequence_step = 0;
    restart_receive();
    Timer3.setInterval(100);
    Timer3.setEnabled(true);
}

void Form16::restart_receive()
{
    // A new exchange starts from the first byte of a frame, whatever count the last one left.
    link_.st.rx_state = 0;
    link_.MSComm1.setRThreshold(1);
    link_.MSComm1.setInputLen(1);
}

void Form16::leave()
{
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    close_with_frame(this);
}

void Form16::discard()
{
    closed_ = true;
    rTimer.setEnabled(false);
    Timer3.setEnabled(false);
    close_with_frame(this);
}

void Form16::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        rTimer.setEnabled(false);
        Timer3.setEnabled(false);
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
        link_.st.comm_k_open = 0;
    }
    event->accept();
}

bool Form16::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == label1_[0] && event->type() == QEvent::MouseButtonDblClick) {
        Label1_DblClick(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form16::Label1_DblClick(int index)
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

void Form16::send_area_changed()
{
    link_.st.send_byte_count = data_frames::whole_data_bytes(Text1(2));
    link_.StatusBar1.setText(3, string_table(104) + QString::number(link_.st.send_byte_count));
}
