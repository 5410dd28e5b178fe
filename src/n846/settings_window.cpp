/*
 * Builds and runs the N846 settings window from a SettingsLayout (places, texts, list contents and
 * frame builders) plus two columns of panel rows. build lays out the frames and then connects the
 * events. Buttons send frames that the layout builds, through send, which also keeps each frame in
 * link.st.comm_bytes. Apply walks the mode, format and hidden-mode lists with write_step_ and the
 * layout's apply_next table on a timer. Closing stops the five timers and releases the port once;
 * discard closes without releasing the port.
 */
#include "n846/settings_window.h"

#include "n846/d7_commands.h"
#include "shell/link/controls.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"
#include "shell/wait_dialogs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The "no choice" entry. The checks before sending and the field resets compare list texts against
// it.
const QString none_text = QStringLiteral("无");
// Index 0 is the active mode; apply_list passes choice == 0, so the work-mode set gets true for
// 主动方式.
const QStringList mode_texts = {QStringLiteral("主动方式"), QStringLiteral("被动方式")};
// Index 0 is 格式传输, which becomes true in the transfer-format set.
const QStringList format_texts = {QStringLiteral("格式传输"), QStringLiteral("透明传输")};

// Example: indexed("Label1", 27) gives "Label1(27)".
QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// Lets a layout QRect in twips be passed whole. Inside this file it hides the four-argument
// global, which is called with :: instead.
QRect twips_rect(const QRect& r)
{
    return ::twips_rect(r.x(), r.y(), r.width(), r.height());
}

}  // namespace

// Timer1 and Timer5 take their intervals from the layout; the other three are fixed at 100, 200
// and 100 ms. timers_ lists all five for stop_timers.
SettingsWindow::SettingsWindow(Link& link, const SettingsLayout& layout, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), layout.timer1_interval, false, this),
      Timer2(link.clock, QStringLiteral("Timer2"), 100, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 200, false, this),
      Timer4(link.clock, QStringLiteral("Timer4"), 100, false, this),
      Timer5(link.clock, QStringLiteral("Timer5"), layout.timer5_interval, false, this),
      link_(link),
      layout_(layout),
      timers_{&Timer1, &Timer2, &Timer3, &Timer4, &Timer5}
{
    setObjectName(QLatin1String(layout.object_name));
    // Closing deletes the widget, so anything that keeps a pointer to it must expect it to
    // disappear.
    setAttribute(Qt::WA_DeleteOnClose);
    // No control box: only "退出" (or the main window) closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(layout.title);
    setFixedSize(twips_size(layout.size.width(), layout.size.height()));
    connect(&Timer1, &VbTimer::Timer, this, &SettingsWindow::Timer1_Timer);
    connect(&Timer2, &VbTimer::Timer, this, &SettingsWindow::Timer2_Timer);
    connect(&Timer3, &VbTimer::Timer, this, &SettingsWindow::Timer3_Timer);
    connect(&Timer4, &VbTimer::Timer, this, &SettingsWindow::Timer4_Timer);
    connect(&Timer5, &VbTimer::Timer, this, &SettingsWindow::Timer5_Timer);
}

// Used by both closeEvent and discard, so no tick can reach a window that is closing.
void SettingsWindow::stop_timers()
{
    for (VbTimer* t : timers_)
        t->setEnabled(false);
}

// A negative label1 makes an unnamed caption that is not stored. Otherwise the label is named
// "Label1(n)" and stored at Label1[n].
QLabel* SettingsWindow::caption_at(QWidget* parent, int label1, const QString& text, int x, int y, int w, int h)
{
    QLabel* l = make_label(parent, label1 >= 0 ? indexed("Label1", label1) : QString(), text, ::twips_rect(x, y, w, h));
    if (label1 >= 0)
        Label1[static_cast<size_t>(label1)] = l;
    return l;
}

