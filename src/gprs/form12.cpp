/*
 * A test window for a GPRS module that writes and reads back its settings and exchanges raw bytes
 * over the Link's shared serial port MSComm1. The left frame builds setting frames for the domain,
 * baud rate, protocol and port with n848/n846 helpers. "读取参数" steps through four queries on
 * Timer2, one per tick. The right frame sends the hex bytes of Text2 as one burst with DTR
 * lowered: Timer1 sends and endtimer restores DTR. Received frames are appended to Text3, and
 * Timer4 adds a line break once frames stop. The link_.st flags (refreshing, sequence_step) and
 * the port's input settings are shared with other testers, so closing the window lowers them and
 * closes the port.
 */
#include "gprs/form12.h"

#include "gprs/n848_commands.h"
#include "n846/d7_commands.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/rx_fields.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// place() gives the form this full twips size; build() sizes the widget 120 narrower and 420
// shorter.
constexpr int form_width = 11280;
constexpr int form_height = 8280;

// The domain box's text at load; the user replaces it.
const QString sample_domain = QStringLiteral("\"gprs.example.com\"");
// The send area's text at load: 30 bytes, 0B not among them.
const QString burst_sample = QStringLiteral(
    "00:01:02:03:04:05:06:07:08:09:0A:0C:0D:0E:0F:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:");

const QString k_title = QStringLiteral("系统提示");

QStringList rate_items()
{
    return {QStringLiteral("1200bps"),  QStringLiteral("2400bps"),  QStringLiteral("4800bps"),
            QStringLiteral("9600bps"),  QStringLiteral("14400bps"), QStringLiteral("19200bps"),
            QStringLiteral("38400bps"), QStringLiteral("57600bps")};
}

// A list that takes no typed text; a paste from its context menu still lands.
QComboBox* make_item_list(QWidget* parent, const QString& name, const QStringList& items, const QString& initial,
                          const QRect& place)
{
    QComboBox* c = make_combo(parent, name, place);
    // The combo must be editable: a non-editable QComboBox has no lineEdit() for the key filter to
    // attach to.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setCurrentText(initial);
    install_key_filter(c->lineEdit(), KeyRule::NoTyping);
    return c;
}

QPlainTextEdit* make_scrolling_box(QWidget* parent, const QString& name, const QRect& place)
{
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(name);
    e->setGeometry(place);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return e;
}

QFrame* make_line(QWidget* parent, const QString& name, const QRect& place)
{
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    l->setGeometry(place);
    return l;
}

// Length of a domain text as the module counts it: a line break is CR LF.
int domain_weight(QChar c)
{
    // For example, "ab\ncd" weighs 6, not 5.
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ? 2 : 1;
}

}  // namespace

Form12::Form12(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 50, false, this),
      endtimer(link.clock, QStringLiteral("endtimer"), 50, false, this),
      Timer2(link.clock, QStringLiteral("Timer2"), 200, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 200, false, this),
      Timer4(link.clock, QStringLiteral("Timer4"), 0, true, this),
      link_(link)
{
    setObjectName(QStringLiteral("Form12"));
    // After close the widget is deleted, so closeEvent is the last chance to stop the timers and
    // release the shared flags.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N848测试"));
    build();
    connect(&Timer1, &VbTimer::Timer, this, &Form12::send_burst);
    connect(&endtimer, &VbTimer::Timer, this, &Form12::end_burst);
    connect(&Timer2, &VbTimer::Timer, this, &Form12::readback_tick);
    connect(&Timer3, &VbTimer::Timer, this, &Form12::baud_window_end);
    connect(&Timer4, &VbTimer::Timer, this, &Form12::end_line);
    // Load.
    text2_->setPlainText(burst_sample);
}

Form12::~Form12() = default;

void Form12::build()
{
    resize(twips_size(form_width - 120, form_height - 420));
    build_setup(make_frame(this, QStringLiteral("Frame1"), QString(), twips_rect(120, 60, 5520, 7620)));
    build_data(make_frame(this, QStringLiteral("Frame2"), QString(), twips_rect(5760, 60, 5280, 7620)));
}

