// Form15: layout, load and unload, the work-mode interlocks, spinners, key rules, the identity display
// toggle and the lock of the buttons.
#include "n846k/form15.h"

#include "shell/link/controls.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLabel* label_at(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    return make_label(parent, QString(), text, twips_rect(x, y, w, h));
}

QLineEdit* box_at(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 285)
{
    return make_line_edit(parent, name, text, twips_rect(x, y, w, h));
}

QPushButton* button_at(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 855,
                       int h = 375)
{
    QPushButton* b = make_button(parent, name, text, twips_rect(x, y, w, h));
    b->setAutoDefault(false);
    return b;
}

QGroupBox* frame_at(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h)
{
    return make_frame(parent, name, caption, twips_rect(x, y, w, h));
}

QComboBox* combo_at(QWidget* parent, const QString& name, const QStringList& items, const QString& text, int x,
                    int y, int w)
{
    return make_list_combo(parent, name, items, text, twips_rect(x, y, w, 300));
}

}  // namespace

Form15::Form15(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 100, false, this),
      Timer2(link.clock, QStringLiteral("Timer2"), 100, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 200, false, this),
      Timer4(link.clock, QStringLiteral("Timer4"), 100, false, this),
      Timer5(link.clock, QStringLiteral("Timer5"), 100, false, this),
      Timer6(link.clock, QStringLiteral("Timer6"), 1000, false, this),
      link_(link)
{
    setObjectName(QStringLiteral("Form15"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed single border, no control box: only "退出" (or the main window) closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("N846K模块设置"));
    setFixedSize(twips_size(10830, 7695));

    auto* slot = link.findChild<Form15Slot*>(QString(), Qt::FindDirectChildrenOnly);
    if (!slot)
        slot = new Form15Slot(&link);
    slot->form = this;

    build();

    connect(&Timer1, &VbTimer::Timer, this, &Form15::Timer1_Timer);
    connect(&Timer2, &VbTimer::Timer, this, &Form15::Timer2_Timer);
    connect(&Timer3, &VbTimer::Timer, this, &Form15::Timer3_Timer);
    connect(&Timer4, &VbTimer::Timer, this, &Form15::Timer4_Timer);
    connect(&Timer5, &VbTimer::Timer, this, &Form15::Timer5_Timer);
    connect(&Timer6, &VbTimer::Timer, this, &Form15::Timer6_Timer);

    load();
}

Form15::~Form15()
{
    for (VbTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6})
        t->setEnabled(false);
}

Form15* Form15::current(Link& link)
{
    auto* slot = link.findChild<Form15Slot*>(QString(), Qt::FindDirectChildrenOnly);
    return slot ? slot->form.data() : nullptr;
}

