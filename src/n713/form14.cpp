/*
 * Builds and runs the N713 working-mode dialog: lists for port, rate, parity and stop bits, five
 * options (the first three hidden), connect, cancel and enter buttons, and a progress bar. Connect
 * opens the port and hands the received bytes to the handshake parser, which fills link.st and
 * sets the options through this class's public methods. Enter then checks the module's mode and
 * status against the chosen option and either opens the matching window through a hook or explains
 * why not. N713Link holds a guarded pointer to the window, which live_form14 reads and finish
 * clears; closed_ stops the handlers that resume after a prompt once the window has finished.
 */
#include "n713/form14.h"

#include "n713/connect_frames.h"
#include "n713/form19.h"
#include "n713/n713_link_timers.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"
#include "shell/link/window_guard.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

Form14::Form14(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), link_(link), n713_(n713_link(link))
{
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("N713工作方式选择"));
    setFixedSize(twips_size(3255, 3690));

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setGeometry(twips_rect(120, 0, 3015, 3615));

    struct OptionDesign {
        const char* caption;
        int left, top, width;
        const char* colour;
    };
    // Index 0 is a blank entry so Option[i] lines up with the names Option1 to Option5.
    const OptionDesign options[6] = {{"", 0, 0, 0, nullptr},
                                     {"N846身份地址设置", 2400, 960, 2055, "darkred"},
                                     {"N846通信方式", 2400, 600, 1815, "blue"},
                                     {"N846其他参数设置", 2400, 1200, 1935, nullptr},
                                     {"N713参数设置", 600, 360, 1455, nullptr},
                                     {"N713通信测试", 600, 720, 1455, nullptr}};
    Option[0] = nullptr;
    for (int i = 1; i <= 5; ++i) {
        auto* o = make_option(Frame1, QStringLiteral("Option%1").arg(i), QString::fromUtf8(options[i].caption),
                              twips_rect(options[i].left, options[i].top, options[i].width, 255));
        // the caption is never clipped, whatever the font makes of the designed width
        o->resize(qMax(o->width(), o->sizeHint().width()), o->height());
        if (options[i].colour)
            o->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(options[i].colour)));
        Option[i] = o;
    }
    // The N846 options carry the GPRS-mode choice but are never shown.
    for (int i = 1; i <= 3; ++i)
        Option[i]->setVisible(false);

    Label2 = make_label(Frame1, QStringLiteral("Label2"), QStringLiteral("串口号"), twips_rect(480, 1245, 615, 255));
    // Drop-down lists only: a typed name never becomes a port.
    Combo1 = make_combo(Frame1, QStringLiteral("Combo1"), twips_rect(1080, 1200, 1215, 300));
    Label1 = make_label(Frame1, QStringLiteral("Label1"), QStringLiteral("波特率"), twips_rect(480, 1605, 615, 255));
    Combo2 = make_combo(Frame1, QStringLiteral("Combo2"), twips_rect(1080, 1560, 1215, 300));
    Combo2->addItems({QStringLiteral("1200bps"), QStringLiteral("2400bps"), QStringLiteral("4800bps"),
                      QStringLiteral("9600bps"), QStringLiteral("14400bps"), QStringLiteral("19200bps"),
                      QStringLiteral("38400bps"), QStringLiteral("57600bps"), QStringLiteral("115200bps")});
    Combo2->setCurrentText(QStringLiteral("9600bps"));
    Label3[0] = make_label(Frame1, QStringLiteral("Label3(0)"), QStringLiteral("校验位"), twips_rect(480, 1920, 615, 255));
    Combo3 = make_combo(Frame1, QStringLiteral("Combo3"), twips_rect(1080, 1920, 1215, 300));
    Label3[1] = make_label(Frame1, QStringLiteral("Label3(1)"), QStringLiteral("停止位"), twips_rect(480, 2280, 615, 255));
    Combo4 = make_combo(Frame1, QStringLiteral("Combo4"), twips_rect(1080, 2280, 1215, 300));

    const char* captions[3] = {"连接", "取消", "进入"};
    const int lefts[3] = {240, 1920, 1080};
    for (int i = 0; i < 3; ++i) {
        auto* b = make_button(Frame1, QStringLiteral("Command1(%1)").arg(i), QString::fromUtf8(captions[i]),
                              twips_rect(lefts[i], 2640, 855, 375));
        // Without auto-default, Enter in the dialog does not press any of the three buttons.
        b->setAutoDefault(false);
        Command1[i] = b;
    }
    PBar = new QProgressBar(Frame1);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 5);
    PBar->setValue(0);
    PBar->setTextVisible(false);
    PBar->setGeometry(twips_rect(0, 3120, 3015, 375));

    connect(Command1[0], &QPushButton::clicked, this, &Form14::connect_clicked);
    connect(Command1[1], &QPushButton::clicked, this, &Form14::cancel_clicked);
    connect(Command1[2], &QPushButton::clicked, this, &Form14::enter_clicked);
    // A port failure while the dialog is open sends it back to the port choice.
    connect(&link_.MSComm1, &MsComm::failed, this, &Form14::port_lost);
    // The N713 options act on the mouse only: keys that move the selection switch no module.
    Option[4]->installEventFilter(this);
    Option[5]->installEventFilter(this);

    // Load.
    Command1[2]->setEnabled(false);
    clear_options();
    set_options_enabled(1, 5, false);
    // Port names are sorted ignoring case and each item shows its device as a tooltip; with no
    // ports Combo1 stays empty.
    QStringList names = link_.st.serial_port_names;
    names.sort(Qt::CaseInsensitive);
    Combo1->clear();
    Combo1->addItems(names);
    for (int i = 0; i < Combo1->count(); ++i)
        Combo1->setItemData(i, link_.device_of(Combo1->itemText(i)), Qt::ToolTipRole);
    Combo1->setCurrentIndex(0);
    Combo3->clear();
    Combo3->addItems({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"), QStringLiteral("Mark"),
                      QStringLiteral("Space")});
    Combo3->setCurrentText(QStringLiteral("None"));
    Combo4->clear();
    Combo4->addItems({QStringLiteral("1"), QStringLiteral("2")});
    Combo4->setCurrentText(QStringLiteral("1"));

    // Marks this window as the live one; finish clears the mark, and the handshake parsers drop
    // their input while no window is live.
    n713_.form14 = this;
    connect(&n713_, &N713Link::progress, this, &Form14::set_progress);
    connect(&n713_, &N713Link::port_choice_free, this, &Form14::enable_connect_controls);
}

