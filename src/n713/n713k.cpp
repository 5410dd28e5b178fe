#include "n713/n713k.h"

#include "n713/n713_settings_commands.h"
#include "n713/preamble_frame.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/link.h"
#include "shell/link/receive_box.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>

#include <functional>

namespace {

const QString k_system_prompt = QStringLiteral("系统提示");
const QString k_prompt = QStringLiteral("提示");

// Hex entry of the module-address box (at the caret) and of the send area in 十六进制 mode (at the end):
// every key, pasted, dropped or input-method committed character goes through filter_hex_key, and a pair of
// digits is closed with ":".
class HexEntry : public QObject {
public:
    HexEntry(QWidget* box, std::function<bool()> active) : QObject(box), box_(box), active_(std::move(active))
    {
        box->installEventFilter(this);
        if (auto* pe = qobject_cast<QPlainTextEdit*>(box))
            pe->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
            if (!active_())
                return false;
            break;
        default:
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->matches(QKeySequence::Paste)) {
                type_text(QApplication::clipboard()->text());
                return true;
            }
            const QString text = ke->text();
            if (text.isEmpty() || text.at(0).unicode() == 8)
                return false;  // arrows, backspace work as usual
            // Delete carries the character 127 on some desktops: it deletes, it is not typed
            if (ke->key() == Qt::Key_Delete)
                return false;
            // the one-line address box lets Tab move on to the next control
            if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && qobject_cast<QLineEdit*>(box_))
                return false;
            if ((ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
                && (ke->matches(QKeySequence::Copy) || ke->matches(QKeySequence::Cut)
                    || ke->matches(QKeySequence::SelectAll) || ke->matches(QKeySequence::Undo)
                    || ke->matches(QKeySequence::Redo)))
                return false;
            type_text(text.left(1));
            return true;
        }
        case QEvent::InputMethod:
            // committed text is typed like a paste; preedit text never enters the box
            type_text(static_cast<QInputMethodEvent*>(event)->commitString());
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDropEvent*>(event);
            if (!de->mimeData()->hasText())
                return false;
            de->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* de = static_cast<QDropEvent*>(event);
            type_text(de->mimeData()->text());
            de->acceptProposedAction();
            return true;
        }
        case QEvent::ContextMenu: {
            auto* ce = static_cast<QContextMenuEvent*>(event);
            QMenu* menu = nullptr;
            if (auto* le = qobject_cast<QLineEdit*>(box_))
                menu = le->createStandardContextMenu();
            else if (auto* pe = qobject_cast<QPlainTextEdit*>(box_))
                menu = pe->createStandardContextMenu();
            if (!menu)
                return false;
            for (QAction* a : menu->actions()) {
                if (a->objectName() == QLatin1String("edit-paste")) {
                    disconnect(a, nullptr, nullptr, nullptr);
                    connect(a, &QAction::triggered, this, [this] { type_text(QApplication::clipboard()->text()); });
                }
            }
            menu->exec(ce->globalPos());
            delete menu;
            return true;
        }
        default:
            return false;
        }
    }

private:
    // The whole text is worked out first and goes into the box in one edit: a paste costs its length, and
    // the box's change handler runs once.
    void type_text(const QString& text)
    {
        if (auto* pe = qobject_cast<QPlainTextEdit*>(box_)) {
            // the send area: every character goes to the end, whatever the caret or selection
            const QString before = pe->toPlainText();
            const QString after = hex_typing_append(before, text);
            if (after.size() > before.size()) {
                pe->moveCursor(QTextCursor::End);
                pe->insertPlainText(after.mid(before.size()));
            }
            return;
        }
        auto* le = qobject_cast<QLineEdit*>(box_);
        if (!le)
            return;
        // The address box: a character goes to the caret (the first one replaces the selection); a closing
        // ":" goes to the end and the caret follows it there.
        const QString before = le->text();
        int sel_start = le->hasSelectedText() ? le->selectionStart() : -1;
        const int sel_length = le->hasSelectedText() ? static_cast<int>(le->selectedText().size()) : 0;
        QString head = before.left(le->cursorPosition()), tail = before.mid(le->cursorPosition());
        bool changed = false;
        for (QChar c : text) {
            int key = c.unicode();
            if (key == 8)
                continue;
            filter_hex_key(key);
            if (key != 0) {
                if (sel_start >= 0) {
                    head = before.left(sel_start);
                    tail = before.mid(sel_start + sel_length);
                }
                sel_start = -1;
                head += QChar(static_cast<char16_t>(key));
                changed = true;
            }
            if ((head.size() + tail.size()) % 3 == 2) {
                head += tail;
                head += QLatin1Char(':');
                tail.clear();
                sel_start = -1;
                changed = true;
            }
        }
        if (!changed)
            return;
        le->selectAll();
        le->insert(head + tail);
        le->setCursorPosition(static_cast<int>(head.size()));
    }

    QWidget* box_;
    std::function<bool()> active_;
};

