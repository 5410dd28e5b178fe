/*
 * Builds and runs the N713 settings window: groups of boxes, each with a "确定" button wired to a
 * write or start method, a read-only column of the module's parameters, frames kept out of view
 * (module type, phone table), and six link-clock timers. Construction runs build() and then
 * load(): load makes rx_n713_settings the link's receive parser, fills the balance-query defaults,
 * lowers DTR and starts Timer5, which lowers DTR once more on its first tick and stops itself.
 * Typing rules come from two filters per box: the shared ones plus the local BoxKeys rules, which
 * Qt runs first because they are installed later. Disable_Command and Enable_Command save and give
 * back the button states around a lock, and closing the window stops every timer.
 */
#include "n713/form17.h"

#include "n713/n713_settings_commands.h"
#include "n713/n713_settings_defaults.h"
#include "n713/phone_table.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/vb_timer.h"
#include "shell/link/window_guard.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Key rules of the window's boxes that go beyond the shared filters.
class BoxKeys : public QObject {
public:
    // Each rule decides which key presses BoxKeys drops, handles itself, or passes on to the
    // shared filter installed on the same box.
    enum Rule {
        HexColon,         // hex digits put in place of the selection, each pair closed with ":"
        HexColonNoRange,  // the same without the code range check (the slot address box)
        DigitsOnly,       // codes 1..254 go on to the digit filter, others are dropped
        SingleByte,       // codes 0..255 pass, others are dropped
    };
    // The filter is parented to its box, so it is deleted with the box and needs no other owner.
    BoxKeys(Rule rule, QLineEdit* box) : QObject(box), rule_(rule), box_(box) { box->installEventFilter(this); }

protected:
    // Returning true drops the key press; false lets the later filters and the box's own handling
    // see it. Only key presses on the one box are looked at.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        // A paste into a SingleByte box keeps only characters up to 0xFF; for example, pasting
        // "A中B" inserts "AB". The paste is then consumed so the box does not paste the full text
        // again.
        if (ke->matches(QKeySequence::Paste)) {
            if (rule_ != SingleByte)
                return false;  // the shared filter below takes pastes
            QString kept;
            for (QChar c : QApplication::clipboard()->text())
                if (c.unicode() <= 0xFF)
                    kept += c;
            box_->insert(kept);
            return true;
        }
        const QString text = ke->text();
        // Keys without text (arrows, Home) and Ctrl or Meta shortcuts pass untouched, so cursor
        // movement and shortcuts keep working.
        if (text.isEmpty() || (ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        // Only the first character's code is judged, even when a key press carries more than one.
        int k = text.at(0).unicode();
        switch (rule_) {
        case DigitsOnly:
            // Code 0 and codes 255 and up are dropped; for example, '7' (55) goes on to the shared
            // digit filter, which decides whether it stays.
            return k >= 255 || k <= 0;  // the rest goes through the digit filter
        case SingleByte:
            // Latin-1 characters pass to the box's normal handling, while, for example, '中' (above
            // 255) is dropped.
            return k > 255;
        case HexColon:
            // A code is never negative here, so this drops only codes above 255 before the hex
            // handling shared with the slot address box.
            if (k < 0 || k > 255)
                return true;
            [[fallthrough]];
        case HexColonNoRange:
            // The steps below act on k as it stands once filter_hex_key has seen it: 8 passes
            // through, 0 inserts nothing, and any other code is inserted.
            filter_hex_key(k);
            if (k == 8)
                return false;  // backspace works as usual
            // QLineEdit::insert replaces any selection, and the key is consumed below, so the
            // character is never typed twice.
            if (k != 0)
                box_->insert(QString(QChar(static_cast<char16_t>(k))));
            // After a pair is complete a colon is added at the end, whatever the cursor position:
            // "0" plus "A" gives "0A" (length 2, 2 % 3 == 2), which becomes "0A:"; then "0A:1B"
            // (length 5) becomes "0A:1B:".
            if (box_->text().size() % 3 == 2) {
                box_->end(false);
                box_->insert(QStringLiteral(":"));
            }
            // Every hex-rule key that reaches here is consumed, whether or not it was inserted.
            return true;
        }
        return false;
    }

private:
    Rule rule_;
    QLineEdit* box_;
};

// A max_length of 0 or less leaves the box's default length limit in place.
QLineEdit* make_box(QWidget* parent, const QString& name, const QString& text, int max_length, QRect place)
{
    QLineEdit* box = make_line_edit(parent, name, text, place);
    if (max_length > 0)
        box->setMaxLength(max_length);
    return box;
}

// For an editable combo the items and the starting text go to make_edit_combo; a fixed list gets
// only the items, and text is ignored.
QComboBox* make_combo(QWidget* parent, const QString& name, bool editable, const QStringList& items,
                      const QString& text, QRect place)
{
    if (editable)
        return make_edit_combo(parent, name, items, text, place);
    QComboBox* c = make_combo(parent, name, place);
    c->addItems(items);
    return c;
}

}  // namespace