Form14* live_form14(Link& link)
{
    return qobject_cast<Form14*>(n713_link(link).form14.data());
}

Form14::~Form14() = default;

int Form14::option_value(int i) const
{
    // -1 for checked and 0 otherwise: the values record_options writes to link.st and
    // option_mouse_up compares with -1.
    return Option[i]->isChecked() ? -1 : 0;
}

void Form14::select_option(int i)
{
    Option[i]->setChecked(true);
}

void Form14::clear_options()
{
    // A checked auto-exclusive button refuses to be unchecked; lift the rule for a moment.
    for (int i = 1; i <= 5; ++i) {
        Option[i]->setAutoExclusive(false);
        Option[i]->setChecked(false);
        Option[i]->setAutoExclusive(true);
    }
}

void Form14::set_options_enabled(int from, int to, bool on)
{
    for (int i = from; i <= to; ++i)
        Option[i]->setEnabled(on);
}

void Form14::record_options()
{
    // The options go into link.st, so option_mouse_up can later compare the new click with the
    // choice recorded before it.
    link_.st.mode_option_1 = option_value(1);
    link_.st.mode_option_2 = option_value(2);
    link_.st.mode_option_3 = option_value(3);
    link_.st.mode_option_4 = option_value(4);
    link_.st.mode_option_5 = option_value(5);
}

void Form14::enable_connect_controls()
{
    Command1[0]->setEnabled(true);
    Command1[1]->setEnabled(true);
    Combo1->setEnabled(true);
    Combo2->setEnabled(true);
}

// The port failed under the window (unplugged): whatever the handshake reached, the window goes back to the
// choice of port and rate, as after a failed search, so the user can connect again at once.
void Form14::port_lost()
{
    // After finish the handshake belongs to no window, so a late port failure changes nothing
    // here.
    if (closed_)
        return;
    n713_.stop_handshake();
    back_to_port_choice();
}

