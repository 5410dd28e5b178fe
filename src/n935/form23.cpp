#include "n935/form23.h"

#include "shell/link/box_number.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/receive_box.h"
#include "shell/link/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int flush_quiet_ms = 200;
constexpr int link_test_tick_ms = 100;
constexpr int link_test_ticks = 10;  // the eleventh tick reports the failure
constexpr int interval_limit = 65535;

// Each record, and the text collected since the last pause, keeps its newest characters only: the receive
// area keeps no more than this of the record it shows, so nothing older could ever reach it.
constexpr qsizetype record_limit = 1024 * 1024;
// The area takes at most this much per turn of the event loop, so a long flush never freezes the window.
constexpr qsizetype shown_piece = 128 * 1024;

const QString crlf = QStringLiteral("\r\n");

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QString panel_bytes(int n)
{
    return string_table(104) + QLatin1Char(' ') + QString::number(n);
}

// Cuts text to its newest record_limit characters once it exceeds them by more than `slack` (a slack lets a
// stream pay for each cut with as many characters as the cut moves).
void keep_newest(QString& text, qsizetype slack = 0)
{
    if (text.size() > record_limit + slack)
        text.remove(0, text.size() - record_limit);
}

// Adds text at the end of a text that keeps its newest record_limit characters. Once it is full it keeps room
// for twice that, so that a long stream's appends and cuts move characters within memory it already has.
void add_bounded(QString& to, QStringView text)
{
    if (text.size() >= record_limit) {
        to.resize(0);
        text = text.right(record_limit);
    }
    if (to.size() + text.size() > record_limit && to.capacity() < 2 * record_limit)
        to.reserve(2 * record_limit);
    to.append(text);
    keep_newest(to);
}

}  // namespace

