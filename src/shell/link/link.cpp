/*
 * Holds the link's shared parts: the port, twelve timers, the status panels and a prompter. The
 * port's OnComm sends each receive event to the parser that st.rx_parser selects. Opening and
 * releasing the port update panel 1 and report errors in boxes. Boxes and dialogs go through
 * run_box. Inside a receive event, it allows one box per parser and text, and at most
 * max_parser_boxes at once, while the port waits. Timer5 is a reply watchdog that closes the port
 * when it fires.
 */
#include "shell/link/link.h"

#include "shell/link/clock.h"
#include "shell/link/controls.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

// An unknown id gives an empty string.
QString string_table(int id)
{
    switch (id) {
    case 101: return QStringLiteral("串口：");
    case 102: return QStringLiteral("网络：");
    case 103: return QStringLiteral("模块状态：");
    case 104: return QStringLiteral("发射区字节数：");
    default: return {};
    }
}

QString StatusPanels::text(int panel) const
{
    // Only panels 1 to 3 exist; other numbers read empty, and setText ignores them.
    if (panel < 1 || panel > 3)
        return {};
    return texts_[static_cast<size_t>(panel - 1)];
}

void StatusPanels::setText(int panel, const QString& text)
{
    if (panel < 1 || panel > 3)
        return;
    texts_[static_cast<size_t>(panel - 1)] = text;
    emit changed(panel, text);
}

void SendModeMenu::setVisible(bool on)
{
    visible_ = on;
    emit changed();
}

void SendModeMenu::check(Mode mode)
{
    mode_ = mode;
    emit changed();
}

bool WindowHooks::call(const QString& name, int arg) const
{
    const auto it = hooks_.constFind(name);
    // A name without a hook, or with an empty function, reports false and calls nothing.
    if (it == hooks_.constEnd() || !*it)
        return false;
    (*it)(arg);
    return true;
}

Link::Link(Clock& clk, Prompter& p, QObject* parent)
    : QObject(parent),
      Timer1(clk, QStringLiteral("Timer1"), 100, false, this),
      Timer2(clk, QStringLiteral("Timer2"), 50, false, this),
      Timer3(clk, QStringLiteral("Timer3"), 50, false, this),
      Timer4(clk, QStringLiteral("Timer4"), 1000, false, this),
      Timer5(clk, QStringLiteral("Timer5"), 1000, false, this),
      Timer6(clk, QStringLiteral("Timer6"), 500, false, this),
      Timer7(clk, QStringLiteral("Timer7"), 1000, false, this),
      Timer8(clk, QStringLiteral("Timer8"), 0, true, this),
      Timer9(clk, QStringLiteral("Timer9"), 2000, false, this),
      Timer10(clk, QStringLiteral("Timer10"), 1000, false, this),
      Timer11(clk, QStringLiteral("Timer11"), 100, false, this),
      Timer12(clk, QStringLiteral("Timer12"), 0, false, this),
      clock(clk),
      prompter(*this, p)
{
    // The port resolves a port number to a device through the list from scan_serial_ports.
    MSComm1.device_for_port = [this](int n) { return device_of(n); };
    // The reply watchdog serves every handshake that starts it: a reply stalled after its command byte.
    connect(&Timer5, &VbTimer::Timer, this, &Link::tick_watchdog);
    MSComm1.OnComm = [this] {
        if (MSComm1.CommEvent() != MsComm::comEvReceive)
            return;
        // running_parser_ is saved and restored around the dispatch, so a nested receive event
        // leaves the outer value in place for run_box's key.
        const int outer = running_parser_;
        running_parser_ = st.rx_parser;
        dispatcher.dispatch(st.rx_parser);
        running_parser_ = outer;
    };
    connect(&MSComm1, &MsComm::failed, this, &Link::report_port_failure);
    program_end = [this] {
        MSComm1.setPortOpen(false);
        // std::_Exit ends the process without destructors or atexit handlers, so the port is
        // closed first.
        std::_Exit(0);
    };
}

Link::~Link() = default;

void Link::scan_serial_ports()
{
    ports = scan_port_entries();
    st.serial_port_names = port_names(ports);
}

QString Link::device_of(int port_number) const
{
    if (port_number <= 0)
        return {};
    // The number is looked up as the name "COM<n>"; an unscanned port gives an empty device.
    return device_of(QStringLiteral("COM%1").arg(port_number));
}

