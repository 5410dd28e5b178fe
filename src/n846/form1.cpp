// Form1: its layout (the shared one and the heartbeat frame), load, the work-mode list of its own, what its
// buttons send, its timer-driven sequences (parameter read-back, work-mode apply), and its receive parser
// parse_n846_settings_reply with the replies it shows: the panel, the status reports, the identity results,
// the baud change and the moves of the read-back.
#include "n846/form1.h"

#include "n846/d7_commands.h"
#include "n846/d7_reader.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/wait_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

const SettingsLayout form1_layout{
    "Form1", "N846",
    // frames, Timer1 and Timer5
    n846::identity_set_frame, n846::target_set_frame, n846::baud_set_frame, n846::baud_code_of_text,
    n846::work_mode_set_frame, n846::transfer_format_set_frame,
    [](int choice) { return n846::hidden_mode_set_frame(choice == 0); }, n846::address_params_set_frame,
    n846::address_type_code, 2000, 50,
    QStringLiteral("PLX46系统设置"), {11580, 7860}, {3240, 360, 4695, 495}, {975, 375}, 300,
    // Frame1
    {240, 1080, 10815, 1695}, true, 1750, 930, 1200, 1560, 1500, {9480, 480},
    {QStringLiteral("方式1"), QStringLiteral("方式2")},
    {QStringLiteral("16进制ASCII"), QStringLiteral("二进制"), QStringLiteral("BCD码")}, QStringLiteral("16进制ASCII"),
    // Frame2, Frame3
    {{240, 2880, 3375, 1695}, 17, 18, {2160, 1200}}, {{3720, 2880, 3615, 1695}, 38, 39, {2400, 1200}},
    {240, 405}, {1200, 360}, 900, 900, QStringLiteral("0"), 2, 2,
    // Frame5
    {240, 4680, 6255, 3015}, 300, 360, {4560, 2520}, 1455,
    // Frame6, Frame7, 退出
    {6600, 4680, 2175, 2295}, "Label2", 420, 780, {600, 1560},
    {8880, 4680, 2175, 2295}, {120, 300, 1935, 615}, {480, 1080}, {600, 1560}, 16,
    {6600, 7200, 4455, 375},
    // the work-mode apply: the steps after the lists' choices; a passive mode without a data format
    {{{1, 100}, {100, 2}, {100, 3}}}, true,
};

}  // namespace

using namespace n846;

Form1::Form1(Link& link, QWidget* parent)
    : SettingsWindow(link, form1_layout, parent)
{
    build({{11, "模块身份地址", 0, "**:**:"}, {31, "波特率", 2, "******"}, {21, "心跳时间", 3, "***"},
           {29, "软件版本", 9, "***********"}, {22, "工作方式", 4, "********"}, {28, "被动方式地址", 30, "**:**:"},
           {10, "模块目标地址", 1, "**:**:"}},
          {{23, "串口数据格式", 5, "********"}, {24, "透明模式", 6, "********"}, {25, "地址开始位置", 7, "********"},
           {26, "地址长度", 8, "********"}, {32, "组内最大数", 33, "********"}, {35, "地址类型", 34, "********"}});
    Label2 = Frame[6]->findChild<QLabel*>(QStringLiteral("Label2"));

    // --- Frame4: heartbeat ---
    QGroupBox* f4 = Frame[4] =
        make_frame(this, QStringLiteral("Frame4"), QStringLiteral("心跳时间设置"), twips_rect(7440, 2880, 3615, 1695));
    caption_at(f4, 19, QStringLiteral("时间选择："), 240, 405, 1080);
    box_at(f4, 4, QStringLiteral("300"), 1320, 360, 1200);
    caption_at(f4, 36, QStringLiteral("秒"), 2640, 405, 360);
    Command1[2] = button_at(f4, QStringLiteral("Command1(2)"), QStringLiteral("确定"), {2400, 1200});
    install_key_filter(Text[4], KeyRule::Digits);
    Text[4]->setMaxLength(4);
    connect(Command1[2], &QPushButton::clicked, this, &Form1::set_heart);
    load();
}

void Form1::load()
{
    link_.MSComm1.setDTREnable(true);
    show_port_rate();
    disable_();
    for (QWidget* w : std::initializer_list<QWidget*>{VScroll8, Command2_0, Frame[7]})
        w->setEnabled(false);
    link_.st.refreshing = false;
    choose_mode();
    if (mode_ == Mode::other_parameters) {
        for (QWidget* w : std::initializer_list<QWidget*>{Frame[2], Label1[17], Label1[18], Text[2], Text[3], Command1[0]})
            w->setEnabled(false);
    } else if (mode_ == Mode::identity) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Frame[1], Label1[12], Combo1, Command1[10], Label1[36], Command1[2], Frame[4], Label1[19], Text[4],
                 Frame[3], Command1[6], Label1[38], Label1[39], Text[8], Text[1], Frame[6], Label2, Combo7,
                 Command1[8], Frame[7], Label6, Text[9], VScroll8, Command2_0})
            w->setEnabled(false);
    }
    link_.StatusBar1.setText(1, link_.port_panel_text());
    Timer5.setEnabled(true);
}