void Form12::build_setup(QGroupBox* f)
{
    const int cap_left = 180, cap_width = 960, box_left = 1200, box_width = 3060, button_left = 4380;
    auto caption = [&](int index, const char* text, int top) {
        make_label(f, QStringLiteral("Label1(%1)").arg(index), QString::fromUtf8(text), twips_rect(cap_left, top, cap_width, 255));
    };
    auto button = [&](int index, int top) {
        command_[static_cast<size_t>(index)] =
            make_button(f, QStringLiteral("Command%1").arg(index), QStringLiteral("确定"), twips_rect(button_left, top, 975, 375));
    };

    caption(0, "用户域名", 300);
    text1_ = make_scrolling_box(f, QStringLiteral("Text1"), twips_rect(box_left, 240, box_width, 735));
    text1_->setPlainText(sample_domain);
    connect(text1_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { limit_text1(position, added); });
    button(1, 240);

    caption(3, "波特率", 1200);
    combo1_ = make_item_list(f, QStringLiteral("Combo1"), rate_items(), QStringLiteral("9600bps"),
                             twips_rect(box_left, 1140, box_width, 315));
    button(2, 1110);

    caption(4, "通信协议", 1740);
    combo2_ = make_item_list(f, QStringLiteral("Combo2"), {QStringLiteral("TCP协议"), QStringLiteral("UDP协议")},
                             QStringLiteral("TCP协议"), twips_rect(box_left, 1680, box_width, 315));
    button(3, 1650);

    caption(5, "通信端口", 2280);
    text4_ = make_line_edit(f, QStringLiteral("Text4"), QStringLiteral("2020"), twips_rect(box_left, 2220, box_width, 315));
    button(4, 2190);

    make_line(f, QStringLiteral("Line1"), twips_rect(120, 2820, 5280, 30));
    make_line(f, QStringLiteral("Line2"), twips_rect(120, 2910, 5280, 30));

    caption(6, "用户域名", 3180);
    text5_ = make_scrolling_box(f, QStringLiteral("Text5"), twips_rect(box_left, 3120, 4095, 735));
    text5_->setReadOnly(true);
    text5_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(192, 192, 192); color: rgb(128, 0, 0); }"));

    const int value_width = 4095;
    caption(8, "通信协议", 4080);
    label3_ = make_value_label(f, QStringLiteral("Label3"), QString(), twips_rect(box_left, 4020, value_width, 315));
    caption(9, "通信端口", 4620);
    label4_ = make_value_label(f, QStringLiteral("Label4"), QString(), twips_rect(box_left, 4560, value_width, 315));
    caption(10, "版本号", 5160);
    label5_ = make_value_label(f, QStringLiteral("Label5"), QString(), twips_rect(box_left, 5100, value_width, 315));
    caption(7, "波特率", 5700);
    label2_ = make_value_label(f, QStringLiteral("Label2"), QString(), twips_rect(box_left, 5640, value_width, 315));

    command_[5] = make_button(f, QStringLiteral("Command5"), QStringLiteral("读  取  参  数"), twips_rect(1680, 6480, 2160, 495));

    connect(command_[1], &QPushButton::clicked, this, &Form12::set_domain);
    connect(command_[2], &QPushButton::clicked, this, &Form12::set_baud);
    connect(command_[3], &QPushButton::clicked, this, &Form12::set_protocol);
    connect(command_[4], &QPushButton::clicked, this, &Form12::set_port);
    connect(command_[5], &QPushButton::clicked, this, &Form12::read_back);
}

void Form12::build_data(QGroupBox* f)
{
    make_label(f, QStringLiteral("Label1(1)"), QStringLiteral("发射区"), twips_rect(180, 240, 1200, 255));
    text2_ = make_text_area(f, QStringLiteral("Text2"), twips_rect(180, 540, 4920, 2400));
    install_key_filter(text2_, KeyRule::HexTypingByte);
    command_[6] = make_button(f, QStringLiteral("Command6"), QStringLiteral("发射数据"), twips_rect(180, 3060, 1335, 420));
    command_[7] = make_button(f, QStringLiteral("Command7"), QStringLiteral("退出"), twips_rect(3765, 3060, 1335, 420));

    make_label(f, QStringLiteral("Label1(2)"), QStringLiteral("接收区"), twips_rect(180, 3660, 1200, 255));
    text3_ = make_receive_box(f, QStringLiteral("Text3"), twips_rect(180, 3960, 4920, 3480), receive_limit);
    // Mouse double-clicks on a scroll area go to its viewport, not to the widget itself, so the
    // filter watches the viewport.
    text3_->viewport()->installEventFilter(this);

    connect(command_[6], &QPushButton::clicked, this, &Form12::start_burst);
    connect(command_[7], &QPushButton::clicked, this, &Form12::leave);
}