void Form15::build()
{
    Label3 = label_at(this, QStringLiteral("N846系统设置程序"), 3000, 240, 4695, 495);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    QFont title = song_font(21.75);
    title.setBold(true);
    title.setItalic(true);
    Label3->setFont(title);

    auto name_label1 = [this](int i, QLabel* l) {
        l->setObjectName(indexed("Label1", i));
        Label1[i] = l;
        return l;
    };

    // --- Frame1: working mode, data format and the address fields ---
    QGroupBox* f1 = Frame[1] = frame_at(this, QStringLiteral("Frame1"), QStringLiteral("工作方式选择"), 120, 840,
                                       10575, 1695);
    const int top_caption = 420, top_field = 780, col = 1300;
    auto caption = [&](int i, const QString& text, int c) {
        return name_label1(i, label_at(f1, text, 120 + c * col, top_caption, 1260, 255));
    };
    caption(12, QStringLiteral("工作方式："), 0);
    caption(13, QStringLiteral("串口数据格式："), 1);
    caption(14, QStringLiteral("地址隐含方式："), 2);
    caption(15, QStringLiteral("地址类型："), 3);
    caption(20, QStringLiteral("地址开始位置："), 4);
    caption(16, QStringLiteral("地址长度："), 5);
    caption(37, QStringLiteral("组内最大数："), 6);
    const QString none = QStringLiteral("无");
    Combo1 = combo_at(f1, QStringLiteral("Combo1"), {QStringLiteral("主动方式"), QStringLiteral("被动方式")}, none,
                      120, top_field, 1200);
    Combo2 = combo_at(f1, QStringLiteral("Combo2"), {QStringLiteral("格式传输"), QStringLiteral("透明传输")}, none,
                      120 + col, top_field, 1200);
    Combo3 = combo_at(f1, QStringLiteral("Combo3"),
                      {QStringLiteral("方式1"), QStringLiteral("方式2"), QStringLiteral("PPI")}, none, 120 + 2 * col,
                      top_field, 1200);
    Combo4 = combo_at(f1, QStringLiteral("Combo4"),
                      {QStringLiteral("ASCII"), QStringLiteral("16进制"), QStringLiteral("BCD码"),
                       QStringLiteral("Q73模式")},
                      none, 120 + 3 * col, top_field, 1200);
    auto spin_box = [&](int text_index, const char* spinner, int c, int highest) {
        QLineEdit* box = Text[text_index] =
            box_at(f1, QStringLiteral("Text%1").arg(text_index), QString(), 120 + c * col, top_field, 900, 300);
        box->setReadOnly(true);  // written by its spinner only
        return make_spinner(f1, QLatin1String(spinner), 1, highest, 1,
                            twips_rect(120 + c * col + 900, top_field, 255, 300));
    };
    VScroll3 = spin_box(5, "VScroll3", 4, 255);
    VScroll4 = spin_box(6, "VScroll4", 5, 4);
    VScroll5 = spin_box(7, "VScroll5", 6, 255);
    Command1[10] = button_at(f1, indexed("Command1", 10), QStringLiteral("确定"), 9480, 240);
    Command1[10]->setGeometry(twips_rect(9480, 1080, 975, 375));

    // --- Frame2: identity address ---
    QGroupBox* f2 = Frame[2] = frame_at(this, QStringLiteral("Frame2"), QStringLiteral("身份地址设置"), 120, 2640,
                                       2895, 1575);
    label_at(f2, QStringLiteral("工程号："), 120, 360, 900, 255);
    Text[2] = box_at(f2, QStringLiteral("Text2"), QStringLiteral("0"), 1080, 300, 600);
    label_at(f2, QStringLiteral("站点号："), 120, 780, 900, 255);
    Text[3] = box_at(f2, QStringLiteral("Text3"), QStringLiteral("000"), 1080, 720, 900);
    Command1[0] = button_at(f2, indexed("Command1", 0), QStringLiteral("确定"), 1800, 1080);

    // --- Frame3: target address ---
    QGroupBox* f3 = Frame[3] = frame_at(this, QStringLiteral("Frame3"), QStringLiteral("目标地址设置"), 3120, 2640,
                                       2775, 1575);
    label_at(f3, QStringLiteral("工程号："), 120, 360, 900, 255);
    Text[8] = box_at(f3, QStringLiteral("Text8"), QStringLiteral("0"), 1080, 300, 600);
    label_at(f3, QStringLiteral("站点号："), 120, 780, 900, 255);
    Text[1] = box_at(f3, QStringLiteral("Text1"), QStringLiteral("000"), 1080, 720, 900);
    Command1[6] = button_at(f3, indexed("Command1", 6), QStringLiteral("确定"), 1800, 1080);

    // --- Frame4: heartbeat and restart count ---
    QGroupBox* f4 = Frame[4] = frame_at(this, QStringLiteral("Frame4"), QStringLiteral("心跳时间设置"), 6000, 2640,
                                       2535, 1575);
    label_at(f4, QStringLiteral("时间选择："), 120, 360, 1000, 255);
    Text[4] = box_at(f4, QStringLiteral("Text4"), QStringLiteral("300"), 1080, 300, 900);
    label_at(f4, QStringLiteral("秒"), 2040, 360, 300, 255);
    label_at(f4, QStringLiteral("模块重启："), 120, 780, 1000, 255);
    Text[10] = box_at(f4, QStringLiteral("Text10"), QStringLiteral("5"), 1080, 720, 900);
    label_at(f4, QStringLiteral("次"), 2040, 780, 300, 255);
    Command1[2] = button_at(f4, indexed("Command1", 2), QStringLiteral("确定"), 1560, 1110);

    // --- Frame9: power saving ---
    QGroupBox* f9 = Frame[9] = frame_at(this, QStringLiteral("Frame9"), QStringLiteral("省电"), 8640, 2640, 2055, 4455);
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
    label_at(f9, QStringLiteral("醒后数据时间(ms)"), 120, 1800, 1815, 255);
    Text[11] = box_at(f9, QStringLiteral("Text11"), QStringLiteral("1000"), 120, 2100, 1815);
    label_at(f9, QStringLiteral("醒后空闲时间(ms)"), 120, 2550, 1815, 255);
    Text[12] = box_at(f9, QStringLiteral("Text12"), QStringLiteral("10000"), 120, 2850, 1815);
    Command4 = button_at(f9, QStringLiteral("Command4"), QStringLiteral("确定"), 600, 3840);

    // --- Frame5: values read from the module ---
    QGroupBox* f5 = Frame[5] = frame_at(this, QStringLiteral("Frame5"), QStringLiteral("系统参数显示"), 120, 4320,
                                       6135, 3255);
    auto value_at = [f5](const QString& text, int x, int y, int w) {
        return make_value_label(f5, QString(), text, twips_rect(x, y, w, 255));
    };
    struct Row {
        int caption;
        const char* caption_text;
        int value;  // Label1 index, or -1 for a label of its own
        QLabel** own;
        const char* own_name;
        const char* initial;
    };
    const Row left[] = {
        {11, "模块身份地址", 0, nullptr, nullptr, "**:**:"}, {21, "心跳时间", 3, nullptr, nullptr, "***"},
        {29, "软件版本", 9, nullptr, nullptr, "***********"}, {22, "工作方式", 4, nullptr, nullptr, "********"},
        {28, "被动方式地址", 30, nullptr, nullptr, "**:**:"},  {10, "模块目标地址", 1, nullptr, nullptr, "**:**:"},
        {31, "模块重启", -1, &Label5, "Label5", "**"},           {40, "模块省电", -1, &Label7, "Label7", "**"},
        {41, "睡醒延时", -1, &Label8, "Label8", "**"},
    };
    const Row right[] = {
        {44, "醒后模式", -1, &Label10, "Label10", "********"}, {23, "串口数据格式", 5, nullptr, nullptr, "********"},
        {24, "透明模式", 6, nullptr, nullptr, "********"},      {25, "地址开始位置", 7, nullptr, nullptr, "********"},
        {26, "地址长度", 8, nullptr, nullptr, "********"},      {32, "组内最大数", 33, nullptr, nullptr, "********"},
        {35, "地址类型", 34, nullptr, nullptr, "********"},
    };
    auto place_rows = [&](const Row* rows, int n, int caption_x, int value_x, int value_w) {
        for (int r = 0; r < n; ++r) {
            const Row& row = rows[r];
            const int y = 270 + r * 320;
            name_label1(row.caption, label_at(f5, QString::fromUtf8(row.caption_text), caption_x, y, 1140, 255));
            int w = value_w;
            if (row.own == &Label8)
                w = 2415;
            QLabel* v = value_at(QString::fromUtf8(row.initial), value_x, y, w);
            if (row.value >= 0)
                name_label1(row.value, v);
            else {
                v->setObjectName(QLatin1String(row.own_name));
                *row.own = v;
            }
        }
    };
    place_rows(left, int(std::size(left)), 120, 1320, 2055);
    place_rows(right, int(std::size(right)), 3600, 4800, 1095);
    // The second word of the identity reply, shown on demand beside the first.
    name_label1(27, value_at(QStringLiteral("**:**:"), 2400, 270, 975))->hide();
    // Beyond the panel's edge: the baud reply and F7 write here.
    name_label1(2, value_at(QStringLiteral("******"), 6300, 2760, 1095));
    Label1[0]->installEventFilter(this);
    Command1[4] = button_at(f5, indexed("Command1", 4), QStringLiteral("参数刷新"), 4560, 2760, 1335);

    // --- Frame6: baud rate ---
    QGroupBox* f6 = Frame[6] = frame_at(this, QStringLiteral("Frame6"), QStringLiteral("波特率设置"), 6360, 4320,
                                       2175, 1455);
    label_at(f6, QStringLiteral("模块波特率："), 120, 330, 1935, 255);
    Combo7 = combo_at(f6, QStringLiteral("Combo7"),
                      {QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                       QStringLiteral("9600bps"), QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                       QStringLiteral("38400bps"), QStringLiteral("57600bps")},
                      QString(), 120, 630, 1935);
    Command1[8] = button_at(f6, indexed("Command1", 8), QStringLiteral("确定"), 1200, 1000);
    Label4 = label_at(f6, QStringLiteral("     波特率设置完成后请重新启动程序！！"), 120, 1000, 1000, 375);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->hide();

    // --- Frame7: passive-mode address ---
    QGroupBox* f7 = Frame[7] = frame_at(this, QStringLiteral("Frame7"), QStringLiteral("被动方式"), 6360, 5880, 2175,
                                       1695);
    Label6 = label_at(f7, QStringLiteral("  被动方式下地址是两字节，以ASCII表示"), 120, 270, 1935, 495);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setWordWrap(true);
    Text[9] = box_at(f7, QStringLiteral("Text9"), QStringLiteral("0"), 120, 900, 900, 300);
    Text[9]->setEnabled(false);
    VScroll8 = make_spinner(f7, QStringLiteral("VScroll8"), 0, 255, 0, twips_rect(1020, 900, 255, 300));
    Command2_0 = button_at(f7, indexed("Command2", 0), QStringLiteral("确定"), 1200, 1230, 855, 375);

    // --- Frame8 and Frame10: beyond the right edge, never shown ---
    QGroupBox* f8 = Frame[8] = frame_at(this, QStringLiteral("Frame8"), QStringLiteral("设置模块型号"), 11400, 6600,
                                       2295, 1575);
    auto* type_box = new QWidget(f8);
    type_box->setGeometry(twips_rect(0, 240, 2295, 800));
    option(1, type_box, QStringLiteral("N713 短信"), 60, false);
    option(2, type_box, QStringLiteral("N846 GPRS"), 400, true);
    Command3 = button_at(f8, QStringLiteral("Command3"), QStringLiteral("确定"), 1200, 1080);
    f8->hide();
    QGroupBox* f10 = Frame[10] = frame_at(this, QStringLiteral("Frame10"), QStringLiteral("下一次模块登陆方式"), 11280,
                                         6360, 2175, 1695);
    auto* start_box = new QWidget(f10);
    start_box->setGeometry(twips_rect(0, 240, 2175, 800));
    option(5, start_box, QStringLiteral("进入设置身份地址"), 60, false);
    option(6, start_box, QStringLiteral("进入数据通信"), 400, true);
    Command5 = button_at(f10, QStringLiteral("Command5"), QStringLiteral("确定"), 1200, 1200);
    f10->hide();

    Command1[5] = button_at(this, indexed("Command1", 5), QStringLiteral("退出"), 8640, 7200, 2055, 375);

    // --- key rules ---
    for (int i : {1, 2, 3, 8})
        install_key_filter(Text[i], KeyRule::HexFilter);
    Text[2]->setMaxLength(1);
    Text[8]->setMaxLength(1);
    Text[3]->setMaxLength(3);
    Text[1]->setMaxLength(3);
    install_key_filter(Text[4], KeyRule::Digits);
    Text[4]->setMaxLength(4);

    // --- events ---
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &Form15::Combo1_Click);
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, &Form15::Combo2_Click);
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, &Form15::Combo3_Click);
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, &Form15::Combo4_Click);
    connect(VScroll3, &QScrollBar::valueChanged, this,
            [this] { Text[5]->setText(QString::number(spinner_number(VScroll3))); });
    connect(VScroll5, &QScrollBar::valueChanged, this,
            [this] { Text[7]->setText(QString::number(spinner_number(VScroll5))); });
    connect(VScroll4, &QScrollBar::valueChanged, this, &Form15::VScroll4_Change);
    connect(VScroll8, &QScrollBar::valueChanged, this,
            [this] { Text[9]->setText(QString::number(spinner_number(VScroll8))); });

    connect(Command1[0], &QPushButton::clicked, this, &Form15::set_slave);
    connect(Command1[2], &QPushButton::clicked, this, &Form15::heartbeat_clicked);
    connect(Command1[4], &QPushButton::clicked, this, &Form15::refresh_clicked);
    connect(Command1[5], &QPushButton::clicked, this, &Form15::exit_clicked);
    connect(Command1[6], &QPushButton::clicked, this, &Form15::set_object);
    connect(Command1[8], &QPushButton::clicked, this, &Form15::set_baud);
    connect(Command1[10], &QPushButton::clicked, this, &Form15::apply_clicked);
    connect(Command2_0, &QPushButton::clicked, this, &Form15::passive_clicked);
    connect(Command3, &QPushButton::clicked, this, &Form15::module_type_clicked);
    connect(Command4, &QPushButton::clicked, this, &Form15::power_clicked);
    connect(Command5, &QPushButton::clicked, this, &Form15::next_start_clicked);
}