Form23::Form23(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 0, true, this),
      Timer2(link.clock, QStringLiteral("Timer2"), 0, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), link_test_tick_ms, false, this),
      link_(link)
{
    setObjectName(QStringLiteral("Form23"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("GPS电池报警数据通信"));

    auto* slot = link.findChild<Form23Slot*>(QString(), Qt::FindDirectChildrenOnly);
    if (!slot)
        slot = new Form23Slot(&link);
    slot->form = this;

    build();
    connect(&Timer1, &VbTimer::Timer, this, &Form23::send_once);
    connect(&Timer2, &VbTimer::Timer, this, &Form23::Timer2_Timer);
    connect(&Timer3, &VbTimer::Timer, this, &Form23::Timer3_Timer);
    load();
}

Form23::~Form23()
{
    stop_timers();
}

Form23* Form23::current(Link& link)
{
    auto* slot = link.findChild<Form23Slot*>(QString(), Qt::FindDirectChildrenOnly);
    return slot ? slot->form.data() : nullptr;
}

void Form23::build()
{
    resize(twips_size(11445, 6420));

    Label1[0] = make_label(this, indexed("Label1", 0), QStringLiteral("接收区"), twips_rect(120, 90, 900, 255));
    Check2 = new QCheckBox(QStringLiteral("ASC"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(twips_rect(1200, 60, 1200, 300));
    // A display of what the module sent (read-only): it is written by the flush only.
    Text1 = make_receive_box(this, QStringLiteral("Text1"), twips_rect(120, 390, 11205, 2655), record_limit);
    QPalette grey = Text1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        grey.setColor(group, QPalette::Base, QColor(224, 224, 224));
    Text1->setPalette(grey);
    Text1->viewport()->installEventFilter(this);
    Text1->installEventFilter(this);

    Label1[1] = make_label(this, indexed("Label1", 1), QStringLiteral("发射区"), twips_rect(120, 3165, 900, 255));
    Text2 = make_text_area(this, QStringLiteral("Text2"), twips_rect(120, 3465, 11205, 1455));
    install_key_filter(Text2, KeyRule::HexTypingByte);

    const int row1 = 5160, row2 = 5760, label_w = 780, list_w = 1500;
    auto pick = [this](int label, const QString& caption, const char* name, const QStringList& items, int x, int y) {
        Label1[static_cast<size_t>(label)] =
            make_label(this, indexed("Label1", label), caption, twips_rect(x, y + 30, label_w, 255));
        return make_list_combo(this, QLatin1String(name), items, QString(), twips_rect(x + label_w, y, list_w, 315));
    };
    Combo1 = pick(2, QStringLiteral("波特率"), "Combo1",
                  {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                   QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600")},
                  120, row1);
    Combo2 = pick(3, QStringLiteral("数据位"), "Combo2",
                  {QStringLiteral("5位"), QStringLiteral("6位"), QStringLiteral("7位"), QStringLiteral("8位")}, 2640,
                  row1);
    Combo3 = pick(4, QStringLiteral("停止位"), "Combo3", {QStringLiteral("1位"), QStringLiteral("2位")}, 120, row2);
    Combo4 = pick(5, QStringLiteral("校验位"), "Combo4",
                  {QStringLiteral("无校验"), QStringLiteral("奇校验"), QStringLiteral("偶校验")}, 2640, row2);

    Check1 = new QCheckBox(QStringLiteral("定时发送"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(twips_rect(5640, row1, 1300, 315));
    Text3 = make_line_edit(this, QStringLiteral("Text3"), QString(), twips_rect(7020, row1, 1000, 315));
    Text3->setMaxLength(5);
    install_key_filter(Text3, KeyRule::DigitsByte);

    Command1 = make_button(this, QStringLiteral("Command1"), QStringLiteral("发送"), twips_rect(5640, row2 - 60, 1455, 435));
    Command3 = make_button(this, QStringLiteral("Command3"), QStringLiteral("测试连机"),
                           twips_rect(7500, row2 - 60, 1455, 435));
    Command2 = make_button(this, QStringLiteral("Command2"), QStringLiteral("退出"), twips_rect(9360, row2 - 60, 1455, 435));
    for (QPushButton* b : {Command1, Command2, Command3})
        b->setAutoDefault(false);

    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &Form23::combo_changed);
    connect(Text2, &QPlainTextEdit::textChanged, this, &Form23::send_area_changed);
    connect(Text3, &QLineEdit::textChanged, this, &Form23::interval_changed);
    connect(Check1, &QCheckBox::toggled, this, &Form23::timed_send_toggled);
    connect(Check2, &QCheckBox::clicked, this, &Form23::display_mode_clicked);
    connect(Command1, &QPushButton::clicked, this, &Form23::send_once);
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        close_with_frame(this);
    });
    connect(Command3, &QPushButton::clicked, this, &Form23::link_test);
}

void Form23::load()
{
    // Each pick applies the settings once all four lists have one: the port ends at the terminal's default
    // whatever rate the opener used.
    Combo1->setCurrentIndex(Combo1->findText(QStringLiteral("1200")));
    Combo2->setCurrentIndex(Combo2->findText(QStringLiteral("8位")));
    Combo3->setCurrentIndex(Combo3->findText(QStringLiteral("1位")));
    Combo4->setCurrentIndex(Combo4->findText(QStringLiteral("无校验")));
    Text3->setText(QStringLiteral("1000"));
    link_.st.rx_parser = rx_alarm_terminal;
    link_.st.echo_test_off = 0;
    link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("COM") + QString::number(link_.MSComm1.CommPort()));
    link_.StatusBar1.setText(2, QStringLiteral("波特率：") + link_.MSComm1.Settings());
}

void Form23::stop_timers()
{
    for (VbTimer* t : {&Timer1, &Timer2, &Timer3})
        t->setEnabled(false);
}

void Form23::discard()
{
    closed_ = true;
    stop_timers();
    close_with_frame(this);
}

void Form23::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        stop_timers();
        link_.release_port();
        link_.StatusBar1.setText(2, string_table(103) + QStringLiteral("未使用"));
        link_.StatusBar1.setText(3, string_table(104) + QStringLiteral("0"));
    }
    event->accept();
}

