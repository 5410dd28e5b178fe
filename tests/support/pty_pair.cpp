/*
 * Creates a raw pseudo-terminal for each PtyPair and keeps both descriptors. The program opens the
 * slave device by name, while the module side reads and writes the master. A socket notifier
 * drains the master into the received signal. Each live pair sits in a process-wide list that
 * any_pty_busy and pty_unread_signature walk for settle.
 */
#include "support/pty_pair.h"

#include <QList>
#include <QSerialPort>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// Fills the rate and framing for line() from a terminal descriptor.
int pty_read_line(int fd, int* rate, int* bits, char* parity, int* stop);

namespace {
QList<PtyPair*>& live_pairs()
{
    static QList<PtyPair*> pairs;
    return pairs;
}
}  // namespace

bool any_pty_busy()
{
    for (PtyPair* p : live_pairs())
        if (p->master_readable())
            return true;
    return false;
}

long long pty_unread_signature()
{
    long long sig = 0;
    for (PtyPair* p : live_pairs())
        sig = sig * 131 + p->unread_by_program();
    return sig;
}

PtyPair::PtyPair(QObject* parent) : QObject(parent)
{
    // Raw at 9600 from creation, so no line discipline alters bytes before the program sets its
    // own mode.
    struct termios raw {};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B9600);
    cfsetospeed(&raw, B9600);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        // On failure ok() is false and the pair is never listed, so settle ignores it and write
        // does nothing.
        master_ = slave_ = -1;
        return;
    }
    device_ = QString::fromLocal8Bit(name);
    // Non-blocking, so on_readable can read until the master is empty and write can wait on
    // EAGAIN.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyPair::on_readable);
    live_pairs() << this;
}

PtyPair::~PtyPair()
{
    live_pairs().removeAll(this);
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

LineSettings PtyPair::line() const
{
    LineSettings s;
    const int fd = slave_ >= 0 ? slave_ : master_;
    if (fd >= 0)
        pty_read_line(fd, &s.rate, &s.data_bits, &s.parity, &s.stop_bits);
    return s;
}

int PtyPair::unread_by_program() const
{
    int n = 0;
    // FIONREAD on the slave counts bytes written on the master that the program has not read yet.
    if (slave_ < 0 || ioctl(slave_, FIONREAD, &n) != 0)
        return 0;
    return n;
}

bool PtyPair::master_readable() const
{
    if (master_ < 0)
        return false;
    struct pollfd p {master_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void PtyPair::write(const QByteArray& bytes)
{
    if (master_ < 0)
        return;
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            // A full buffer or interrupted call waits up to 50 ms for room and retries; any other
            // error drops the rest.
            if (errno == EAGAIN || errno == EINTR) {
                struct pollfd p {master_, POLLOUT, 0};
                ::poll(&p, 1, 50);
                continue;
            }
            return;
        }
        done += n;
    }
}

void PtyPair::on_readable()
{
    char buf[4096];
    QByteArray got;
    for (;;) {
        // Reads until read returns 0 or fails (EAGAIN once drained), then emits everything in one
        // signal.
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, static_cast<int>(n));
            continue;
        }
        break;
    }
    if (!got.isEmpty())
        emit received(got);
}

void PtyPair::close_master()
{
    // The notifier goes before the descriptor it watches is closed.
    delete notifier_;
    notifier_ = nullptr;
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
    // The kept slave descriptor would keep the line alive; let the program's end see the hang-up.
    if (slave_ >= 0)
        ::close(slave_);
    slave_ = -1;
}

bool PtyPair::hold()
{
    if (!holder_)
        holder_ = new QSerialPort(device_, this);
    // The QSerialPort is created once and reused; an open holder counts as held.
    return holder_->isOpen() || holder_->open(QIODevice::ReadWrite);
}

void PtyPair::release()
{
    if (holder_)
        holder_->close();
}
