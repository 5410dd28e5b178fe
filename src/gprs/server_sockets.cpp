#include "gprs/server_sockets.h"

#include "shell/link/link.h"

#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace gprs {

QString dotted_ipv4_text(const std::array<quint8, 4>& bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

bool is_dotted_ipv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p[0] == QLatin1Char('0')))
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

quint16 port_number(const QString& text)
{
    if (text.isEmpty() || text.size() > 5)
        return 0;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    const int n = text.toInt();
    return n >= 1 && n <= 65535 ? static_cast<quint16>(n) : 0;
}

bool system_ipv4_addresses(QList<QHostAddress>& out)
{
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            out << a;
    return true;
}

NetServices& net_services(Link& link)
{
    auto* s = link.findChild<NetServices*>(QString(), Qt::FindDirectChildrenOnly);
    return s ? *s : *new NetServices(&link);
}

QString peer_address_text(const QHostAddress& address)
{
    bool v4 = false;
    const quint32 a = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(a).toString() : address.toString();
}

namespace {
ServerSockets::StartResult start_result(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return ServerSockets::StartResult::PortInUse;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return ServerSockets::StartResult::AddressNotLocal;
    default:
        return ServerSockets::StartResult::Failed;
    }
}
}  // namespace

ServerSockets::ServerSockets(QObject* parent) : QObject(parent) {}

ServerSockets::~ServerSockets()
{
    close_all();
}

ServerSockets::StartResult ServerSockets::listen_tcp(const QHostAddress& address, quint16 port, QString* detail)
{
    auto* server = new QTcpServer(this);
    // Connections the system completes while the window is busy wait here instead of being refused into
    // the peers' one-second retry.
    server->setListenBacklogSize(listen_backlog);
    if (!server->listen(address, port)) {
        *detail = server->errorString();
        const StartResult r = start_result(server->serverError());
        delete server;
        return r;
    }
    server_ = server;
    connect(server_, &QTcpServer::newConnection, this, &ServerSockets::accept_pending);
    return StartResult::Started;
}

ServerSockets::StartResult ServerSockets::bind_udp(quint16 port, QString* detail)
{
    auto* udp = new QUdpSocket(this);
    if (!udp->bind(QHostAddress::AnyIPv4, port)) {
        *detail = udp->errorString();
        const StartResult r = start_result(udp->error());
        delete udp;
        return r;
    }
    udp_ = udp;
    udp_buffer_.resize(udp_largest);
    connect(udp_, &QUdpSocket::readyRead, this, &ServerSockets::read_udp);
    return StartResult::Started;
}

bool ServerSockets::tcp_listening() const
{
    return server_ && server_->isListening();
}

bool ServerSockets::udp_bound() const
{
    return udp_ && udp_->state() == QAbstractSocket::BoundState;
}

void ServerSockets::read_udp()
{
    // Qt signals a UDP socket again only once a read has been made after its last signal, and a signal can
    // come for datagrams that a queued pass has read meanwhile. So a pass ends either by queuing the next one
    // or with a read that found nothing: that read is what lets the socket signal again.
    int count = 0;
    qint64 bytes = 0;
    while (udp_) {
        if (count >= udp_pass_limit || bytes >= read_chunk) {
            // The rest comes in a later pass, after the window has had its turn.
            queue_udp_pass();
            break;
        }
        QHostAddress sender;
        quint16 port = 0;
        const qint64 n = udp_->readDatagram(udp_buffer_.data(), udp_buffer_.size(), &sender, &port);
        if (n < 0)
            break;  // none waits, or the read failed: either way the socket signals the next one
        ++count;
        bytes += n;
        emit udp_data(peer_address_text(sender), port, QByteArray(udp_buffer_.constData(), n));
    }
    if (count > 0)
        emit udp_pass_done();
}

void ServerSockets::queue_udp_pass()
{
    if (udp_queued_)
        return;
    udp_queued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            udp_queued_ = false;
            read_udp();
        },
        Qt::QueuedConnection);
}

void ServerSockets::read_peer(int number, const QString& address)
{
    const QPointer<QTcpSocket> s = peers_.value(number);
    if (!s)
        return;
    const QByteArray bytes = s->read(read_chunk);
    if (!bytes.isEmpty())
        emit tcp_data(number, address, bytes);
    if (s && s->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, number, address] { read_peer(number, address); }, Qt::QueuedConnection);
}

void ServerSockets::accept_pending()
{
    while (server_ && server_->hasPendingConnections()) {
        if (accepted_in_pass_ == 0) {
            // After this pass of the event loop the count starts again and any waiting connection is taken.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    accepted_in_pass_ = 0;
                    accept_pending();
                },
                Qt::QueuedConnection);
        }
        if (accepted_in_pass_ >= accept_pass)
            return;  // the rest wait in the listener (which stops taking more) until the next pass
        ++accepted_in_pass_;
        QTcpSocket* s = server_->nextPendingConnection();
        if (next_number_ > number_limit) {
            s->abort();
            s->deleteLater();
            continue;
        }
        // The socket holds no more than one pass's read; the rest waits in the system's buffer.
        s->setReadBufferSize(read_chunk);
        const int number = next_number_++;
        peers_.insert(number, s);
        const QString address = peer_address_text(s->peerAddress());
        const quint16 port = s->peerPort();
        connect(s, &QTcpSocket::readyRead, this, [this, number, address] { read_peer(number, address); });
        connect(s, &QTcpSocket::disconnected, this, [this, s, number, address] {
            // The peer closed: what it sent last is shown (the socket holds at most one read), the connection
            // is released, its number stays used.
            const QByteArray rest = s->readAll();
            if (!rest.isEmpty())
                emit tcp_data(number, address, rest);
            peers_.remove(number);
            s->deleteLater();
        });
        emit tcp_accepted(number, address, port);
        if (next_number_ > number_limit && server_) {
            server_->close();  // no number left for a further listener
            emit numbers_used_up();
        }
    }
}

bool ServerSockets::has_peer(int number) const
{
    const QPointer<QTcpSocket> s = peers_.value(number);
    return s && s->state() == QAbstractSocket::ConnectedState;
}

qint64 ServerSockets::pending(int number) const
{
    const QPointer<QTcpSocket> s = peers_.value(number);
    return s ? s->bytesToWrite() : 0;
}

bool ServerSockets::send_tcp(int number, const QByteArray& bytes)
{
    if (!has_peer(number))
        return false;
    return peers_.value(number)->write(bytes) == bytes.size();
}

bool ServerSockets::send_udp(const QHostAddress& host, quint16 port, const QByteArray& bytes)
{
    if (!udp_bound())
        return false;
    return udp_->writeDatagram(bytes, host, port) == bytes.size();
}

void ServerSockets::close_all()
{
    for (const QPointer<QTcpSocket>& s : std::as_const(peers_)) {
        if (s) {
            s->disconnect(this);
            s->abort();
            s->deleteLater();
        }
    }
    peers_.clear();
    if (server_) {
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    if (udp_) {
        udp_->disconnect(this);
        udp_->close();
        udp_->deleteLater();
        udp_ = nullptr;
    }
    next_number_ = 0;
}

}  // namespace gprs
