/*
 * Builds the N935 parameter window: three tabs, each a frame of ticked rows whose inputs
 * ParameterRows owns. Each tick index ties a caption to the names of its inputs. add_box, add_list
 * and add_tick pass through to controls_, and the accessors find inputs by the object names given
 * here. load runs once after build: it sets defaults, marks every input as received and disables
 * every row input. The buttons call query, set and select-all members with a tab or button number.
 * Closing the window only sets closed_.
 */
#include "n935/form21.h"

#include "n935/form21_rows.h"
#include "n935/form22.h"
#include "n935/n935_catalogue.h"
#include "n935/parameter_rows.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Reads the literal as UTF-8. The captions passed in are Chinese, so a Latin-1 reading would
// garble them.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Example: ("Text4", 1) gives "Text4(1)", the same form as the other input names.
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Key rules handed to add_box. free_text is an empty optional, so those boxes get no rule.
constexpr auto digits = KeyRule::DigitEntry;
constexpr auto hex_pairs = KeyRule::HexTyping;
const std::optional<KeyRule> free_text;

// Sample values shown at load; plainly made up.
const char* const sample_domain = "demo.example.invalid";
const char* const sample_mobile = "13800000000";
const char* const sample_fixed_line = "01000000000";

const QString select_all_caption = QStringLiteral("全部选中");
const QString clear_all_caption = QStringLiteral("取消全选");

// Tick orders of the select-all buttons (tab 1, tab 2).
const QList<int> select_order[2] = {
    {21, 20, 19, 18, 17, 16, 15, 11, 23, 24, 25, 26, 27, 28, 29, 30, 31, 37, 32, 33, 34, 35, 36, 38},
    {45, 46, 47, 44, 41},
};

// Vertical pitch of rows in twips; at 1440 twips per inch this is a quarter inch.
constexpr int row_height = 360;

}  // namespace

Form21::Form21(Link& link, QWidget* parent)
    : QWidget(parent), link_(link), controls_(new ParameterRows(this))
{
    setObjectName(QStringLiteral("Form21"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("N935普通参数查询与设置"));
    // The client area inside the fixed frame of the designed outer size.
    setFixedSize(twips_size(outer_width - 60, outer_height - 375));
    // build must run before load, because load looks up inputs by the names that build registers.
    build();
    load();
}

Form21::~Form21() = default;

void Form21::closeEvent(QCloseEvent* event)
{
    // Replies that come later are read and dropped; only a new wake reply opens the window again.
    closed_ = true;
    event->accept();
}

// These accessors forward to controls_, which finds inputs by the names given when they were
// added.
QCheckBox* Form21::tick(int index) const
{
    return controls_->tick(index);
}

QWidget* Form21::input(const QString& name) const
{
    return controls_->input(name);
}

QLineEdit* Form21::box(const QString& name) const
{
    return controls_->box(name);
}

QComboBox* Form21::list(const QString& name) const
{
    return controls_->list(name);
}

QString Form21::text_of(const QString& name) const
{
    return controls_->text_of(name);
}

// Each kind of input takes the text its own way. A name with no input, or a widget of another
// kind, changes nothing, because qobject_cast of null gives null.
void Form21::set_text(const QString& name, const QString& text)
{
    QWidget* w = input(name);
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        le->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Clears the selection first, so the text stands as edit text rather than as a chosen
        // item.
        c->setCurrentIndex(-1);
        c->setEditText(text);
    } else if (auto* a = qobject_cast<QPlainTextEdit*>(w)) {
        a->setPlainText(text);
    }
}

QStringList Form21::row_inputs(int tick_index) const
{
    return controls_->row_inputs(tick_index);
}

void Form21::mark_received(QWidget* input)
{
    ParameterRows::mark_received(input);
}

void Form21::mark_edited(QWidget* input)
{
    ParameterRows::mark_edited(input);
}

QWidget* Form21::add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                         const QRect& place)
{
    return controls_->add_box(parent, name, max_length, rule, place);
}

QComboBox* Form21::add_list(QWidget* parent, const QString& name, const QStringList& items, const QRect& place)
{
    return controls_->add_list(parent, name, items, place);
}

QCheckBox* Form21::add_tick(QWidget* parent, int index, const QString& caption, const QStringList& inputs,
                            const QRect& place)
{
    return controls_->add_tick(parent, index, caption, inputs, place);
}

