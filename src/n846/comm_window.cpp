/*
 * Implements the N846 communication window for each layout that a CommLayout describes. build lays
 * out the log, the receive box, the send area, the address boxes and the parameter panel rows, and
 * every button goes through Command1_Click. Incoming bytes are gathered in collector; when
 * flush_timer fires, flush_data calls show_data(true), and show_collected fills the log and the
 * receive box. In the comm namespace, the show hook replaces an open window, and run_parser feeds
 * the port's bytes to a parser while the window lives. closeEvent releases the port and clears the
 * layout's open flag, once.
 */
#include "n846/comm_window.h"

#include "n846/d7_reader.h"
#include "n846/data_frames.h"
#include "n846/readback_reply.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/log_area.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Width in twips: place uses it as the frame rectangle, and build sizes the widget 120 twips
// narrower and 420 twips shorter than that.
constexpr int form_width = 11820;

// Identity-address value: its width alone, and beside the second word of the identity answer.
constexpr int identity_wide = 1215;
constexpr int identity_narrow = 615;

// A view is read-only unless typing is true; a view that takes typing gets the hex key filter.
ReceiveBox* make_view(QWidget* parent, const QString& name, const QRect& r, bool typing)
{
    ReceiveBox* v = make_receive_box(parent, name, r);
    v->setReadOnly(!typing);
    if (typing)
        install_key_filter(v, KeyRule::HexTyping);
    return v;
}

QLineEdit* make_box(QWidget* parent, const QString& name, const QRect& r, bool typing)
{
    QLineEdit* b = make_line_edit(parent, name, QString(), r);
    // Six characters, the length that module_address_ok requires for the module address.
    b->setMaxLength(6);
    b->setReadOnly(!typing);
    if (typing)
        install_key_filter(b, KeyRule::HexTyping);
    return b;
}

}  // namespace

CommWindow::CommWindow(Link& link, const CommLayout& layout, QWidget* parent)
    : QWidget(parent),
      flush_timer(link.clock, QLatin1String(layout.flush_timer), layout.flush_interval, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 100, false, this),
      collector(flush_timer, layout.quiet_ms),
      link_(link),
      layout_(layout)
{
    setObjectName(QLatin1String(layout.object_name));
    // Closing deletes the widget, so the QPointer holders in the hooks and in run_parser see null
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(layout.title);
    build();
    connect(&flush_timer, &VbTimer::Timer, this, [this] { flush_data(); });
}

void CommWindow::build()
{
    resize(twips_size(form_width - 120, layout_.height - 420));

    QLabel* title = make_label(this, QStringLiteral("Label2(6)"), layout_.heading, twips_rect(2400, 60, 5000, 500));
    QFont tf = title->font();
    tf.setPointSize(18);
    tf.setBold(true);
    tf.setItalic(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    label2_[6] = title;

    // log, buttons under it, then the receive box and the send area side by side
    label2_[5] = make_label(this, QStringLiteral("Label2(5)"), QStringLiteral("源码区"), twips_rect(120, 600, 1500, 255));
    // Only layouts with log_caption_clears make the caption clickable; a click clears Text1(0).
    if (layout_.has(CommLayout::log_caption_clears)) {
        label2_[5]->setCursor(Qt::PointingHandCursor);
        label2_[5]->setToolTip(QStringLiteral("单击清空源码区"));
        on_caption_click(label2_[5], [this] { clear_text(0); });
    }
    text1_.views[0] = make_view(this, QStringLiteral("Text1(0)"), twips_rect(120, 870, 7080, 2340), false);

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
    const bool typing = layout_.has(CommLayout::receive_typing);
    text1_.views[1] = make_view(this, QStringLiteral("Text1(1)"), twips_rect(120, 4110, 3480, 2820), typing);
    label2_[2] = make_label(this, QStringLiteral("Label2(2)"), QStringLiteral("发送区"), twips_rect(3720, 3840, 1500, 255));
    text1_.send = make_text_area(this, QStringLiteral("Text1(2)"), twips_rect(3720, 4110, 3480, 2820));
    install_key_filter(text1_.send, KeyRule::HexTyping);
    connect(text1_.send, &QPlainTextEdit::textChanged, this, &CommWindow::send_area_changed);

    // address boxes under the areas; the sender box only shows
    label2_[4] = make_label(this, QStringLiteral("Label2(4)"), QStringLiteral("接收方地址"), twips_rect(120, 7110, 1000, 300));
    boxes_[0] = make_box(this, QStringLiteral("Text1(3)"), twips_rect(1140, 7060, 1080, 330), true);
    label2_[1] = make_label(this, QStringLiteral("Label2(1)"), QStringLiteral("发送方地址"), twips_rect(2400, 7110, 1000, 300));
    boxes_[1] = make_box(this, QStringLiteral("Text1(4)"), twips_rect(3420, 7060, 1080, 330), false);
    boxes_[1]->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(192, 192, 192); color: rgb(255, 0, 0); }"));
    label2_[3] = make_label(this, QStringLiteral("Label2(3)"), QStringLiteral("模块地址"), twips_rect(4800, 7110, 900, 300));
    boxes_[2] = make_box(this, QStringLiteral("Text1(5)"), twips_rect(5700, 7060, 1080, 330), true);

    // build_panel has to run before the connect loop below, because command1_[4] does not exist
    // until it runs.
    build_panel();

    for (int i = 0; i < 5; ++i)
        connect(command1_[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });

    // Runs last, because the panel's value labels must exist before their waiting texts are set.
    reset_value_labels();
}

