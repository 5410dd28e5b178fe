#pragma once
// Everything the windows, timers and parsers share: the module-level state, the one serial port with its
// receive dispatcher, the status-bar texts, the main window's timers, and the services that tests replace
// (clock, prompter, modal hook, program end).
#include "shell/link/dispatcher.h"
#include "shell/link/module_state.h"
#include "shell/link/ms_comm.h"
#include "shell/link/port_list.h"
#include "shell/link/prompter.h"
#include "shell/link/vb_timer.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class Clock;
class QDialog;
class QWidget;

// String table of the program's resources.
QString string_table(int id);

// The three panels of the status bar (numbered 1 to 3). Every window writes them; the main window shows them.
class StatusPanels : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString text(int panel) const;
    void setText(int panel, const QString& text);

signals:
    void changed(int panel, const QString& text);

private:
    std::array<QString, 3> texts_;
};

// Named hooks by which the shell reaches windows of the module testers without including them
// (main.cpp registers them). Calling a hook nobody registered does nothing and returns false.
class WindowHooks {
public:
    using Hook = std::function<void(int)>;
    void set(const QString& name, Hook hook) { hooks_[name] = std::move(hook); }
    bool has(const QString& name) const { return hooks_.contains(name); }
    bool call(const QString& name, int arg = 0) const;

private:
    QHash<QString, Hook> hooks_;
};

// The main window's send-mode menu "短信发送方式": its visibility and which of 汉字 / 英文 / 十六进制 is checked.
// The N713 communication window shows it and reads the mark; the main window draws it.
class SendModeMenu : public QObject {
    Q_OBJECT
public:
    enum Mode { chinese = 0, englist = 1, sendhex = 2 };
    using QObject::QObject;
    bool visible() const { return visible_; }
    void setVisible(bool on);
    Mode checked() const { return mode_; }
    void check(Mode mode);  // the chosen item alone is checked

signals:
    void changed();

private:
    bool visible_ = false;
    Mode mode_ = chinese;
};

class Link;

// The prompter the windows and parsers use: the given one, with each box run through Link::run_box.
class LinkPrompter : public Prompter {
public:
    LinkPrompter(Link& link, Prompter& boxes) : link_(link), boxes_(boxes) {}
    PromptAnswer ask(const QString& text, const QString& title, PromptIcon icon, PromptButtons buttons) override;

private:
    Link& link_;
    Prompter& boxes_;
};

class Link : public QObject {
    Q_OBJECT
public:
    Link(Clock& clock, Prompter& boxes, QObject* parent = nullptr);
    ~Link() override;

    ModuleState st;
    MsComm MSComm1;
    Dispatcher dispatcher;
    StatusPanels StatusBar1;
    WindowHooks hooks;
    SendModeMenu sms_Manner;
    QList<PortEntry> ports;  // "COMn" and the device behind it

    // The main window's timers with their design values.
    VbTimer Timer1, Timer2, Timer3, Timer4, Timer5, Timer6, Timer7, Timer8, Timer9, Timer10, Timer11, Timer12;

    Clock& clock;
    LinkPrompter prompter;

    // The port list of this run into `ports` and st.serial_port_names.
    void scan_serial_ports();
    QString device_of(int port_number) const;
    QString device_of(const QString& port_name) const;

    // Opens the port with the number and settings given; a missing or held port is reported under
    // "端口错误" (the icon is the window's own). True when the port is open.
    bool open_port(int port_number, const QString& settings, PromptIcon icon = PromptIcon::Warning);
    // Panel 1 for the open port: "串口：COMn--<settings>".
    QString port_panel_text() const;
    // What a window that held the port leaves when it closes: the port closed, panel 1 "未使用".
    void release_port();

    // Runs a modal window; the hook (tests) runs once its event loop has started. not_shown when a
    // parser asked for it and run_box refused it.
    int run_modal(QDialog* dialog);
    std::function<void(QDialog*)> modal_hook;
    static constexpr int not_shown = -1;

    // Runs `show`, which opens a message box or modal window named `what`, and tells whether it ran.
    // Opened by a receive parser, the box lets receive events run while it is open (the parser has finished
    // its frame first). So that a module repeating a reply cannot stack boxes without end, a parser's box is
    // not shown while the same parser shows the same box, nor when max_parser_boxes of them are open.
    bool run_box(const QString& what, const std::function<void()>& show);
    static constexpr int max_parser_boxes = 8;
    // Parser boxes open now (innermost last).
    int parser_boxes_open() const { return static_cast<int>(parser_boxes_.size()); }

    // Shows a window as a child of the main window (set by the main window; a plain show() without it).
    void show_child(QWidget* window);
    std::function<void(QWidget*)> child_host;

    // Timer5, the reply watchdog of the handshakes: a reply that stopped after its command byte closes the port.
    void tick_watchdog();

    // The blocking pause before some sends.
    void pause_ms(int ms);

    // Ends the program at once: closes the port and ends the process (tests put a recorder here).
    void end_program();
    std::function<void()> program_end;

private:
    void report_port_failure(const QString& device, const QString& error);

    int running_parser_ = 0;                    // rx_parser of the receive event being handled
    QList<QPair<int, QString>> parser_boxes_;  // (parser, box) of the parser boxes open
};