void Form15::load()
{
    link_.MSComm1.setDTREnable(false);
    const QString settings = link_.MSComm1.Settings();
    set_combo_text(Combo7, settings.left(qMax(0, int(settings.size()) - 6)) + QStringLiteral("bps"));
    disable_();
    link_.MSComm1.setDTREnable(false);
    if (link_.st.mode_option_3 == -1) {
        mode_ = Mode::other_parameters;
        Command1[0]->setEnabled(false);
        setWindowTitle(QStringLiteral("N846K--其它参数设置"));
        Label3->setText(QStringLiteral("N846K--其它参数设置"));
    } else if (link_.st.mode_option_1 == -1) {
        mode_ = Mode::identity;
        setWindowTitle(QStringLiteral("N846K--身份地址设置"));
        Label3->setText(QStringLiteral("N846K--身份地址设置"));
        for (QPushButton* b : {Command1[10], Command1[6], Command1[2], Command1[8], Command2_0, Command4})
            b->setEnabled(false);
    }
    link_.st.rx_parser = rx_n846k_settings;
    link_.StatusBar1.setText(1, link_.port_panel_text());
    Timer6.setEnabled(true);
}

void Form15::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        for (VbTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6})
            t->setEnabled(false);
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    }
    event->accept();
}

void Form15::discard()
{
    closed_ = true;
    for (VbTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6})
        t->setEnabled(false);
    close_with_frame(this);
}