void CommWindow::build_panel()
{
    frame1_ = make_frame(this, QStringLiteral("Frame1"), QStringLiteral("系统参数显示"), twips_rect(7380, 600, 4200, 6790));

    const int cap_left = 120, cap_width = 1440, val_left = 1620, val_width = 2400, height = 285;
    const int top0 = layout_.row_top, pitch = layout_.row_pitch;
    int r = 0;
    for (const CommLayout::Row& row : layout_.rows) {
        const QString name = QLatin1String(row.name);
        if (row.caption) {
            make_label(frame1_, QStringLiteral("Label7(%1)").arg(r), QString::fromUtf8(row.caption),
                       twips_rect(cap_left, top0 + r * pitch, cap_width, height));
        }
        // Only Label1(0) gets the wide value width, because Label1(27) can appear beside it on the
        // same row.
        const int width = name == QLatin1String("Label1(0)") ? identity_wide : val_width;
        QLabel* v = make_value_label(frame1_, name, QString(), twips_rect(val_left, top0 + r * pitch, width, height));
        if (name.startsWith(QLatin1String("Label1(")))
            label1_[static_cast<size_t>(name.mid(7, name.size() - 8).toInt())] = v;
        // A row without a caption takes no line and its value label is hidden, but the label is
        // still registered in label1_.
        if (row.caption)
            ++r;
        else
            v->hide();
    }
    // the second word of the identity answer, shown beside the identity address on a double-click
    label1_[27] = make_value_label(frame1_, QStringLiteral("Label1(27)"), QStringLiteral("**:**:"),
                                   twips_rect(val_left + identity_narrow + 60, top0, layout_.second_word_width, height));
    label1_[27]->hide();
    second_word_on_double_click(label1_[0], label1_[27], twips(identity_wide), twips(identity_narrow));

    // r counts only rows that have a caption, so the button sits just below the last visible row.
    command1_[4] = make_button(frame1_, QStringLiteral("Command1(4)"), QStringLiteral("参数刷新"),
                               twips_rect(1320, top0 + r * pitch + 180, 1455, 420));
}

void CommWindow::show_address_boxes(bool module_address, bool peer_addresses)
{
    for (QWidget* w : std::initializer_list<QWidget*>{label2_[3], boxes_[2]})
        w->setVisible(module_address);
    for (QWidget* w : std::initializer_list<QWidget*>{label2_[1], label2_[4], boxes_[0], boxes_[1]})
        w->setVisible(peer_addresses);
}

void CommWindow::reset_value_labels()
{
    show_waiting_texts(label1_.data());
    for (const CommLayout::Row& row : layout_.rows) {
        if (row.waiting)
            panel_label(row.name)->setText(QLatin1String(row.waiting));
    }
}

