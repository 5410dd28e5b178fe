#pragma once
// The communication window of the N846 and the N846K (Form8, Form16): one layout, built here from a
// module's description, with what both do the same way: the log, the receive box and the send area with
// their feeds, the address boxes, the data and request frames, the parameter panel "系统参数显示" and its
// identity toggle, the byte count of the send area, the showing of collected data, leaving and closing.
// Each module's window adds its captions, its rules of sending, its read-back and its receive parsers.
//
//   Text1(0) log          Text1(1) receive box    Text1(2) send area
//   Text1(3) receiver     Text1(4) sender         Text1(5) module address
//   Command1(0) 发送数据  (1) 读取数据  (3) 判断内存  (2) 退出  (4) 参数刷新 (in the panel)
#include "n846/data_frames.h"
#include "shell/link/controls.h"
#include "shell/link/idle_collector.h"
#include "shell/link/module_state.h"
#include "shell/link/receive_box.h"
#include "shell/link/vb_timer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class Link;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What differs between the modules' windows in the shared layout.
struct CommLayout {
    enum Trait : unsigned {
        receive_typing = 1,       // the receive box takes hex typing (else it only shows)
        log_caption_clears = 2,   // a click on "源码区" empties the log
        buttons_wait = 4,         // a button stays disabled while its click runs (a pausing click is not repeated)
        break_after_showing = 8,  // collected data: a line break after each showing (else between showings)
    };
    const char* object_name;
    QString title;    // until the window's load sets its own
    QString heading;  // Label2(6)
    int height;       // twips
    unsigned traits;
    // Parameter panel rows from the top: the caption and the value label's design name; a row with no
    // caption is a hidden value label that takes no row. `waiting` is the text of a value label outside
    // the Label1 array while nothing is read.
    struct Row {
        const char* caption;
        const char* name;
        const char* waiting = nullptr;
    };
    QList<Row> rows;
    int row_top, row_pitch;
    int second_word_width;  // Label1(27)
    // Log entries: text past this many characters goes on lines of its own, except after these prefixes.
    int log_split_width;
    QStringList whole_line_prefixes;
    // The idle flush timer: its design name, interval and the quiet time of the collector.
    const char* flush_timer;
    int flush_interval;
    int quiet_ms;
    // The flag "this module's communication window is open".
    int ModuleState::*open_flag;

    bool has(Trait t) const { return (traits & t) != 0; }
};

class CommWindow : public QWidget {
    Q_OBJECT
public:
    CommWindow(Link& link, const CommLayout& layout, QWidget* parent);

    // The log (0) and the receive box (1); the send area.
    ReceiveBox* view(int index) const { return text1_.view(index); }
    QPlainTextEdit* send_area() const { return text1_.send; }
    QLineEdit* box(int index) const { return text1_.box(index); }
    QString Text1(int index) const { return text1_.text(index); }
    void setText1(int index, const QString& text) { text1_.set_text(index, text); }
    // Empties one of the three areas (File menu); emptying the send area resets the byte count.
    void clear_text(int index);

    QLabel* Label1(int index) const;  // 0..9, 27, 30, 33, 34
    QLabel* const* label1_array() const { return label1_.data(); }  // by Label1 index, unused ones null
    QPushButton* Command1(int index) const { return command1_[static_cast<size_t>(index)]; }

    // A log entry "<prefix><text>" at the end of the log.
    void append_log(const QString& prefix, const QString& text);
    // The collect-and-flush steps of received data. Every byte that waits is read into `collected` (hex
    // text) and the quiet time starts again; with `chunked`, a stream without a pause is shown a full
    // chunk at a time. When the flush timer runs out, it stops and what was collected is shown.
    void collect_data(QString& collected, bool chunked = true);
    virtual void flush_data();
    // The receive box takes a frame's text in place of what it held.
    void show_received(const QString& text) { view(1)->set_text(text); }

    // True once the window has run its close handling (it is deleted soon after).
    bool closed() const { return closed_; }
    // Places the window (or its frame in the main window) at its design place and size.
    void place();
    // Closes the window for a fresh one that takes over the open port: its timers stop, the port, panel 1
    // and the open flag are left to the new window.
    void discard();

    VbTimer flush_timer;  // idle flush of collected data
    VbTimer Timer3;       // read-back ticks
    IdleCollector collector;

protected:
    void closeEvent(QCloseEvent* event) override;

    // The module's part of a showing of collected data: what goes to the log, the receive box and beside
    // them. `quiet`: the idle flush, which puts in everything that waits.
    virtual void show_data(bool quiet) = 0;
    // One showing: the log entry of all of `collected` and `shown_hex` in the receive box (in place of what
    // the box held, or after it when the stream goes on from a full chunk); `collected` is emptied. False
    // when nothing was put (a stream that ended with a full chunk).
    bool show_collected(const QString& log_prefix, QString& collected, const QString& shown_hex, bool quiet);

    // The module's part of the buttons.
    virtual void send_data() = 0;
    virtual void passive_request(bool memory_check) = 0;
    virtual void start_refresh() = 0;
    // "退出": the port closes and the window goes.
    virtual void leave();

    // A module address of three whole bytes, else the refusal.
    bool module_address_ok();
    // The frame that carries data: a formatted frame to the receiver (Text1(3)) when `formatted`, inside a
    // passive write to the module (Text1(5)) when `passive`. Empty when the data does not fit a length field.
    QByteArray data_frame(const QByteArray& data, bool passive, bool formatted, data_frames::LengthWidth w) const;
    // A passive read, or memory check, of the module (Text1(5)).
    QByteArray passive_request_frame(bool memory_check, data_frames::LengthWidth w) const;
    // The module address box and the receiver and sender boxes, each with its caption, by the way of sending.
    void show_address_boxes(bool module_address, bool peer_addresses);
    // Every value label shows that nothing is read yet.
    void reset_value_labels();
    // The send area's whole bytes in the count and on panel 3.
    void send_area_changed();
    // A value label of the panel outside the Label1 array, by its design name.
    QLabel* panel_label(const char* name) const;

    Link& link_;
    TextArray text1_;
    std::array<QLineEdit*, 3>& boxes_ = text1_.boxes;
    std::array<QLabel*, 7> label2_{};
    std::array<QPushButton*, 5> command1_{};

private:
    void build();
    void build_panel();
    void Command1_Click(int index);
    void stop_timers();

    const CommLayout& layout_;
    std::array<QLabel*, 35> label1_{};  // the value labels by Label1 index
    QGroupBox* frame1_ = nullptr;
    bool closed_ = false;
};

namespace comm {

// Runs a parser's passes while bytes wait and the window stays; false from a pass: more bytes are needed.
// With the window gone or closing, what waits is read and dropped and nothing else is touched.
void run_parser(Link& link, CommWindow* window, const std::function<bool()>& pass);

// The hooks "<name>.show" and "<name>.clear_text" of a module's communication window. `current` is the
// open window (or null); `open` makes a fresh one and keeps it where the module's parsers find it. Shown
// again while open (a new handshake took the port), the old window goes and a fresh one loads, so that the
// parser is selected for it again instead of a window that hears nothing.
void set_window_hooks(Link& link, const QString& name, const std::function<CommWindow*()>& current,
                      const std::function<CommWindow*()>& open);

// Byte i of the field last read (comm_bytes).
quint8 field_byte(const Link& link, int i);
QByteArray bytes_of(std::initializer_list<quint8> list);

}  // namespace comm