void Form15::disable_()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo3, Combo4, Text[5], Text[6], Text[7]})
        set_field(w, false);
    for (QWidget* w : std::initializer_list<QWidget*>{VScroll3, VScroll4, VScroll5, Label1[13], Label1[14], Label1[15],
                                                      Label1[16], Label1[20], Label1[37]})
        w->setEnabled(false);
}

std::array<QPushButton*, 11> Form15::lock_buttons() const
{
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
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] != button)
            continue;
        if (locked_)
            saved_button_enabled[i] = on;
        else
            button->setEnabled(on);
        return;
    }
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
    Combo3->clear();
    if (passive)
        Combo3->addItem(QStringLiteral("方式1"));
    else
        Combo3->addItems({QStringLiteral("方式1"), QStringLiteral("方式2"), QStringLiteral("PPI")});
    set_combo_text(Combo3, QStringLiteral("无"));
}

void Form15::Combo2_Click()
{
    if (Combo2->currentText() == QStringLiteral("透明传输")) {
        Label1[14]->setEnabled(true);
        set_field(Combo3, true);
    } else if (Combo2->currentText() == QStringLiteral("格式传输")) {
        for (QWidget* w : std::initializer_list<QWidget*>{Combo3, Combo4, Text[5], Text[6], Text[7]})
            set_field(w, false);
        for (QWidget* w : std::initializer_list<QWidget*>{VScroll3, VScroll4, VScroll5, Label1[14], Label1[15],
                                                          Label1[16], Label1[20], Label1[37]})
            w->setEnabled(false);
        for (int i : {5, 6, 7})
            Text[i]->clear();
        set_combo_text(Combo4, QStringLiteral("无"));
        set_combo_text(Combo3, QStringLiteral("无"));
    }
}