QLabel* CommWindow::panel_label(const char* name) const
{
    return frame1_->findChild<QLabel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void CommWindow::place()
{
    const QRect r = twips_rect(0, 0, form_width, layout_.height);
    // Inside an MDI frame, the frame is fixed at the size it was placed at; without one, the
    // widget itself takes the rectangle.
    if (QMdiSubWindow* frame = fix_child_frame(this, r))
        frame->setFixedSize(frame->size());  // as placed, grown where the controls need it
    else
        setGeometry(r);
}

void CommWindow::clear_text(int index)
{
    // Indices that have a view are cleared directly. Index 2 is the send area: it is cleared, and
    // send_area_changed recounts its bytes. Any other index does nothing.
    if (ReceiveBox* v = view(index)) {
        v->clear();
    } else if (index == 2) {
        text1_.send->clear();
        send_area_changed();
    }
}

QLabel* CommWindow::Label1(int index) const
{
    // An index outside the array returns nullptr instead of reading past its end.
    return index >= 0 && index < static_cast<int>(label1_.size()) ? label1_[static_cast<size_t>(index)] : nullptr;
}

void CommWindow::append_log(const QString& prefix, const QString& text)
{
    // A prefix listed in whole_line_prefixes passes the text's own length as the split width;
    // every other prefix uses the layout's log_split_width.
    const int split = layout_.whole_line_prefixes.contains(prefix) ? int(text.size()) : layout_.log_split_width;
    view(0)->append(log_entry_text(prefix, text, split));
}

void CommWindow::collect_data(QString& collected, bool chunked)
{
    // When collect returns true, show_data(false) shows the data at once, without waiting for
    // flush_timer; flush_data takes the other path and passes true.
    if (collector.collect(link_.MSComm1, collected, chunked))
        show_data(false);
}

void CommWindow::flush_data()
{
    // The timer is stopped before showing, so one pause leads to only one flush.
    flush_timer.setEnabled(false);
    show_data(true);
}

bool CommWindow::show_collected(const QString& log_prefix, QString& collected, const QString& shown_hex, bool quiet)
{
    const bool continues = collector.showing();
    // a stream that ended with a full chunk has nothing more to show
    const bool put = !continues || !collected.isEmpty();
    ReceiveBox* box = view(1);
    if (put) {
        append_log(log_prefix, collected);
        // A continuing stream is appended to the receive box; the first piece of a stream replaces
        // the box's text.
        if (continues)
            box->append(shown_hex);
        else
            box->set_text(shown_hex);
    }
    // the chunks of a stream that runs on join without a break; the break comes where it paused
    if (quiet && layout_.has(CommLayout::break_after_showing))
        box->append(QStringLiteral("\n"));
    collected.clear();
    return put;
}

void CommWindow::Command1_Click(int index)
{
    // The guard detects deletion of the window while events run, since a close can be handled
    // during processEvents.
    const WindowGuard guard(this);
    QPushButton* button = command1_[static_cast<size_t>(index)];
    if (layout_.has(CommLayout::buttons_wait)) {
        // The button is disabled and pending events run, so the disabled state is shown before the
        // work starts; the window may close meanwhile, which the guard catches.
        button->setEnabled(false);
        QCoreApplication::processEvents();
        if (guard.gone())
            return;
    }
    switch (index) {
    case 0:
        send_data();
        break;
    case 1:
    case 3:
        // Button 1 sends a read request and button 3 a memory-check request.
        passive_request(index == 3);
        break;
    case 2:
        leave();
        return;  // the window is closing
    case 4:
        start_refresh();
        return;  // enabled again when the read-back ends
    }
    // The button is enabled again only if the window still exists; cases 2 and 4 have already
    // returned.
    if (!guard.gone() && layout_.has(CommLayout::buttons_wait))
        button->setEnabled(true);
}

bool CommWindow::module_address_ok()
{
    // Only the length is checked, exactly six characters; the characters themselves are not
    // checked here.
    if (Text1(5).size() == 6)
        return true;
    link_.prompter.tell(QStringLiteral("您输入的模块地址有误，请重新输入"), QStringLiteral("错误提示"));
    return false;
}

QByteArray CommWindow::data_frame(const QByteArray& data, bool passive, bool formatted,
                                  data_frames::LengthWidth w) const
{
    using namespace data_frames;
    // A formatted frame wraps the data with the peer address from Text1(3). In passive mode the
    // result is wrapped again in a write request with the module address from Text1(5). An empty
    // frame gets no passive wrapping.
    QByteArray frame = formatted ? formatted_frame(address_from_text(Text1(3)), data, w) : data;
    if (passive && !frame.isEmpty())
        frame = passive_frame(PassiveRequest::write, address_from_text(Text1(5)), w, frame);
    return frame;
}

QByteArray CommWindow::passive_request_frame(bool memory_check, data_frames::LengthWidth w) const
{
    using namespace data_frames;
    return passive_frame(memory_check ? PassiveRequest::memory_check : PassiveRequest::read,
                         address_from_text(Text1(5)), w);
}

void CommWindow::leave()
{
    // The port is closed before the window closes; closeEvent then runs its own cleanup with
    // closed_ still false.
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    close_with_frame(this);
}

void CommWindow::stop_timers()
{
    flush_timer.setEnabled(false);
    Timer3.setEnabled(false);
}

void CommWindow::discard()
{
    // closed_ is set first, so closeEvent neither releases the port nor clears the open flag; both
    // stay for the new window that the show hook opens next.
    closed_ = true;
    stop_timers();
    close_with_frame(this);
}

void CommWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        stop_timers();
        link_.release_port();
        // open_flag is a pointer to member: the layout names which field of link.st marks the
        // window as open, and that field is set to 0.
        link_.st.*layout_.open_flag = 0;
    }
    event->accept();
}

