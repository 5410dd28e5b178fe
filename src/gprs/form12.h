#pragma once
// Form12, the N848 test window: the four set commands (domain name, baud rate, protocol, port), the
// read-back of domain name, protocol, port and version, the data burst sent with DTR low, and the receive
// area that shows every byte the module sends outside a read-back. Its receive parser is n848_input.
#include "shell/link/receive_box.h"
#include "shell/link/vb_timer.h"

#include <QWidget>

#include <array>
#include <memory>

class Link;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Form12 : public QWidget {
    Q_OBJECT
public:
    static constexpr int receive_limit = 512 * 1024;  // characters the receive area keeps

    explicit Form12(Link& link, QWidget* parent = nullptr);
    ~Form12() override;

    // Places the window (or its frame in the main window) at the top left corner at its design size.
    void place();
    // True once the window has run its close handling.
    bool closed() const { return closed_; }

    // Controls the parser writes.
    QPlainTextEdit* Text5() const { return text5_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Label4() const { return label4_; }
    QLabel* Label5() const { return label5_; }

    // Received bytes as hex text at the end of the receive area; the line ends after 200 ms of quiet.
    void show_received(const QString& frame_text);
    // The receive area's text (line breaks as "\n").
    QString received_text() const { return text3_->text(); }

    VbTimer Timer1;    // sends the burst
    VbTimer endtimer;  // ends the burst
    VbTimer Timer2;    // read-back ticks
    VbTimer Timer3;    // end of the baud reply window
    VbTimer Timer4;    // end of a received line

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void build_setup(QGroupBox* frame);
    void build_data(QGroupBox* frame);
    void limit_text1(int position, int added);

    void set_domain();     // Command1
    void set_baud();       // Command2
    void set_protocol();   // Command3
    void set_port();       // Command4
    void read_back();      // Command5
    void start_burst();    // Command6
    void leave();          // Command7
    void readback_tick();  // Timer2
    void baud_window_end();  // Timer3
    void send_burst();     // Timer1
    void end_burst();      // endtimer
    void end_line();       // Timer4

    void refuse(const QString& text);
    void reset_reader();

    Link& link_;
    QPlainTextEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    ReceiveBox* text3_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QPlainTextEdit* text5_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label5_ = nullptr;
    std::array<QPushButton*, 8> command_{};  // Command1 .. Command7 at 1 .. 7
    bool limiting_ = false;
    bool closed_ = false;
};