// With WA_DeleteOnClose, closing the window also deletes it. build() runs before load() because
// load fills widgets that build creates.
Form17::Form17(Link& link, QWidget* parent) : QWidget(parent), link_(link)
{
    setObjectName(QStringLiteral("Form17"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N713型短信模块设置软件"));
    // Sizes are given in twips and converted by twips_size, as every geometry in this window is.
    setFixedSize(twips_size(11685, 8205));
    build();
    load();
}

Form17::~Form17() = default;

// Creates every widget, lays out each group in twips, installs the key rules and connects buttons,
// timers and interlocks. No handler runs during build, because the default selections are made
// before their signals are connected.
void Form17::build()
{
    // 工作方式选择
    QGroupBox* f3 = make_frame(this, QStringLiteral("Frame3"), QStringLiteral("工作方式选择"), twips_rect(360, 120, 4815, 1095));
    make_label(f3, QStringLiteral("Label1(0)"), QStringLiteral("工作形式"), twips_rect(120, 300, 855, 255));
    Combo1 = make_combo(f3, QStringLiteral("Combo1"), true, {QStringLiteral("主动形式"), QStringLiteral("被动形式")},
                        QStringLiteral("主动形式"), twips_rect(960, 240, 1575, 300));
    make_label(f3, QStringLiteral("Label1(1)"), QStringLiteral("传输方式"), twips_rect(120, 660, 855, 255));
    Combo2 = make_combo(f3, QStringLiteral("Combo2"), true, {QStringLiteral("格式传输"), QStringLiteral("透明传输")},
                        QStringLiteral("格式传输"), twips_rect(960, 600, 1575, 300));
    Command5 = make_button(f3, QStringLiteral("Command5"), QStringLiteral("确定"), twips_rect(3480, 360, 1095, 495));
    Combo4 = make_combo(f3, QStringLiteral("Combo4"), true,
                        {QStringLiteral("ASCII"), QStringLiteral("16进制"), QStringLiteral("BCD码"), QStringLiteral("Q73模式")},
                        QStringLiteral("无"), twips_rect(2640, 240, 735, 300));
    // The data-type combo and the labels below exist but stay hidden; the hidden labels all share
    // one place.
    Combo4->setVisible(false);
    QLabel* hidden[4] = {
        make_label(f3, QStringLiteral("Label1(15)"), QStringLiteral("地址类型"), twips_rect(2640, 0, 735, 255)),
        make_label(f3, QStringLiteral("Label1(20)"), QStringLiteral("地址开始位置"), twips_rect(2640, 0, 735, 255)),
        make_label(f3, QStringLiteral("Label1(16)"), QStringLiteral("地址长度"), twips_rect(2640, 0, 735, 255)),
        make_label(f3, QStringLiteral("Label1(37)"), QStringLiteral("组内最大数"), twips_rect(2640, 0, 735, 255)),
    };
    for (QLabel* l : hidden)
        l->setVisible(false);
    // Text5, Text6 and Text7 share one rect and stay hidden; each mirrors one scroll bar.
    Text5 = make_box(f3, QStringLiteral("Text5"), QString(), 0, twips_rect(2640, 600, 375, 300));
    Text6 = make_box(f3, QStringLiteral("Text6"), QString(), 0, twips_rect(2640, 600, 375, 300));
    Text7 = make_box(f3, QStringLiteral("Text7"), QString(), 0, twips_rect(2640, 600, 375, 300));
    QScrollBar** bars[3] = {&VS1, &VS2, &VS3};
    for (int i = 0; i < 3; ++i) {
        auto* vs = new QScrollBar(Qt::Vertical, f3);
        vs->setObjectName(QStringLiteral("VS%1").arg(i + 1));
        // The range is negative so that the up arrow, which lowers a vertical bar's value, raises
        // the shown number: value -1 shows 1, and value -255 shows 255.
        vs->setRange(-255, -1);
        vs->setValue(-1);
        vs->setVisible(false);
        *bars[i] = vs;
    }
    for (QLineEdit* t : {Text5, Text6, Text7})
        t->setVisible(false);

    // 接收方号码设置
    QGroupBox* f4 = make_frame(this, QStringLiteral("Frame4"), QStringLiteral("接收方号码设置"), twips_rect(5280, 120, 6255, 1095));
    make_label(f4, QStringLiteral("Label1(2)"), QStringLiteral("接收方电话号码："), twips_rect(240, 480, 1695, 255));
    Text2 = make_box(f4, QStringLiteral("Text2"), QStringLiteral("13800138000"), 11, twips_rect(1920, 420, 2535, 300));
    Command3 = make_button(f4, QStringLiteral("Command3"), QStringLiteral("确定"), twips_rect(4800, 360, 1095, 495));

    // 省电
    QGroupBox* f10 = make_frame(this, QStringLiteral("Frame10"), QStringLiteral("省电"), twips_rect(360, 1320, 11175, 1095));
    // Each pair of options sits in its own container, so auto-exclusivity makes Option5/Option6
    // and Option7/Option8 two separate groups.
    auto* saving = new QWidget(f10);
    saving->setObjectName(QStringLiteral("Picture1"));
    saving->setGeometry(twips_rect(120, 360, 2175, 375));
    Option5 = make_option(saving, QStringLiteral("Option5"), QStringLiteral("省电"), twips_rect(0, 0, 975, 375));
    Option6 = make_option(saving, QStringLiteral("Option6"), QStringLiteral("不省电"), twips_rect(1080, 0, 1095, 375));
    // Checked before the toggled handlers are connected, so power_option_click does not run here
    // and the delay boxes start enabled.
    Option5->setChecked(true);
    auto* wake = new QWidget(f10);
    wake->setObjectName(QStringLiteral("Picture2"));
    wake->setGeometry(twips_rect(120, 720, 2175, 375));
    Option7 = make_option(wake, QStringLiteral("Option7"), QStringLiteral("模式1"), twips_rect(0, 0, 975, 375));
    Option8 = make_option(wake, QStringLiteral("Option8"), QStringLiteral("模式2"), twips_rect(1080, 0, 1095, 375));
    Option7->setChecked(true);
    // The wake-mode pair stays hidden, but Option7 is still checked.
    wake->setVisible(false);
    Label29 = make_label(f10, QStringLiteral("Label29"), QStringLiteral("醒后数据研时(ms)"), twips_rect(2520, 480, 1575, 255));
    Text11 = make_box(f10, QStringLiteral("Text11"), QStringLiteral("1000"), 5, twips_rect(4080, 420, 1215, 300));
    Label25_0 = make_label(f10, QStringLiteral("Label25(0)"), QStringLiteral("醒后空闲延时(ms)"), twips_rect(5520, 480, 1575, 255));
    Text13 = make_box(f10, QStringLiteral("Text13"), QStringLiteral("10000"), 5, twips_rect(7080, 420, 1215, 300));
    Command14 = make_button(f10, QStringLiteral("Command14"), QStringLiteral("确定"), twips_rect(9720, 360, 1095, 495));

    // 设置是否需要密码
    QGroupBox* f1 = make_frame(this, QStringLiteral("Frame1"), QStringLiteral("设置是否需要密码"), twips_rect(360, 2520, 6135, 735));
    Option1 = make_option(f1, QStringLiteral("Option1"), QStringLiteral("是"), twips_rect(480, 300, 975, 315));
    Option2 = make_option(f1, QStringLiteral("Option2"), QStringLiteral("否"), twips_rect(1680, 300, 975, 315));
    // While auto-exclusivity is on, a checked radio cannot be turned off directly. Switching it
    // off around setChecked(false) leaves both options clear, and switching it back on makes a
    // later click select only one.
    Option1->setAutoExclusive(false);  // neither is selected at load
    Option2->setAutoExclusive(false);
    Option1->setChecked(false);
    Option2->setChecked(false);
    Option1->setAutoExclusive(true);
    Option2->setAutoExclusive(true);
    Command1 = make_button(f1, QStringLiteral("Command1"), QStringLiteral("确定"), twips_rect(4800, 240, 1095, 375));

    // 密码设置
    QGroupBox* f20 = make_frame(this, QStringLiteral("Frame2(0)"), QStringLiteral("密码设置"), twips_rect(360, 3360, 6135, 735));
    make_label(f20, QStringLiteral("Label1(3)"), QStringLiteral("短信密码："), twips_rect(240, 330, 1095, 255));
    // Up to 12 characters: four hex pairs with their colons, as "**:**:**:**:" shows.
    Text1 = make_box(f20, QStringLiteral("Text1"), default_sms_password(), 12, twips_rect(1320, 270, 2535, 300));
    Command2 = make_button(f20, QStringLiteral("Command2"), QStringLiteral("确定"), twips_rect(4800, 240, 1095, 375));

    // 被动模式下模块地址
    QGroupBox* f5 = make_frame(this, QStringLiteral("Frame5"), QStringLiteral("被动模式下模块地址"), twips_rect(360, 4200, 6135, 855));
    make_label(f5, QStringLiteral("Label1(4)"), QStringLiteral("模块地址："), twips_rect(240, 390, 1095, 255));
    // Six characters hold two hex pairs with their colons, such as "00:00:".
    Text3 = make_box(f5, QStringLiteral("Text3"), QStringLiteral("00:00:"), 6, twips_rect(1320, 330, 2535, 300));
    Command4 = make_button(f5, QStringLiteral("Command4"), QStringLiteral("确定"), twips_rect(4800, 300, 1095, 375));

    // 串口波特率设置
    QGroupBox* f7 = make_frame(this, QStringLiteral("Frame7"), QStringLiteral("串口波特率设置"), twips_rect(360, 5160, 6135, 855));
    make_label(f7, QStringLiteral("Label1(5)"), QStringLiteral("模块波特率："), twips_rect(240, 390, 1095, 255));
    Combo3 = make_combo(f7, QStringLiteral("Combo3"), true,
                        {QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                         QStringLiteral("9600bps"), QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                         QStringLiteral("38400bps"), QStringLiteral("57600bps"), QStringLiteral("115200bps")},
                        QStringLiteral("9600bps"), twips_rect(1320, 330, 2535, 300));
    Command6 = make_button(f7, QStringLiteral("Command6"), QStringLiteral("确定"), twips_rect(4800, 300, 1095, 375));

    // 短信查询余额
    QGroupBox* f11 = make_frame(this, QStringLiteral("Frame11"), QStringLiteral("短信查询余额"), twips_rect(360, 6120, 6135, 975));
    make_label(f11, QStringLiteral("Label1(6)"), QStringLiteral("发送类型"), twips_rect(120, 300, 735, 255));
    // Empty and not editable until load() gives it the 7位 and 8位 items.
    Combo5 = make_combo(f11, QStringLiteral("Combo5"), false, {}, QString(), twips_rect(840, 240, 1095, 300));
    make_label(f11, QStringLiteral("Label1(7)"), QStringLiteral("电话号码"), twips_rect(2040, 300, 735, 255));
    Text14 = make_box(f11, QStringLiteral("Text14"), QString(), 0, twips_rect(2760, 240, 1935, 300));
    make_label(f11, QStringLiteral("Label1(8)"), QStringLiteral("发送内容"), twips_rect(120, 630, 735, 255));
    Text15 = make_box(f11, QStringLiteral("Text15"), QString(), 0, twips_rect(840, 600, 3855, 300));
    Command15 = make_button(f11, QStringLiteral("Command15"), QStringLiteral("确定"), twips_rect(4800, 360, 1095, 375));

    // 设置没有收到短信重起时间
    QGroupBox* f8 = make_frame(this, QStringLiteral("Frame8"), QStringLiteral("设置没有收到短信重起时间"), twips_rect(360, 7200, 6135, 855));
    make_label(f8, QStringLiteral("Label1(9)"), QStringLiteral("时间(s)"), twips_rect(240, 390, 1095, 255));
    Text4 = make_box(f8, QStringLiteral("Text4"), QStringLiteral("3600"), 8, twips_rect(1320, 330, 2535, 300));
    Command7 = make_button(f8, QStringLiteral("Command7"), QStringLiteral("确定"), twips_rect(4800, 300, 1095, 375));

    // 模块内部参数显示
    QGroupBox* f21 = make_frame(this, QStringLiteral("Frame2(1)"), QStringLiteral("模块内部参数显示"), twips_rect(6600, 2520, 4935, 5535));
    // One row of the parameter column: a caption label, the value label it fills, the object names
    // of both, and the value's starting text.
    struct Row {
        const char* caption_name;
        const char* caption;
        QLabel** value;
        const char* value_name;
        const char* initial;
    };
    const Row rows[] = {
        {"Label2(8)", "工作形式：", &Label3, "Label3", "* * * *"},
        {"Label2(1)", "传输方式：", &Label4, "Label4", "* * * *"},
        {"Label2(2)", "接收方号码：", &Label6, "Label6", "***********"},
        {"Label2(12)", "模块省电：", &Label19, "Label19", "**"},
        {"Label2(13)", "醒后延时：", &Label22, "Label22", "**"},
        {"Label2(7)", "有无密码：", &Label10, "Label10", "***"},
        {"Label2(3)", "短信密码：", &Label5, "Label5", "**:**:**:**:"},
        {"Label2(6)", "被动方式地址：", &Label9, "Label9", "**:**:"},
        {"Label2(5)", "软件版本：", &Label8, "Label8", "***********"},
        {"Label2(4)", "查询余额类型：", &Label31, "Label31", "**"},
        {"Label2(15)", "查询余额号码：", &Label32, "Label32", "**"},
        {"Label2(16)", "查询余额内容：", &Label33, "Label33", "**"},
        {"Label11", "重启时间：", &Label12, "Label12", "********"},
    };
    // Rows start at 300 twips and step by 320, so the 13 rows end at top = 300 + 13 * 320 = 4460.
    int top = 300;
    for (const Row& r : rows) {
        make_label(f21, QString::fromUtf8(r.caption_name), QString::fromUtf8(r.caption), twips_rect(120, top + 30, 1575, 255));
        // The password value is narrower, so it ends at 1800 + 2175 = 3975, before the reveal
        // button at 4035.
        const int width = r.value == &Label5 ? 2175 : 2985;
        *r.value = make_value_label(f21, QString::fromUtf8(r.value_name), QString::fromUtf8(r.initial),
                                    twips_rect(1800, top, width, 285));
        top += 320;
    }
    // The reveal button sits on the seventh row (index 6, top 300 + 6 * 320 = 2220), which is the
    // short-message password row.
    reveal_password = make_reveal_button(f21, QStringLiteral("RevealPassword"), QStringLiteral("显示或隐藏读出的短信密码"),
                                         twips_rect(4035, 300 + 6 * 320, 750, 285));
    connect(reveal_password, &QToolButton::toggled, this, [this] { refresh_password_label(); });
    // Label13 takes the line below the last row, at 4460 + 40 = 4500.
    Label13 = make_value_label(f21, QStringLiteral("Label13"), QString(), twips_rect(120, top + 40, 4665, 285));
    Command8 = make_button(f21, QStringLiteral("Command8"), QStringLiteral("刷新"), twips_rect(600, 4860, 1455, 495));
    Command10 = make_button(f21, QStringLiteral("Command10"), QStringLiteral("退出"), twips_rect(2880, 4860, 1455, 495));
    const struct {
        const char* caption_name;
        const char* caption;
        QLabel** value;
        const char* value_name;
    } hidden_rows[] = {
        {"Label2(0)", "地址开始位置：", &Label15, "Label15"}, {"Label2(9)", "地址长度：", &Label16, "Label16"},
        {"Label2(10)", "组内最大数：", &Label17, "Label17"},   {"Label2(11)", "地址类型：", &Label18, "Label18"},
        {"Label2(14)", "醒后模式：", &Label30, "Label30"},
    };
    // These rows get empty geometry and are hidden; only their value labels are kept in members.
    for (const auto& r : hidden_rows) {
        make_label(f21, QString::fromUtf8(r.caption_name), QString::fromUtf8(r.caption), QRect())->setVisible(false);
        *r.value = make_value_label(f21, QString::fromUtf8(r.value_name), QStringLiteral("**"), QRect());
        (*r.value)->setVisible(false);
    }

    // 设置模块型号: not visible, below the window's lower edge
    QGroupBox* f6 = make_frame(this, QStringLiteral("Frame6"), QStringLiteral("设置模块型号"), twips_rect(360, 8760, 4455, 735));
    Option3 = make_option(f6, QStringLiteral("Option3"), QStringLiteral("N713 短信"), twips_rect(240, 300, 1335, 315));
    Option4 = make_option(f6, QStringLiteral("Option4"), QStringLiteral("N846 GPRS"), twips_rect(1680, 300, 1335, 315));
    Option3->setChecked(true);
    Command9 = make_button(f6, QStringLiteral("Command9"), QStringLiteral("确定"), twips_rect(3240, 240, 1095, 375));
    f6->setVisible(false);

    // 透明方式2设置: the phone table, beyond the window's right edge
    QGroupBox* f9 = make_frame(this, QStringLiteral("Frame9"), QStringLiteral("透明方式2设置"), twips_rect(14160, 1440, 3255, 7215));
    // Placed at x 14160, past the window's 11685 width; keep_out_of_view handles its display.
    keep_out_of_view(f9);
    make_label(f9, QStringLiteral("Label14(0)"), QStringLiteral("身份地址"), twips_rect(120, 360, 855, 255));
    // Same six-character form as the module address: two hex pairs with colons.
    Text8 = make_box(f9, QStringLiteral("Text8"), QStringLiteral("00:01:"), 6, twips_rect(960, 360, 1695, 270));
    make_label(f9, QStringLiteral("Label14(1)"), QStringLiteral("电话号码"), twips_rect(120, 720, 855, 255));
    Text9 = make_box(f9, QStringLiteral("Text9"), QStringLiteral("***********"), 11, twips_rect(960, 720, 1695, 270));
    Command11 = make_button(f9, QStringLiteral("Command11"), QStringLiteral("确定"), twips_rect(960, 1080, 1455, 375));
    make_label(f9, QStringLiteral("Label14(2)"), QStringLiteral("开始位置"), twips_rect(120, 1680, 855, 255));
    Text10 = make_box(f9, QStringLiteral("Text10"), QStringLiteral("1"), 0, twips_rect(960, 1680, 1695, 270));
    Command12 = make_button(f9, QStringLiteral("Command12"), QStringLiteral("读电话号码"), twips_rect(3240, 1920, 1575, 375));
    make_label(f9, QStringLiteral("Label14(3)"), QStringLiteral("停止位置"), twips_rect(120, 2040, 855, 255));
    Text12 = make_box(f9, QStringLiteral("Text12"), QStringLiteral("10"), 0, twips_rect(960, 2040, 1695, 270));
    Label28 = make_label(f9, QStringLiteral("Label28"), QString(), twips_rect(120, 2400, 855, 255));
    Label28->setAlignment(Qt::AlignCenter);
    Command13 = make_button(f9, QStringLiteral("Command13"), QStringLiteral("开始读取"), twips_rect(1080, 2400, 1575, 375));
    // The phone table is read-only, and its row numbers are hidden.
    Grid = new QTableWidget(f9);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setGeometry(twips_rect(120, 2760, 3015, 4215));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setVisible(false);

    // timers of the window
    Timer1 = new VbTimer(link_.clock, QStringLiteral("Timer1"), 100, false, this);
    Timer2 = new VbTimer(link_.clock, QStringLiteral("Timer2"), 100, false, this);
    Timer3 = new VbTimer(link_.clock, QStringLiteral("Timer3"), 100, false, this);
    Timer4 = new VbTimer(link_.clock, QStringLiteral("Timer4"), 100, false, this);
    Timer5 = new VbTimer(link_.clock, QStringLiteral("Timer5"), 1000, false, this);
    Timer6 = new VbTimer(link_.clock, QStringLiteral("Timer6"), 0, false, this);

    // key handling: the shared filter takes pastes and drops, the window's own rule the key presses
    for (QLineEdit* b : {Text1, Text3}) {
        install_key_filter(b, KeyRule::HexTyping);
        new BoxKeys(BoxKeys::HexColon, b);
    }
    install_key_filter(Text8, KeyRule::HexTyping);
    new BoxKeys(BoxKeys::HexColonNoRange, Text8);
    for (QLineEdit* b : {Text2, Text4, Text11, Text13, Text14}) {
        install_key_filter(b, KeyRule::Digits);
        new BoxKeys(BoxKeys::DigitsOnly, b);
        // With the input method off, text reaches these boxes only as key presses, which the
        // filters can check.
        b->setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    new BoxKeys(BoxKeys::SingleByte, Text15);
    Text15->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The table's phone number box has only the shared hex filter, with no colon or range rule.
    install_key_filter(Text9, KeyRule::HexFilter);

    // buttons
    connect(Command1, &QPushButton::clicked, this, &Form17::write_password_flag);
    connect(Command2, &QPushButton::clicked, this, &Form17::write_sms_password);
    connect(Command3, &QPushButton::clicked, this, &Form17::write_receiver_number);
    connect(Command4, &QPushButton::clicked, this, &Form17::write_passive_address);
    connect(Command5, &QPushButton::clicked, this, &Form17::start_work_mode);
    connect(Command6, &QPushButton::clicked, this, &Form17::write_baud_rate);
    connect(Command7, &QPushButton::clicked, this, &Form17::write_restart_time);
    connect(Command9, &QPushButton::clicked, this, &Form17::write_module_mode);
    connect(Command10, &QPushButton::clicked, this, &Form17::exit_window);
    connect(Command8, &QPushButton::clicked, this, &Form17::start_refresh);
    connect(Command11, &QPushButton::clicked, this, &Form17::write_phone_slot);
    connect(Command12, &QPushButton::clicked, this, &Form17::read_phone_slot);
    connect(Command13, &QPushButton::clicked, this, &Form17::bulk_read_click);
    connect(Command14, &QPushButton::clicked, this, &Form17::start_power_saving);
    connect(Command15, &QPushButton::clicked, this, &Form17::start_balance_query);
    // Each long operation is driven by the ticks of its own timer, which its start method switches
    // on.
    connect(Timer1, &VbTimer::Timer, this, &Form17::work_mode_tick);
    connect(Timer3, &VbTimer::Timer, this, &Form17::power_saving_tick);
    connect(Timer6, &VbTimer::Timer, this, &Form17::balance_query_tick);
    connect(Timer2, &VbTimer::Timer, this, &Form17::refresh_tick);
    connect(Timer4, &VbTimer::Timer, this, &Form17::bulk_read_tick);
    // Runs once: the first tick stops the timer and lowers DTR again after the port settles.
    connect(Timer5, &VbTimer::Timer, this, [this] {
        Timer5->setEnabled(false);
        link_.MSComm1.setDTREnable(false);
    });

    // interlocks
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { combo1_click(); });
    // The toggled handlers act only on the option being switched on, so each switch runs
    // power_option_click once.
    connect(Option5, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            power_option_click(true);
    });
    connect(Option6, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            power_option_click(false);
    });
    // textChanged also fires on text set in code, so the limits apply to every change to these
    // boxes.
    connect(Text11, &QLineEdit::textChanged, this,
            [this] { limit_box(Text11, 65535, QStringLiteral("你输入的数值应该小于65535")); });
    connect(Text13, &QLineEdit::textChanged, this,
            [this] { limit_box(Text13, 65535, QStringLiteral("你输入的数值应该小于65535")); });
    connect(Text4, &QLineEdit::textChanged, this,
            [this] { limit_box(Text4, 16777215, QStringLiteral("你输入的数值应该小于16777215")); });
    // Each scroll bar writes the negated value into its box: value -12 shows "12".
    const std::pair<QScrollBar*, QLineEdit*> bar_boxes[] = {{VS1, Text5}, {VS2, Text6}, {VS3, Text7}};
    for (const auto& [bar, box] : bar_boxes)
        connect(bar, &QScrollBar::valueChanged, box, [box = box](int v) { box->setText(QString::number(-v)); });
}