// Every tab page holds one frame at the same place, built first so that the tab builders only fill
// it. build_call_numbers adds to tab 0's frame after that tab's rows.
void Form21::build()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(twips_rect(60, 60, 12060, 4860));
    const char* captions[3] = {"普通参数查询与设置", "高级功能 1 查询与设置", "高级功能 2 查询与设置"};
    const QString frames[3] = {QStringLiteral("Frame1(0)"), QStringLiteral("Frame1(1)"), QStringLiteral("Frame2")};
    QWidget* frame[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1.page(%1)").arg(i));
        SSTab1->addTab(page, s(captions[i]));
        frame[i] = make_frame(page, frames[i], QString(), twips_rect(60, 0, 11880, 4695));
    }
    build_tab0(frame[0]);
    build_tab1(frame[1]);
    build_tab2(frame[2]);
    build_call_numbers(frame[0]);
}

void Form21::build_tab0(QWidget* f)
{
    const int x_in = 1900;
    // Row n sits at 240 + 360n twips. Example: row 9, the signal label, is at 3480 and ends at
    // 3780, clear of the buttons at 3960.
    const auto y = [](int row) { return 240 + row_height * row; };
    const auto row_tick = [&](int row, int index, const char* caption, const QStringList& inputs) {
        add_tick(f, index, s(caption), inputs, twips_rect(120, y(row), 1740, 300));
    };
    // Tick indexes are not row numbers: row 5 carries tick 9 and row 6 carries tick 12. tick() and
    // select_order go by the index.
    row_tick(0, 0, "通道工作模式", {QStringLiteral("Combo1(0)")});
    add_list(f, QStringLiteral("Combo1(0)"), n935::choice_texts(0x0C), twips_rect(x_in, y(0), 1500, 300));

    // One tick covers four lists at once: rate, data bits, stop bits and parity, in that order.
    row_tick(1, 1, "串口波特率",
             {QStringLiteral("Combo2(0)"), QStringLiteral("Combo3(0)"), QStringLiteral("Combo5(0)"),
              QStringLiteral("Combo4(0)")});
    add_list(f, QStringLiteral("Combo2(0)"), n935::rate_texts(), twips_rect(x_in, y(1), 1100, 300));
    make_label(f, QStringLiteral("Label2(0)"), s("数据位数"), twips_rect(3100, y(1) + 45, 800, 255));
    add_list(f, QStringLiteral("Combo3(0)"), n935::data_bit_texts(), twips_rect(3900, y(1), 800, 300));
    make_label(f, QStringLiteral("Label3(0)"), s("停止位"), twips_rect(4800, y(1) + 45, 600, 255));
    add_list(f, QStringLiteral("Combo5(0)"), n935::stop_bit_texts(), twips_rect(5400, y(1), 800, 300));
    make_label(f, QStringLiteral("Label4(0)"), s("校验值"), twips_rect(6300, y(1) + 45, 600, 255));
    add_list(f, QStringLiteral("Combo4(0)"), n935::parity_texts(), twips_rect(6900, y(1), 1000, 300));

    QStringList octets;
    for (int i = 1; i <= 4; ++i)
        octets << QStringLiteral("Text%1(0)").arg(i);
    row_tick(2, 2, "主IP地址", octets);
    // Four three-digit boxes, 600 twips apart, one for each part of the address.
    for (int i = 0; i < 4; ++i)
        add_box(f, octets[i], 3, digits, twips_rect(x_in + 600 * i, y(2), 500, 300));

    row_tick(3, 3, "主端口号", {QStringLiteral("Text5(0)")});
    add_box(f, QStringLiteral("Text5(0)"), 5, digits, twips_rect(x_in, y(3), 1100, 300));
    row_tick(4, 4, "主域名", {QStringLiteral("Text6(0)")});
    add_box(f, QStringLiteral("Text6(0)"), 60, free_text, twips_rect(x_in, y(4), 3600, 300));
    row_tick(5, 9, "心跳时间", {QStringLiteral("Text12(0)")});
    add_box(f, QStringLiteral("Text12(0)"), 5, digits, twips_rect(x_in, y(5), 1100, 300));
    row_tick(6, 12, "DTU编号", {QStringLiteral("Text11(0)")});
    add_box(f, QStringLiteral("Text11(0)"), 11, digits, twips_rect(x_in, y(6), 1800, 300));
    row_tick(7, 13, "调试信息输出", {QStringLiteral("Combo6(0)")});
    add_list(f, QStringLiteral("Combo6(0)"), n935::choice_texts(0x30), twips_rect(x_in, y(7), 1500, 300));
    row_tick(8, 14, "模块连接协议", {QStringLiteral("Combo7(0)")});
    QComboBox* protocol = add_list(f, QStringLiteral("Combo7(0)"), n935::choice_texts(0x32),
                                   twips_rect(x_in, y(8), 1500, 300));
    // No typing in the protocol list; only its items can be chosen.
    install_key_filter(protocol->lineEdit(), KeyRule::NoTyping);

    make_label(f, QStringLiteral("Label15"), s("信号强度&误码率"), twips_rect(120, y(9) + 45, 1740, 255));
    Label16 = make_value_label(f, QStringLiteral("Label16"), QString(), twips_rect(x_in, y(9), 1500, 300));

    // Module type, to the right of the first rows.
    make_label(f, QStringLiteral("Label8"), s("模块类型"), twips_rect(9000, y(0) + 45, 1200, 255));
    // Combo8(0) belongs to no tick, so load never disables it. Command7 and Command8 act on it
    // alone.
    add_list(f, QStringLiteral("Combo8(0)"), n935::choice_texts(0xFF), twips_rect(9000, y(1), 1500, 300));
    connect(make_button(f, QStringLiteral("Command7"), s("查询"), twips_rect(9000, y(2), 900, 330)),
            &QPushButton::clicked, this, &Form21::query_module_type);
    connect(make_button(f, QStringLiteral("Command8"), s("设置"), twips_rect(10000, y(2), 900, 330)),
            &QPushButton::clicked, this, &Form21::set_module_type);

    const int y_buttons = 3960;
    connect(make_button(f, QStringLiteral("Command4(1)"), s("设置"), twips_rect(6000, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, [this] { set_parameters(1); });
    connect(make_button(f, QStringLiteral("Command1(1)"), s("参数查询"), twips_rect(7500, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, &Form21::query);
    connect(make_button(f, QStringLiteral("Command2"), s("退出设置"), twips_rect(9000, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, &Form21::exit_settings);
    // Never shown: the advanced window's opener and the alarm-data mode.
    QPushButton* advanced = make_button(f, QStringLiteral("Command5"), s("高级功能设置"),
                                        twips_rect(3600, y_buttons, 1300, 375));
    advanced->setVisible(false);
    connect(advanced, &QPushButton::clicked, this, [this] { show_form22(link_); });
    QPushButton* alarm = make_button(f, QStringLiteral("Command6"), s("N935通信"), twips_rect(4800, y_buttons, 1300, 375));
    alarm->setVisible(false);
    connect(alarm, &QPushButton::clicked, this, &Form21::alarm_data_mode);
}

void Form21::build_tab1(QWidget* f)
{
    // One row of a column: tick index, caption, input names, and the typing limit and key rule for
    // its boxes. Lists ignore max and rule.
    struct Row {
        int tick;
        const char* caption;
        QStringList inputs;
        int max;
        std::optional<KeyRule> rule;
    };
    const auto octets = [](const char* name, int first) {
        QStringList n;
        for (int i = first; i < first + 4; ++i)
            n << indexed(name, i);
        return n;
    };
    // Three columns of eight rows, each listed top to bottom as shown on screen.
    const QList<Row> columns[3] = {
        {{21, "PPP用户名", {QStringLiteral("Text1(1)")}, 30, free_text},
         {20, "PPP用户密码", {QStringLiteral("Text2(1)")}, 30, free_text},
         {19, "接入点名称", {QStringLiteral("Text3(1)")}, 30, free_text},
         {18, "本地IP", octets("Text4", 1), 3, digits},
         {17, "最大包长", {QStringLiteral("Text5(1)")}, 4, digits},
         {16, "数据包时间间隔(ms)", {QStringLiteral("Text6(1)")}, 4, digits},
         {15, "数据包分隔标识(HEX)", {QStringLiteral("Text7(1)")}, 3, hex_pairs},
         {11, "本地端口", {QStringLiteral("Text8(1)")}, 5, digits}},
        {{23, "下线检测方式", {QStringLiteral("Combo9(1)")}, 0, free_text},
         {24, "下线时间(s)", {QStringLiteral("Text16")}, 4, digits},
         {25, "DDP协议", {QStringLiteral("Combo5(1)")}, 0, free_text},
         {26, "环回测试模式", {QStringLiteral("Combo6(1)")}, 0, free_text},
         {27, "通道上线方式", {QStringLiteral("Combo1(1)")}, 0, free_text},
         {28, "通道唤醒方式", {QStringLiteral("Combo2(1)")}, 0, free_text},
         {29, "GSM信号最低要求", {QStringLiteral("Text9(1)")}, 2, digits},
         {30, "定时检测时间", {QStringLiteral("Text21")}, 4, digits}},
        {{31, "备通道类型", {QStringLiteral("Combo11")}, 0, free_text},
         {37, "重连接间隔", {QStringLiteral("Text26")}, 0, digits},
         {38, "服务中心号码", {QStringLiteral("Text27")}, 11, digits},
         {32, "从IP地址", octets("Text22", 0), 3, digits},
         {33, "从端口号", {QStringLiteral("Text23")}, 5, digits},
         {35, "最大注册次数", {QStringLiteral("Text25")}, 3, digits},
         {36, "短信编码方式", {QStringLiteral("Combo12")}, 0, free_text},
         {34, "从域名", {QStringLiteral("Text24")}, 0, free_text}},
    };
    // Choice tags for the lists in these columns. A list name not found here would get tag 0 from
    // value().
    const QHash<QString, quint8> list_tags = {
        {QStringLiteral("Combo9(1)"), 0x1E}, {QStringLiteral("Combo5(1)"), 0x20}, {QStringLiteral("Combo6(1)"), 0x21},
        {QStringLiteral("Combo1(1)"), 0x31}, {QStringLiteral("Combo2(1)"), 0x33}, {QStringLiteral("Combo11"), 0x22},
        {QStringLiteral("Combo12"), 0x27},
    };
    for (int c = 0; c < 3; ++c) {
        // Columns start at 120, 4000 and 7880 twips. Inputs start 2140 twips right of the column's
        // tick.
        const int x = 120 + 3880 * c;
        int y = 240;
        for (const Row& r : columns[c]) {
            add_tick(f, r.tick, s(r.caption), r.inputs, twips_rect(x, y, 2100, 300));
            const int x_in = x + 2140;
            // A row is laid out by what it holds: a list, four boxes 405 twips apart, tick 34's
            // box at double height, or a single box.
            if (r.inputs.first().startsWith(QLatin1String("Combo"))) {
                add_list(f, r.inputs.first(), n935::choice_texts(list_tags.value(r.inputs.first())),
                         twips_rect(x_in, y, 1600, 300));
            } else if (r.inputs.size() == 4) {
                for (int i = 0; i < 4; ++i)
                    add_box(f, r.inputs[i], r.max, r.rule, twips_rect(x_in + 405 * i, y, 390, 300));
            } else if (r.tick == 34) {
                add_box(f, r.inputs.first(), r.max, r.rule, twips_rect(x_in, y, 1600, 600));
            } else {
                add_box(f, r.inputs.first(), r.max, r.rule, twips_rect(x_in, y, 1600, 300));
            }
            y += row_height;
        }
    }
    // The PPP password is masked; the button beside it shows it.
    auto* password = box(QStringLiteral("Text2(1)"));
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(twips_rect(2260, 240 + row_height, 1160, 300));
    QToolButton* reveal = make_reveal_button(f, QStringLiteral("RevealPassword"), s("显示或隐藏PPP用户密码"),
                                             twips_rect(3440, 240 + row_height, 420, 300));
    connect(reveal, &QToolButton::toggled, this,
            [password](bool on) { password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });

    const int y_buttons = 3960;
    connect(make_button(f, QStringLiteral("Command1(0)"), s("查询"), twips_rect(7200, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, &Form21::query);
    connect(make_button(f, QStringLiteral("Command4(0)"), s("设置"), twips_rect(8600, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, [this] { set_parameters(0); });
    // Kept as a member because select_all reads and flips this button's caption.
    select_buttons_[0] = make_button(f, QStringLiteral("Command3(0)"), select_all_caption,
                                     twips_rect(10000, y_buttons, 1300, 375));
    connect(select_buttons_[0], &QPushButton::clicked, this, [this] { select_all(0); });

    // Never shown: ticks without inputs and the received length boxes of tab 2's groups.
    const struct {
        int index;
        const char* caption;
    } hidden_ticks[] = {{5, "自定义注销包长度"}, {6, "自定义心跳包内容"}, {7, "自定义心跳包长度"},
                        {8, "自定义注册包长度"}, {10, "自定义注册包内容"}, {22, "自定义注销包内容"}};
    int x = 120;
    for (const auto& h : hidden_ticks) {
        add_tick(f, h.index, s(h.caption), {}, twips_rect(x, 4900, 1800, 300))->setVisible(false);
        x += 1900;
    }
    x = 120;
    for (const char* name : {"Text10", "Text12(1)", "Text14", "Text17", "Text19"}) {
        // Two characters as designed, yet a received length of three digits shows whole.
        QWidget* length = add_box(f, QString::fromLatin1(name), 0, free_text, twips_rect(x, 5300, 600, 300));
        set_typing_limit(length, 2);
        length->setVisible(false);
        x += 700;
    }
}

void Form21::build_tab2(QWidget* f)
{
    int y = 200;
    // Each group takes two rows: the tick and list on the first, and a full-width hex content box
    // 330 twips lower. y steps by 720 twips.
    for (const auto& g : form21_rows::tab2_groups) {
        const QString list_name = QString::fromLatin1(g.list);
        const QString content = QString::fromLatin1(g.content);
        // The caption comes from the tag catalogue, and the tick covers both the group's list and
        // its content box.
        add_tick(f, g.tick, n935::tag_info(g.tag)->caption, {list_name, content}, twips_rect(120, y, 2200, 300));
        add_list(f, list_name, n935::choice_texts(g.tag), twips_rect(2400, y, 1500, 300));
        add_box(f, content, g.content_max, hex_pairs, twips_rect(120, y + 330, 11400, 300));
        y += 2 * row_height;
    }
    const int y_buttons = 3960;
    connect(make_button(f, QStringLiteral("Command1(2)"), s("查询"), twips_rect(7200, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, &Form21::query);
    connect(make_button(f, QStringLiteral("Command4(2)"), s("设置"), twips_rect(8600, y_buttons, 1300, 375)),
            &QPushButton::clicked, this, [this] { set_parameters(2); });
    select_buttons_[1] = make_button(f, QStringLiteral("Command3(1)"), select_all_caption,
                                     twips_rect(10000, y_buttons, 1300, 375));
    connect(select_buttons_[1], &QPushButton::clicked, this, [this] { select_all(1); });
}

// The frame is 4695 twips tall, and everything here starts at 4800 or lower, below its edge.
void Form21::build_call_numbers(QWidget* f)
{
    // Below the frame's lower edge: built, never in view.
    const qsizetype first = f->children().size();
    auto* line = new QFrame(f);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(twips_rect(120, 4800, 11600, 30));
    const int y = 4900;
    // Check2 is a plain checkbox, not a row tick, so load's row loop leaves these inputs enabled.
    Check2 = new QCheckBox(s("通话号码"), f);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(twips_rect(120, y, 1300, 300));
    add_box(f, QStringLiteral("Text7(0)"), 0, KeyRule::HexFilter, twips_rect(1500, y, 1800, 300));
    make_label(f, QStringLiteral("Label1(6)"), s("话费查询号码"), twips_rect(3400, y + 45, 1200, 255));
    add_box(f, QStringLiteral("Text8(0)"), 0, free_text, twips_rect(4600, y, 1200, 300));
    make_label(f, QStringLiteral("Label1(7)"), s("话费查询内容"), twips_rect(5900, y + 45, 1200, 255));
    add_box(f, QStringLiteral("Text9(0)"), 0, hex_pairs, twips_rect(7100, y, 1800, 300));
    make_label(f, QStringLiteral("Label9"), QStringLiteral("HEX"), twips_rect(9000, y + 45, 500, 255));
    make_label(f, QStringLiteral("Label1(9)"), s("短信编码方式"), twips_rect(120, y + 400, 1300, 255));
    add_list(f, QStringLiteral("Combo9(0)"), {}, twips_rect(1500, y + 400, 1500, 300));
    make_label(f, QStringLiteral("Label11"), s("报警功能"), twips_rect(3100, y + 400, 1000, 255));
    add_list(f, QStringLiteral("Combo10(0)"), {}, twips_rect(4100, y + 400, 1500, 300));
    Command9 = make_button(f, QStringLiteral("Command9"), s("设置"), twips_rect(5800, y + 400, 900, 330));
    connect(Command9, &QPushButton::clicked, this, &Form21::set_call_numbers);
    connect(make_button(f, QStringLiteral("Command10"), s("查询"), twips_rect(6800, y + 400, 900, 330)),
            &QPushButton::clicked, this, &Form21::query_call_numbers);
    // The tick enables or disables Command9 and the five inputs together; Command10 is not
    // affected.
    connect(Check2, &QCheckBox::toggled, this, [this](bool on) {
        Command9->setEnabled(on);
        for (const char* name : {"Text7(0)", "Text8(0)", "Text9(0)", "Combo9(0)", "Combo10(0)"})
            controls_->input(QString::fromLatin1(name))->setEnabled(on);
    });
    const QObjectList built = f->children();
    // Covers every widget built above, the line and labels included. Children that are not widgets
    // are skipped.
    for (qsizetype i = first; i < built.size(); ++i)
        if (auto* w = qobject_cast<QWidget*>(built[i]))
            keep_out_of_view(w);
}

void Form21::load()
{
    // Defaults; then every value black, every row input disabled, no tick set.
    const QList<QPair<const char*, const char*>> defaults = {
        {"Combo1(0)", "单通道"}, {"Combo2(0)", "9600"}, {"Combo3(0)", "8位"}, {"Combo5(0)", "1位"},
        {"Combo4(0)", "无校验"}, {"Text1(0)", "0"}, {"Text2(0)", "0"}, {"Text3(0)", "0"}, {"Text4(0)", "0"},
        {"Text5(0)", "8000"}, {"Text6(0)", sample_domain}, {"Text12(0)", "40"}, {"Text11(0)", sample_mobile},
        {"Combo6(0)", "不启动"}, {"Combo7(0)", "UDP"}, {"Combo9(1)", "空闲"}, {"Combo5(1)", "不启用"},
        {"Combo6(1)", "不启用"}, {"Combo1(1)", "自动"}, {"Combo2(1)", "SMS"}, {"Combo11", "GPRS"},
        {"Combo12", "8BIT"}, {"Combo10(1)", "无"}, {"Combo7(1)", "无"}, {"Combo8(1)", "无"},
        {"Combo4(1)", "不启用"}, {"Combo3(1)", "不启用"}, {"Text7(0)", sample_fixed_line}, {"Text8(0)", "10086"},
        {"Text9(0)", "59:45:"},
    };
    for (const auto& [name, text] : defaults) {
        QWidget* w = controls_->input(QString::fromLatin1(name));
        if (auto* c = qobject_cast<QComboBox*>(w))
            set_combo_text(c, s(text));
        else if (auto* le = qobject_cast<QLineEdit*>(w))
            le->setText(s(text));
    }
    // The module type shows its first item's text without an item being chosen.
    QComboBox* type = list(QStringLiteral("Combo8(0)"));
    // The list shows N935 while currentIndex stays -1.
    type->setCurrentIndex(-1);
    type->setEditText(QStringLiteral("N935"));
    for (QWidget* w : controls_->inputs())
        mark_received(w);
    // Disables each row's inputs by name. Inputs that belong to no row, such as Combo8(0), stay
    // enabled.
    for (auto it = controls_->rows().cbegin(); it != controls_->rows().cend(); ++it)
        for (const QString& name : it.value())
            controls_->input(name)->setEnabled(false);
    SSTab1->setCurrentIndex(0);
}

// The button's caption holds the state. With the select-all caption, every tick in the list is set
// and the caption turns to the clear-all one, so the next click clears them. Example: a first
// click on tab 1's button sets 24 ticks. Ticks not in the list are untouched.
void Form21::select_all(int button)
{
    QPushButton* b = select_buttons_[button];
    const bool set = b->text() == select_all_caption;
    for (int index : select_order[button])
        controls_->tick(index)->setChecked(set);
    b->setText(set ? clear_all_caption : select_all_caption);
}

void Form21::exit_settings()
{
    // Unlike closeEvent, this path also closes the port before closing the window's frame.
    link_.MSComm1.setPortOpen(false);
    close_with_frame(this);
}
