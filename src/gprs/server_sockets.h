#pragma once
// The sockets of the N847 server test, apart from the tab that shows them: one TCP listener whose accepted
// connections are numbered 0, 1, 2, ... by arrival (never reused; after the last number the listener
// closes), and one UDP socket bound to a port on every local IPv4 address that also sends the replies.
// Any peer on the network decides the load, so each read is bounded and the rest waits for a later pass
// of the event loop: the listener gives at most accept_pass connections per pass, a connection at most
// read_chunk bytes, the UDP socket at most udp_pass_datagrams datagrams (and about read_chunk bytes).
#include <QByteArray>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class Link;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace gprs {

// Four address bytes (first byte first) as dotted decimal text: "192.0.2.7".
QString dotted_ipv4_text(const std::array<quint8, 4>& bytes);
// True for four decimal numbers 0-255 joined by ".", without signs, spaces or leading zeros.
bool is_dotted_ipv4(const QString& text);
// A whole decimal number 1-65535 (no sign, no spaces), else 0.
quint16 port_number(const QString& text);

// The PC's IPv4 addresses in the system's order; false when the list cannot be had.
using AddressTable = std::function<bool(QList<QHostAddress>& out)>;
bool system_ipv4_addresses(QList<QHostAddress>& out);

// Per-link services of the server test that tests replace: the local address table.
class NetServices : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    AddressTable address_table = system_ipv4_addresses;
};
NetServices& net_services(Link& link);

class ServerSockets : public QObject {
    Q_OBJECT
public:
    enum class StartResult { Started, AddressNotLocal, PortInUse, Failed };
    static constexpr int last_number = 32767;
    static constexpr qint64 read_chunk = 64 * 1024;
    static constexpr int udp_pass_datagrams = 256;
    static constexpr qsizetype udp_largest = 65536;  // above the largest IPv4 UDP payload
    static constexpr int listen_backlog = 1024;
    static constexpr int accept_pass = 16;  // connections taken in one pass

    explicit ServerSockets(QObject* parent = nullptr);
    ~ServerSockets() override;

    // `detail` gets the system's reason when the result is Failed.
    StartResult listen_tcp(const QHostAddress& address, quint16 port, QString* detail);
    StartResult bind_udp(quint16 port, QString* detail);
    bool tcp_listening() const;
    bool udp_bound() const;
    // Closes the listener, every connection and the UDP socket; numbers start at 0 again.
    void close_all();

    // A connection accepted under this number and still open.
    bool has_peer(int number) const;
    // Bytes handed to a peer that the program still holds (not yet taken by the system).
    qint64 pending(int number) const;
    // One block to a connected peer / one datagram from the bound UDP socket; false when nothing went out.
    bool send_tcp(int number, const QByteArray& bytes);
    bool send_udp(const QHostAddress& host, quint16 port, const QByteArray& bytes);

    int number_limit = last_number;  // the last number given (tests lower it to reach the end)
    int udp_pass_limit = udp_pass_datagrams;  // datagrams read in one pass (tests lower it)

signals:
    void tcp_accepted(int number, const QString& address, quint16 port);
    void tcp_data(int number, const QString& address, const QByteArray& bytes);
    void udp_data(const QString& address, quint16 port, const QByteArray& bytes);
    // After the udp_data of one pass.
    void udp_pass_done();
    // The last number was given: the listener is closed (connections already made stay).
    void numbers_used_up();

private:
    void accept_pending();
    void read_peer(int number, const QString& address);
    void read_udp();
    void queue_udp_pass();
    QTcpServer* server_ = nullptr;
    QUdpSocket* udp_ = nullptr;
    QMap<int, QPointer<QTcpSocket>> peers_;
    int next_number_ = 0;
    QByteArray udp_buffer_;  // one datagram at a time is read into it
    bool udp_queued_ = false;  // a later pass is on its way: one is enough
    int accepted_in_pass_ = 0;
};

// An address as the peer list shows it (an IPv4-mapped IPv6 address as its IPv4 text).
QString peer_address_text(const QHostAddress& address);

}  // namespace gprs