void Form23::tell(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title, PromptIcon::None);
}

// --- settings ---

void Form23::set_baud()
{
    for (QComboBox* c : {Combo1, Combo2, Combo3, Combo4})
        if (c->currentIndex() < 0)
            return;
    static const char parity_letters[] = {'n', 'o', 'e'};
    const QString settings = Combo1->currentText() + QLatin1Char(',')
                             + QLatin1Char(parity_letters[Combo4->currentIndex()]) + QLatin1Char(',')
                             + QString::number(5 + Combo2->currentIndex()) + QLatin1Char(',')
                             + QString::number(1 + Combo3->currentIndex());
    link_.MSComm1.setSettings(settings);
    link_.MSComm1.setInputLen(1);
    link_.MSComm1.setRThreshold(1);
}

void Form23::combo_changed()
{
    set_baud();
    link_.StatusBar1.setText(2, QStringLiteral("波特率：") + link_.MSComm1.Settings());
}

// --- sending ---

void Form23::send_area_changed()
{
    link_.StatusBar1.setText(3, panel_bytes(hex_text_whole_bytes(Text2->toPlainText())));
}

void Form23::send_once()
{
    const QString text = Text2->toPlainText();
    if (text.size() < 3) {
        tell(QStringLiteral("发送区没有有效的数据，请检查数据内容"), QStringLiteral("注意"));
        return;
    }
    const int n = hex_text_whole_bytes(text);
    if (text.size() != 3 * n) {
        Text2->setPlainText(text.left(3 * n));
        Text2->moveCursor(QTextCursor::End);
    }
    link_.st.comm_bytes = hex_text_bytes(text, n);
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void Form23::timed_send_toggled(bool on)
{
    Command1->setEnabled(!on);
    Timer1.setEnabled(false);
    if (!on)
        return;
    // The box holds digits only (at most five), so its value fits; an empty box gives 0: no ticks.
    Timer1.setInterval(static_cast<int>(leading_number(Text3->text())));
    Timer1.setEnabled(true);
}

void Form23::interval_changed()
{
    if (leading_number(Text3->text()) <= interval_limit)
        return;
    // Emptied before the message, so that nothing meanwhile reads the refused value.
    Text3->clear();
    tell(QStringLiteral("定时发送的时间不能大于65535"), QStringLiteral("注意"));
}

// --- link test ---

void Form23::link_test()
{
    link_.st.comm_bytes = QByteArray::fromHex("1212121213131313");
    link_.MSComm1.Output(link_.st.comm_bytes);
    test_ticks_ = 0;
    // A second click counts its 1.1 s from itself.
    Timer3.setEnabled(false);
    Timer3.setEnabled(true);
}

void Form23::Timer3_Timer()
{
    ++test_ticks_;
    if (test_ticks_ <= link_test_ticks)
        return;
    Timer3.setEnabled(false);
    test_ticks_ = 0;
    tell(QStringLiteral("测试失败，请重新核对波特率、数据位、校验位和停止位"), QStringLiteral("提示"));
}

bool Form23::match_echo(quint8 byte)
{
    ModuleState& st = link_.st;
    if (st.rx_state >= 0 && st.rx_state <= 3) {
        if (byte == 0x12)
            ++st.rx_state;
    } else if (st.rx_state >= 4 && st.rx_state <= 6) {
        if (byte == 0x13)
            ++st.rx_state;
    } else if (st.rx_state == 7) {
        if (byte == 0x13) {
            st.rx_state = 0;
            Timer3.setEnabled(false);
            return true;
        }
    } else {
        st.echo_test_off = -1;
    }
    return false;
}

// --- receiving ---

void Form23::receive()
{
    QPointer<Form23> self(this);
    Link& link = link_;
    ModuleState& st = link.st;
    link.MSComm1.setInputLen(1);
    while (link.MSComm1.InBufferCount() > 0) {
        // Everything waiting in one read; the quiet timer restarts once per read, not once per byte.
        st.comm_bytes = link.MSComm1.read_waiting();
        const QByteArray bytes = st.comm_bytes;
        if (bytes.isEmpty())
            break;
        // The link-test matcher looks at every byte. The whole read is collected before the answer's message
        // opens: receive events go on while it is open, and what they bring comes after this read. Echoes
        // repeated within one read say it once, so a line that repeats them cannot queue a box for each.
        bool answered = false;
        for (qsizetype i = 0; st.echo_test_off == 0 && i < bytes.size(); ++i)
            answered = match_echo(static_cast<quint8>(bytes.at(i))) || answered;
        if (Check2->isChecked())
            append_hex_text(st.terminal_receive_text, bytes);
        else
            st.terminal_receive_text.append(QLatin1String(bytes));  // one character per byte, 80-FF as Latin-1
        keep_newest(st.terminal_receive_text, record_limit);
        Timer2.restart(flush_quiet_ms);
        if (answered) {
            tell(QStringLiteral("模块连接正常"), QStringLiteral("提示"));
            if (!self || closed_)
                return;  // closed while its message was open: the parser drops what is left
        }
    }
}

void Form23::Timer2_Timer()
{
    ModuleState& st = link_.st;
    Timer2.setEnabled(false);
    const QString& got = st.terminal_receive_text;
    add_bounded(hex_record_, got);
    add_bounded(hex_record_, crlf);
    add_bounded(char_record_, got);
    // The area already shows the record of the current mode up to this burst: the burst is added at its end.
    show(got);
    if (Check2->isChecked())
        show(crlf);
    st.terminal_receive_text.clear();
    st.rx_state = 0;
    st.echo_test_off = 0;
}

void Form23::show(const QString& text)
{
    // Nothing on its way and a text of one piece: it goes in at once, without a copy.
    if (shown_from_ == to_show_.size() && text.size() <= shown_piece) {
        Text1->append(text);
        return;
    }
    to_show_.remove(0, shown_from_);
    shown_from_ = 0;
    add_bounded(to_show_, text);
    show_piece();
}

void Form23::show_piece()
{
    const qsizetype n = std::min(to_show_.size() - shown_from_, shown_piece);
    if (n <= 0)
        return;
    Text1->append(QStringView(to_show_).mid(shown_from_, n));
    shown_from_ += n;
    if (shown_from_ == to_show_.size()) {
        to_show_.resize(0);
        shown_from_ = 0;
    } else if (!piece_due_) {
        piece_due_ = true;
        QTimer::singleShot(0, this, [this] {
            piece_due_ = false;
            show_piece();
        });
    }
}

void Form23::display_mode_clicked()
{
    Check2->setText(Check2->isChecked() ? QStringLiteral("HEX") : QStringLiteral("ASC"));
    show_record();
}

void Form23::clear_receive()
{
    hex_record_.clear();
    char_record_.clear();
    show_record();
}

void Form23::show_record()
{
    // Pieces of the earlier text still on their way are dropped with it.
    to_show_.clear();
    shown_from_ = 0;
    Text1->clear();
    show(Check2->isChecked() ? hex_record_ : char_record_);
}

bool Form23::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == Text1 || watched == Text1->viewport()) && event->type() == QEvent::MouseButtonDblClick) {
        clear_receive();
        return true;  // no word selection
    }
    return QWidget::eventFilter(watched, event);
}

// --- the receive parser ---

void parse_alarm_terminal_input(Link& link)
{
    Form23* form = Form23::current(link);
    if (form && !form->closed()) {
        form->receive();
        return;
    }
    // No terminal: the bytes are read and dropped.
    link.MSComm1.setInputLen(0);
    link.MSComm1.Input();
    link.st.rx_state = 0;
    link.MSComm1.setInputLen(1);
    link.MSComm1.setRThreshold(1);
}