void Form12::place()
{
    const QRect r = twips_rect(0, 0, form_width, form_height);
    if (!fix_child_frame(this, r, true))
        resize(r.size());
}

bool Form12::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text3_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double-click in the receive area empties it, and the event is consumed.
        text3_->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form12::limit_text1(int position, int added)
{
    // At most 64 characters as the module counts them, a paste included: what goes past is cut off.
    if (limiting_ || added <= 0)
        return;
    const QString text = text1_->toPlainText();
    int total = 0;
    for (QChar c : text)
        total += domain_weight(c);
    if (total <= n848::max_domain_length)
        return;
    int keep_weight = total;
    // Clamped so that an insert reaching past the plain text's end cannot index past it.
    const int end = qMin(position + added, static_cast<int>(text.size()));
    for (int i = position; i < end; ++i)
        keep_weight -= domain_weight(text.at(i));
    // The inserted run is kept from its start, one character at a time, for as long as it fits.
    // Example: 60 weight already present, 10 plain characters pasted: keep_weight starts at 60,
    // four characters bring it to 64, and the other six are removed. A newline weighs 2, so with
    // 63 in place a newline is cut and the weight stays at 63.
    int keep = position;
    while (keep < end && keep_weight + domain_weight(text.at(keep)) <= n848::max_domain_length)
        keep_weight += domain_weight(text.at(keep++));
    limiting_ = true;
    QTextCursor c(text1_->document());
    c.setPosition(keep);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    limiting_ = false;
}

void Form12::refuse(const QString& text)
{
    link_.prompter.tell(text, k_title, PromptIcon::Information);
}

void Form12::reset_reader()
{
    expect_field(link_, 0, 1);
}