void big_caption(QLabel* l)
{
    l->setFont(song_font(14.25));
    l->adjustSize();
}

QPlainTextEdit* text_area(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    QPlainTextEdit* t = make_text_area(parent, name, twips_rect(left, top, width, height));
    t->setFont(song_font(10.5));
    return t;
}

QLineEdit* line_box(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    QLineEdit* e = make_line_edit(parent, name, QString(), twips_rect(left, top, width, height));
    e->setAlignment(Qt::AlignCenter);
    return e;
}

// The two boxes that only show (log and receive area) take no typing, but can still be selected and copied.
ReceiveBox* view_box(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    ReceiveBox* v = make_receive_box(parent, name, twips_rect(left, top, width, height));
    v->setFont(song_font(10.5));
    return v;
}

}  // namespace

N713K::N713K(Link& link, QWidget* parent)
    : QWidget(parent),
      rTimer(link.clock, QStringLiteral("rTimer"), 100, false, this),
      Timer5(link.clock, QStringLiteral("Timer5"), 2000, false, this),
      link_(link)
{
    build();
    connect(&rTimer, &VbTimer::Timer, this, &N713K::flush_received);
    connect(&Timer5, &VbTimer::Timer, this, &N713K::timer5_tick);
    connect(command2_, &QPushButton::clicked, this, &N713K::command2_click);
    load();
}

N713K::~N713K()
{
    // the boxes outlive this part of the window by a moment: nothing of theirs may call back into it
    text_send_->disconnect(this);
    for (const QPointer<QObject>& f : entry_filters_)
        delete f.data();
}

QLabel* N713K::add_label(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    QLabel* l = make_label(parent, name, text, QRect());
    l->move(twips_point(left, top));
    l->adjustSize();
    return l;
}

QLabel* N713K::add_value(QWidget* parent, const QString& name, const QString& text, int left, int top, int width)
{
    QLabel* l = make_value_label(parent, name, text, QRect(left, top, width, 18));
    labels_.insert(name, l);
    return l;
}

