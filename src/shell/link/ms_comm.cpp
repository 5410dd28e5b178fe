#include "shell/link/ms_comm.h"

#include "shell/link/ansi_text.h"

#include <QMetaObject>
#include <QTimer>

namespace {
// Bytes the port keeps for the parsers; beyond this the driver holds them back until a parser reads.
constexpr qint64 kReadBuffer = 64 * 1024;
// How soon a full buffer that no parser takes from is looked at again.
constexpr int kFullRecheckMs = 100;
}

PortSettings parse_port_settings(const QString& text)
{
    PortSettings s;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return s;
    bool ok = false;
    s.rate = parts[0].trimmed().toInt(&ok);
    if (!ok || s.rate <= 0)
        return s;
    const QString p = parts[1].trimmed().toLower();
    if (p == QLatin1String("n"))
        s.parity = QSerialPort::NoParity;
    else if (p == QLatin1String("o"))
        s.parity = QSerialPort::OddParity;
    else if (p == QLatin1String("e"))
        s.parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("m"))
        s.parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("s"))
        s.parity = QSerialPort::SpaceParity;
    else
        return s;
    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return s;
    s.data_bits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        s.stop_bits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stop_bits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stop_bits = QSerialPort::TwoStop;
    else
        return s;
    s.ok = true;
    return s;
}

MsComm::MsComm(QObject* parent) : QObject(parent), port_(new QSerialPort(this)), recheck_(new QTimer(this))
{
    setObjectName(QStringLiteral("MSComm1"));
    recheck_->setSingleShot(true);
    recheck_->setInterval(kFullRecheckMs);
    connect(recheck_, &QTimer::timeout, this, &MsComm::schedule_check);
    connect(port_, &QSerialPort::readyRead, this, &MsComm::on_ready_read);
    connect(port_, &QSerialPort::errorOccurred, this, &MsComm::on_error);
}

MsComm::~MsComm()
{
    if (port_->isOpen())
        port_->close();
}

void MsComm::setCommPort(int number)
{
    port_number_ = number;
}

bool MsComm::PortOpen() const
{
    return port_->isOpen();
}

void MsComm::setSettings(const QString& text)
{
    settings_ = text;
    if (port_->isOpen())
        apply_settings();
}

void MsComm::apply_settings()
{
    const PortSettings s = parse_port_settings(settings_);
    if (!s.ok)
        return;
    port_->setBaudRate(s.rate);
    port_->setParity(s.parity);
    port_->setDataBits(s.data_bits);
    port_->setStopBits(s.stop_bits);
    port_->setFlowControl(QSerialPort::NoFlowControl);
}

void MsComm::setDTREnable(bool on)
{
    dtr_ = on;
    if (port_->isOpen())
        apply_dtr();
    emit dtrChanged(on);
}

void MsComm::apply_dtr()
{
    // A port without modem lines (a pseudo-terminal) refuses this; that is no failure of the port.
    const QSignalBlocker quiet(port_);
    port_->setDataTerminalReady(dtr_);
    port_->clearError();
}

OpenResult MsComm::setPortOpen(bool open)
{
    if (!open) {
        if (port_->isOpen())
            port_->close();
        return OpenResult::Ok;
    }
    if (port_->isOpen())
        return OpenResult::Busy;
    const QString dev = device_for_port ? device_for_port(port_number_) : QString();
    if (dev.isEmpty())
        return OpenResult::NotFound;
    port_->setPortName(dev);
    port_->setReadBufferSize(kReadBuffer);
    bool ok;
    {
        const QSignalBlocker quiet(port_);
        ok = port_->open(QIODevice::ReadWrite);
    }
    if (!ok) {
        const auto e = port_->error();
        port_->clearError();
        if (e == QSerialPort::DeviceNotFoundError)
            return OpenResult::NotFound;
        if (e == QSerialPort::PermissionError || e == QSerialPort::OpenError)
            return OpenResult::Busy;
        return OpenResult::Failed;
    }
    device_ = dev;
    failing_ = false;
    held_back_ = false;
    {
        const QSignalBlocker quiet(port_);
        apply_settings();
        port_->clear(QSerialPort::AllDirections);
        port_->clearError();
    }
    apply_dtr();
    return OpenResult::Ok;
}

void MsComm::setInputLen(int n)
{
    input_len_ = n < 0 ? 0 : n;
}