// Once rx_parser is set, incoming bytes go to rx_n713_settings. The balance query starts as 7位,
// 10086, "YE", and the three bar boxes show 1.
void Form17::load()
{
    link_.st.rx_parser = rx_n713_settings;
    Combo5->clear();
    Combo5->addItems({QStringLiteral("7位"), QStringLiteral("8位")});
    Combo5->setCurrentIndex(0);
    Text14->setText(QStringLiteral("10086"));
    Text15->setText(QStringLiteral("YE"));
    Text5->setText(QString::number(-VS1->value()));
    Text6->setText(QString::number(-VS2->value()));
    Text7->setText(QString::number(-VS3->value()));
    // The status bar's second panel shows the open port's description.
    link_.StatusBar1.setText(1, link_.port_panel_text());
    link_.MSComm1.setDTREnable(false);
    Timer5->setEnabled(true);
    // The phone grid shows its headings from the start, and entries begin at its first row.
    format_grid();
    phone_grid_row = 1;
}

// Marks the port panel "未使用" and closes the port if it is open, before the window and its frame
// go.
void Form17::exit_window()
{
    link_.StatusBar1.setText(1, QStringLiteral("未使用"));
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    // Unloading: the hosting sub-window goes with the window (rx_parser keeps its value).
    close_with_frame(this);
}