QString Link::device_of(const QString& port_name) const
{
    for (const PortEntry& e : ports)
        if (e.name == port_name)
            return e.device;
    return {};
}

void Link::release_port()
{
    if (MSComm1.PortOpen())
        MSComm1.setPortOpen(false);
    StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
}

bool Link::open_port(int port_number, const QString& settings, PromptIcon icon)
{
    // An open port is closed first, so that the new port and settings are applied before opening.
    if (MSComm1.PortOpen())
        MSComm1.setPortOpen(false);
    MSComm1.setCommPort(port_number);
    MSComm1.setSettings(settings);
    MSComm1.setInputLen(1);
    MSComm1.setRThreshold(1);
    switch (MSComm1.setPortOpen(true)) {
    case OpenResult::Ok:
        return true;
    case OpenResult::NotFound:
        prompter.tell(QStringLiteral("本机没有这个串口，请选择其它串口重试"), QStringLiteral("端口错误"), icon);
        return false;
    case OpenResult::Busy:
        prompter.tell(QStringLiteral("串口已经打开，请关闭其它程序重试"), QStringLiteral("端口错误"), icon);
        return false;
    // Failed shows no box here.
    case OpenResult::Failed:
        return false;
    }
    return false;
}

QString Link::port_panel_text() const
{
    return string_table(101) + QStringLiteral("COM") + QString::number(MSComm1.CommPort()) + QStringLiteral("--")
           + MSComm1.Settings();
}

int Link::run_modal(QDialog* dialog)
{
    // If run_box refuses the box, the result stays not_shown.
    int result = not_shown;
    run_box(dialog->objectName(), [&] {
        fit_when_shown(dialog);
        if (modal_hook) {
            QPointer<QDialog> d(dialog);
            // The zero-delay single shot runs the hook once exec's event loop has started, and the
            // QPointer skips it if the dialog is gone.
            QTimer::singleShot(0, dialog, [this, d] {
                if (d && modal_hook)
                    modal_hook(d);
            });
        }
        result = dialog->exec();
    });
    return result;
}

bool Link::run_box(const QString& what, const std::function<void()>& show)
{
    if (!MSComm1.in_receive_event()) {
        // A window's or timer's box: receive events run while it is open anyway.
        show();
        return true;
    }
    const QPair<int, QString> key(running_parser_, what);
    // The same box from the same parser, or one more than max_parser_boxes, is not shown and
    // reports false.
    if (parser_boxes_.contains(key) || parser_boxes_.size() >= max_parser_boxes)
        return false;
    parser_boxes_.append(key);
    {
        // ModalWait spans exactly the box's lifetime and ends when it closes.
        const MsComm::ModalWait open(MSComm1);
        show();
    }
    parser_boxes_.removeLast();  // boxes close in the reverse order of their opening
    return true;
}

PromptAnswer LinkPrompter::ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons)
{
    // A box not shown counts as closed without a choice: OK for a message, the negative answer of a question.
    PromptAnswer answer = buttons == PromptButtons::Ok       ? PromptAnswer::Ok
                          : buttons == PromptButtons::YesNo ? PromptAnswer::No
                                                            : PromptAnswer::Cancel;
    // The key is the title, a newline and the text, so the same message from the same parser
    // cannot stack up.
    link_.run_box(title + QLatin1Char('\n') + text, [&] { answer = boxes_.ask(text, title, icon, buttons); });
    return answer;
}

void Link::show_child(QWidget* window)
{
    if (child_host)
        child_host(window);
    else
        window->show();
}

void Link::pause_ms(int ms)
{
    clock.pause_ms(ms);
}

void Link::end_program()
{
    if (program_end)
        program_end();
}

void Link::report_port_failure(const QString& device, const QString& error)
{
    StatusBar1.setText(1, string_table(101) + QStringLiteral("未使用"));
    prompter.tell(QStringLiteral("串口 %1 出错，已经关闭：%2").arg(device, error), QStringLiteral("端口错误"),
                  PromptIcon::Warning);
}

void Link::tick_watchdog()
{
    // The timer is disabled first, so the watchdog fires only once per start.
    Timer5.setEnabled(false);
    if (MSComm1.PortOpen())
        MSComm1.setPortOpen(false);
}