// Stores the box in Text[index] under the name "Text<index>"; its height comes from the layout.
QLineEdit* SettingsWindow::box_at(QWidget* parent, int index, const QString& text, int x, int y, int w)
{
    return Text[static_cast<size_t>(index)] =
               make_line_edit(parent, QStringLiteral("Text%1").arg(index), text, ::twips_rect(x, y, w, layout_.box_height));
}

// autoDefault is turned off, as it is for every button built in this file.
QPushButton* SettingsWindow::button_at(QWidget* parent, const QString& name, const QString& text, QPoint at)
{
    QPushButton* b =
        make_button(parent, name, text, ::twips_rect(at.x(), at.y(), layout_.button.width(), layout_.button.height()));
    b->setAutoDefault(false);
    return b;
}

// The frames are built before the events are connected: the connects need Combo1 to Combo4 and
// VScroll3 to VScroll5 from the work-mode frame, Command1(0) and Command1(6) from the address
// frames, and Command1(4) from the panel.
void SettingsWindow::build(const QList<PanelRow>& left, const QList<PanelRow>& right)
{
    const SettingsLayout& l = layout_;
    Label3 = make_label(this, QStringLiteral("Label3"), QStringLiteral("N846系统设置程序"), twips_rect(l.heading));
    Label3->setAlignment(Qt::AlignCenter);
    QFont title = song_font(21.75);
    title.setBold(true);
    title.setItalic(true);
    Label3->setFont(title);

    build_work_mode_frame();
    // Identity frame: project box Text2, station box Text3, and Command1(0), which send_identity
    // reads. The target frame uses Text8, Text1 and Command1(6), which set_object reads.
    build_address_frame(2, "身份地址设置", l.identity, 2, 3, 0);
    build_address_frame(3, "目标地址设置", l.target, 8, 1, 6);
    build_panel(left, right);

    // --- Frame6: baud rate ---
    QGroupBox* f6 = Frame[6] = make_frame(this, QStringLiteral("Frame6"), QStringLiteral("波特率设置"), twips_rect(l.baud_frame));
    make_label(f6, QLatin1String(l.baud_caption_name), QStringLiteral("模块波特率："),
               ::twips_rect(120, l.baud_caption_top, 1935, 255));
    Combo7 = make_list_combo(f6, QStringLiteral("Combo7"),
                             {QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                              QStringLiteral("9600bps"), QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                              QStringLiteral("38400bps"), QStringLiteral("57600bps")},
                             QString(), ::twips_rect(120, l.baud_list_top, 1935, 300));
    Command1[8] = button_at(f6, indexed("Command1", 8), QStringLiteral("确定"), l.baud_button);

    // --- Frame7: passive-mode address ---
    QGroupBox* f7 = Frame[7] = make_frame(this, QStringLiteral("Frame7"), QStringLiteral("被动方式"), twips_rect(l.passive_frame));
    Label6 = make_label(f7, QStringLiteral("Label6"), QStringLiteral("  被动方式下地址是两字节，以ASCII表示"),
                        twips_rect(l.passive_note));
    Label6->setWordWrap(true);
    // Text9 is disabled; only VScroll8 writes it, in the layout's base and in upper case. Example:
    // base 16 with a value of 255 gives "FF".
    Text[9] = make_line_edit(f7, QStringLiteral("Text9"), QStringLiteral("0"),
                             ::twips_rect(l.passive_box.x(), l.passive_box.y(), 900, 300));
    Text[9]->setEnabled(false);
    VScroll8 = make_spinner(f7, QStringLiteral("VScroll8"), 0, 255, 0,
                            ::twips_rect(l.passive_box.x() + 900, l.passive_box.y(), 255, 300));
    Command2_0 = button_at(f7, indexed("Command2", 0), QStringLiteral("确定"), l.passive_button);

    Command1[5] = make_button(this, indexed("Command1", 5), QStringLiteral("退出"), twips_rect(l.exit_button));
    Command1[5]->setAutoDefault(false);

    // --- key rules ---
    for (int i : {1, 2, 3, 8})
        install_key_filter(Text[static_cast<size_t>(i)], KeyRule::HexFilter);
    for (int i : {2, 8})
        Text[static_cast<size_t>(i)]->setMaxLength(l.project_length);
    for (int i : {3, 1})
        Text[static_cast<size_t>(i)]->setMaxLength(l.station_length);

    // --- events ---
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &SettingsWindow::Combo1_Click);
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, &SettingsWindow::Combo2_Click);
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, &SettingsWindow::Combo3_Click);
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, &SettingsWindow::Combo4_Click);
    // The spinners write their read-only boxes in decimal; VScroll4's box is written by
    // VScroll4_Change, which first checks the type.
    connect(VScroll3, &QScrollBar::valueChanged, this,
            [this] { Text[5]->setText(QString::number(spinner_number(VScroll3))); });
    connect(VScroll4, &QScrollBar::valueChanged, this, &SettingsWindow::VScroll4_Change);
    connect(VScroll5, &QScrollBar::valueChanged, this,
            [this] { Text[7]->setText(QString::number(spinner_number(VScroll5))); });
    connect(VScroll8, &QScrollBar::valueChanged, this,
            [this] { Text[9]->setText(QString::number(spinner_number(VScroll8), layout_.passive_base).toUpper()); });

    connect(Command1[0], &QPushButton::clicked, this, &SettingsWindow::set_slave);
    connect(Command1[4], &QPushButton::clicked, this, &SettingsWindow::refresh_clicked);
    connect(Command1[5], &QPushButton::clicked, this, &SettingsWindow::exit_clicked);
    connect(Command1[6], &QPushButton::clicked, this, &SettingsWindow::set_object);
    connect(Command1[8], &QPushButton::clicked, this, &SettingsWindow::set_baud);
    connect(Command1[10], &QPushButton::clicked, this, &SettingsWindow::apply_clicked);
    connect(Command2_0, &QPushButton::clicked, this, &SettingsWindow::passive_clicked);
}