void Form14::back_to_port_choice()
{
    // The state the window opens in, except that connect, cancel and the port and rate lists are
    // usable again.
    set_options_enabled(1, 5, false);
    Command1[2]->setEnabled(false);
    Label1->setEnabled(true);
    Label2->setEnabled(true);
    enable_connect_controls();
}

void Form14::set_progress(int value)
{
    // Clamped to the bar's range: a value of 7 shows as 5 and -1 as 0.
    PBar->setValue(qBound(0, value, 5));
}

void Form14::connect_clicked()
{
    // For example "9600bps", "None" and "1" give "9600,N,8,1".
    const QString settings = connect_settings_text(Combo2->currentText(), Combo3->currentText(), Combo4->currentText());
    // Only a listed port name gives a port number; open_port reports a missing or held port.
    if (!link_.open_port(port_number_from_name(Combo1->currentText()), settings, PromptIcon::Warning))
        return;
    // The controls stay locked while the handshake runs; enable_connect_controls or
    // back_to_port_choice unlocks them.
    Command1[0]->setEnabled(false);
    set_options_enabled(1, 5, false);
    Combo1->setEnabled(false);
    Combo2->setEnabled(false);
    // With option 3 or 4 checked, DTR drops before the notice; after the notice it is off in every
    // case.
    if (Option[3]->isChecked() || Option[4]->isChecked())
        link_.MSComm1.setDTREnable(false);
    // The window may be destroyed or finished while the notice is up; then nothing more is
    // started.
    const WindowGuard guard(this);
    link_.prompter.tell(QStringLiteral("请确认您的模块信号指示灯已经不在闪烁，否则模块和计算机通信不正常。"),
                        QStringLiteral("注意：系统提示！！！"), PromptIcon::Information);
    if (guard.gone() || closed_)
        return;
    link_.MSComm1.setDTREnable(false);
    // With rx_parser set to the handshake and state and query step 0, the received bytes are read
    // from the first handshake query on.
    link_.Timer8.setInterval(100);
    link_.Timer8.setEnabled(true);
    link_.st.rx_parser = rx_n713_handshake;
    record_options();
    link_.st.rx_state = 0;
    link_.st.connect_query_step = 0;
}

void Form14::cancel_clicked()
{
    // Closing the port and stopping the handshake come before finish, so nothing started here
    // outlives the window.
    if (link_.MSComm1.PortOpen())
        link_.MSComm1.setPortOpen(false);
    // The handshake this window started ends with it.
    n713_.stop_handshake();
    finish(QDialog::Rejected);
}

void Form14::restore()
{
    // Unlike back_to_port_choice, this enables all five options and leaves enter and the labels as
    // they are.
    Command1[0]->setEnabled(true);
    set_options_enabled(1, 5, true);
    Combo1->setEnabled(true);
    Combo2->setEnabled(true);
}

