/*
 * Builds the working-mode dialog, which offers three radio choices, a port list COM1 to COM8 and a
 * rate list drawn from n846_rates. Confirm closes any open port and reopens it with the listed
 * port and rate that were chosen. After the user acknowledges the signal-light prompt, it raises
 * DTR, starts Timer2 at 100 ms and passes reception to the handshake parser at state 0, with the
 * chosen option recorded as -1/0 flags. The constructor registers the dialog in n846_link so that
 * a handshake parser can reach enable_controls and close_window. Cancel closes the port and the
 * window, and Esc does nothing.
 */
#include "n846/form5.h"

#include "n846/n846_link_timers.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace n846 {

namespace {

// A list whose text can also be typed; a typed text never joins the list.
QComboBox* typed_list(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                      const QRect& place)
{
    QComboBox* c = make_list_combo(parent, name, items, text, place);
    c->lineEdit()->setReadOnly(false);
    set_combo_text(c, text);
    return c;
}

// For example, rate_item(9600) gives "9600bps", the same text that confirm_clicked compares
// against, so the list items and the match are built alike.
QString rate_item(int rate)
{
    return QString::number(rate) + QStringLiteral("bps");
}

}  // namespace

Form5::Form5(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("N846工作方式选择"));
    setFixedSize(twips_size(3075, 3240));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(twips_rect(120, 60, 2835, 3060));

    Option2 = make_option(Frame1, QStringLiteral("Option2"), QStringLiteral("模块通信方式"), twips_rect(480, 240, 1935, 255));
    Option1 = make_option(Frame1, QStringLiteral("Option1"), QStringLiteral("身份地址设置"), twips_rect(480, 600, 1935, 255));
    Option3 = make_option(Frame1, QStringLiteral("Option3"), QStringLiteral("其他参数设置"), twips_rect(480, 960, 1935, 255));
    // Communication test is the default choice, which gives setting_mode_wanted 0 on confirm.
    Option2->setChecked(true);

    Label2 = make_label(Frame1, QStringLiteral("Label2"), QStringLiteral("串口号"), twips_rect(240, 1485, 735, 255));
    QStringList ports;
    for (int i = 1; i <= 8; ++i)
        ports << QStringLiteral("COM%1").arg(i);
    Combo1 = typed_list(Frame1, QStringLiteral("Combo1"), ports, QStringLiteral("COM1"), twips_rect(1020, 1440, 1575, 300));
    // The user sees which device each name stands for.
    for (int i = 0; i < Combo1->count(); ++i)
        Combo1->setItemData(i, link_.device_of(Combo1->itemText(i)), Qt::ToolTipRole);

    Label1 = make_label(Frame1, QStringLiteral("Label1"), QStringLiteral("波特率"), twips_rect(240, 1965, 735, 255));
    QStringList rates;
    for (int r : n846_rates())
        rates << rate_item(r);
    Combo2 = typed_list(Frame1, QStringLiteral("Combo2"), rates, QStringLiteral("9600bps"), twips_rect(1020, 1920, 1575, 300));

    const char* captions[2] = {"确认", "取消"};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = make_button(Frame1, QStringLiteral("Command1(%1)").arg(i), QString::fromUtf8(captions[i]),
                                  twips_rect(240 + i * 1320, 2460, 1035, 375));
        Command1[i]->setAutoDefault(false);
    }
    connect(Command1[0], &QPushButton::clicked, this, &Form5::confirm_clicked);
    connect(Command1[1], &QPushButton::clicked, this, &Form5::cancel_clicked);

    // Registered here so that the handshake parsers can find this dialog later.
    n846_link(link_).form5 = this;
}

void Form5::enable_controls()
{
    Command1[0]->setEnabled(true);
    Command1[1]->setEnabled(true);
    Frame1->setEnabled(true);
}

void Form5::confirm_clicked()
{
    MsComm& port = link_.MSComm1;
    if (port.PortOpen())
        port.setPortOpen(false);
    // Only the listed names and rates count; a typed "COM12" or "115200bps" leaves that setting as it was.
    int number = port.CommPort();
    // The port number starts as the current one and changes only on an exact match, so "COM3"
    // gives 3.
    for (int i = 1; i <= 8; ++i)
        if (Combo1->currentText() == QStringLiteral("COM%1").arg(i))
            number = i;
    QString settings = port.Settings();
    // A listed rate, for example "9600bps", becomes the settings "9600,n,8,1".
    for (int r : n846_rates())
        if (Combo2->currentText() == rate_item(r))
            settings = QStringLiteral("%1,n,8,1").arg(r);
    // On failure the controls stay enabled so the user can choose again.
    if (!link_.open_port(number, settings, PromptIcon::Warning))
        return;
    // The choice stays locked until a handshake parser calls enable_controls or close_window.
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    Frame1->setEnabled(false);
    // The prompt is modal, so the dialog can be destroyed or closed while it is up. The check
    // after it stops the handoff in either case.
    const WindowGuard guard(this);
    link_.prompter.tell(QStringLiteral("请确认您的模块信号指示灯已经不在闪烁，否则模块和计算机通信不正常。"),
                        QStringLiteral("注意：系统提示！！！"), PromptIcon::Information);
    if (guard.gone() || closed_)
        return;
    port.setDTREnable(true);
    // Identity address and other settings both ask for setting mode (-1). A communication test
    // does not (0).
    link_.st.setting_mode_wanted = (Option1->isChecked() || Option3->isChecked()) ? -1 : 0;
    link_.Timer2.setInterval(100);
    link_.Timer2.setEnabled(true);
    link_.st.rx_parser = rx_n846_handshake;
    link_.st.rx_state = 0;
    link_.st.mode_option_1 = Option1->isChecked() ? -1 : 0;
    link_.st.mode_option_2 = Option2->isChecked() ? -1 : 0;
    link_.st.mode_option_3 = Option3->isChecked() ? -1 : 0;
}

void Form5::cancel_clicked()
{
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    close_window();
}

void Form5::close_window()
{
    // closed_ is set before done() so that a confirm_clicked still waiting on its prompt sees the
    // window as closed.
    closed_ = true;
    QDialog::done(QDialog::Accepted);
}

void Form5::reject() {}

}  // namespace n846
