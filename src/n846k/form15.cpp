// Form15: its layout (the shared one and its own frames: heartbeat with restart count, power saving,
// module type, next start), load, the work-mode list of its own, the lock of the buttons, what its buttons
// send, its timer-driven sequences (heartbeat, read-back, work-mode apply, power saving), and its receive
// parser parse_n846k_settings_reply with the replies it shows.
#include "n846k/form15.h"

#include "n846/d7_reader.h"
#include "n846/readback_reply.h"
#include "n846k/n846k_commands.h"
#include "n846k/n846k_reply_reader.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"
#include "shell/wait_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

// Layout of the shared window for this module. Timer1 and Timer5 first tick after 100 ms, and
// their handlers then stretch the interval to 1000. In the apply table, Combo1's two choices both
// lead to step 1 (Combo2). Combo2's first choice ends the apply with 100 and its second leads to
// step 2 (Combo3). Combo3's first choice ends it, and its others lead to step 3, the
// address-parameter frame. The passive box counts in base 10.
const SettingsLayout form15_layout{
    "Form15", "N846K",
    // frames, Timer1 and Timer5
    n846k::identity_set_frame, n846k::target_set_frame, n846k::baud_set_frame, n846k::baud_code_of_text,
    n846k::work_mode_set_frame, n846k::transfer_format_set_frame,
    [](int choice) { return n846k::hidden_mode_set_frame(static_cast<quint8>(choice)); },
    n846k::address_params_set_frame, n846k::address_type_code, 100, 100,
    QStringLiteral("N846K模块设置"), {10830, 7695}, {3000, 240, 4695, 495}, {855, 375}, 285,
    // Frame1
    {120, 840, 10575, 1695}, false, 1300, 420, 780, 1260, 1200, {9480, 1080},
    {QStringLiteral("方式1"), QStringLiteral("方式2"), QStringLiteral("PPI")},
    {QStringLiteral("ASCII"), QStringLiteral("16进制"), QStringLiteral("BCD码"), QStringLiteral("Q73模式")},
    QStringLiteral("ASCII"),
    // Frame2, Frame3
    {{120, 2640, 2895, 1575}, -1, -1, {1800, 1080}}, {{3120, 2640, 2775, 1575}, -1, -1, {1800, 1080}},
    {120, 360}, {1080, 300}, 600, 900, QStringLiteral("000"), 1, 3,
    // Frame5
    {120, 4320, 6135, 3255}, 270, 320, {4560, 2760}, 1335,
    // Frame6, Frame7, 退出
    {6360, 4320, 2175, 1455}, "", 330, 630, {1200, 1000},
    {6360, 5880, 2175, 1695}, {120, 270, 1935, 495}, {120, 900}, {1200, 1230}, 10,
    {8640, 7200, 2055, 375},
    // the work-mode apply: the steps after the lists' choices; a passive mode without a data format
    {{{1, 1}, {100, 2}, {100, 3, 3}}}, false,
};

}  // namespace

using namespace n846k;

Form15* Form15::current(Link& link)
{
    // Looks only among the link's direct children. A Form15 that has been deleted leaves the
    // QPointer null, so replies for a closed window find no target.
    auto* slot = link.findChild<Form15Slot*>(QString(), Qt::FindDirectChildrenOnly);
    return slot ? slot->form.data() : nullptr;
}