void Form14::enter_clicked()
{
    // Recorded first, so link.st holds the choice the user pressed enter with.
    record_options();
    const QByteArray& status = link_.st.module_status;
    const quint8 logged_in = static_cast<quint8>(status[1]);
    const quint8 comm_mode = static_cast<quint8>(status[2]);
    const QString not_online = QStringLiteral("您的模块已经加电，但是还没有与网络连接");
    QString open_hook;
    QString refusal;            // the box that keeps this window open instead
    bool restart_reply = false;  // a module in the other mode: its next reply is read from the first byte
    // In GPRS mode option 2 opens Form16 only when comm_mode is 0x80 and logged_in is 1; comm_mode
    // 0x80 with logged_in 0 gives the not-online box, and any other comm_mode gives the mode box.
    if (link_.st.gprs_mode_flag == 1) {
        if (Option[2]->isChecked()) {
            if (comm_mode != 0x80) {
                refusal = QStringLiteral("您的模块是在设置模式，程序选择了通信模式。请在“N846其他参数设置”中设置登陆方式");
                restart_reply = true;
            } else if (logged_in == 1) {
                open_hook = QStringLiteral("Form16.show");
            } else {
                refusal = not_online;
            }
        } else if (Option[1]->isChecked()) {
            if (comm_mode != 0x00) {
                refusal = QStringLiteral("   您的模块是在通信模式，程序选择了设置模式。请在“N846其他参数设置”中设置登陆方式");
                restart_reply = true;
            } else if (logged_in == 1) {
                open_hook = QStringLiteral("Form15.show");
            } else {
                refusal = not_online;
            }
        } else if (Option[3]->isChecked()) {
            open_hook = QStringLiteral("Form15.show");
        } else {
            refusal = QStringLiteral("您的模块在GPRS模式下，测试程序在SMS模式");
        }
    } else {
        // Outside GPRS mode option 4 opens Form17 without any status check, while option 5 needs
        // logged_in 1.
        if (Option[4]->isChecked()) {
            open_hook = QStringLiteral("Form17.show");
        } else if (Option[5]->isChecked()) {
            if (logged_in == 1)
                open_hook = QStringLiteral("N713K.show");
            else
                refusal = QStringLiteral("您的模块还没有初始化成功请少后再试");
        } else {
            refusal = QStringLiteral("您的模块在SMS模式下，测试程序在GPRS模式");
        }
    }
    if (!refusal.isEmpty()) {
        const WindowGuard guard(this);
        link_.prompter.tell(refusal, QStringLiteral("系统提示"), PromptIcon::Information);
        if (guard.gone())
            return;
        restore();
        // The port is set to read and report one byte at a time from rx_state 0, so the module's
        // next reply is framed from its first byte.
        if (restart_reply) {
            link_.st.rx_state = 0;
            link_.MSComm1.setInputLen(1);
            link_.MSComm1.setRThreshold(1);
        }
        return;
    }
    if (open_hook.isEmpty())
        return;
    // The chosen window takes over the open port; this one closes first.
    finish(QDialog::Accepted);
    // finish has already cleared the live-window mark, so the opened window's parsers no longer
    // see this dialog as live.
    link_.hooks.call(open_hook);
}

void Form14::option_mouse_up()
{
    // Compares the record from before this click: moving from option 3 to option 4 switches the
    // module, while a second click on option 4 or 5 only records.
    if (link_.st.mode_option_4 != -1 && link_.st.mode_option_5 != -1) {
        // The module is in GPRS mode: an N713 option switches it to SMS mode.
        record_options();
        link_.st.comm_bytes = mode_set_frame(true);
        // The parser switches to the acknowledgement before the frame goes out, so the reply is
        // never read by the handshake parser.
        link_.st.rx_parser = rx_n713_mode_switch;
        if (!link_.MSComm1.PortOpen())
            return;
        link_.MSComm1.Output(link_.st.comm_bytes);
        Command1[2]->setEnabled(false);
        link_.st.wait_message = QStringLiteral("您设置了SMS模式，模块已经重新启动，需要等待一点时间");
        const WindowGuard guard(this);
        QPointer<Form19> wait = new Form19(link_, this);
        const int waited = link_.run_modal(wait);
        delete wait.data();
        // The wait ran its 50 s: the module restarts in SMS mode, to be connected again.
        if (!guard.gone() && !closed_ && waited == QDialog::Accepted)
            back_to_port_choice();
        return;
    }
    record_options();
}

bool Form14::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release on an enabled option 4 or 5 is handled here; everything else goes to the
    // usual filter.
    if (event->type() != QEvent::MouseButtonRelease || (watched != Option[4] && watched != Option[5])
        || !static_cast<QWidget*>(watched)->isEnabled())
        return QDialog::eventFilter(watched, event);
    // The option takes the release first, so a clicked option is selected when the handler runs.
    QPointer<QObject> option(watched);
    watched->event(event);
    // The release may have destroyed the option or finished the window, and then the handler is
    // skipped; returning true keeps the release from being delivered a second time.
    if (option && !closed_)
        option_mouse_up();
    return true;
}

// Escape and the window's close request do nothing: only cancel and enter end the dialog, through
// finish.
void Form14::reject() {}

void Form14::finish(int result)
{
    // closed_ is set first so handlers resuming after a prompt return at once, and the N713Link
    // signals are cut so no progress reaches a finished window.
    closed_ = true;
    if (n713_.form14 == this)
        n713_.form14 = nullptr;
    disconnect(&n713_, nullptr, this, nullptr);
    QDialog::done(result);
}