// Stopping every timer first keeps any tick from reaching a window that is being deleted.
void Form17::closeEvent(QCloseEvent* event)
{
    for (VbTimer* t : {Timer1, Timer2, Timer3, Timer4, Timer5, Timer6})
        t->setEnabled(false);
    event->accept();
}

// Only Command1 to Command14 have their states saved; Command15 is disabled with them but is not
// saved.
void Form17::Disable_Command()
{
    const QPushButton* saved[14] = {Command1, Command2, Command3, Command4,  Command5,  Command6,  Command7,
                                    Command8, Command9, Command10, Command11, Command12, Command13, Command14};
    // A lock taken while locked would save the disabled states and never give the buttons back.
    if (!locked_)
        for (int i = 0; i < 14; ++i)
            saved_enabled[static_cast<size_t>(i)] = saved[i]->isEnabled();
    // Example: if Command9 was disabled before the lock, it is saved as false, and Enable_Command
    // leaves it disabled.
    locked_ = true;
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5, Command6, Command7, Command8, Command9,
                           Command10, Command11, Command12, Command13, Command14, Command15})
        b->setEnabled(false);
}

// Restores the 14 saved states in the same order as Disable_Command. Command15 is always turned
// on, whatever its state was before.
void Form17::Enable_Command()
{
    QPushButton* saved[14] = {Command1, Command2, Command3, Command4,  Command5,  Command6,  Command7,
                              Command8, Command9, Command10, Command11, Command12, Command13, Command14};
    for (int i = 0; i < 14; ++i)
        saved[i]->setEnabled(saved_enabled[static_cast<size_t>(i)]);
    Command15->setEnabled(true);
    locked_ = false;
}

