// Form1: layout, load and unload, the work-mode interlocks, spinners, key rules and the identity display
// toggle.
#include "n846/form1.h"

#include "n846/d7_commands.h"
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
#include <QScrollBar>

namespace {

const QString none_text = QStringLiteral("无");

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QLineEdit* box_at(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 300)
{
    return make_line_edit(parent, name, text, twips_rect(x, y, w, h));
}

QPushButton* button_at(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 975)
{
    QPushButton* b = make_button(parent, name, text, twips_rect(x, y, w, 375));
    b->setAutoDefault(false);
    return b;
}

QComboBox* combo_at(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w)
{
    return make_list_combo(parent, name, items, none_text, twips_rect(x, y, w, 300));
}

}  // namespace

Form1::Form1(Link& link, QWidget* parent)
    : QWidget(parent),
      Timer1(link.clock, QStringLiteral("Timer1"), 2000, false, this),
      Timer2(link.clock, QStringLiteral("Timer2"), 100, false, this),
      Timer3(link.clock, QStringLiteral("Timer3"), 200, false, this),
      Timer4(link.clock, QStringLiteral("Timer4"), 100, false, this),
      Timer5(link.clock, QStringLiteral("Timer5"), 50, false, this),
      link_(link)
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No control box: only "退出" (or the main window) closes it.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("PLX46系统设置"));
    setFixedSize(twips_size(11580, 7860));

    build();

    connect(&Timer1, &VbTimer::Timer, this, &Form1::Timer1_Timer);
    connect(&Timer2, &VbTimer::Timer, this, &Form1::Timer2_Timer);
    connect(&Timer3, &VbTimer::Timer, this, &Form1::Timer3_Timer);
    connect(&Timer4, &VbTimer::Timer, this, &Form1::Timer4_Timer);
    connect(&Timer5, &VbTimer::Timer, this, &Form1::Timer5_Timer);

    load();
}

Form1::~Form1()
{
    stop_timers();
}