void SettingsWindow::build_work_mode_frame()
{
    const SettingsLayout& l = layout_;
    QGroupBox* f1 = Frame[1] =
        make_frame(this, QStringLiteral("Frame1"), QStringLiteral("工作方式选择"), twips_rect(l.work_frame));
    // Column c of the lists; Combo1 takes column -1 when it sits above the row, 660 twips higher.
    const int first = l.mode_list_above ? -1 : 0;
    // Column c starts at 120 + c * column twips, and column -1 shares column 0's x. Example: with
    // a column of 1800, c = 2 gives 3720.
    auto x_of = [&](int c) { return 120 + qMax(c, 0) * l.column; };
    auto y_of = [&](int c, int top) { return c < 0 ? top - 660 : top; };
    // With the list above the row (first = -1), Label1(12) sits 660 twips higher in column 0, and
    // Label1(13) onward take columns 0 to 5.
    const int captions[] = {12, 13, 14, 15, 20, 16, 37};
    const char* texts[] = {"工作方式：", "串口数据格式：", "地址隐含方式：", "地址类型：",
                           "地址开始位置：", "地址长度：", "组内最大数："};
    for (int k = 0; k < 7; ++k) {
        const int c = first + k;
        caption_at(f1, captions[k], QString::fromUtf8(texts[k]), x_of(c), y_of(c, l.caption_top), l.caption_width);
    }
    const QStringList lists[] = {mode_texts, format_texts, l.hidden_modes, l.address_types};
    QComboBox** combos[] = {&Combo1, &Combo2, &Combo3, &Combo4};
    for (int k = 0; k < 4; ++k) {
        const int c = first + k;
        *combos[k] = make_list_combo(f1, QStringLiteral("Combo%1").arg(k + 1), lists[k], none_text,
                                     ::twips_rect(x_of(c), y_of(c, l.field_top), l.list_width, 300));
    }
    // A display box written by its spinner only, the spinner beside it.
    auto spin_box = [&](int text_index, const char* spinner, int c, int highest) {
        // The box is 900 twips wide and read-only; the spinner, 255 wide, sits to its right with a
        // range of 1 to highest, starting at 1.
        QLineEdit* box = Text[static_cast<size_t>(text_index)] = make_line_edit(
            f1, QStringLiteral("Text%1").arg(text_index), QString(), ::twips_rect(x_of(c), l.field_top, 900, 300));
        box->setReadOnly(true);
        return make_spinner(f1, QLatin1String(spinner), 1, highest, 1, ::twips_rect(x_of(c) + 900, l.field_top, 255, 300));
    };
    // The three spin boxes follow the four lists. VScroll4 starts at 1 to 4, and Combo4_Click
    // later narrows its range.
    VScroll3 = spin_box(5, "VScroll3", first + 4, 255);
    VScroll4 = spin_box(6, "VScroll4", first + 5, 4);
    VScroll5 = spin_box(7, "VScroll5", first + 6, 255);
    Command1[10] = make_button(f1, indexed("Command1", 10), QStringLiteral("确定"),
                               ::twips_rect(l.apply_button.x(), l.apply_button.y(), 975, 375));
    Command1[10]->setAutoDefault(false);
}

