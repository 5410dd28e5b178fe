/*
 * Builds the N848 port dialog: two editable lists, the ports COM1 to COM8 and the rates 1200 to
 * 57600 bps. Confirm maps the typed texts back to a port number and a settings text, opens the
 * port through the link and turns DTR on. It then shows the port and rate in status panel 1,
 * routes received bytes to the N848 test parser, closes the dialog and runs the open_test_window
 * callback. Cancel closes the port if it is open; only these two buttons end the dialog.
 */
#include "gprs/form13.h"

#include "gprs/n848_commands.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

namespace {
constexpr int port_count = 8;
const QStringList rates{QStringLiteral("1200bps"),  QStringLiteral("2400bps"),  QStringLiteral("4800bps"),
                        QStringLiteral("9600bps"),  QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                        QStringLiteral("38400bps"), QStringLiteral("57600bps")};

// Editable so a value can be typed, but NoInsert keeps typed text out of the items, so confirm can
// tell listed text from any other.
QComboBox* make_typed_list(QWidget* parent, const QString& name, const QRect& place)
{
    QComboBox* c = make_combo(parent, name, place);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The rate of a settings text ("4800,n,8,1" -> "4800").
QString rate_of(const QString& settings)
{
    // With no comma, section returns the whole text.
    return settings.section(QLatin1Char(','), 0, 0);
}
}  // namespace

Form13::Form13(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("N848工作方式选择"));
    setFixedSize(twips_size(3015, 3195));

    QGroupBox* frame = make_frame(this, QStringLiteral("Frame1"), QString(), twips_rect(120, 0, 2775, 2700));
    make_label(frame, QStringLiteral("Label1(0)"), QStringLiteral("串口号"), twips_rect(240, 540, 735, 255));
    combo1_ = make_typed_list(frame, QStringLiteral("Combo1"), twips_rect(1080, 480, 1455, 300));
    for (int i = 1; i <= port_count; ++i) {
        const QString name = QStringLiteral("COM%1").arg(i);
        combo1_->addItem(name);
        // Each port item's tooltip is the device the link gives for that name.
        combo1_->setItemData(i - 1, link_.device_of(name), Qt::ToolTipRole);
    }
    combo1_->setCurrentText(QStringLiteral("COM1"));
    make_label(frame, QStringLiteral("Label1(1)"), QStringLiteral("波特率"), twips_rect(240, 1140, 735, 255));
    combo2_ = make_typed_list(frame, QStringLiteral("Combo2"), twips_rect(1080, 1080, 1455, 300));
    combo2_->addItems(rates);
    combo2_->setCurrentText(QStringLiteral("9600bps"));

    auto* ok = make_button(frame, QStringLiteral("Command1"), QStringLiteral("确定"), twips_rect(240, 1920, 975, 420));
    auto* cancel = make_button(frame, QStringLiteral("Command2"), QStringLiteral("取消"), twips_rect(1560, 1920, 975, 420));
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &Form13::confirm);
    connect(cancel, &QPushButton::clicked, this, &Form13::cancel);
}

Form13::~Form13() = default;

// Empty, so neither Escape nor the window system closes the dialog.
void Form13::reject() {}

void Form13::confirm()
{
    MsComm& port = link_.MSComm1;
    // A text that is not one of the items keeps the port number or the settings in force.
    int number = port.CommPort();
    const QString port_text = combo1_->currentText();
    for (int i = 1; i <= port_count; ++i)
        if (port_text == QStringLiteral("COM%1").arg(i))
            number = i;
    QString settings = port.Settings();
    if (rates.contains(combo2_->currentText()))
        settings = combo2_->currentText().chopped(3) + QStringLiteral(",n,8,1");
    // On failure the dialog stays open for another choice.
    if (!link_.open_port(number, settings, PromptIcon::Information))
        return;
    port.setDTREnable(true);
    // The port and rate in force, whatever was typed.
    link_.StatusBar1.setText(1, n848::port_panel_text(port.CommPort(), rate_of(port.Settings())));
    link_.st.rx_parser = rx_n848_test;
    // The dialog is finished before the test window opens; an unset callback opens nothing.
    done(QDialog::Accepted);
    if (open_test_window)
        open_test_window();
}

void Form13::cancel()
{
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    done(QDialog::Rejected);
}
