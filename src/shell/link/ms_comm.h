#pragma once
// The one serial port of the program, with the operations the windows and parsers were designed around:
// CommPort, Settings, PortOpen, DTREnable, InputLen, RThreshold, InBufferCount, Input, Output, CommEvent.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>

enum class OpenResult { Ok, NotFound, Busy, Failed };

// Parts of a settings text "9600,n,8,1"; ok is false when the text cannot be applied.
struct PortSettings {
    bool ok = false;
    qint32 rate = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits data_bits = QSerialPort::Data8;
    QSerialPort::StopBits stop_bits = QSerialPort::OneStop;
};
PortSettings parse_port_settings(const QString& text);

class QTimer;

class MsComm : public QObject {
    Q_OBJECT
public:
    static constexpr int comEvReceive = 2;

    explicit MsComm(QObject* parent = nullptr);
    ~MsComm() override;

    // Which device stands behind a port number (0 or unknown: none).
    std::function<QString(int)> device_for_port;

    int CommPort() const { return port_number_; }
    void setCommPort(int number);
    QString Settings() const { return settings_; }
    void setSettings(const QString& text);  // kept exactly as written; applied at once on an open port
    bool PortOpen() const;
    OpenResult setPortOpen(bool open);      // closing a closed port does nothing
    bool DTREnable() const { return dtr_; }
    void setDTREnable(bool on);
    int InputLen() const { return input_len_; }
    void setInputLen(int n);
    int RThreshold() const { return threshold_; }
    void setRThreshold(int n);
    int InBufferCount() const;
    QByteArray Input();                     // at most InputLen bytes (0: all that wait)
    // Every byte that waits, at most `max` (0: no limit), whatever InputLen says: for parsers that
    // collect data in bulk instead of one Input() per byte.
    QByteArray read_waiting(qsizetype max = 0);
    bool Output(const QByteArray& bytes);   // written and flushed before return; false on a closed port
    bool Output(const QString& text);       // the text in the ANSI code page (GBK)
    int CommEvent() const { return comm_event_; }

    QString device() const { return device_; }  // the device of the open port, or of the last one opened

    // The receive event is raised by the dispatcher; it calls this handler.
    std::function<void()> OnComm;

    // True while a receive handler runs between its reads (not while it waits in a modal box).
    bool in_receive_event() const { return in_event_; }

    // Held while a receive handler waits in a modal box or window: it has finished its frame before it
    // showed one, so receive events run meanwhile and the bytes behind the box are decoded while it is open.
    class ModalWait {
    public:
        explicit ModalWait(MsComm& port) : port_(port), outer_(port.in_event_)
        {
            port_.in_event_ = false;
            // Bytes the port signalled while the handler ran (during a write) are signalled no more.
            if (port_.check_pending_)
                port_.schedule_check();
        }
        ~ModalWait() { port_.in_event_ = outer_; }
        ModalWait(const ModalWait&) = delete;
        ModalWait& operator=(const ModalWait&) = delete;

    private:
        MsComm& port_;
        bool outer_;
    };

signals:
    // A port that failed while open (unplugged, the other end gone): closed once, reported once.
    void failed(const QString& device, const QString& error);
    void dtrChanged(bool on);
    void written(const QByteArray& bytes);

private:
    void apply_settings();
    void apply_dtr();
    void on_ready_read();
    void on_error(QSerialPort::SerialPortError e);
    void schedule_check();
    void check_receive();
    void keep_reading();

    QSerialPort* port_;
    QTimer* recheck_;  // a full buffer looked at again
    int port_number_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    QString device_;
    bool dtr_ = false;
    int input_len_ = 0;
    int threshold_ = 0;
    int comm_event_ = 0;
    bool in_event_ = false;      // a parser is running between its reads
    bool in_output_ = false;     // a write is being flushed
    bool check_pending_ = false;
    bool check_posted_ = false;  // a queued check is on its way: one is enough
    bool failing_ = false;
    bool held_back_ = false;     // the buffer was full since it was last read empty: the port may read no more
};