void Form1::stop_timers()
{
    for (VbTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        t->setEnabled(false);
}

void Form1::build()
{
    Label3 = make_label(this, QStringLiteral("Label3"), QStringLiteral("N846系统设置程序"),
                        twips_rect(3240, 360, 4695, 495));
    Label3->setAlignment(Qt::AlignCenter);
    QFont title = song_font(21.75);
    title.setBold(true);
    title.setItalic(true);
    Label3->setFont(title);

    build_work_mode_frame();

    auto caption = [this](QWidget* parent, int i, const QString& text, int x, int y, int w = 900) {
        Label1[i] = make_label(parent, indexed("Label1", i), text, twips_rect(x, y + 45, w, 255));
        return Label1[i];
    };

    // --- Frame2 and Frame3: identity and target address, a project and a station box each ---
    struct AddressFrame {
        int frame;
        const char* title;
        int x, w;
        int project_caption, project_box, station_caption, station_box, button, button_x;
    };
    const AddressFrame addresses[] = {{2, "身份地址设置", 240, 3375, 17, 2, 18, 3, 0, 2160},
                                      {3, "目标地址设置", 3720, 3615, 38, 8, 39, 1, 6, 2400}};
    for (const AddressFrame& a : addresses) {
        QGroupBox* f = Frame[a.frame] = make_frame(this, QStringLiteral("Frame%1").arg(a.frame),
                                                   QString::fromUtf8(a.title), twips_rect(a.x, 2880, a.w, 1695));
        caption(f, a.project_caption, QStringLiteral("工程号："), 240, 360);
        Text[a.project_box] = box_at(f, QStringLiteral("Text%1").arg(a.project_box), QStringLiteral("0"), 1200, 360, 900);
        caption(f, a.station_caption, QStringLiteral("站点号："), 240, 780);
        Text[a.station_box] = box_at(f, QStringLiteral("Text%1").arg(a.station_box), QStringLiteral("0"), 1200, 780, 900);
        Command1[a.button] = button_at(f, indexed("Command1", a.button), QStringLiteral("确定"), a.button_x, 1200);
    }

    // --- Frame4: heartbeat ---
    QGroupBox* f4 = Frame[4] =
        make_frame(this, QStringLiteral("Frame4"), QStringLiteral("心跳时间设置"), twips_rect(7440, 2880, 3615, 1695));
    caption(f4, 19, QStringLiteral("时间选择："), 240, 360, 1080);
    Text[4] = box_at(f4, QStringLiteral("Text4"), QStringLiteral("300"), 1320, 360, 1200);
    caption(f4, 36, QStringLiteral("秒"), 2640, 360, 360);
    Command1[2] = button_at(f4, indexed("Command1", 2), QStringLiteral("确定"), 2400, 1200);

    build_value_panel();

    // --- Frame6: baud rate ---
    QGroupBox* f6 = Frame[6] =
        make_frame(this, QStringLiteral("Frame6"), QStringLiteral("波特率设置"), twips_rect(6600, 4680, 2175, 2295));
    Label2 = make_label(f6, QStringLiteral("Label2"), QStringLiteral("模块波特率："), twips_rect(120, 420, 1935, 255));
    Combo7 = make_list_combo(f6, QStringLiteral("Combo7"),
                             {QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                              QStringLiteral("9600bps"), QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                              QStringLiteral("38400bps"), QStringLiteral("57600bps")},
                             QString(), twips_rect(120, 780, 1935, 300));
    Command1[8] = button_at(f6, indexed("Command1", 8), QStringLiteral("确定"), 600, 1560);

    // --- Frame7: passive-mode address ---
    QGroupBox* f7 = Frame[7] =
        make_frame(this, QStringLiteral("Frame7"), QStringLiteral("被动方式"), twips_rect(8880, 4680, 2175, 2295));
    Label6 = make_label(f7, QStringLiteral("Label6"), QStringLiteral("  被动方式下地址是两字节，以ASCII表示"),
                        twips_rect(120, 300, 1935, 615));
    Label6->setWordWrap(true);
    Text[9] = box_at(f7, QStringLiteral("Text9"), QStringLiteral("0"), 480, 1080, 900);
    Text[9]->setEnabled(false);
    VScroll8 = make_spinner(f7, QStringLiteral("VScroll8"), 0, 255, 0, twips_rect(1380, 1080, 255, 300));
    Command2_0 = button_at(f7, indexed("Command2", 0), QStringLiteral("确定"), 600, 1560);

    Command1[5] = button_at(this, indexed("Command1", 5), QStringLiteral("退出"), 6600, 7200, 4455);

    // --- key rules ---
    for (int i : {1, 2, 3, 8}) {
        install_key_filter(Text[i], KeyRule::HexFilter);
        Text[i]->setMaxLength(2);
    }
    install_key_filter(Text[4], KeyRule::Digits);
    Text[4]->setMaxLength(4);

    // --- events ---
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &Form1::Combo1_Click);
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, &Form1::Combo2_Click);
    connect(Combo3, qOverload<int>(&QComboBox::activated), this, &Form1::Combo3_Click);
    connect(Combo4, qOverload<int>(&QComboBox::activated), this, &Form1::Combo4_Click);
    connect(VScroll3, &QScrollBar::valueChanged, this,
            [this] { Text[5]->setText(QString::number(spinner_number(VScroll3))); });
    connect(VScroll4, &QScrollBar::valueChanged, this, &Form1::VScroll4_Change);
    connect(VScroll5, &QScrollBar::valueChanged, this,
            [this] { Text[7]->setText(QString::number(spinner_number(VScroll5))); });
    connect(VScroll8, &QScrollBar::valueChanged, this,
            [this] { Text[9]->setText(QString::number(spinner_number(VScroll8), 16).toUpper()); });

    connect(Command1[0], &QPushButton::clicked, this, &Form1::set_slave);
    connect(Command1[2], &QPushButton::clicked, this, &Form1::set_heart);
    connect(Command1[4], &QPushButton::clicked, this, &Form1::refresh_clicked);
    connect(Command1[5], &QPushButton::clicked, this, &Form1::exit_clicked);
    connect(Command1[6], &QPushButton::clicked, this, &Form1::set_object);
    connect(Command1[8], &QPushButton::clicked, this, &Form1::set_baud);
    connect(Command1[10], &QPushButton::clicked, this, &Form1::apply_clicked);
    connect(Command2_0, &QPushButton::clicked, this, &Form1::passive_clicked);
}

