#pragma once
// A pseudo-terminal pair: the program opens the slave device as its serial port, the simulated module
// sits on the master. Raw from creation; one slave descriptor stays open so the master never sees EIO
// when the program closes its port.
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QSerialPort;

struct LineSettings {
    int rate = 0;
    int data_bits = 8;
    char parity = 'N';  // N O E M S
    int stop_bits = 1;
};

class PtyPair : public QObject {
    Q_OBJECT
public:
    explicit PtyPair(QObject* parent = nullptr);
    ~PtyPair() override;

    QString device() const { return device_; }
    bool ok() const { return master_ >= 0; }
    // The line settings that the program's port runs at (read from the master side).
    LineSettings line() const;
    int rate() const { return line().rate; }
    // Bytes written by the module that the program has not read from the device yet.
    int unread_by_program() const;
    bool master_readable() const;

    void write(const QByteArray& bytes);
    // The module's end goes away (a cable pulled): the program's port sees a hang-up.
    void close_master();
    // Holds the device as another program would (the program's open then fails as "held").
    bool hold();
    void release();

signals:
    void received(const QByteArray& bytes);

private:
    void on_readable();
    int master_ = -1;
    int slave_ = -1;
    QString device_;
    QSocketNotifier* notifier_ = nullptr;
    QSerialPort* holder_ = nullptr;
};

// Every live pair, for settle(): bytes the module has not read yet, and a figure that changes while the
// program is still taking bytes from its side (it stays put once the program stops reading, a closed port).
bool any_pty_busy();
long long pty_unread_signature();
