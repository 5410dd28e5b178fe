#pragma once
// The settings window of the N846 and the N846K (Form1, Form15): one layout, built here from a module's
// description, with what both do the same way: the heading, the work-mode lists with the address
// spinners, the identity and target address frames, the panel "系统参数显示" with its identity toggle,
// the baud-rate and passive-address frames, "退出", the key rules, the address-length interlock, the
// identity, target and baud sets, the refusal of an incomplete work mode, the steps of the work-mode
// apply, the answers to an identity set, the choice of mode at load, leaving and closing. Each module
// gives its frame builders in its description; its window adds its captions and frames of its own, the
// steps of its own sequences, its reply table and the list interlocks that differ.
#include "n846/d7_reader.h"
#include "shell/link/vb_timer.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

// What differs between the modules' windows: the frames they send the same way, two timers, and the
// shared layout's places and sizes (in twips).
struct SettingsLayout {
    const char* object_name;
    const char* module;  // "N846": the titles of the two modes
    // The frames of the identity, target and baud sets.
    QByteArray (*identity_set_frame)(const QByteArray& address, bool forced);
    QByteArray (*target_set_frame)(const QByteArray& address);
    QByteArray (*baud_set_frame)(quint8 code);
    quint8 (*baud_code_of_text)(const QString& rate_text);
    // The frames of the work-mode apply, a hidden mode by its place in hidden_modes.
    QByteArray (*work_mode_set_frame)(bool active);
    QByteArray (*transfer_format_set_frame)(bool formatted);
    QByteArray (*hidden_mode_set_frame)(int choice);
    QByteArray (*address_params_set_frame)(quint8 start, quint8 length, quint8 group_max, quint8 type);
    quint8 (*address_type_code)(const QString& type_text);
    int timer1_interval, timer5_interval;  // Timer2 and Timer4 tick every 100 ms, Timer3 after 200
    QString title;       // until the mode is known
    QSize size;
    QRect heading;       // Label3
    QSize button;        // the "确定" buttons
    int box_height;
    // Frame1: the lists in columns, a caption over each; Combo1 and its caption above the others' row
    // when `mode_list_above`.
    QRect work_frame;
    bool mode_list_above;
    int column, caption_top, field_top, caption_width, list_width;
    QPoint apply_button;
    QStringList hidden_modes, address_types;
    QString long_address_type;  // the type whose address may be four characters long
    // Frame2, Frame3: project and station; captions named Label1(n) where given (else -1).
    struct AddressFrame {
        QRect place;
        int project_caption, station_caption;
        QPoint button;
    };
    AddressFrame identity, target;
    QPoint address_caption, address_box;  // the project row; the station row is 420 below
    int project_width, station_width;
    QString station_text;
    int project_length, station_length;  // characters a box takes
    // Frame5: the panel of values read back.
    QRect panel;
    int row_top, row_pitch;
    QPoint refresh_button;
    int refresh_width;
    // Frame6: baud rate; Frame7: passive-mode address.
    QRect baud_frame;
    const char* baud_caption_name;
    int baud_caption_top, baud_list_top;
    QPoint baud_button;
    QRect passive_frame, passive_note;
    QPoint passive_box, passive_button;
    int passive_base;  // the spinner's number in the box: 16 (upper-case hex) or 10
    QRect exit_button;
    // The work-mode apply: the step after each choice of Combo1, Combo2 and Combo3, and whether a passive
    // mode goes without a data format.
    std::array<QList<int>, 3> apply_next;
    bool format_only_when_active;
};

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(Link& link, const SettingsLayout& layout, QWidget* parent);

    enum class Mode { none, identity, other_parameters };
    Mode mode() const { return mode_; }
    // Closed (or closing): no longer the settings window of the link.
    bool closed() const { return closed_; }
    // Closes the window without touching the port or the status panel (a fresh window takes its place
    // on the same open port).
    void discard();
    // The receive parsers' check of a one-byte result: any identity answer ends the wait for it; a status
    // byte is taken only when it is one.
    static std::function<bool(quint8 command, quint8 value)> result_filter(Link& link);

    // --- controls (design names) ---
    QLabel *Label3 = nullptr, *Label6 = nullptr;  // heading, passive-address note
    std::array<QLabel*, 45> Label1{};             // the Label1 array; unused indices are null
    std::array<QGroupBox*, 11> Frame{};           // Frame1 .. Frame10
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr, *Combo7 = nullptr;
    std::array<QLineEdit*, 13> Text{};            // Text1 .. Text12
    QScrollBar *VScroll3 = nullptr, *VScroll4 = nullptr, *VScroll5 = nullptr, *VScroll8 = nullptr;
    std::array<QPushButton*, 11> Command1{};      // indices 0, 2, 4, 5, 6, 8, 10
    QPushButton* Command2_0 = nullptr;
    VbTimer Timer1, Timer2, Timer3, Timer4, Timer5;

    // --- design procedures ---
    // The work-mode lists but the first, and the address fields, disabled.
    void disable_();
    void set_slave();
    void set_object();
    void set_baud();

