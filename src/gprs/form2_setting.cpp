// Form2, tab 1 "N847客户端设置": the five set frames, the read-back of the module's settings and the
// display of the module's replies.
#include "gprs/form2.h"

#include "gprs/n847_commands.h"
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

namespace {

// Placeholder for every module value not yet read back; load_setting_tab and read_settings_clicked
// put it into the value labels 0, 1, 3, 4 and 5, and show_setting_reply replaces it when the
// matching reply comes in.
const QString unknown_value = QStringLiteral("**********");
// The server address that a new window proposes to the module (a documentation address: the user
// enters the real server's).
const QString default_server_address = QStringLiteral("203.0.113.10");

// Builds object names such as "Label1(20)", matching the array slot the widget is stored in.
QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

// A list whose text changes only by a choice from it: keys and pastes are dropped.
QComboBox* pick_list(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                     const QRect& place)
{
    QComboBox* c = make_list_combo(parent, name, items, QString(), place);
    set_combo_text(c, text);  // the starting text is an item, and chosen as one
    return c;
}

}  // namespace

// Each widget goes into its indexed array slot so that later code can reach it by number. Captions
// and value labels share the Label1 array and differ only by index.
void Form2::build_setting_tab(QWidget* p)
{
    // Every caption is 255 twips high; the widget is stored in Label1[i] and also returned.
    auto label = [this](QWidget* parent, int i, const QString& text, int x, int y, int w) {
        Label1[i] = make_label(parent, indexed("Label1", i), text, twips_rect(x, y, w, 255));
        return Label1[i];
    };
    // Buttons default to 1095 by 375 twips; with autoDefault off, a focused button does not become
    // the default button.
    auto button = [this](QWidget* parent, int i, const QString& caption, int x, int y, int w = 1095) {
        Command1[i] = make_button(parent, indexed("Command1", i), caption, twips_rect(x, y, w, 375));
        Command1[i]->setAutoDefault(false);
        return Command1[i];
    };
    const QString ok = QStringLiteral("确定");

    // Left column.
    Frame[2] = make_frame(p, QStringLiteral("Frame2"), QStringLiteral("短信密码设置"), twips_rect(240, 240, 5295, 2175));
    label(Frame[2], 20, QStringLiteral("请输入数据按“确定”"), 360, 480, 4575);
    Text1 = make_line_edit(Frame[2], QStringLiteral("Text1"), QStringLiteral("**:**:**:**:"),
                           twips_rect(360, 1200, 2895, 315));
    // Four hex pairs, each followed by a colon, make twelve characters, the length of the starting
    // text and the length that set_sms_n847 asks for.
    Text1->setMaxLength(12);
    // Typing is held to the hex-pairs rule, the same rule the server tab's send area uses in hex
    // mode.
    install_key_filter(Text1, KeyRule::HexPairsAtCaret);
    button(Frame[2], 0, ok, 3840, 1170);

    // The same eight rates as Form4's list; the chosen text goes to n846::baud_code_of_text as it
    // stands.
    const QStringList rates{QStringLiteral("1200bps"),  QStringLiteral("2400bps"),  QStringLiteral("4800bps"),
                            QStringLiteral("9600bps"),  QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                            QStringLiteral("38400bps"), QStringLiteral("57600bps")};
    Frame[3] = make_frame(p, QStringLiteral("Frame3"), QStringLiteral("波特率"), twips_rect(240, 2535, 5295, 2175));
    label(Frame[3], 11, QStringLiteral("请选择波特率后按“确定”"), 360, 480, 4575);
    Combo1 = pick_list(Frame[3], QStringLiteral("Combo1"), rates, QStringLiteral("9600bps"),
                       twips_rect(360, 1200, 2895, 315));
    button(Frame[3], 1, ok, 3840, 1170);

    Frame[4] = make_frame(p, QStringLiteral("Frame4"), QStringLiteral("通信协议"), twips_rect(240, 4830, 5295, 2175));
    label(Frame[4], 12, QStringLiteral("请选择通信协议后按“确定”"), 360, 480, 4575);
    Combo2 = pick_list(Frame[4], QStringLiteral("Combo2"), {QStringLiteral("TCP协议"), QStringLiteral("UDP协议")},
                       QStringLiteral("TCP协议"), twips_rect(360, 1200, 2895, 315));
    button(Frame[4], 2, ok, 3840, 1170);

    // Right column.
    Frame[5] = make_frame(p, QStringLiteral("Frame5"), QStringLiteral("通信端口"), twips_rect(5760, 240, 5415, 1455));
    label(Frame[5], 21, QStringLiteral("请输入1-65536，按“确定”"), 360, 420, 4695);
    Text2 = make_line_edit(Frame[5], QStringLiteral("Text2"), QStringLiteral("2020"), twips_rect(360, 900, 2295, 315));
    // Five digits still allow values up to 99999, so set_port_n847 checks the text with
    // port_text_ok before it builds a frame.
    Text2->setMaxLength(5);
    install_key_filter(Text2, KeyRule::Digits);
    button(Frame[5], 3, ok, 3960, 870);

    Frame[6] = make_frame(p, QStringLiteral("Frame6"), QStringLiteral("通信IP地址"), twips_rect(5760, 1815, 5415, 1815));
    // The proposed address is split into its four octets; octets.value(i) gives an empty text for
    // any missing part.
    const QStringList octets = default_server_address.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        // The octet columns are 1200 twips apart. For example, i = 2 puts the caption and field at
        // x = 2760.
        label(Frame[6], 13 + i, QStringLiteral("IP字段%1").arg(i + 1), 360 + 1200 * i, 420, 1095);
        Text3[i] = make_line_edit(Frame[6], indexed("Text3", i), octets.value(i),
                                  twips_rect(360 + 1200 * i, 780, 1095, 315));
        // Three digits each; no range check is made here, and the four texts go to address_bytes
        // as typed.
        Text3[i]->setMaxLength(3);
        install_key_filter(Text3[i], KeyRule::Digits);
    }
    button(Frame[6], 4, ok, 3960, 1260);

    Frame[1] = make_frame(p, QStringLiteral("Frame1"), QStringLiteral(" 模块信息"), twips_rect(5760, 3750, 5415, 3255));
    // caption is the Label1 index of the row's caption, and value is the Label1 index that shows
    // the data: 0 version, 1 password, 2 baud, 3 protocol, 4 port, 5 address, 19 serial port.
    struct Row {
        int caption;
        const char* text;
        int value;
    };
    const Row rows[7] = {{18, "版本号", 0},   {6, "短信密码", 1},   {9, "通信协议", 3}, {10, "通信端口", 4},
                         {8, "通信IP地址", 5}, {7, "波特率", 2},    {17, "串口号", 19}};
    for (int r = 0; r < 7; ++r) {
        // Rows are 375 twips apart from y = 390, so the last row (the serial port) sits at 2640;
        // each caption sits 30 twips lower so its text lines up with the taller value label.
        const int y = 390 + 375 * r;
        label(Frame[1], rows[r].caption, QString::fromUtf8(rows[r].text), 360, y + 30, 1215);
        Label1[rows[r].value] = make_value_label(Frame[1], indexed("Label1", rows[r].value), QString(),
                                                 twips_rect(1680, y, 2295, 300));
    }
    button(Frame[1], 6, QStringLiteral("读取设置"), 4080, 2700, 1155);

    connect(Command1[0], &QPushButton::clicked, this, &Form2::set_sms_n847);
    connect(Command1[1], &QPushButton::clicked, this, &Form2::set_baud_n847);
    connect(Command1[2], &QPushButton::clicked, this, &Form2::set_pr_n847);
    connect(Command1[3], &QPushButton::clicked, this, &Form2::set_port_n847);
    connect(Command1[4], &QPushButton::clicked, this, &Form2::set_ip_n847);
    connect(Command1[6], &QPushButton::clicked, this, &Form2::read_settings_clicked);
}