Form15::Form15(Link& link, QWidget* parent)
    : SettingsWindow(link, form15_layout, parent),
      Timer6(link.clock, QStringLiteral("Timer6"), 1000, false, this)
{
    // One slot per link is reused, so each new Form15 takes the slot over and the previous window
    // stops being the current one.
    auto* slot = link.findChild<Form15Slot*>(QString(), Qt::FindDirectChildrenOnly);
    if (!slot)
        slot = new Form15Slot(&link);
    slot->form = this;

    // A value of -1 means the row shows its own label, created into the named member. The last
    // left row is given a width of 2415 instead of the column's.
    build({{11, "模块身份地址", 0, "**:**:"}, {21, "心跳时间", 3, "***"}, {29, "软件版本", 9, "***********"},
           {22, "工作方式", 4, "********"}, {28, "被动方式地址", 30, "**:**:"}, {10, "模块目标地址", 1, "**:**:"},
           {31, "模块重启", -1, "**", &Label5, "Label5"}, {40, "模块省电", -1, "**", &Label7, "Label7"},
           {41, "睡醒延时", -1, "**", &Label8, "Label8", 2415}},
          {{44, "醒后模式", -1, "********", &Label10, "Label10"}, {23, "串口数据格式", 5, "********"},
           {24, "透明模式", 6, "********"}, {25, "地址开始位置", 7, "********"}, {26, "地址长度", 8, "********"},
           {32, "组内最大数", 33, "********"}, {35, "地址类型", 34, "********"}});
    // Must follow build(), because the own frames place labels into Frame[5] and Frame[6], which
    // build() creates.
    build_own_frames();

    // Registered with own_timer so that closing the window stops Timer6 along with the shared
    // timers.
    connect(&Timer6, &VbTimer::Timer, this, &Form15::Timer6_Timer);
    own_timer(Timer6);
    // Runs last, because it enables and disables buttons that both builders create.
    load();
}

void Form15::build_own_frames()
{
    // --- Frame4: heartbeat and restart count ---
    QGroupBox* f4 = Frame[4] = make_frame(this, QStringLiteral("Frame4"), QStringLiteral("心跳时间设置"),
                                         twips_rect(6000, 2640, 2535, 1575));
    caption_at(f4, -1, QStringLiteral("时间选择："), 120, 360, 1000);
    box_at(f4, 4, QStringLiteral("300"), 1080, 300, 900);
    caption_at(f4, -1, QStringLiteral("秒"), 2040, 360, 300);
    caption_at(f4, -1, QStringLiteral("模块重启："), 120, 780, 1000);
    box_at(f4, 10, QStringLiteral("5"), 1080, 720, 900);
    caption_at(f4, -1, QStringLiteral("次"), 2040, 780, 300);
    Command1[2] = button_at(f4, QStringLiteral("Command1(2)"), QStringLiteral("确定"), {1560, 1110});
    // Only digits, at most four, so the heartbeat box holds no more than 9999 seconds.
    install_key_filter(Text[4], KeyRule::Digits);
    Text[4]->setMaxLength(4);

    // --- Frame9: power saving ---
    QGroupBox* f9 = Frame[9] =
        make_frame(this, QStringLiteral("Frame9"), QStringLiteral("省电"), twips_rect(8640, 2640, 2055, 4455));
    // Each option pair gets its own parent widget, so Qt's automatic exclusivity among sibling
    // radio buttons makes 省电/不省电 and 模式1/模式2 two independent choices.
    Picture1 = new QWidget(f9);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twips_rect(120, 300, 1815, 615));
    Picture2 = new QWidget(f9);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(twips_rect(120, 1000, 1815, 615));
    auto option = [this](int i, QWidget* parent, const QString& text, int y, bool chosen) {
        QRadioButton* o = make_option(parent, QStringLiteral("Option%1").arg(i), text, twips_rect(60, y, 1700, 270));
        o->setChecked(chosen);
        Option[i] = o;
    };
    option(3, Picture1, QStringLiteral("省电"), 30, true);
    option(4, Picture1, QStringLiteral("不省电"), 320, false);
    option(7, Picture2, QStringLiteral("模式1"), 30, true);
    option(8, Picture2, QStringLiteral("模式2"), 320, false);
    caption_at(f9, -1, QStringLiteral("醒后数据时间(ms)"), 120, 1800, 1815);
    box_at(f9, 11, QStringLiteral("1000"), 120, 2100, 1815);
    caption_at(f9, -1, QStringLiteral("醒后空闲时间(ms)"), 120, 2550, 1815);
    box_at(f9, 12, QStringLiteral("10000"), 120, 2850, 1815);
    Command4 = button_at(f9, QStringLiteral("Command4"), QStringLiteral("确定"), {600, 3840});

    // Beyond the panel's edge: the baud reply and F7 write here.
    Label1[2] = make_value_label(Frame[5], QStringLiteral("Label1(2)"), QStringLiteral("******"),
                                 twips_rect(6300, 2760, 1095, 255));
    // Still a live target: the F7 reply writes its text here even though the label is not visible.
    keep_out_of_view(Label1[2]);
    Label4 = make_label(Frame[6], QStringLiteral("Label4"), QStringLiteral("     波特率设置完成后请重新启动程序！！"),
                        twips_rect(120, 1000, 1000, 375));
    // Shown only after a baud set, to ask for a program restart.
    Label4->hide();

    // --- Frame8 and Frame10: beyond the right edge, never shown ---
    QGroupBox* f8 = Frame[8] = make_frame(this, QStringLiteral("Frame8"), QStringLiteral("设置模块型号"),
                                         twips_rect(11400, 6600, 2295, 1575));
    auto* type_box = new QWidget(f8);
    type_box->setGeometry(twips_rect(0, 240, 2295, 800));
    option(1, type_box, QStringLiteral("N713 短信"), 60, false);
    option(2, type_box, QStringLiteral("N846 GPRS"), 400, true);
    Command3 = button_at(f8, QStringLiteral("Command3"), QStringLiteral("确定"), {1200, 1080});
    // Hidden, but its button is connected and belongs to the lock list like any other.
    f8->hide();
    QGroupBox* f10 = Frame[10] = make_frame(this, QStringLiteral("Frame10"), QStringLiteral("下一次模块登陆方式"),
                                           twips_rect(11280, 6360, 2175, 1695));
    auto* start_box = new QWidget(f10);
    start_box->setGeometry(twips_rect(0, 240, 2175, 800));
    option(5, start_box, QStringLiteral("进入设置身份地址"), 60, false);
    option(6, start_box, QStringLiteral("进入数据通信"), 400, true);
    Command5 = button_at(f10, QStringLiteral("Command5"), QStringLiteral("确定"), {1200, 1200});
    f10->hide();

    connect(Command1[2], &QPushButton::clicked, this, &Form15::heartbeat_clicked);
    connect(Command3, &QPushButton::clicked, this, &Form15::module_type_clicked);
    connect(Command4, &QPushButton::clicked, this, &Form15::power_clicked);
    connect(Command5, &QPushButton::clicked, this, &Form15::next_start_clicked);
}