protected:
    void closeEvent(QCloseEvent* event) override;

    // A row of the panel: its caption (Label1 index) and value label, a Label1 index or a label of its
    // own (`own`, named `own_name`); `width` 0: the column's.
    struct PanelRow {
        int caption;
        const char* caption_text;
        int value;
        const char* initial;
        QLabel** own = nullptr;
        const char* own_name = nullptr;
        int width = 0;
    };
    // Builds the shared frames; the module's own frames and rows come from its description.
    void build(const QList<PanelRow>& left, const QList<PanelRow>& right);
    // A timer of the module's own, stopped with the shared ones when the window closes.
    void own_timer(VbTimer& timer) { timers_ << &timer; }
    void stop_timers();
    // The mode chosen in the working-mode window, with the title that goes with it.
    void choose_mode();
    // The baud list shows the rate the port runs at.
    void show_port_rate();

    // Helpers for the module's own controls.
    QLabel* caption_at(QWidget* parent, int label1, const QString& text, int x, int y, int w, int h = 255);
    QLineEdit* box_at(QWidget* parent, int index, const QString& text, int x, int y, int w);
    QPushButton* button_at(QWidget* parent, const QString& name, const QString& text, QPoint at);

    void send(const QByteArray& frame);
    void tell(const QString& text, const QString& title);
    void refuse_incomplete();
    // The lists of the work mode leave a frame to send without its choice.
    bool work_mode_incomplete() const;
    // The buttons held while a sequence runs, and given back when it ends.
    virtual void hold_buttons(bool held) = 0;
    // Starts a button sequence: the buttons held, its steps from the first, its timer on.
    void start_sequence(VbTimer& timer);
    // Ends a button sequence: its timer off, the buttons given back.
    void end_sequence(VbTimer& timer);
    // The rate the module reports: shown in the panel during a read-back, else told as set.
    void show_baud(const QString& rate);
    // What the module's window does before "退出" closes the port and the window; false: the window has
    // gone meanwhile.
    virtual bool before_exit() { return true; }
    // The module's answer to an identity set; "taken" asks whether to replace it and starts Timer3 for
    // the forced set on yes.
    void identity_result(quint8 code);
    // The address of a project and a station box in the module's packing; empty when they hold none
    // (the module's window has said why where it does).
    virtual QByteArray address_of(const QLineEdit* project, const QLineEdit* station) = 0;

    // A step of the work-mode apply on a list (write_step_ 0, 1, 2: Combo1, Combo2, Combo3): sends the
    // frame of the list's choice and moves write_step_ to the step after it; false, sending nothing, when
    // the list has no choice (the lists stay usable while the apply runs).
    bool apply_list();
    // The frame of the address fields (the apply's last step).
    QByteArray address_params_frame() const;

    virtual void Timer1_Timer() = 0;
    virtual void Timer2_Timer() = 0;
    virtual void Timer4_Timer() = 0;
    virtual void Timer5_Timer() = 0;
    virtual void Combo1_Click() = 0;
    virtual void refresh_clicked() = 0;    // Command1(4)
    virtual void passive_clicked() = 0;    // Command2(0)

    // The address fields of the work mode, on or off, and their boxes emptied when off (`clear`).
    void address_fields(bool on, bool clear);

    Link& link_;
    Mode mode_ = Mode::none;
    // The steps of the button sequences (the work-mode apply, and the module's own) on a counter of their
    // own: the module's answers move sequence_step (the read-back's) and must not move these.
    int write_step_ = 0;

private:
    void build_work_mode_frame();
    void build_address_frame(int frame, const char* title, const SettingsLayout::AddressFrame& a, int project,
                             int station, int button);
    void build_panel(const QList<PanelRow>& left, const QList<PanelRow>& right);
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void VScroll4_Change();
    void exit_clicked();   // Command1(5)
    void apply_clicked();  // Command1(10)
    void Timer3_Timer();   // the forced identity set
    void send_identity(bool forced);

    const SettingsLayout& layout_;
    QList<VbTimer*> timers_;
    bool closed_ = false;
};

// The receive parsers of the two windows: the module's replies in turn to the window's show_reply, each
// first to `before`. The bytes that wait are dropped when the window has gone (or goes while a message box
// of a reply is open). `form` is a copy: a window opened meanwhile in its place gets none of these replies.
template <typename Reply, typename Form, typename Rules, typename Before>
void read_settings_replies(Link& link, QPointer<Form> form, Rules rules, Before before)
{
    rules.accept_result = SettingsWindow::result_filter(link);
    Reply r;
    while (form && next_reply(link, rules, r)) {
        before(r);
        form->show_reply(r);
    }
    if (!form)
        n846::drop_waiting(link);
}