void N713K::build()
{
    setObjectName(QStringLiteral("N713K"));
    setWindowTitle(QStringLiteral("N713型短信模块通信测试软件"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twips_size(11895, 7935));

    // The title is drawn twice: a white copy a little lower right, the window-text copy over it.
    QFont title(QStringLiteral("华文行楷"));
    title.setPointSizeF(24);
    title.setBold(true);
    QLabel* shadow = add_label(this, QStringLiteral("Label1(6)"), QStringLiteral("GSM短信模块测试软件"), 3500, 390);
    shadow->setFont(title);
    shadow->adjustSize();
    QPalette white = shadow->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    shadow->setPalette(white);
    QLabel* caption = add_label(this, QStringLiteral("Label1(0)"), QStringLiteral("GSM短信模块测试软件"), 3480, 360);
    caption->setFont(title);
    caption->adjustSize();

    big_caption(add_label(this, QStringLiteral("Label1(1)"), QStringLiteral("接收区"), 120, 1200));
    text_receive_ = view_box(this, QStringLiteral("Text1(2)"), 120, 1560, 5415, 2415);
    label1_4_ = add_label(this, QStringLiteral("Label1(4)"), QStringLiteral("发送方电话号码"), 2640, 1200);
    text_sender_ = line_box(this, QStringLiteral("Text1(3)"), 4080, 1200, 1635, 270);
    text_sender_->setEnabled(false);
    big_caption(add_label(this, QStringLiteral("Label1(2)"), QStringLiteral("源码区"), 6120, 1200));
    text_log_ = view_box(this, QStringLiteral("Text1(0)"), 6000, 1560, 5775, 2415);

    label11_ = add_label(this, QStringLiteral("Label11"), QStringLiteral("模块地址"), 2880, 4080);
    text2_ = line_box(this, QStringLiteral("Text2"), 3840, 4080, 1665, 285);
    entry_filters_ << new HexEntry(text2_, [] { return true; });

    big_caption(add_label(this, QStringLiteral("Label1(3)"), QStringLiteral("发送区"), 120, 4440));
    text_send_ = text_area(this, QStringLiteral("Text1(1)"), 120, 4800, 5415, 3015);
    entry_filters_ << new HexEntry(text_send_, [this] { return send_mode() == n713::SendMode::sendhex; });
    connect(text_send_, &QPlainTextEdit::textChanged, this, &N713K::update_byte_count);
    label1_5_ = add_label(this, QStringLiteral("Label1(5)"), QStringLiteral("接收方电话号码"), 2400, 4440);
    text_receiver_ = line_box(this, QStringLiteral("Text1(4)"), 3840, 4440, 1665, 285);
    text_receiver_->setMaxLength(11);

    const QString captions[5] = {QStringLiteral("读取短信"), QStringLiteral("发送状态"), QStringLiteral("发送短信"),
                                 QStringLiteral("复位"), QStringLiteral("退出")};
    const int lefts[5] = {6000, 7150, 8300, 9430, 10560};
    for (int i = 0; i < 5; ++i) {
        auto* b = make_button(this, QStringLiteral("Command1(%1)").arg(i), captions[i],
                              twips_rect(lefts[i], 4080, i == 4 ? 1215 : 1095, 375));
        connect(b, &QPushButton::clicked, this, [this, i] { command1_click(i); });
        command1_[i] = b;
    }

    frame2_ = make_frame(this, QStringLiteral("Frame2"), QStringLiteral("系统设置"), twips_rect(5880, 4560, 5895, 3255));
    command2_ = make_button(frame2_, QStringLiteral("Command2"), QStringLiteral("刷新"), twips_rect(4200, 2280, 1215, 375));

    // Parameter rows: caption and value label. Left column, then right column, then the wide rows.
    struct Row {
        const char* caption_name;
        const char* caption;
        const char* value_name;
        const char* stars;
    };
    const Row left[] = {
        {"Label2(7)", "有无密码：", "Label10", "****"},
        {"Label2(3)", "短信密码：", "Label5", "**:**:**:**:"},
        {"Label2(0)", "工作形式：", "Label3", "* * * *"},
        {"Label2(1)", "传输方式：", "Label4", "* * * *"},
        {"Label2(2)", "接收方号码：", "Label6", "***********"},
        {"Label2(6)", "被动地址：", "Label9", "**:**:"},
        {"Label2(5)", "软件版本：", "Label8", "***********"},
    };
    const Row right[] = {
        {"Label2(13)", "模块省电：", "Label18", "***"},
        {"Label2(14)", "醒后延时：", "Label19", "***"},
        {"Label2(12)", "重启时间：", "Label16", "********"},
    };
    int y = 20;
    for (const Row& r : left) {
        make_label(frame2_, QString::fromUtf8(r.caption_name), QString::fromUtf8(r.caption), QRect(6, y, 78, 18));
        add_value(frame2_, QString::fromUtf8(r.value_name), QString::fromUtf8(r.stars), 84, y, 96);
        y += 21;
    }
    show_password_ = make_reveal_button(frame2_, QStringLiteral("RevealPassword"), QStringLiteral("显示或隐藏读回的短信密码"),
                                        QRect(182, 41, 34, 18));
    show_password_->setEnabled(false);
    connect(show_password_, &QToolButton::toggled, this, [this] { update_password_label(); });
    y = 20;
    for (const Row& r : right) {
        make_label(frame2_, QString::fromUtf8(r.caption_name), QString::fromUtf8(r.caption), QRect(222, y, 66, 18));
        add_value(frame2_, QString::fromUtf8(r.value_name), QString::fromUtf8(r.stars), 288, y, 100);
        y += 21;
    }
    add_value(frame2_, QStringLiteral("Label17"), QString(), 222, y, 166);  // under 重启时间
    y += 21;
    const Row balance[] = {
        {"Label2(18)", "查询余额类型：", "Label22", "**"},
        {"Label2(17)", "查询余额号码：", "Label23", "**"},
    };
    for (const Row& r : balance) {
        make_label(frame2_, QString::fromUtf8(r.caption_name), QString::fromUtf8(r.caption), QRect(222, y, 90, 18));
        add_value(frame2_, QString::fromUtf8(r.value_name), QString::fromUtf8(r.stars), 312, y, 76);
        y += 21;
    }
    make_label(frame2_, QStringLiteral("Label2(16)"), QStringLiteral("查询余额内容："), QRect(6, 190, 90, 18));
    add_value(frame2_, QStringLiteral("Label21"), QStringLiteral("**"), 96, 190, 292);

    // Kept for the read-back but not shown: port rate, address fields, wake mode.
    const Row hidden[] = {
        {"Label2(4)", "串口波特率：", "Label7", "********"},   {"Label2(8)", "地址开始位置：", "Label12", "**"},
        {"Label2(9)", "地址长度：", "Label13", "**"},          {"Label2(10)", "组内最大数：", "Label14", "**"},
        {"Label2(11)", "地址类型：", "Label15", "**"},         {"Label2(15)", "醒后模式：", "Label20", "**"},
    };
    for (const Row& r : hidden) {
        auto* c = new QLabel(QString::fromUtf8(r.caption), frame2_);
        c->setObjectName(QString::fromUtf8(r.caption_name));
        c->hide();
        add_value(frame2_, QString::fromUtf8(r.value_name), QString::fromUtf8(r.stars), 0, 0, 80)->hide();
    }
}

void N713K::load()
{
    ModuleState& st = link_.st;
    link_.sms_Manner.setVisible(true);
    const bool passive = st.work_mode == 0;
    label11_->setVisible(passive);
    text2_->setVisible(passive);
    command1_[0]->setVisible(passive);
    command1_[1]->setVisible(passive);
    const bool formatted = st.transfer_format != 0;
    text_sender_->setVisible(formatted);
    text_receiver_->setVisible(formatted);
    label1_4_->setVisible(formatted);
    label1_5_->setVisible(formatted);
    st.rx_parser = rx_n713_comm;
    rx_mode = -1;
    text_log_->clear();
    text_send_->clear();
    text_receive_->clear();
    text_sender_->clear();
    text_receiver_->clear();
    text2_->clear();
    update_byte_count();
    st.n713_refresh_active = 0;
    link_.StatusBar1.setText(1, link_.port_panel_text());
}

n713::SendMode N713K::send_mode() const
{
    switch (link_.sms_Manner.checked()) {
    case SendModeMenu::chinese: return n713::SendMode::chinese;
    case SendModeMenu::englist: return n713::SendMode::englist;
    case SendModeMenu::sendhex: return n713::SendMode::sendhex;
    }
    return n713::SendMode::sendhex;
}

// The send area's text as the module gets it: a line break is CR LF.
QString N713K::send_text() const
{
    QString t = text_send_->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void N713K::update_byte_count()
{
    const int count = n713::n713_send_byte_count(send_mode(), send_text());
    link_.st.send_byte_count = count;
    link_.StatusBar1.setText(3, string_table(104) + QString::number(count));
}

void N713K::append_log(const QString& record)
{
    text_log_->append(record);
}

void N713K::clear_send_area()
{
    text_send_->clear();
    update_byte_count();
}

void N713K::start_test_message()
{
    rTimer.setEnabled(true);
}

void N713K::show_password(const QString& hex)
{
    password_ = hex;
    show_password_->setEnabled(true);
    update_password_label();
}

void N713K::update_password_label()
{
    QLabel* l = labels_.value(QStringLiteral("Label5"));
    if (password_.isEmpty())
        return;
    if (show_password_->isChecked()) {
        l->setText(password_);
        return;
    }
    l->setText(n713::masked_password_text());
}

bool N713K::refuse(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title);
    return false;
}

bool N713K::write_frame(const QByteArray& frame)
{
    link_.st.comm_bytes = frame;
    return link_.MSComm1.Output(link_.st.comm_bytes);
}

// The end of a user send (DTR is off): the frame goes out and into the log, DTR comes back on, and a port
// that is not open is reported.
void N713K::send_user_frame(const QByteArray& frame)
{
    const bool sent = write_frame(frame);
    if (sent)
        append_log(n713::n713_log_record(QStringLiteral("发射  "), hex_text(frame)));
    link_.MSComm1.setDTREnable(true);
    if (!sent)
        refuse(QStringLiteral("串口没有打开，数据没有发出"), k_prompt);
}

void N713K::command1_click(int index)
{
    const WindowGuard guard(this);
    link_.st.n713_refresh_active = 0;
    // back to a frame's first byte; the next receive event comes with the next byte, whatever the
    // threshold of the frame that was being read
    preamble::restart(link_);
    QCoreApplication::processEvents();
    if (guard.gone())
        return;
    QPushButton* button = command1_[index];
    button->setEnabled(false);
    switch (index) {
    case 0:
    case 1:
        send_passive_request(index);
        break;
    case 2:
        send_sms();
        break;
    case 3:
        // "复位" resets the receive side (done above); it stays usable.
        break;
    case 4:
        exit_window();
        return;
    default:
        break;
    }
    if (!guard.gone())
        button->setEnabled(true);
}

void N713K::send_passive_request(int index)
{
    const WindowGuard guard(this);
    const QString address = text2_->text();
    if (address.size() != 6) {
        refuse(QStringLiteral("您输入的模块地址不正确，请重新输入"), k_system_prompt);
        return;
    }
    if (!n713::single_byte_text(address)) {
        refuse(QStringLiteral("模块地址含有不能用单字节表示的字符，请重新输入"), k_prompt);
        return;
    }
    link_.MSComm1.setDTREnable(false);
    const QByteArray frame =
        index == 0 ? n713::n713_read_sms_request(address) : n713::n713_send_status_request(address);
    link_.pause_ms(2000);
    if (guard.gone())
        return;
    link_.st.passive_request_kind = index == 0 ? 1 : 2;
    send_user_frame(frame);
}

void N713K::send_sms()
{
    const WindowGuard guard(this);
    const ModuleState& st = link_.st;
    const n713::SendMode mode = send_mode();
    const QString text = send_text();
    const bool passive = st.work_mode == 0;
    const bool formatted = st.transfer_format != 0;
    if (mode == n713::SendMode::sendhex ? text.size() < 3 : text.isEmpty()) {
        refuse(QStringLiteral("您所发射的内容不符合要求， 请输入要发射的内容"), k_system_prompt);
        return;
    }
    if (passive && text2_->text().size() != 6) {
        refuse(QStringLiteral("您输入的模块地址不正确，请重新输入"), k_system_prompt);
        return;
    }
    if (formatted && text_receiver_->text().size() != 11) {
        refuse(QStringLiteral("您接收方地址不符合要求， 请输入接收方地址"), k_system_prompt);
        return;
    }
    // The frame carries these as one-byte codes: a character without one would go out as something else.
    if (mode != n713::SendMode::chinese && !n713::single_byte_text(text)) {
        refuse(mode == n713::SendMode::englist
                   ? QStringLiteral("发射区含有英文方式不能发送的字符（如汉字），请改用汉字方式或修改发射的内容")
                   : QStringLiteral("发射区含有不是十六进制数的字符，请修改发射的内容"),
               k_prompt);
        return;
    }
    if (passive && !n713::single_byte_text(text2_->text())) {
        refuse(QStringLiteral("模块地址含有不能用单字节表示的字符，请重新输入"), k_prompt);
        return;
    }
    if (formatted && !n713::single_byte_text(text_receiver_->text())) {
        refuse(QStringLiteral("接收方号码含有不能用单字节表示的字符，请重新输入"), k_prompt);
        return;
    }
    if (!n713::n713_frame_counts_fit(st.work_mode, st.transfer_format, mode, text)) {
        refuse(QStringLiteral("您所发射的内容太长，一帧最多65535字节，请减少发射的内容"), k_prompt);
        return;
    }
    link_.MSComm1.setDTREnable(false);
    link_.st.passive_request_kind = 3;
    link_.pause_ms(2000);
    if (guard.gone())
        return;
    // built from the boxes and the menu as they are now
    const QByteArray frame = n713::n713_sms_frame(st.work_mode, st.transfer_format, send_mode(), send_text(),
                                                  text_receiver_->text(), text2_->text());
    send_user_frame(frame);
}

void N713K::exit_window()
{
    link_.sms_Manner.setVisible(false);
    link_.StatusBar1.setText(1, QStringLiteral("未使用"));
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    exiting_ = true;
    close_with_frame(this);
}

void N713K::closeEvent(QCloseEvent* event)
{
    // The window has no close box: "退出" is the way out.
    if (!exiting_) {
        event->ignore();
        return;
    }
    rTimer.setEnabled(false);
    Timer5.setEnabled(false);
    QWidget::closeEvent(event);
}

void N713K::flush_received()
{
    rTimer.setEnabled(false);
    show_received(true);
}

void N713K::show_stream_chunk()
{
    show_received(false);
}

// `quiet`: the end-of-receive timer, which puts in everything that waits; a chunk of a running stream may
// wait for the next showing.
void N713K::show_received(bool quiet)
{
    ModuleState& st = link_.st;
    const bool continues = collector.showing();
    st.rx_state = 0;
    link_.MSComm1.setRThreshold(1);
    link_.MSComm1.setInputLen(1);
    // a stream that ended with a full chunk has nothing more to show
    if (!continues || !st.rx_hex_text.isEmpty()) {
        text_log_->append(n713::n713_log_record(QStringLiteral("接收  "), st.rx_hex_text));
        const QByteArray bytes = hex_text_bytes(st.rx_hex_text, hex_text_whole_bytes(st.rx_hex_text));
        const n713::ReceivedMessage m = n713::decode_n713_message(bytes, st.work_mode, st.transfer_format, send_mode());
        if (m.has_sender)
            text_sender_->setText(m.sender);
        if (continues)
            text_receive_->append(m.text);
        else
            text_receive_->set_text(m.text);
    }
    // the chunks of a stream that runs on join without a break; the break comes where it paused
    if (quiet)
        text_receive_->append(QStringLiteral("\r\n"));
    st.rx_hex_text.clear();
}

void N713K::command2_click()
{
    const WindowGuard guard(this);
    ModuleState& st = link_.st;
    st.n713_refresh_active = -1;
    st.n713_query_step = 0;
    const struct {
        const char* name;
        const char* text;
    } placeholders[] = {
        {"Label10", "****"},        {"Label5", "**:**:**:**:"}, {"Label3", "* * * *"},     {"Label4", "* * * *"},
        {"Label12", "**"},          {"Label13", "**"},          {"Label14", "**"},          {"Label15", "**"},
        {"Label6", "***********"},  {"Label9", "**:**:"},       {"Label8", "***********"}, {"Label18", "***"},
        {"Label19", "***"},         {"Label16", "********"},    {"Label17", ""},            {"Label20", "**"},
    };
    for (const auto& p : placeholders)
        labels_.value(QString::fromLatin1(p.name))->setText(QString::fromUtf8(p.text));
    // a password read before is forgotten, not just hidden
    password_.clear();
    show_password_->setChecked(false);
    show_password_->setEnabled(false);
    link_.MSComm1.setDTREnable(false);
    command2_->setEnabled(false);
    QCoreApplication::processEvents();
    if (guard.gone())
        return;
    link_.pause_ms(2000);
    if (guard.gone())
        return;
    Timer5.setInterval(100);
    Timer5.setEnabled(true);
}

void N713K::timer5_tick()
{
    ModuleState& st = link_.st;
    // the next tick 400 ms after this one
    Timer5.setEnabled(false);
    Timer5.setInterval(400);
    Timer5.setEnabled(true);
    // A click of one of the window's buttons has left the read-back (its replies would now be read as
    // data): no further query, whatever step the last reply named.
    const std::optional<QByteArray> query =
        st.n713_refresh_active == -1 ? n713::n713_query_frame(st.n713_query_step) : std::nullopt;
    if (query) {
        write_frame(*query);
        st.n713_query_step = 100;
        return;
    }
    Timer5.setEnabled(false);
    link_.MSComm1.setDTREnable(true);
    command2_->setEnabled(true);
    st.n713_refresh_active = 0;
    st.n713_query_step = 100;
    // a reply cut off by the end leaves no field state behind: data frames are read from their first byte
    preamble::restart(link_);
}