void Form15::load()
{
    // DTR goes low at load; Timer6 drops it again one second later.
    link_.MSComm1.setDTREnable(false);
    show_port_rate();
    // The lists and address fields start disabled before the mode decides which buttons stay
    // usable.
    disable_();
    choose_mode();
    // In parameter mode Command1(0) is unavailable. In identity mode the writes other than the
    // identity address are held off.
    if (mode_ == Mode::other_parameters) {
        Command1[0]->setEnabled(false);
    } else if (mode_ == Mode::identity) {
        for (QPushButton* b : {Command1[10], Command1[6], Command1[2], Command1[8], Command2_0, Command4})
            b->setEnabled(false);
    }
    // From here on, incoming bytes go to parse_n846k_settings_reply.
    link_.st.rx_parser = rx_n846k_settings;
    link_.StatusBar1.setText(1, link_.port_panel_text());
    Timer6.setEnabled(true);
}

std::array<QPushButton*, 11> Form15::lock_buttons() const
{
    // Defines the order in which saved_button_enabled stores states: index i here is saved state
    // i, so the two must stay in step.
    return {Command1[0], Command1[2], Command1[4], Command1[5], Command1[6], Command1[8],
            Command1[10], Command2_0, Command3, Command4, Command5};
}

void Form15::commanddisable()
{
    // Already locked: the states to give back are the ones saved first.
    if (locked_)
        return;
    const auto buttons = lock_buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The button's own state, not what its frame makes of it.
        saved_button_enabled[i] = !buttons[i]->testAttribute(Qt::WA_ForceDisabled);
        buttons[i]->setEnabled(false);
    }
    locked_ = true;
}

void Form15::commandenable()
{
    const auto buttons = lock_buttons();
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setEnabled(saved_button_enabled[i]);
    locked_ = false;
}

void Form15::set_button_enabled(QPushButton* button, bool on)
{
    const auto buttons = lock_buttons();
    // std::find yields end() for a button not in the list, so i becomes 11 and that button is set
    // directly.
    const auto i = static_cast<size_t>(std::find(buttons.begin(), buttons.end(), button) - buttons.begin());
    // While the buttons are locked, only the saved state changes. Example: Combo1 picking 被动方式
    // during a read-back stores true at index 7, and commandenable later enables Command2(0).
    if (locked_ && i < buttons.size())
        saved_button_enabled[i] = on;
    else
        button->setEnabled(on);
}

