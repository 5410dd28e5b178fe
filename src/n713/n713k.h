#pragma once
// `N713K`: the N713 communication-test window. The engineer sends SMS and data through the module, sees what
// it receives, every frame in the log, and reads the module's parameters back ("刷新").
#include "n713/sms_frames.h"
#include "shell/link/idle_collector.h"
#include "shell/link/receive_box.h"
#include "shell/link/vb_timer.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class Link;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class N713K : public QWidget {
    Q_OBJECT
public:
    explicit N713K(Link& link, QWidget* parent = nullptr);
    ~N713K() override;

    // The window's Load: layout by the module's mode, parser 18, boxes emptied, panel 1.
    void load();

    Link& link() { return link_; }
    n713::SendMode send_mode() const;

    // Text1(0) log, Text1(1) send area, Text1(2) receive area, Text1(3) sender, Text1(4) receiver.
    ReceiveBox* log_box() const { return text_log_; }
    QPlainTextEdit* send_area() const { return text_send_; }
    ReceiveBox* receive_area() const { return text_receive_; }
    QLineEdit* sender_box() const { return text_sender_; }
    QLineEdit* receiver_box() const { return text_receiver_; }
    QLineEdit* address_box() const { return text2_; }
    QLabel* value_label(const QString& name) const { return labels_.value(name); }

    // A record at the end of the log, the user's caret and scroll position kept.
    void append_log(const QString& record);
    // Shows what was collected (the end-of-receive timer's work): log entry, decoded text, sender.
    void flush_received();
    // Shows a full chunk of a stream that runs on without a pause (its display may wait for the next one).
    void show_stream_chunk();
    void clear_send_area();
    // The menu's test message: rx_hex_text was set; the timer decodes it.
    void start_test_message();
    // The password read back (F1): shown masked until the user asks to see it.
    void show_password(const QString& hex);

    void command1_click(int index);
    // "刷新": reads the module's parameters back, one query per tick of Timer5.
    void command2_click();

    VbTimer rTimer;
    VbTimer Timer5;
    // Received data until rTimer fires 200 ms after the last collected byte.
    IdleCollector collector{rTimer};

    // The data or read-back mode in which the parser's state was last set (-1: none yet).
    int rx_mode = -1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QLabel* add_label(QWidget* parent, const QString& name, const QString& text, int left, int top);
    QLabel* add_value(QWidget* parent, const QString& name, const QString& text, int left, int top, int width);
    QString send_text() const;
    void update_byte_count();
    void send_passive_request(int index);
    void send_sms();
    bool write_frame(const QByteArray& frame);
    void send_user_frame(const QByteArray& frame);
    bool refuse(const QString& text, const QString& title);
    void exit_window();
    void timer5_tick();
    void update_password_label();
    void show_received(bool quiet);

    Link& link_;
    ReceiveBox* text_log_ = nullptr;
    QPlainTextEdit* text_send_ = nullptr;
    ReceiveBox* text_receive_ = nullptr;
    QLineEdit* text_sender_ = nullptr;
    QLineEdit* text_receiver_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QLabel* label11_ = nullptr;
    QLabel* label1_4_ = nullptr;
    QLabel* label1_5_ = nullptr;
    QPushButton* command1_[5] = {};
    QPushButton* command2_ = nullptr;
    QToolButton* show_password_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    QHash<QString, QLabel*> labels_;
    QList<QPointer<QObject>> entry_filters_;  // the hex entry rules of Text2 and the send area
    QString password_;  // the password read back, only ever shown on the user's request
    bool exiting_ = false;
};
