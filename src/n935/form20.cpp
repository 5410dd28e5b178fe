/*
 * Builds the connection dialog and fills its port list. On Command1 it reopens the chosen port in
 * one of two modes. Parameter mode asks for a power cycle, opens at 57600, and starts Timer12 with
 * the connect state reset. The dialog then waits for enable_connect_controls or close_connected to
 * be called from elsewhere. Data mode opens at 9600, hands the receive parser to the alarm
 * terminal, closes the dialog and shows the terminal. closed_ is set before every close, so the
 * guarded prompt and other callers can tell the dialog has ended.
 */
#include "n935/form20.h"

#include "n935/alarm_terminal.h"
#include "n935/n935_link.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

Form20::Form20(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link), n935_(n935_link(link))
{
    setObjectName(QStringLiteral("Form20"));
    setWindowTitle(QStringLiteral("N713/N935连接设置"));
    setFixedSize(twips_size(3390, 3240));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(twips_rect(60, 0, 3270, 3180));
    Label1 = make_label(Frame1, QStringLiteral("Label1"),
                        QStringLiteral("   请选择串口号，单击 连接模块 按键后，给模块上电"), twips_rect(120, 180, 3030, 735));
    Label1->setFont(song_font(10.5));
    Label1->setWordWrap(true);

    Option1 = make_option(this, QStringLiteral("Option1"), QStringLiteral("参数设置"), twips_rect(420, 1140, 1215, 300));
    Option2 = make_option(this, QStringLiteral("Option2"), QStringLiteral("数据通信"), twips_rect(1860, 1140, 1215, 300));
    Label2_0 = make_label(this, QStringLiteral("Label2(0)"), QStringLiteral("串口号"), twips_rect(420, 1785, 735, 255));
    // A drop-down list only: a typed name never becomes a port.
    Combo1 = make_combo(this, QStringLiteral("Combo1"), twips_rect(1260, 1740, 1815, 300));
    Command1 = make_button(this, QStringLiteral("Command1"), QStringLiteral("连接模块"), twips_rect(420, 2400, 1215, 435));
    Command2 = make_button(this, QStringLiteral("Command2"), QStringLiteral("取消"), twips_rect(1860, 2400, 1215, 435));
    for (QPushButton* b : {Command1, Command2})
        b->setAutoDefault(false);
    for (QRadioButton* o : {Option1, Option2})
        o->resize(qMax(o->width(), o->sizeHint().width()), o->height());

    connect(Command1, &QPushButton::clicked, this, &Form20::connect_clicked);
    connect(Command2, &QPushButton::clicked, this, &Form20::cancel_clicked);

    // Load: the ports in the order of the start-up scan, the first one chosen; parameter mode.
    Combo1->addItems(link_.st.serial_port_names);
    for (int i = 0; i < Combo1->count(); ++i)
        Combo1->setItemData(i, link_.device_of(Combo1->itemText(i)), Qt::ToolTipRole);
    Combo1->setCurrentIndex(0);
    // Zeroes the shared receive buffer before any new connection is made.
    link_.st.rx_buffer.fill('\0');
    Option1->setChecked(true);

    n935_.form20 = this;
}

Form20::~Form20() = default;

void Form20::connect_clicked()
{
    // Closed first, so that either mode can open the port again with its own settings.
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    const int port_number = port_number_from_name(Combo1->currentText());
    if (Option1->isChecked())
        connect_parameter_mode(port_number);
    else
        connect_data_mode(port_number);
}

void Form20::connect_parameter_mode(int port_number)
{
    // The prompt is modal, and the dialog may be deleted or finished while it shows. The guard and
    // closed_ end the click in either case, before the port is touched.
    const WindowGuard guard(this);
    link_.prompter.tell(QStringLiteral("请重新给模块上电"), QStringLiteral("提示"));
    if (guard.gone() || closed_)
        return;
    // A missing or held port is reported and ends the click with the dialog still ready.
    if (!link_.open_port(port_number, QStringLiteral("57600,n,8,1"), PromptIcon::Warning))
        return;
    Command1->setEnabled(false);
    link_.Timer12.setInterval(100);
    link_.Timer12.setEnabled(true);
    Option1->setEnabled(false);
    Option2->setEnabled(false);
    link_.st.connect_attempts = 0;
    // State 0 and the rx_n935_link parser are set together, so the reply is read from its start.
    // connect_attempts restarts at zero for this connect.
    link_.st.rx_state = 0;
    link_.st.rx_parser = rx_n935_link;
}

void Form20::connect_data_mode(int port_number)
{
    if (!link_.open_port(port_number, QStringLiteral("9600,n,8,1"), PromptIcon::Warning))
        return;
    link_.st.rx_state = 0;
    link_.st.rx_parser = rx_alarm_terminal;
    // The dialog is finished before the terminal is shown.
    finish(QDialog::Accepted);
    // The terminal sets the port up again from its own lists when it loads.
    n935::show_alarm_terminal(link_);
}

void Form20::cancel_clicked()
{
    // Stops the wake timer in case a parameter-mode connect is still running.
    link_.Timer12.setEnabled(false);
    finish(QDialog::Rejected);
}

void Form20::enable_connect_controls()
{
    Command1->setEnabled(true);
    Option1->setEnabled(true);
    Option2->setEnabled(true);
}

void Form20::close_connected()
{
    finish(QDialog::Accepted);
}

// Left empty, so Escape and the window's close request do nothing.
void Form20::reject() {}

void Form20::finish(int result)
{
    // closed_ is set before done(), so is_closed is already true for anything the close sets off.
    closed_ = true;
    QDialog::done(result);
}