void Form15::Combo1_Click()
{
    Label1[13]->setEnabled(true);
    set_field(Combo2, true);
    const bool passive = Combo1->currentText() == QStringLiteral("被动方式");
    Frame[7]->setEnabled(passive);
    VScroll8->setEnabled(passive);
    // Only the identity address is written in identity mode.
    set_button_enabled(Command2_0, passive && mode_ != Mode::identity);
    // A passive mode offers only 方式1, so Combo3's one choice is index 0, which ends the apply
    // after Combo2.
    Combo3->clear();
    if (passive)
        Combo3->addItem(QStringLiteral("方式1"));
    else
        Combo3->addItems({QStringLiteral("方式1"), QStringLiteral("方式2"), QStringLiteral("PPI")});
    // Left showing 无, so apply_list finds no choice in Combo3 until the user picks one.
    set_combo_text(Combo3, QStringLiteral("无"));
}

void Form15::Timer6_Timer()
{
    // One-shot: it disables itself, so DTR is dropped a single time after load.
    Timer6.setEnabled(false);
    link_.MSComm1.setDTREnable(false);
}

QByteArray Form15::address_of(const QLineEdit* project, const QLineEdit* station)
{
    switch (check_address(project->text(), station->text())) {
    case AddressCheck::no_project:
        tell(QStringLiteral("您还没有输入工程号"), QStringLiteral("系统提示"));
        // An empty address tells the caller to send nothing; the reason has already been shown.
        return {};
    case AddressCheck::bad_station:
        tell(QStringLiteral("您输入站点号错误，站点号是 3 位"), QStringLiteral("系统提示"));
        return {};
    case AddressCheck::ok:
        break;
    }
    return pack_address(project->text(), station->text());
}

// --- single frames ---

void Form15::passive_clicked()
{
    QByteArray chars;
    // A box whose characters cannot be converted is refused like an incomplete work mode.
    if (!passive_address_chars(Text[9]->text(), chars)) {
        refuse_incomplete();
        return;
    }
    send(passive_address_set_frame(chars));
}

void Form15::next_start_clicked()
{
    // true when 进入设置身份地址 is checked, false for 进入数据通信.
    send(next_start_set_frame(Option[5]->isChecked()));
}

void Form15::module_type_clicked()
{
    send(module_type_set_frame(Option[1]->isChecked()));
}

bool Form15::before_exit()
{
    link_.StatusBar1.setText(1, QStringLiteral("未使用"));
    if (mode_ != Mode::identity)
        return true;
    // The prompt runs an event loop, during which the window and its port may close. The guard
    // detects this so no frame is sent through a port that has gone.
    const WindowGuard guard(this);
    const PromptAnswer a = link_.prompter.ask(
        QStringLiteral("模块在设置身份地址状态，为了数据通信，您必须设置到通信状态，要设置到通信状态吗？"),
        QStringLiteral("系统提示"), PromptIcon::Warning, PromptButtons::YesNo);
    if (guard.gone())
        return false;  // closed meanwhile, its port with it
    // Sends the same frame as choosing 进入数据通信 in Frame10.
    if (a == PromptAnswer::Yes)
        send(next_start_set_frame(false));
    return true;
}

// --- heartbeat and restart count ---

void Form15::heartbeat_clicked()
{
    QByteArray hi_lo;
    quint8 count = 0;
    // Validates both boxes before holding the buttons, so a bad entry never starts Timer1.
    if (Text[4]->text().isEmpty() || Text[10]->text().isEmpty() || !heartbeat_bytes(Text[4]->text(), hi_lo) ||
        !restart_count_byte(Text[10]->text(), count)) {
        refuse_incomplete();
        return;
    }
    start_sequence(Timer1);
}