void Form15::Combo3_Click()
{
    const QString t = Combo3->currentText();
    if (t == QStringLiteral("方式2") || t == QStringLiteral("PPI")) {
        for (QWidget* w : std::initializer_list<QWidget*>{Combo4, Text[5], Text[6], Text[7]})
            set_field(w, true);
        for (QWidget* w : std::initializer_list<QWidget*>{VScroll3, VScroll4, VScroll5, Label1[15], Label1[16],
                                                          Label1[20], Label1[37]})
            w->setEnabled(true);
    } else if (t == QStringLiteral("方式1")) {
        for (QWidget* w : std::initializer_list<QWidget*>{Combo4, Text[5], Text[6], Text[7]})
            set_field(w, false);
        for (QWidget* w : std::initializer_list<QWidget*>{VScroll3, VScroll4, VScroll5, Label1[15], Label1[16],
                                                          Label1[20], Label1[37]})
            w->setEnabled(false);
        for (int i : {5, 6, 7})
            Text[i]->clear();
        set_combo_text(Combo4, QStringLiteral("无"));
    }
}

void Form15::Combo4_Click()
{
    Text[5]->setText(QString::number(spinner_number(VScroll3)));
    Text[6]->setText(QString::number(spinner_number(VScroll4)));
    Text[7]->setText(QString::number(spinner_number(VScroll5)));
    // Types other than ASCII carry at most two address bytes; a longer length comes down (its Change
    // writes the box).
    set_spinner_range(VScroll4, 1, Combo4->currentText() == QStringLiteral("ASCII") ? 4 : 2);
}

void Form15::VScroll4_Change()
{
    if (Combo4->currentText() != QStringLiteral("无"))
        Text[6]->setText(QString::number(spinner_number(VScroll4)));
    else
        tell(QStringLiteral("您必须选择地址的类型才可以选择地址的长度"), QStringLiteral("错误提示"));
}

bool Form15::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1[0] && event->type() == QEvent::MouseButtonDblClick) {
        toggle_identity_words();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form15::toggle_identity_words()
{
    QRect g = Label1[0]->geometry();
    if (Label1[27]->isHidden()) {
        g.setWidth(twips(975));
        Label1[0]->setGeometry(g);
        Label1[27]->show();
    } else {
        Label1[27]->hide();
        g.setWidth(twips(2055));
        Label1[0]->setGeometry(g);
    }
}

void Form15::Timer6_Timer()
{
    Timer6.setEnabled(false);
    link_.MSComm1.setDTREnable(false);
}