void SettingsWindow::build_address_frame(int frame, const char* title, const SettingsLayout::AddressFrame& a,
                                         int project, int station, int button)
{
    const SettingsLayout& l = layout_;
    QGroupBox* f = Frame[static_cast<size_t>(frame)] =
        make_frame(this, QStringLiteral("Frame%1").arg(frame), QString::fromUtf8(title), twips_rect(a.place));
    // The station row lies 420 twips below the project row in both address frames.
    const QPoint c = l.address_caption, b = l.address_box;
    caption_at(f, a.project_caption, QStringLiteral("工程号："), c.x(), c.y(), 900);
    box_at(f, project, QStringLiteral("0"), b.x(), b.y(), l.project_width);
    caption_at(f, a.station_caption, QStringLiteral("站点号："), c.x(), c.y() + 420, 900);
    box_at(f, station, l.station_text, b.x(), b.y() + 420, l.station_width);
    Command1[static_cast<size_t>(button)] = button_at(f, indexed("Command1", button), QStringLiteral("确定"), a.button);
}

void SettingsWindow::build_panel(const QList<PanelRow>& left, const QList<PanelRow>& right)
{
    const SettingsLayout& l = layout_;
    QGroupBox* f5 = Frame[5] =
        make_frame(this, QStringLiteral("Frame5"), QStringLiteral("系统参数显示"), twips_rect(l.panel));
    // Row r lies at row_top + r * row_pitch. A row with an own pointer stores its value label
    // there instead of in Label1, and a width of 0 takes the column's width.
    auto place_rows = [&](const QList<PanelRow>& rows, int caption_x, int value_x, int value_w) {
        for (int r = 0; r < rows.size(); ++r) {
            const PanelRow& row = rows[r];
            const int y = l.row_top + r * l.row_pitch;
            caption_at(f5, row.caption, QString::fromUtf8(row.caption_text), caption_x, y, 1140);
            const QString name = row.own ? QLatin1String(row.own_name) : indexed("Label1", row.value);
            QLabel* v = make_value_label(f5, name, QString::fromUtf8(row.initial),
                                         ::twips_rect(value_x, y, row.width ? row.width : value_w, 255));
            if (row.own)
                *row.own = v;
            else
                Label1[static_cast<size_t>(row.value)] = v;
        }
    };
    place_rows(left, 120, 1320, 2055);
    place_rows(right, 3600, 4800, 1095);
    // The second word of the identity answer, shown on demand beside the first.
    Label1[27] = make_value_label(f5, indexed("Label1", 27), QStringLiteral("**:**:"),
                                  ::twips_rect(2400, l.row_top, 975, 255));
    // Label1(27) starts hidden; second_word_on_double_click ties it to Label1(0).
    Label1[27]->hide();
    second_word_on_double_click(Label1[0], Label1[27], twips(2055), twips(975));
    Command1[4] = make_button(f5, indexed("Command1", 4), QStringLiteral("参数刷新"),
                              ::twips_rect(l.refresh_button.x(), l.refresh_button.y(), l.refresh_width, 375));
    Command1[4]->setAutoDefault(false);
}