void MsComm::setRThreshold(int n)
{
    threshold_ = n < 0 ? 0 : n;
    if (threshold_ > 0)
        schedule_check();
}

int MsComm::InBufferCount() const
{
    return port_->isOpen() ? static_cast<int>(qMin<qint64>(port_->bytesAvailable(), 32767)) : 0;
}

QByteArray MsComm::Input()
{
    if (!port_->isOpen())
        return {};
    if (input_len_ <= 0)
        return port_->readAll();
    return port_->read(input_len_);
}

QByteArray MsComm::read_waiting(qsizetype max)
{
    if (!port_->isOpen())
        return {};
    if (max <= 0)
        return port_->readAll();
    return port_->read(max);
}

bool MsComm::Output(const QByteArray& bytes)
{
    if (!port_->isOpen())
        return false;
    if (bytes.isEmpty())
        return true;  // nothing to put on the line
    in_output_ = true;
    const qint64 sent = port_->write(bytes);
    // The frame is on the line before DTR changes, a pause or a close follows.
    while (sent >= 0 && port_->isOpen() && port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(2000))
            break;
    }
    in_output_ = false;
    const bool ok = sent == bytes.size() && port_->isOpen();
    if (ok)
        emit written(bytes);
    if (check_pending_)
        schedule_check();
    return ok;
}

bool MsComm::Output(const QString& text)
{
    return Output(to_ansi(text));
}

void MsComm::on_ready_read()
{
    if (port_->bytesAvailable() >= kReadBuffer)
        held_back_ = true;
    // Not from inside the signal: the port does not signal again while its readyRead is being handled, so a
    // parser waiting in a box there would hear of no new bytes.
    schedule_check();
}

void MsComm::schedule_check()
{
    check_pending_ = true;
    // A parser sets the threshold for every piece it reads: inside the receive event the running check
    // looks again when the parser returns, and outside it one queued check covers every change.
    if (in_event_ || check_posted_)
        return;
    check_posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            check_posted_ = false;
            check_receive();
        },
        Qt::QueuedConnection);
}

void MsComm::check_receive()
{
    if (in_event_ || in_output_) {
        // A parser between its reads, or a write being flushed, is not entered again: these bytes are handed
        // over when it has returned (a parser waiting in a modal box has let them through, see ModalWait).
        check_pending_ = true;
        return;
    }
    check_pending_ = false;
    while (port_->isOpen() && threshold_ > 0 && port_->bytesAvailable() >= threshold_) {
        const qint64 before = port_->bytesAvailable();
        const int threshold_before = threshold_;
        in_event_ = true;
        comm_event_ = comEvReceive;
        if (OnComm)
            OnComm();
        in_event_ = false;
        const bool more_arrived = check_pending_;
        check_pending_ = false;
        if (!port_->isOpen())
            break;
        // A parser that took nothing and changed nothing waits for the next arrival.
        if (!more_arrived && port_->bytesAvailable() == before && threshold_ == threshold_before)
            break;
    }
    keep_reading();
}

void MsComm::keep_reading()
{
    if (!port_->isOpen())
        return;
    const qint64 waiting = port_->bytesAvailable();
    if (waiting == 0) {
        held_back_ = false;  // read empty, the port reads the device again by itself
        return;
    }
    if (waiting >= kReadBuffer) {
        held_back_ = true;
        // Full, the port reads nothing more and signals nothing until a parser takes some; which parser is
        // chosen can change without a word to the port, so it looks again in a while.
        if (threshold_ > 0)
            recheck_->start();
        return;
    }
    if (held_back_) {
        // Once its buffer was full the port reads the device again only when a read asks it for more than it
        // holds; a parser that leaves a piece of a frame never does. A look one byte beyond does, and takes
        // nothing.
        port_->peek(waiting + 1);
        held_back_ = false;
    }
}

void MsComm::on_error(QSerialPort::SerialPortError e)
{
    if (e != QSerialPort::ResourceError && e != QSerialPort::ReadError && e != QSerialPort::WriteError)
        return;
    if (!port_->isOpen() || failing_)
        return;
    failing_ = true;
    const QString why = port_->errorString();
    port_->close();
    port_->clearError();
    const QString dev = device_;
    QMetaObject::invokeMethod(this, [this, dev, why] { emit failed(dev, why); }, Qt::QueuedConnection);
}