void Form1::Combo1_Click()
{
    if (Combo1->currentText() == QStringLiteral("主动方式")) {
        Label1[13]->setEnabled(true);
        set_field(Combo2, true);
        for (QWidget* w : std::initializer_list<QWidget*>{VScroll8, Command2_0, Frame[7]})
            w->setEnabled(false);
        return;
    }
    disable_();
    address_fields(false, true);
    for (QComboBox* c : {Combo3, Combo2})
        set_combo_text(c, QStringLiteral("无"));
    for (QWidget* w : std::initializer_list<QWidget*>{VScroll8, Command2_0, Frame[7]})
        w->setEnabled(true);
}

void Form1::Timer1_Timer()
{
    // Nothing starts this timer; a tick would ask the module for its status.
    send(n846::probe_frame());
}

void Form1::Timer5_Timer()
{
    Timer5.setEnabled(false);
}

// --- single frames ---

QByteArray Form1::address_of(const QLineEdit* project, const QLineEdit* station)
{
    QByteArray address;
    return identity_address(project->text(), station->text(), address) ? address : QByteArray();
}

void Form1::set_heart()
{
    quint16 units = 0;
    if (!heartbeat_units(Text[4]->text(), units)) {
        refuse_incomplete();
        return;
    }
    send(heartbeat_set_frame(units));
}

void Form1::passive_clicked()
{
    QByteArray chars;
    if (passive_address_chars(Text[9]->text(), chars))
        send(passive_address_set_frame(chars));
}

// --- parameter read-back ---

void Form1::refresh_clicked()
{
    show_waiting_texts(Label1.data());
    Command1[4]->setEnabled(false);
    Timer2.setEnabled(true);
    link_.st.sequence_step = 0;
    target_returns_ = 0;
}

void Form1::Timer2_Timer()
{
    ModuleState& st = link_.st;
    st.refreshing = true;
    // One query a tick, without waiting for its answer; the parser moves or ends the step.
    struct Row {
        int step;
        QByteArray frame;
        int next;
    };
    const Row rows[] = {
        {0, d7_query_frame(cmd_identity, sub_identity_query), 4},
        {4, d7_query_frame(cmd_heartbeat), 5},
        {5, version_query_frame(), 6},
        {6, d7_query_frame(cmd_work_mode), 2},
        {2, d7_query_frame(cmd_passive_address), 7},
        {7, d7_query_frame(cmd_transfer_format), 8},
        {8, d7_query_frame(cmd_hidden_mode), 9},
        {9, d7_query_frame(cmd_address_params), 10},
        {1, d7_query_frame(cmd_target), 3},
        {3, baud_query_frame(), 4},
    };
    for (const Row& r : rows) {
        if (r.step != st.sequence_step)
            continue;
        if (r.step == 9) {
            // The last query: the read-back is over before its answer comes.
            Timer2.setEnabled(false);
            st.refreshing = false;
            Command1[4]->setEnabled(true);
        }
        send(r.frame);
        st.sequence_step = r.next;
        return;
    }
}

void Form1::end_refresh()
{
    Timer2.setEnabled(false);
    link_.st.sequence_step = 0;
    Command1[4]->setEnabled(true);
    link_.st.refreshing = false;
}

void Form1::hidden_mode1_answered()
{
    // 方式1 asks for the target address next. When that address never answers, the baud query leads the
    // read-back round to 方式1 again: the second time it ends instead of going round for ever.
    if (Timer2.Enabled() && target_returns_ > 0) {
        end_refresh();
        return;
    }
    if (Timer2.Enabled())
        ++target_returns_;
    link_.st.sequence_step = 1;
}

// --- work-mode apply ---

void Form1::hold_buttons(bool held)
{
    Command1[10]->setEnabled(!held);
}

void Form1::Timer4_Timer()
{
    // A step whose list reads "无" by now ends the apply; so does the choice after which nothing more is
    // sent (step 100).
    if (write_step_ < 3) {
        if (!apply_list() || write_step_ == 100)
            end_sequence(Timer4);
        return;
    }
    if (write_step_ == 3 && Combo4->currentText() != QStringLiteral("无"))
        send(address_params_frame());
    end_sequence(Timer4);
}

// --- replies ---

void parse_n846_settings_reply(Link& link, const QPointer<Form1>& window)
{
    ReplyRules rules;
    rules.table = settings_table();
    read_settings_replies<Reply>(link, window, rules, [](const Reply&) {});
}

void Form1::show_reply(const Reply& r)
{
    switch (show_readback_reply(r, Label1.data(), address_type_text)) {
    case ReadbackMove::end:
        end_refresh();
        return;
    case ReadbackMove::skip_to_format:
        link_.st.sequence_step = 7;
        return;
    case ReadbackMove::back_to_target:
        hidden_mode1_answered();
        return;
    case ReadbackMove::none:
        return;
    case ReadbackMove::not_shown:
        break;
    }
    switch (r.command) {
    case cmd_status: {
        if (r.p(0) == 1)
            Timer1.setEnabled(false);
        const StatusMessage m = status_message(r.p(0));
        if (!m.text.isEmpty())
            link_.prompter.tell(m.text, m.title);
        break;
    }
    case cmd_identity:
        identity_result(r.p(0));
        break;
    case cmd_baud:
        baud_reply(r.p(0));
        break;
    }
}

void Form1::baud_reply(quint8 code)
{
    // The port follows the rate the module reports; a code that names no rate leaves it as it is.
    const QString rate = baud_rate_text(code);
    if (!rate.isEmpty())
        link_.MSComm1.setSettings(baud_settings_text(code));
    show_baud(rate);
}