// mode_option_3 is checked before mode_option_1. When neither is -1, mode_ and both titles stay as
// they are.
void SettingsWindow::choose_mode()
{
    const QString module = QLatin1String(layout_.module);
    QString title;
    if (link_.st.mode_option_3 == -1) {
        mode_ = Mode::other_parameters;
        title = module + QStringLiteral("--其它参数设置");
    } else if (link_.st.mode_option_1 == -1) {
        mode_ = Mode::identity;
        title = module + QStringLiteral("--身份地址设置");
    } else {
        return;
    }
    setWindowTitle(title);
    Label3->setText(title);
}

void SettingsWindow::show_port_rate()
{
    // The rate is the first field of the port settings. Example: "9600,n,8,1" selects "9600bps" in
    // Combo7.
    set_combo_text(Combo7, link_.MSComm1.Settings().section(QLatin1Char(','), 0, 0) + QStringLiteral("bps"));
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // closed_ makes this run once. discard sets it beforehand, so a window replaced by discard
    // leaves the port open for its successor.
    if (!closed_) {
        closed_ = true;
        stop_timers();
        // Unloading always leaves the port closed.
        link_.release_port();
    }
    event->accept();
}

void SettingsWindow::discard()
{
    // Set before the close, so closeEvent skips release_port.
    closed_ = true;
    stop_timers();
    close_with_frame(this);
}

// on enables or greys the address type, its three boxes, their captions and the spinners. clear
// also empties the boxes and resets the type to 无.
void SettingsWindow::address_fields(bool on, bool clear)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo4, Text[5], Text[6], Text[7]})
        set_field(w, on);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[15], Label1[20], Label1[16], Label1[37], VScroll3,
                                                      VScroll4, VScroll5})
        w->setEnabled(on);
    if (!clear)
        return;
    for (int i : {5, 6, 7})
        Text[static_cast<size_t>(i)]->clear();
    set_combo_text(Combo4, none_text);
}

// Greys the format and hidden-mode lists and the address fields, but keeps what they hold.
void SettingsWindow::disable_()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo3})
        set_field(w, false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[13], Label1[14]})
        w->setEnabled(false);
    address_fields(false, false);
}

// 透明传输 opens the hidden-mode choice. 格式传输 closes it and resets it and the address fields to 无. Any
// other text changes nothing.
void SettingsWindow::Combo2_Click()
{
    const QString t = Combo2->currentText();
    if (t == QStringLiteral("透明传输")) {
        Label1[14]->setEnabled(true);
        set_field(Combo3, true);
    } else if (t == QStringLiteral("格式传输")) {
        Label1[14]->setEnabled(false);
        set_field(Combo3, false);
        address_fields(false, true);
        set_combo_text(Combo3, none_text);
    }
}

// 方式1 greys and clears the address fields. Any other hidden mode in the layout's list enables them
// and keeps their contents. A text outside the list changes nothing.
void SettingsWindow::Combo3_Click()
{
    const QString t = Combo3->currentText();
    if (t == QStringLiteral("方式1"))
        address_fields(false, true);
    else if (layout_.hidden_modes.contains(t))
        address_fields(true, false);  // 方式2, PPI: the address is hidden in the data
}

