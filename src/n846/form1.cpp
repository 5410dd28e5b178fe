// Form1: its layout (the shared one and the heartbeat frame), load, the work-mode list of its own and its
// idle timers.
#include "n846/form1.h"

#include "n846/d7_commands.h"
#include "shell/link/controls.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

const SettingsLayout form1_layout{
    "Form1", "N846", QStringLiteral("PLX46系统设置"), {11580, 7860}, {3240, 360, 4695, 495}, {975, 375}, 300,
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
    n846::identity_set_frame, n846::target_set_frame, n846::baud_set_frame, n846::baud_code_of_text, 2000, 50,
};

}  // namespace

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
    const QString settings = link_.MSComm1.Settings();
    set_combo_text(Combo7, settings.section(QLatin1Char(','), 0, 0) + QStringLiteral("bps"));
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