void Form15::Timer1_Timer()
{
    // After the first 100 ms tick, the frames are spaced 1000 ms apart.
    Timer1.setInterval(1000);
    // Each tick reads its box anew; a box emptied or spoilt since the click ends the sequence.
    switch (write_step_) {
    case 0: {
        QByteArray hi_lo;
        if (Text[4]->text().isEmpty() || !heartbeat_bytes(Text[4]->text(), hi_lo)) {
            end_sequence(Timer1);
            return;
        }
        send(heartbeat_set_frame(hi_lo));
        write_step_ = 1;
        return;
    }
    case 1: {
        quint8 count = 0;
        // The restart count is skipped if its box was spoilt meanwhile, but the sequence still
        // ends normally.
        if (!Text[10]->text().isEmpty() && restart_count_byte(Text[10]->text(), count))
            send(restart_set_frame(count));
        end_sequence(Timer1);
        return;
    }
    default:
        end_sequence(Timer1);
    }
}

// --- parameter read-back ---

void Form15::refresh_clicked()
{
    // The module's own labels, Label5, 7, 8 and 10, are reset apart from the shared ones.
    show_waiting_texts(Label1.data());
    Label10->setText(QStringLiteral("********"));
    for (QLabel* l : {Label5, Label7, Label8})
        l->setText(QStringLiteral("**"));
    commanddisable();
    Timer2.setEnabled(true);
    // Step 0 is the identity query. The parser moves sequence_step through step_after as each
    // reply arrives.
    link_.st.sequence_step = 0;
    link_.MSComm1.setDTREnable(false);
}

void Form15::Timer2_Timer()
{
    // The first query goes out 100 ms after the click, and later ticks come every 500 ms.
    Timer2.setInterval(500);
    const int step = link_.st.sequence_step;
    // Steps 0 to 12 are the 13 read-back queries. Setting the step to 100 after each query means
    // that, unless a reply moves it on, the next tick ends the read-back and gives the buttons
    // back.
    if (step >= 0 && step <= 12) {
        // Only the first query uses the identity sub-code.
        send(query_frame(readback_queries[step], step == 0 ? sub_identity_query : sub_query));
        link_.st.sequence_step = 100;
        return;
    }
    // No reply since the last query, or the last reply ended it.
    Timer2.setEnabled(false);
    commandenable();
}

// --- work-mode apply ---

void Form15::hold_buttons(bool held)
{
    if (held)
        commanddisable();
    else
        commandenable();
}

void Form15::Timer4_Timer()
{
    // Example: Combo1 picks a mode, giving step 1. Combo2's first choice gives 100. The next tick
    // then falls through to end_sequence without sending an address frame.
    Timer4.setInterval(1000);
    // A list set back to "无" ends the sequence; step 100 ends it on the next tick.
    if (write_step_ < 3) {
        if (!apply_list())
            end_sequence(Timer4);
        return;
    }
    if (write_step_ == 3) {
        // Reached only when Combo2 and Combo3 both chose a non-first item.
        send(address_params_frame());
        write_step_ = 100;
        return;
    }
    end_sequence(Timer4);
}

// --- power saving ---

void Form15::power_clicked()
{
    // The wake times matter only when power saving is chosen. `units` just receives each check's
    // result and is discarded.
    if (Option[3]->isChecked()) {
        quint16 units = 0;
        for (int i : {11, 12}) {
            if (Text[i]->text().isEmpty() || !wake_time_units(Text[i]->text(), units)) {
                refuse_incomplete();
                return;
            }
        }
    }
    start_sequence(Timer5);
}

void Form15::Timer5_Timer()
{
    Timer5.setInterval(1000);
    // With power saving the steps run 0 → 1 → 2 → 3, sending three frames. Without it they run 0 →
    // 3, so only the off frame is sent before the next tick ends the sequence.
    switch (write_step_) {
    case 0:
        if (Option[3]->isChecked()) {
            send(power_saving_set_frame(true));
            write_step_ = 1;
        } else {
            send(power_saving_set_frame(false));
            write_step_ = 3;
        }
        return;
    case 1:
        // true selects 模式2.
        send(wake_mode_set_frame(Option[8]->isChecked()));
        write_step_ = 2;
        return;
    case 2: {
        quint16 data = 0, idle = 0;
        // The times are read again, because the boxes can change between ticks; an invalid box
        // ends the sequence without the times frame.
        if (Text[11]->text().isEmpty() || Text[12]->text().isEmpty() || !wake_time_units(Text[11]->text(), data) ||
            !wake_time_units(Text[12]->text(), idle)) {
            end_sequence(Timer5);
            return;
        }
        send(wake_times_set_frame(data, idle));
        write_step_ = 3;
        return;
    }
    default:
        end_sequence(Timer5);
    }
}