void SettingsWindow::Combo4_Click()
{
    // All three boxes are rewritten, so they show the spinners' values even before any spinner is
    // moved.
    Text[5]->setText(QString::number(spinner_number(VScroll3)));
    Text[6]->setText(QString::number(spinner_number(VScroll4)));
    Text[7]->setText(QString::number(spinner_number(VScroll5)));
    // Only one type carries an address of up to four characters; the others at most two bytes (a longer
    // length comes down, and its Change writes the box).
    set_spinner_range(VScroll4, 1, Combo4->currentText() == layout_.long_address_type ? 4 : 2);
}

void SettingsWindow::VScroll4_Change()
{
    // While the type is 无, the length box is not written and the user is told why.
    if (Combo4->currentText() == none_text) {
        tell(QStringLiteral("您必须选择地址的类型才可以选择地址的长度"), QStringLiteral("错误提示"));
        return;
    }
    Text[6]->setText(QString::number(spinner_number(VScroll4)));
}

// Incomplete means any of: no mode; no format where one is needed (always, or only for 主动方式 when
// the layout says so); 透明传输 without a hidden mode; or 方式2 without a type or with an empty box.
// Example: 被动方式 with format 无 passes when format_only_when_active is set.
bool SettingsWindow::work_mode_incomplete() const
{
    const QString mode = Combo1->currentText();
    const QString format = Combo2->currentText();
    const QString hidden = Combo3->currentText();
    const bool format_needed = !layout_.format_only_when_active || mode == QStringLiteral("主动方式");
    return mode == none_text || (format_needed && format == none_text) ||
           (format == QStringLiteral("透明传输") && hidden == none_text) ||
           (hidden == QStringLiteral("方式2") && (Combo4->currentText() == none_text || Text[5]->text().isEmpty() ||
                                                   Text[6]->text().isEmpty() || Text[7]->text().isEmpty()));
}

void SettingsWindow::set_slave()
{
    // The unforced set; a 地址被占用 answer can lead to the forced one through Timer3.
    send_identity(false);
}

void SettingsWindow::Timer3_Timer()
{
    Timer3.setEnabled(false);
    // The boxes as they are now: a box emptied or spoilt since the first set sends nothing.
    send_identity(true);
}

void SettingsWindow::send_identity(bool forced)
{
    // An empty address sends nothing and shows no wait box.
    const QByteArray address = address_of(Text[2], Text[3]);
    if (address.isEmpty())
        return;
    send(layout_.identity_set_frame(address, forced));
    // The parser closes the wait when the module answers; it times out by itself after 90 s.
    show_form10(link_);
}

void SettingsWindow::set_object()
{
    // The target set shows no wait box.
    const QByteArray address = address_of(Text[8], Text[1]);
    if (!address.isEmpty())
        send(layout_.target_set_frame(address));
}

void SettingsWindow::set_baud()
{
    // The list text, such as "9600bps", is turned into the module's rate code by the layout.
    send(layout_.baud_set_frame(layout_.baud_code_of_text(Combo7->currentText())));
}

void SettingsWindow::apply_clicked()
{
    hold_buttons(true);
    // Every frame the apply will send must have its choice: nothing chosen leaves nothing to send.
    if (work_mode_incomplete()) {
        // The refusal box is modal and the window can be deleted while it is open, so the buttons
        // are released only if the window still exists.
        const WindowGuard guard(this);
        refuse_incomplete();
        if (!guard.gone())
            hold_buttons(false);
        return;
    }
    // The sequence is only started here; Timer4's ticks send the frames.
    start_sequence(Timer4);
}

void SettingsWindow::start_sequence(VbTimer& timer)
{
    hold_buttons(true);
    // Step 0 makes apply begin with Combo1, the work mode.
    write_step_ = 0;
    timer.setEnabled(true);
}

void SettingsWindow::end_sequence(VbTimer& timer)
{
    timer.setEnabled(false);
    hold_buttons(false);
}