// After a new working form is chosen, the transfer mode list is refilled with nothing selected and
// shows "无", so it must be chosen again.
void Form17::combo1_click()
{
    Combo2->clear();
    Combo2->addItems({QStringLiteral("格式传输"), QStringLiteral("透明传输")});
    Combo2->setCurrentIndex(-1);
    Combo2->setEditText(QStringLiteral("无"));
}

// The two delay labels and boxes are usable only while 省电 is selected; 不省电 greys them out.
void Form17::power_option_click(bool saving)
{
    for (QWidget* w : {static_cast<QWidget*>(Label25_0), static_cast<QWidget*>(Label29), static_cast<QWidget*>(Text11),
                       static_cast<QWidget*>(Text13)})
        w->setEnabled(saving);
}

// For example, "70000" in Text11 is over 65535, so the warning is shown and the box is cleared.
// Text at or under the limit is left alone.
void Form17::limit_box(QLineEdit* box, double limit, const QString& message)
{
    if (n713::leading_number(box->text()) <= limit)
        return;
    // The prompt may run a modal loop during which the window can close and be deleted, so the box
    // is touched only if the guard says the window is still there.
    const WindowGuard guard(this);
    link_.prompter.tell(message, QStringLiteral("注意"));
    if (!guard.gone())
        box->clear();
}