void Form1::build_work_mode_frame()
{
    QGroupBox* f1 = Frame[1] =
        make_frame(this, QStringLiteral("Frame1"), QStringLiteral("工作方式选择"), twips_rect(240, 1080, 10815, 1695));
    auto caption = [this, f1](int i, const QString& text, int x, int y) {
        Label1[i] = make_label(f1, indexed("Label1", i), text, twips_rect(x, y, 1560, 255));
    };
    caption(12, QStringLiteral("工作方式："), 120, 270);
    Combo1 = combo_at(f1, QStringLiteral("Combo1"), {QStringLiteral("主动方式"), QStringLiteral("被动方式")}, 120, 540,
                      1500);
    Command1[10] = button_at(f1, indexed("Command1", 10), QStringLiteral("确定"), 9480, 480);

    // Second row: a caption over each field, 1750 twips a column.
    const int col = 1750, top_caption = 930, top_field = 1200;
    const int captions[] = {13, 14, 15, 20, 16, 37};
    const char* texts[] = {"串口数据格式：", "地址隐含方式：", "地址类型：", "地址开始位置：", "地址长度：", "组内最大数："};
    for (int c = 0; c < 6; ++c)
        caption(captions[c], QString::fromUtf8(texts[c]), 120 + c * col, top_caption);
    Combo2 = combo_at(f1, QStringLiteral("Combo2"), {QStringLiteral("格式传输"), QStringLiteral("透明传输")}, 120,
                      top_field, 1500);
    Combo3 = combo_at(f1, QStringLiteral("Combo3"), {QStringLiteral("方式1"), QStringLiteral("方式2")}, 120 + col,
                      top_field, 1500);
    Combo4 = combo_at(f1, QStringLiteral("Combo4"),
                      {QStringLiteral("16进制ASCII"), QStringLiteral("二进制"), QStringLiteral("BCD码")},
                      120 + 2 * col, top_field, 1500);
    // A display box written by its spinner only, the spinner beside it.
    auto spin_box = [&](int text_index, const char* spinner, int c, int highest) {
        const int x = 120 + c * col;
        Text[text_index] = box_at(f1, QStringLiteral("Text%1").arg(text_index), QString(), x, top_field, 900);
        Text[text_index]->setReadOnly(true);
        return make_spinner(f1, QLatin1String(spinner), 1, highest, 1, twips_rect(x + 900, top_field, 255, 300));
    };
    VScroll3 = spin_box(5, "VScroll3", 3, 255);
    VScroll4 = spin_box(6, "VScroll4", 4, 4);
    VScroll5 = spin_box(7, "VScroll5", 5, 255);
}

void Form1::build_value_panel()
{
    QGroupBox* f5 = Frame[5] =
        make_frame(this, QStringLiteral("Frame5"), QStringLiteral("系统参数显示"), twips_rect(240, 4680, 6255, 3015));
    struct Row {
        int caption;
        const char* caption_text;
        int value;
        const char* initial;
    };
    const Row left[] = {
        {11, "模块身份地址", 0, "**:**:"}, {31, "波特率", 2, "******"},     {21, "心跳时间", 3, "***"},
        {29, "软件版本", 9, "***********"}, {22, "工作方式", 4, "********"}, {28, "被动方式地址", 30, "**:**:"},
        {10, "模块目标地址", 1, "**:**:"},
    };
    const Row right[] = {
        {23, "串口数据格式", 5, "********"}, {24, "透明模式", 6, "********"}, {25, "地址开始位置", 7, "********"},
        {26, "地址长度", 8, "********"},     {32, "组内最大数", 33, "********"}, {35, "地址类型", 34, "********"},
    };
    auto place_rows = [&](const Row* rows, int n, int caption_x, int value_x, int value_w) {
        for (int r = 0; r < n; ++r) {
            const Row& row = rows[r];
            const int y = 300 + r * 360;
            Label1[row.caption] = make_label(f5, indexed("Label1", row.caption), QString::fromUtf8(row.caption_text),
                                             twips_rect(caption_x, y, 1140, 255));
            Label1[row.value] = make_value_label(f5, indexed("Label1", row.value), QString::fromUtf8(row.initial),
                                                 twips_rect(value_x, y, value_w, 255));
        }
    };
    place_rows(left, int(std::size(left)), 120, 1320, 2055);
    place_rows(right, int(std::size(right)), 3600, 4800, 1095);
    // The second word of the identity answer, shown on demand beside the first.
    Label1[27] = make_value_label(f5, indexed("Label1", 27), QStringLiteral("**:**:"), twips_rect(2400, 300, 975, 255));
    Label1[27]->hide();
    Label1[0]->installEventFilter(this);
    Command1[4] = button_at(f5, indexed("Command1", 4), QStringLiteral("参数刷新"), 4560, 2520, 1455);
}

