#pragma once
// Form8: the N846 communication window. Sends the user's data in the way the module was found working in
// (passive requests, formatted frames or bare bytes, chosen by rx_parser at load), polls a passive module
// for its stored data or its memory state, logs every frame, and reads the module's parameters back into
// its panel. Its receive side lives in n846_comm_input (parsers 4, 5, 6 and the idle flush) and
// n846_comm_refresh (the read-back ticks and parser 12).
#include "shell/link/controls.h"
#include "shell/link/idle_collector.h"
#include "shell/link/receive_view.h"
#include "shell/link/vb_timer.h"

#include <QString>
#include <QWidget>

#include <array>

class Link;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace n846 {
// Prefixes of the log entries.
inline const QString log_sent_command = QStringLiteral("发射命令：  ");
inline const QString log_sent_data = QStringLiteral("发射数据：  ");
inline const QString log_received_command = QStringLiteral("接收命令：  ");
inline const QString log_received_data = QStringLiteral("接收数据：  ");
}  // namespace n846

class Form8 : public QWidget {
    Q_OBJECT
public:
    explicit Form8(Link& link, QWidget* parent = nullptr);
    ~Form8() override;

    // Text1(0) log, Text1(1) receive box, Text1(2) send area; Text1(3) receiver, (4) sender, (5) module address.
    QPlainTextEdit* area(int index) const;
    QLineEdit* box(int index) const;
    QString Text1(int index) const;
    void setText1(int index, const QString& text);
    // Empties one of the three areas (File menu); emptying the send area resets the byte count.
    void clear_text(int index);

    QLabel* Label1(int index) const;  // 0..9, 27, 30, 33, 34
    QLabel* const* label1_array() const { return label1_.data(); }  // by Label1 index, unused ones null
    QPushButton* Command1(int index) const { return command1_[static_cast<size_t>(index)]; }

    // A log entry; data lines ("发射数据：  ", "接收数据：  ") put what follows the first 12 bytes on a
    // second line, command lines are short enough never to be cut. A chunk of a running stream may wait
    // for the next showing.
    void append_log(const QString& prefix, const QString& text,
                    receive_view::BoxFeed::When when = receive_view::BoxFeed::Now);
    // Panel 2: "模块状态：" and the word.
    void set_status(const QString& word);
    // The receive box takes a frame's or a burst's text in place of what it held.
    void show_received(const QString& text);

    // The three senders: each builds its frame from the boxes, writes it, logs it and sets panel 2.
    // False when the write failed (nothing logged then).
    bool send_beidong();
    bool send_geshi();
    bool send_stand_touming();

    // Ends the parameter read-back: the port goes back to the data parser at state 0, count 1.
    void end_refresh();
    // An FB 方式1 answer: the target address is asked next; the second time in one read-back it ends
    // instead, so a module that never answers F3 cannot keep the read-back going.
    void target_address_next();

    // True once the window has run its close handling (it is deleted soon after).
    bool closed() const { return closed_; }
    // Places the window (or its frame in the main window) at its design place and size.
    void place();
    // Closes the window for a fresh one that takes over the open port: its timers stop, the port, panel 1 and
    // comm_open are left to the new window.
    void discard();

    VbTimer Timer1;  // idle flush of the transparent mode
    VbTimer Timer3;  // read-back ticks
    IdleCollector collector{Timer1, 100};  // transparent data until the flush
    receive_view::BoxFeed log_feed;         // Text1(0)
    receive_view::BoxFeed receive_feed;     // Text1(1)

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void load();
    void Command1_Click(int index);
    void send_data();
    void passive_request(bool memory_check);
    void start_refresh();
    void leave();
    void Label1_DblClick(int index);
    void send_area_changed();
    void reset_value_labels();
    bool module_address_ok();
    bool write_data(const QByteArray& frame);
    void stop_timers();

    Link& link_;
    TextArray text1_;
    std::array<QPlainTextEdit*, 3>& areas_ = text1_.areas;
    std::array<QLineEdit*, 3>& boxes_ = text1_.boxes;
    std::array<QLabel*, 7> label2_{};
    std::array<QLabel*, 35> label1_{};
    std::array<QPushButton*, 5> command1_{};
    QGroupBox* frame1_ = nullptr;
    bool closed_ = false;
    int target_returns_ = 0;
};