// Fills only what the PC already knows, the rate and the port number from MSComm1. chopped removes
// the last six characters, and qMin stops it from taking more than the string holds; a shorter
// setting string then shows just "bps".
void Form2::load_setting_tab()
{
    // "9600,n,8,1" gives 9600bps.
    Label1[2]->setText(link_.MSComm1.Settings().chopped(qMin<qsizetype>(6, link_.MSComm1.Settings().size()))
                       + QStringLiteral("bps"));
    Label1[19]->setText(QStringLiteral("COM%1").arg(link_.MSComm1.CommPort()));
    for (int i : {0, 1, 3, 4, 5})
        Label1[i]->setText(unknown_value);
}

// Nothing is sent unless the text passes password_complete; otherwise the user is told and the
// frame is skipped.
void Form2::set_sms_n847()
{
    const QString text = Text1->text();
    if (!gprs::password_complete(text)) {
        tell(QStringLiteral("数据位数不够，字符和数字的长度必须是12"), QStringLiteral("系统提示"));
        return;
    }
    send(gprs::password_set_frame(gprs::password_bytes(text)));
}

void Form2::set_baud_n847()
{
    // No check is needed here, since pick_list lets the text change only to one of the listed
    // rates.
    send(n846::baud_set_frame(n846::baud_code_of_text(Combo1->currentText())));
}