void Form12::set_domain()
{
    QByteArray codes;
    // Refusals are checked in order: a character that is not single-byte, then an empty domain,
    // then more than max_domain_length codes.
    if (n848::domain_codes(text1_->toPlainText(), codes) == n848::Refusal::not_single_byte) {
        refuse(QStringLiteral("域名含有不能用单字节表示的字符，请重新输入"));
        return;
    }
    if (codes.isEmpty()) {
        refuse(QStringLiteral("域名长度不可以为0，请重新输入"));
        return;
    }
    if (codes.size() > n848::max_domain_length) {
        refuse(QStringLiteral("域名长度不可以大于64，请重新输入"));
        return;
    }
    // The frame is also kept in the shared st.comm_bytes before it is written to the port.
    link_.st.comm_bytes = n848::domain_frame(codes);
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void Form12::set_baud()
{
    link_.MSComm1.Output(n846::baud_set_frame(n846::baud_code_of_text(combo1_->currentText())));
    // A reply cut short before must not take this one's bytes.
    reset_reader();
    // For 200 ms after the baud frame, refreshing stays raised; baud_window_end then lowers it and
    // puts the port back to one-byte reads.
    link_.st.refreshing = true;
    Timer3.setEnabled(true);
    Timer3.setInterval(200);
}

void Form12::baud_window_end()
{
    Timer3.setEnabled(false);
    link_.st.refreshing = false;
    // An InputLen of 1 and an RThreshold of 1 make every single received byte readable and
    // signalled again, whatever an earlier reply had set.
    link_.MSComm1.setInputLen(1);
    link_.MSComm1.setRThreshold(1);
}

void Form12::set_protocol()
{
    QByteArray frame;
    if (n848::protocol_frame(combo2_->currentText(), frame) != n848::Refusal::none) {
        refuse(QStringLiteral("协议选择错误，请重新选择"));
        return;
    }
    link_.MSComm1.Output(frame);
}

void Form12::set_port()
{
    QByteArray frame;
    // Only not_single_byte has its own message; every other refusal gets the general "wrong port"
    // message.
    switch (n848::port_frame(text4_->text(), frame)) {
    case n848::Refusal::none:
        link_.MSComm1.Output(frame);
        return;
    case n848::Refusal::not_single_byte:
        refuse(QStringLiteral("通信端口含有不能用单字节表示的字符，请重新输入"));
        return;
    default:
        refuse(QStringLiteral("输入端口错误，请重新输入"));
        return;
    }
}

void Form12::read_back()
{
    // The sequence restarts at step 0 on every press. The button stays disabled until
    // readback_tick reaches its end branch.
    link_.st.sequence_step = 0;
    reset_reader();
    Timer2.setEnabled(true);
    command_[5]->setEnabled(false);
    text5_->clear();
    for (QLabel* l : {label2_, label3_, label4_, label5_})
        l->clear();
}

void Form12::readback_tick()
{
    ModuleState& st = link_.st;
    st.refreshing = true;
    quint8 query = 0;
    int next = 0;
    // One query per Timer2 tick: step 0 asks for the domain, then 2 the protocol, 3 the port and 4
    // the version; the tick after that finds 5 and ends. Step 1 is never set here, and it also
    // falls into the end branch.
    switch (st.sequence_step) {
    case 0: query = n848::cmd_domain; next = 2; break;
    case 2: query = gprs::n847_protocol; next = 3; break;
    case 3: query = gprs::n847_port; next = 4; break;
    case 4: query = gprs::n847_version; next = 5; break;
    default:
        // Step 5 ends the read-back (and so does a step another window left here).
        st.refreshing = false;
        Timer2.setEnabled(false);
        command_[5]->setEnabled(true);
        st.sequence_step = 0;
        // A reply cut short must not hold the received data back.
        link_.MSComm1.setInputLen(1);
        link_.MSComm1.setRThreshold(1);
        return;
    }
    st.sequence_step = next;
    link_.MSComm1.Output(n848::query_frame(query));
}

void Form12::start_burst()
{
    Timer1.setEnabled(true);
    link_.MSComm1.setDTREnable(false);
    command_[6]->setEnabled(false);
    const QString t = text2_->toPlainText();
    // Keeps only whole 3-character groups, for example 31 characters become 30, which is 10 bytes.
    // DTR stays low from here until end_burst, 50 ms after the send.
    const int whole = static_cast<int>(t.size()) / 3 * 3;
    if (whole != t.size())
        text2_->setPlainText(t.left(whole));
}

void Form12::send_burst()
{
    Timer1.setEnabled(false);
    const QString t = text2_->toPlainText();
    // Rounding up also takes a trailing partial group, in case the text changed between
    // start_burst and this tick.
    const int count = (static_cast<int>(t.size()) + 2) / 3;
    for (int i = 0; i < count; ++i)
        link_.MSComm1.Output(QByteArray(1, static_cast<char>(hex_text_byte(t, i))));
    endtimer.setEnabled(true);
}

void Form12::end_burst()
{
    endtimer.setEnabled(false);
    command_[6]->setEnabled(true);
    link_.MSComm1.setDTREnable(true);
}

void Form12::show_received(const QString& frame_text)
{
    text3_->append(frame_text);
    // Timer4 stays enabled and is armed by its interval: each frame sets 200 ms, and end_line sets
    // 0 again after adding one line break.
    Timer4.setInterval(200);
}

void Form12::end_line()
{
    Timer4.setInterval(0);
    text3_->append(QStringLiteral("\r\n"));
}

void Form12::leave()
{
    close_with_frame(this);
}

void Form12::closeEvent(QCloseEvent* event)
{
    // closed_ makes the clean-up run once even if closeEvent comes again, for example from
    // close_with_frame and then from the frame.
    if (!closed_) {
        closed_ = true;
        // A read-back or baud window cut off here would leave the flag up for the other testers' parsers.
        if (Timer2.Enabled() || Timer3.Enabled())
            link_.st.refreshing = false;
        for (VbTimer* t : {&Timer1, &endtimer, &Timer2, &Timer3, &Timer4})
            t->setEnabled(false);
        // The port is shared through the Link, so leaving this window closes it for every tester.
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
    }
    QWidget::closeEvent(event);
}