// write_step_ must be 0, 1 or 2, because it indexes both arrays. A text outside the list, such as
// 无, returns false without sending. Example: step 0 with 被动方式 gives choice 1, sends the work-mode
// set with false and moves to apply_next[0][1].
bool SettingsWindow::apply_list()
{
    const SettingsLayout& l = layout_;
    const QComboBox* lists[] = {Combo1, Combo2, Combo3};
    const QStringList choices[] = {mode_texts, format_texts, l.hidden_modes};
    const int step = write_step_;
    const int choice = choices[step].indexOf(lists[step]->currentText());
    if (choice < 0)
        return false;
    send(step == 0 ? l.work_mode_set_frame(choice == 0)
                   : step == 1 ? l.transfer_format_set_frame(choice == 0) : l.hidden_mode_set_frame(choice));
    write_step_ = l.apply_next[static_cast<size_t>(step)][choice];
    return true;
}

QByteArray SettingsWindow::address_params_frame() const
{
    // Each spinner value fits in a byte, because the ranges end at 255, 4 and 255.
    return layout_.address_params_set_frame(static_cast<quint8>(spinner_number(VScroll3)),
                                             static_cast<quint8>(spinner_number(VScroll4)),
                                             static_cast<quint8>(spinner_number(VScroll5)),
                                             layout_.address_type_code(Combo4->currentText()));
}

void SettingsWindow::exit_clicked()
{
    // before_exit can stop the exit. The port is closed here, and closeEvent then releases it
    // again.
    if (!before_exit())
        return;
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    close_with_frame(this);
}

void SettingsWindow::show_baud(const QString& rate)
{
    // During a read-back the rate only fills Label1(2). Otherwise the status bar is updated and
    // the user is told the set is done.
    if (link_.st.refreshing) {
        Label1[2]->setText(rate);
        return;
    }
    link_.StatusBar1.setText(1, link_.port_panel_text());
    tell(QStringLiteral("模块波特率  ") + rate + QStringLiteral("  设置完成"), QStringLiteral("系统提示"));
}

std::function<bool(quint8, quint8)> SettingsWindow::result_filter(Link& link)
{
    // link is captured by reference, so the filter must not outlive the link.
    return [&link](quint8 command, quint8 value) {
        if (command == n846::cmd_identity) {
            // Whatever the byte says, the wait for the identity answer is over.
            close_form10(link);
            // The identity byte is accepted only as an identity result, and every other command
            // only as a status.
            return n846::is_identity_first_byte(value);
        }
        return n846::is_status(value);
    };
}

void SettingsWindow::send(const QByteArray& frame)
{
    // comm_bytes keeps the last frame sent.
    link_.st.comm_bytes = frame;
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void SettingsWindow::tell(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title);
}

void SettingsWindow::refuse_incomplete()
{
    tell(QStringLiteral("模块设置时参数不全"), QStringLiteral("系统提示"));
}

void SettingsWindow::identity_result(quint8 code)
{
    // Codes outside these four cases do nothing.
    switch (code) {
    case n846::identity_set_ok:
        tell(QStringLiteral("模块身份地址设置成功"), QStringLiteral("系统提示"));
        break;
    case n846::identity_set_failed:
        tell(QStringLiteral("对不起，模块身份地址设置失败"), QStringLiteral("错误提示"));
        break;
    case n846::identity_taken: {
        const WindowGuard guard(this);
        const PromptAnswer a = link_.prompter.ask(QStringLiteral("您设置的身份地址已经被占用，要替换它吗？"),
                                                  QStringLiteral("错误提示"), PromptIcon::None, PromptButtons::YesNo);
        // The forced set goes out on Timer3's tick, from the boxes as they are then.
        if (!guard.gone() && a == PromptAnswer::Yes)
            Timer3.setEnabled(true);
        break;
    }
    case n846::identity_not_online:
        tell(QStringLiteral("对不起，您的模块没有上网"), QStringLiteral("错误提示"));
        break;
    }
}