// Stores the password read from the module; the label then shows it or the mask, depending on the
// reveal button.
void Form17::show_sms_password(const QString& text)
{
    sms_password_read_ = text;
    refresh_password_label();
}

// Drops any read password so that the placeholder shows instead.
void Form17::show_sms_password_placeholder(const QString& placeholder)
{
    sms_password_read_.clear();
    sms_password_placeholder_ = placeholder;
    refresh_password_label();
}

bool Form17::sms_password_revealed() const
{
    return reveal_password->isChecked();
}

// With no password read, the placeholder shows, or "**:**:**:**:" if the placeholder is empty.
// With a password read, it shows as read while the reveal button is checked, and masked otherwise.
void Form17::refresh_password_label()
{
    if (sms_password_read_.isEmpty())
        Label5->setText(sms_password_placeholder_.isEmpty() ? QStringLiteral("**:**:**:**:") : sms_password_placeholder_);
    else
        Label5->setText(reveal_password->isChecked() ? sms_password_read_ : n713::masked_password_text());
}

// The frame is stored in the link's shared comm_bytes, and that stored value is what goes to the
// port.
void Form17::send(const QByteArray& frame)
{
    link_.st.comm_bytes = frame;
    link_.MSComm1.Output(link_.st.comm_bytes);
}

// Messages go through the link's prompter with the given title.
void Form17::note(const QString& text, const QString& title)
{
    link_.prompter.tell(text, title);
}