// --- replies ---

void parse_n846k_settings_reply(Link& link)
{
    ReplyRules rules;
    rules.commands = all_reply_commands();
    // step_after runs before show_reply, so the read-back step has already advanced when a reply's
    // message box opens.
    read_settings_replies<Reply>(link, QPointer<Form15>(Form15::current(link)), rules, [&link](const Reply& r) {
        link.st.sequence_step = step_after(r, link.st.sequence_step);
    });
}

void Form15::baud_reply(quint8 code)
{
    // 0B is the code this window sends for 115200; a code that names no rate changes nothing.
    const int rate = baud_rate_of_code(code);
    // A code with no rate leaves the port, the panel and reply_text as they were.
    if (rate == 0)
        return;
    const QString rate_text = baud_rate_text(code);
    // The port is reopened at the reported rate with no parity, eight data bits and one stop bit,
    // so the next frames match the module.
    link_.MSComm1.setSettings(QString::number(rate) + QStringLiteral(",n,8,1"));
    link_.st.reply_text = rate_text;
    show_baud(rate_text);
}

void Form15::show_reply(const Reply& r)
{
    // Replies that only show a text; the first ones empty reply_text (their texts went through it).
    struct Shown {
        quint8 command;
        QLabel* label;
        QString (*text)(const Reply&);
        bool clears_reply_text;
    };
    const Shown shown[] = {
        {cmd_version, Label1[9], version_text, true},
        {cmd_passive_address, Label1[30], address_text, true},
        {cmd_target, Label1[1], address_text, true},
        {0xF5, Label1[0], address_text, true},
        {cmd_heartbeat, Label1[3], heartbeat_text, true},
        {0xF7, Label1[2], [](const Reply& r) { return hex_text(r.field.mid(1, 4)); }, true},
        {cmd_work_mode, Label1[4], work_mode_text, false},
        {cmd_transfer_format, Label1[5], transfer_format_text, false},
        {cmd_restart, Label5, [](const Reply& r) { return QString::number(r.p(1)); }, false},
        {cmd_power_saving, Label7, power_saving_text, false},
        {cmd_wake_times, Label8, wake_times_text, false},
        {cmd_wake_mode, Label10, wake_mode_text, false},
    };
    for (const Shown& s : shown) {
        if (s.command != r.command)
            continue;
        s.label->setText(s.text(r));
        // Only the first six entries empty reply_text; the others leave it as it stands.
        if (s.clears_reply_text)
            link_.st.reply_text.clear();
        return;
    }
    switch (r.command) {
    case cmd_status:
        // Status values other than 1, 2 and 3 show nothing.
        if (r.p(0) == 1)
            tell(QStringLiteral("模块初始化已经完成，您可以设置参数了"), QStringLiteral("提示信息"));
        else if (r.p(0) == 2)
            tell(QStringLiteral("模块通信有故障，可能是没有登陆网络，请等待"), QStringLiteral("提示信息"));
        else if (r.p(0) == 3)
            tell(QStringLiteral("模块通信故障，本模块现在无法通信，请等待……"), QStringLiteral("错误提示"));
        break;
    case cmd_identity:
        // 0x03 carries the identity address read back, shown as two fields. Any other value is the
        // result of an identity set.
        if (r.p(0) == 0x03) {
            Label1[0]->setText(address_text(r));
            Label1[27]->setText(second_word_text(r));
        } else {
            identity_result(r.p(0));
        }
        break;
    case cmd_hidden_mode:
        // An empty text leaves the label's previous value in place.
        if (const QString t = hidden_mode_text(r); !t.isEmpty())
            Label1[6]->setText(t);
        break;
    case cmd_address_params:
        Label1[7]->setText(QString::number(r.p(1)));
        Label1[8]->setText(QString::number(r.p(2)));
        Label1[33]->setText(QString::number(r.p(3)));
        // A type's code is its place in the list; a code past its end reads as the last type.
        Label1[34]->setText(form15_layout.address_types.value(qMin<int>(r.p(4), 3)));
        break;
    case cmd_baud:
        baud_reply(r.p(0));
        break;
    }
}
