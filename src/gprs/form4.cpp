/*
 * Lets the user pick one of three N847 modes and, for the two client modes, a serial port and
 * rate, then opens Form2. ok_clicked records the mode in the shared ModuleState (0 server test, 1
 * client setting, 2 client test) and sets the receive parser for the client modes. It opens the
 * port through Link before the dialog ends; if the open fails, the dialog stays up. Only the two
 * buttons can end the dialog, since reject does nothing.
 */
#include "gprs/form4.h"

#include "gprs/form2.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// Membership in this list decides whether the typed rate text is used or the port keeps its
// settings.
const QStringList rate_items{QStringLiteral("1200bps"),  QStringLiteral("2400bps"),  QStringLiteral("4800bps"),
                             QStringLiteral("9600bps"),  QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                             QStringLiteral("38400bps"), QStringLiteral("57600bps")};

// "COM1" .. "COM8" exactly give their number; any other text none (0).
int listed_port(const QString& text)
{
    // The match is exact, so texts like "com1" or "COM01" give 0.
    for (int n = 1; n <= 8; ++n)
        if (text == QStringLiteral("COM%1").arg(n))
            return n;
    return 0;
}

}  // namespace

// A title bar with no close button: together with the empty reject, the dialog ends only through
// its buttons.
Form4::Form4(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("N847工作方式选择"));
    setFixedSize(twips_size(4935, 2790));

    Option1 = make_option(this, QStringLiteral("Option1"), QStringLiteral("服务器端测试"), twips_rect(360, 360, 1815, 300));
    Option3 = make_option(this, QStringLiteral("Option3"), QStringLiteral("客户端测试"), twips_rect(360, 840, 1815, 300));
    Option2 = make_option(this, QStringLiteral("Option2"), QStringLiteral("客户端设置"), twips_rect(360, 1320, 1815, 300));

    Frame1 = make_frame(this, QStringLiteral("Frame1"), QStringLiteral("串口设置"), twips_rect(2280, 120, 2475, 1575));
    Label1 = make_label(Frame1, QStringLiteral("Label1"), QStringLiteral("串口号"), twips_rect(120, 450, 675, 255));
    Combo1 = make_combo(Frame1, QStringLiteral("Combo1"), twips_rect(840, 400, 1455, 315));
    Label2 = make_label(Frame1, QStringLiteral("Label2"), QStringLiteral("波特率"), twips_rect(120, 990, 675, 255));
    Combo2 = make_combo(Frame1, QStringLiteral("Combo2"), twips_rect(840, 940, 1455, 315));
    // Both lists take typed text too; a text that is no item keeps the port's number or settings.
    for (QComboBox* c : {Combo1, Combo2}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    for (int n = 1; n <= 8; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        Combo1->addItem(name);
        // Each item's tool tip shows what link_.device_of gives for that name; item n - 1 holds
        // "COMn".
        Combo1->setItemData(n - 1, link_.device_of(name), Qt::ToolTipRole);
    }
    Combo1->setEditText(QStringLiteral("COM1"));
    Combo2->addItems(rate_items);
    Combo2->setCurrentText(QStringLiteral("9600bps"));

    Command1 = make_button(this, QStringLiteral("Command1"), QStringLiteral("确定"), twips_rect(1080, 2040, 1095, 375));
    Command2 = make_button(this, QStringLiteral("Command2"), QStringLiteral("取消"), twips_rect(2760, 2040, 1095, 375));
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Option3);
    setTabOrder(Option3, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Combo1);
    setTabOrder(Combo1, Combo2);

    // The server test uses no serial port, so its option greys out the port frame; the two client
    // options enable it.
    connect(Option1, &QRadioButton::clicked, this, [this] { Frame1->setEnabled(false); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Frame1->setEnabled(true); });
    connect(Option3, &QRadioButton::clicked, this, [this] { Frame1->setEnabled(true); });
    connect(Command1, &QPushButton::clicked, this, &Form4::ok_clicked);
    connect(Command2, &QPushButton::clicked, this, &Form4::cancel_clicked);

    // Load.
    Frame1->setEnabled(false);
    // setChecked emits no clicked signal, so the frame is disabled explicitly just above to match
    // Option1.
    Option1->setChecked(true);
}

// Runs on every show: the dialog is centred on its screen's available area and focus goes to the
// first option.
void Form4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Owned by the main window (no task-bar entry of its own) but centred on the screen.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Option1->setFocus();
}

void Form4::ok_clicked()
{
    ModuleState& st = link_.st;
    if (Option1->isChecked()) {
        // The server test uses no serial port.
        st.n847_mode = 0;
    } else {
        const bool setting = Option2->isChecked();
        // Mode 1 is the setting tab with its settings parser, and mode 2 is the client test with
        // its data parser; DTR is raised only in setting mode.
        st.n847_mode = setting ? 1 : 2;
        st.rx_parser = setting ? rx_n847_settings : rx_n847_data;
        // A port text other than COM1..COM8 keeps the port number MSComm1 already has.
        int port = listed_port(Combo1->currentText());
        if (port == 0)
            port = link_.MSComm1.CommPort();
        QString settings = link_.MSComm1.Settings();
        // For example, "9600bps".chopped(3) gives "9600", and the settings become "9600,n,8,1",
        // the form load_setting_tab later turns back into "9600bps".
        if (rate_items.contains(Combo2->currentText()))
            settings = Combo2->currentText().chopped(3) + QStringLiteral(",n,8,1");
        // Closes an open port first; read length and threshold 1.
        if (!link_.open_port(port, settings, PromptIcon::Information))
            return;
        link_.MSComm1.setDTREnable(setting);
    }
    // The dialog ends as Accepted first, and then Form2 opens for the mode just recorded.
    done(QDialog::Accepted);
    open_form2(link_);
}

// Cancelling closes any port that is open, so no port is left open once the dialog ends.
void Form4::cancel_clicked()
{
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    done(QDialog::Rejected);
}

// Escape and every other reject path do nothing; done() in the two button handlers is the only way
// out.
void Form4::reject() {}
