#pragma once
// Form2, the N847 test window: one tab control with the server test (tab 0), the client setting (tab 1)
// and the client test (tab 2). The mode chosen in Form4 picks the opening tab; the tab rules keep the
// server mode on tab 0 and switch the DTR line and the receive parser with the two serial tabs.
//
// Files: form2.cpp the window, its load, tab rules and close; form2_setting.cpp tab 1 (its writers,
// read-back and reply display); form2_server.cpp tab 0; form2_client.cpp tab 2. Each tab file builds its
// page (build_*_tab); load_setting_tab and load_server_tab are those tabs' parts of the window's load.
#include "gprs/n847_payload.h"
#include "gprs/server_sockets.h"
#include "gprs/udp_peer_table.h"
#include "shell/link/prompter.h"
#include "shell/link/vb_timer.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ReceiveBox;
class QTabWidget;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(Link& link, QWidget* parent = nullptr);
    ~Form2() override;

    // The open test window of a link, or null.
    static Form2* current(Link& link);
    bool closed() const { return closed_; }
    // Closes the window without touching the port (a fresh window takes its place).
    void discard();

    QTabWidget* SSTab1;
    std::array<QWidget*, 3> page{};  // the three tabs' pages

    // --- tab 1, client setting ---
    std::array<QGroupBox*, 7> Frame{};        // Frame1 .. Frame6
    std::array<QLabel*, 22> Label1{};         // Label1(0) .. Label1(21)
    QLineEdit* Text1;                         // SMS password
    QComboBox* Combo1;                        // module baud rate
    QComboBox* Combo2;                        // protocol
    QLineEdit* Text2;                         // server port
    std::array<QLineEdit*, 4> Text3{};        // server address octets
    std::array<QPushButton*, 7> Command1{};   // 0 .. 4 and 6
    VbTimer Timer1;                           // read-back

    // --- tab 2, client test ---
    ReceiveBox* Text4_0 = nullptr;            // Text4(0): receive area
    QPlainTextEdit* Text4_1 = nullptr;        // Text4(1): send area
    std::array<QLabel*, 3> Label2{};          // Label2(0), Label2(2): the areas' captions (a click empties Text4(0))
    std::array<QRadioButton*, 2> Option1{};   // receive display: hex, text
    std::array<QRadioButton*, 2> Option2{};   // send form: hex, text
    std::array<QPushButton*, 3> Command2{};   // "连续发送", "单次发送", "退出"
    QProgressBar* ProgressBar1 = nullptr;
    VbTimer Timer4;                           // receive flush, 200 ms after the last byte

    // Reads every waiting byte into frame_text in the chosen display form (the receive parser's work).
    void take_client_data();
    void Timer4_Timer();
    void Command2_Click(int index);
    void Option2_Click(int index);

    // --- tab 0, server test ---
    std::array<QLabel*, 6> Label3{};          // captions; a click on any of them empties Text5
    QComboBox* Combo3 = nullptr;              // local address to listen on
    QLineEdit* Text7 = nullptr;               // listen port
    QComboBox* Combo4 = nullptr;              // protocol
    QPushButton* Command4 = nullptr;          // "启动监听"
    QListWidget* List1 = nullptr;             // peers, in order of arrival
    std::array<QRadioButton*, 2> Option4{};   // receive display: hex, text
    std::array<QRadioButton*, 2> Option3{};   // send form: hex, text
    ReceiveBox* Text5 = nullptr;              // receive area: the newest 65,536 characters
    QPlainTextEdit* Text6 = nullptr;          // send area
    std::array<QPushButton*, 3> Command3{};   // "连续发射", "单次发送", "退出"
    QProgressBar* ProgressBar2 = nullptr;     // send flash
    VbTimer* Timer2 = nullptr;                // fills Combo3 once, 50 ms after the load
    VbTimer* Timer6 = nullptr;                // disables the send controls once, 200 ms after the load
    VbTimer* Timer7 = nullptr;                // send flash
    gprs::ServerSockets* sockets = nullptr;
    // The most peers listed (and UDP senders stored) in one run; what later peers send is still shown.
    static constexpr int listed_peers = 10000;
    int peer_limit = listed_peers;            // tests lower it to reach the end

    void start();  // fills Combo3 with the PC's IPv4 addresses
    void Command4_Click();
    void Command3_Click(int index);
    void List1_Click();
    void Option3_Click(int index);
    void Timer2_Timer();
    void Timer6_Timer();
    void Timer7_Timer();

    // Tab 1's writers: each reads its box and writes its set command.
    void set_sms_n847();
    void set_baud_n847();
    void set_pr_n847();
    void set_port_n847();
    void set_ip_n847();
    void read_settings_clicked();  // Command1(6) "读取设置"
    void Timer1_Timer();

    // A decoded reply of the module (command byte and the bytes after it), shown on tab 1.
    void show_setting_reply(quint8 command, const QByteArray& field);

    // Tab rules: the handling of a change of the selected tab.
    void SSTab1_Click(int tab);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_server_tab(QWidget* page);
    void build_setting_tab(QWidget* page);
    void build_client_tab(QWidget* page);
    void load();
    void load_server_tab();
    void load_setting_tab();
    void send_once();
    bool continuous_client_send();
    // The send area's writes in the form Option2 selects; ok false (nothing goes out) when a text
    // character has no GBK form.
    QList<gprs::PayloadWrite> client_payload(bool* ok) const;
    void stop_server_tab();
    // The receive area's text of a peer's bytes: header, line break, bytes, line break.
    QString net_text(const QString& header, const QByteArray& bytes) const;
    void add_udp_peer(const QString& address, quint16 port, const QByteArray& bytes);
    void end_udp_pass();
    // Appends what the peers' reads since the last call show, in one edit.
    void show_net_pending();
    // Adds a line to List1 while the bound allows; past it the user is told once.
    void list_peer(const QString& line);
    void tell_peer_limit();
    // A box shown from the event loop, not from inside a socket's handler (whose sockets would be read
    // again in the box's own loop); dropped when the window has closed by then.
    void tell_later(const QString& text, const QString& title, PromptIcon icon);
    void tell_table_error();
    // One send to the selected peer as the tab's controls say now; see form2_server.cpp.
    enum class ServerSend { Sent, Nothing, Busy };
    ServerSend server_send(bool single);
    void send(const QByteArray& frame);
    void tell(const QString& text, const QString& title);

    Link& link_;
    bool closed_ = false;
    qint64 line_free_ms_ = 0;  // clock time at which the last continuous send has left the line
    std::unique_ptr<UdpPeerTable> udp_peers_;
    struct NetRead {
        QString header;
        QByteArray bytes;
    };
    std::vector<NetRead> net_pending_;  // reads of this pass, not yet shown
    bool net_show_queued_ = false;
    bool listened_ = false;         // a run was started in this window
    bool peer_limit_told_ = false;  // once per run
    bool table_error_told_ = false; // once per run
};

// Opens the test window on the link (Form4's "确定"): a window already open makes room for the new one.
void open_form2(Link& link);

// The receive parser of tab 1 (rx_parser 2).
void parse_n847_settings_reply(Link& link);
// The receive parser of tab 2 (rx_parser 3): bytes for a closed window are read and dropped.
void parse_n847_data_input(Link& link);

// Registry of the open window per link (the parsers and the opening find it here).
class Form2Slot : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QPointer<Form2> form;
};