void Form2::set_pr_n847()
{
    send(gprs::protocol_set_frame(gprs::protocol_byte(Combo2->currentText())));
}

void Form2::set_port_n847()
{
    const QString text = Text2->text();
    if (!gprs::port_text_ok(text)) {
        tell(QStringLiteral("输入端口错误，请重新输入"), QStringLiteral("系统提示"));
        return;
    }
    send(gprs::port_set_frame(gprs::port_chars(text)));
}

void Form2::set_ip_n847()
{
    // The octets are collected in field order, Text3[0] first, and address_bytes turns them into
    // the frame's bytes.
    QStringList octets;
    for (QLineEdit* t : Text3)
        octets << t->text();
    send(gprs::address_set_frame(gprs::address_bytes(octets)));
}

// Clears the five module values, restarts Timer1 and resets the step to 0, so Timer1_Timer sends
// the queries from the first one again.
void Form2::read_settings_clicked()
{
    for (int i : {0, 1, 3, 4, 5})
        Label1[i]->setText(unknown_value);
    // A click while a read-back runs starts it afresh, the first query 100 ms later.
    Timer1.setEnabled(false);
    Timer1.setEnabled(true);
    link_.st.sequence_step = 0;
}

// Sends one frame per tick: step 0 the version query, then the password, protocol, port and
// address queries, five frames in all. The rate is not queried; it is shown from the PC port.
// Replies come back through show_setting_reply.
void Form2::Timer1_Timer()
{
    int& step = link_.st.sequence_step;
    switch (step) {
    case 0: send(n846::version_query_frame()); break;
    case 1: send(n846::d7_query_frame(gprs::n847_password)); break;
    case 2: send(n846::d7_query_frame(gprs::n847_protocol)); break;
    case 3: send(n846::d7_query_frame(gprs::n847_port)); break;
    case 4: send(n846::d7_query_frame(gprs::n847_address)); break;
    default: break;
    }
    // The timer stops at the tick that sends the address query; the step still goes on to 5, so
    // any later tick would fall into default and send nothing.
    if (step >= 4)
        Timer1.setEnabled(false);
    ++step;
}

// The command byte picks the label to fill. A status reply is shown as a message only when
// status_message gives a non-empty text.
void Form2::show_setting_reply(quint8 command, const QByteArray& field)
{
    switch (command) {
    case gprs::n847_status: {
        // An empty field is read as status 0 rather than indexing past its end.
        const n846::StatusMessage m = n846::status_message(field.isEmpty() ? 0 : static_cast<quint8>(field[0]));
        if (!m.text.isEmpty())
            tell(m.text, m.title);
        break;
    }
    case gprs::n847_version: Label1[0]->setText(gprs::version_text(field)); break;
    case gprs::n847_password: Label1[1]->setText(gprs::password_text(field)); break;
    case gprs::n847_protocol: Label1[3]->setText(gprs::protocol_text(field)); break;
    case gprs::n847_port: Label1[4]->setText(gprs::port_text(field)); break;
    case gprs::n847_address: Label1[5]->setText(gprs::address_text(field)); break;
    case gprs::n847_baud:
        // The module confirms its new rate; the PC port keeps its own.
        tell(gprs::baud_done_text(field.isEmpty() ? 0 : static_cast<quint8>(field[0])), QStringLiteral("系统提示"));
        break;
    default: break;
    }
}