void CommWindow::send_area_changed()
{
    // Counts the whole bytes of the hex send text and shows the count on status bar panel 3, after
    // string 104.
    link_.st.send_byte_count = data_frames::whole_data_bytes(Text1(2));
    link_.StatusBar1.setText(3, string_table(104) + QString::number(link_.st.send_byte_count));
}

namespace comm {

void run_parser(Link& link, CommWindow* window, const std::function<bool()>& pass)
{
    QPointer<CommWindow> form(window);
    // Without an open window the waiting bytes are dropped, so they do not build up in the port's
    // buffer.
    if (!form || form->closed()) {
        n846::drop_waiting(link);
        return;
    }
    // The loop stops when the buffer is empty, when a pass returns false to wait for more bytes,
    // or when a pass has deleted the window.
    while (form && link.MSComm1.InBufferCount() > 0) {
        if (!pass())
            return;
    }
    // A pass closed the window: the next window reads from the first byte of a frame.
    if (!form)
        n846::reset_reader(link);
}

void set_window_hooks(Link& link, const QString& name, const std::function<CommWindow*()>& current,
                      const std::function<CommWindow*()>& open)
{
    // An open window is discarded before the new one opens, so only one window writes to the port
    // and the parsers fill the window that is shown.
    link.hooks.set(name + QStringLiteral(".show"), [&link, current, open](int) {
        if (CommWindow* old = current(); old && !old->closed())
            old->discard();
        CommWindow* form = open();
        link.show_child(form);
        form->place();
    });
    link.hooks.set(name + QStringLiteral(".clear_text"), [current](int index) {
        if (CommWindow* w = current(); w && !w->closed())
            w->clear_text(index);
    });
}

quint8 field_byte(const Link& link, int i)
{
    // QByteArray::at requires an index below comm_bytes.size(); callers must read only fields that
    // were already taken.
    return static_cast<quint8>(link.st.comm_bytes.at(i));
}

// Builds a byte array from a list of byte values; for example, {0x1F, 0x2F} gives two bytes.
QByteArray bytes_of(std::initializer_list<quint8> list)
{
    QByteArray b;
    for (quint8 v : list)
        b.append(static_cast<char>(v));
    return b;
}

}  // namespace comm
