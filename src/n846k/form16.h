#pragma once
// Form16: the N846K communication window. Sends the user's data in the way the module's working mode and
// transfer format select (passive requests, formatted frames or bare bytes), asks a passive module for its
// stored data or its memory state, logs every frame, and starts the read-back of the module's parameters.
// Its receive side (parser, idle flush, read-back ticks) lives in n846k_comm_input / n846k_comm_readback.
#include "shell/link/controls.h"
#include "shell/link/idle_collector.h"
#include "shell/link/receive_view.h"
#include "shell/link/vb_timer.h"

#include <QWidget>

#include <array>

class Link;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Form16 : public QWidget {
    Q_OBJECT
public:
    explicit Form16(Link& link, QWidget* parent = nullptr);
    ~Form16() override;

    // Which role last set rx_state (the read-back replies or the received data): a pass of the other
    // role starts over instead of reading a state it does not own.
    enum class Role { data, readback };
    Role state_owner = Role::data;

    // Text1(0) log, Text1(1) receive box, Text1(2) send area; Text1(3) receiver, (4) sender, (5) module address.
    QPlainTextEdit* area(int index) const;
    QLineEdit* box(int index) const;
    QString Text1(int index) const;
    void setText1(int index, const QString& text);
    // Empties one of the three areas (File menu); emptying the send area resets the byte count.
    void clear_text(int index);

    QLabel* Label1(int index) const;  // 0..9, 27, 30, 33, 34
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QLabel* Label5() const { return label5_; }
    QLabel* Label6() const { return label6_; }
    QPushButton* Command1(int index) const { return command1_[static_cast<size_t>(index)]; }

    // Appends "<prefix><hex>" to the log, the part after 42 characters (14 bytes) on a line of its own
    // (a long part in lines of 16 bytes). A chunk of a running stream may wait for the next showing.
    void append_log(const QString& prefix, const QString& hex,
                    receive_view::BoxFeed::When when = receive_view::BoxFeed::Now);

    // True once the window has run its close handling (it is deleted soon after).
    bool closed() const { return closed_; }

    // Places the window (or its frame in the main window) at its design place and size.
    void place();

    // Closes the window for a fresh one that takes over the open port: its timers stop, the port, panel 1 and
    // comm_k_open are left to the new window.
    void discard();

    VbTimer rTimer;  // idle flush
    VbTimer Timer3;  // read-back ticks
    IdleCollector collector{rTimer};  // received data until the flush
    receive_view::BoxFeed log_feed;      // Text1(0)
    receive_view::BoxFeed receive_feed;  // Text1(1)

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
    void restart_receive();
    void Label1_DblClick(int index);
    void send_area_changed();
    void reset_value_labels();
    bool refuse(const QString& text, const QString& title);

    Link& link_;
    TextArray text1_;
    std::array<QPlainTextEdit*, 3>& areas_ = text1_.areas;
    std::array<QLineEdit*, 3>& boxes_ = text1_.boxes;
    std::array<QLabel*, 7> label2_{};
    std::array<QLabel*, 35> label1_{};
    std::array<QPushButton*, 5> command1_{};
    QGroupBox* frame1_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    bool closed_ = false;
};