void Form1::load()
{
    ModuleState& st = link_.st;
    link_.MSComm1.setDTREnable(true);
    const QString settings = link_.MSComm1.Settings();
    set_combo_text(Combo7, settings.section(QLatin1Char(','), 0, 0) + QStringLiteral("bps"));
    disable_();
    for (QWidget* w : std::initializer_list<QWidget*>{VScroll8, Command2_0, Frame[7]})
        w->setEnabled(false);
    st.refreshing = false;
    if (st.mode_option_3 == -1) {
        mode_ = Mode::other_parameters;
        for (QWidget* w : std::initializer_list<QWidget*>{Frame[2], Label1[17], Label1[18], Text[2], Text[3], Command1[0]})
            w->setEnabled(false);
        setWindowTitle(QStringLiteral("N846--其它参数设置"));
        Label3->setText(QStringLiteral("N846--其它参数设置"));
    } else if (st.mode_option_1 == -1) {
        mode_ = Mode::identity;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 Frame[1], Label1[12], Combo1, Command1[10], Label1[36], Command1[2], Frame[4], Label1[19], Text[4],
                 Frame[3], Command1[6], Label1[38], Label1[39], Text[8], Text[1], Frame[6], Label2, Combo7,
                 Command1[8], Frame[7], Label6, Text[9], VScroll8, Command2_0})
            w->setEnabled(false);
        setWindowTitle(QStringLiteral("N846--身份地址设置"));
        Label3->setText(QStringLiteral("N846--身份地址设置"));
    }
    link_.StatusBar1.setText(1, link_.port_panel_text());
    Timer5.setEnabled(true);
}

void Form1::closeEvent(QCloseEvent* event)
{
    stop_timers();
    if (!discarded_) {
        // Unloading always leaves the port closed.
        if (link_.MSComm1.PortOpen())
            link_.MSComm1.setPortOpen(false);
        link_.StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    }
    event->accept();
}

void Form1::discard()
{
    discarded_ = true;
    stop_timers();
    close_with_frame(this);
}

void Form1::disable_()
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo2, Combo3})
        set_field(w, false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[13], Label1[14]})
        w->setEnabled(false);
    grey_address_group(false);
}

void Form1::grey_address_group(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Combo4, Text[5], Text[6], Text[7]})
        set_field(w, on);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1[15], Label1[20], Label1[16], Label1[37], VScroll3,
                                                      VScroll4, VScroll5})
        w->setEnabled(on);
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
    for (int i : {5, 6, 7})
        Text[i]->clear();
    for (QComboBox* c : {Combo4, Combo3, Combo2})
        set_combo_text(c, none_text);
    for (QWidget* w : std::initializer_list<QWidget*>{VScroll8, Command2_0, Frame[7]})
        w->setEnabled(true);
}

void Form1::Combo2_Click()
{
    if (Combo2->currentText() == QStringLiteral("透明传输")) {
        Label1[14]->setEnabled(true);
        set_field(Combo3, true);
        return;
    }
    Label1[14]->setEnabled(false);
    set_field(Combo3, false);
    grey_address_group(false);
    for (int i : {5, 6, 7})
        Text[i]->clear();
    set_combo_text(Combo4, none_text);
    set_combo_text(Combo3, none_text);
}

void Form1::Combo3_Click()
{
    if (Combo3->currentText() == QStringLiteral("方式2")) {
        grey_address_group(true);
        return;
    }
    grey_address_group(false);
    for (int i : {5, 6, 7})
        Text[i]->clear();
    set_combo_text(Combo4, none_text);
}

void Form1::Combo4_Click()
{
    Text[5]->setText(QString::number(spinner_number(VScroll3)));
    Text[6]->setText(QString::number(spinner_number(VScroll4)));
    Text[7]->setText(QString::number(spinner_number(VScroll5)));
    // An ASCII address may be four characters long; the other types carry at most two bytes (a longer
    // length comes down, and its Change writes the box).
    set_spinner_range(VScroll4, 1, Combo4->currentText() == QStringLiteral("16进制ASCII") ? 4 : 2);
}

void Form1::VScroll4_Change()
{
    if (Combo4->currentText() == none_text) {
        link_.prompter.tell(QStringLiteral("您必须选择地址的类型才可以选择地址的长度"), QStringLiteral("错误提示"));
        return;
    }
    Text[6]->setText(QString::number(spinner_number(VScroll4)));
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1[0] && event->type() == QEvent::MouseButtonDblClick) {
        toggle_identity_words();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::toggle_identity_words()
{
    QRect g = Label1[0]->geometry();
    if (!Label1[27]->isHidden()) {
        Label1[27]->hide();
        g.setWidth(twips(2055));
    } else {
        g.setWidth(twips(975));
        Label1[27]->show();
    }
    Label1[0]->setGeometry(g);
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
