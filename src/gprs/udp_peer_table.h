#pragma once
// The UDP peers of the N847 server test in the table 控件资料 (text field IP地址 holds "address:port") of
// the program's SQLite file. Each run of UDP listening starts with an empty table, so every sender is listed
// once per run at its first datagram. The senders of a run are known in memory; new ones reach the file in
// one transaction per flush (each sender on its own would cost the disk several syncs). Without a usable file
// the senders are kept in memory for the run. At most `limit` senders are kept; keys go in as bound values only.
#include <QSet>
#include <QString>
#include <QStringList>

class UdpPeerTable {
public:
    // How long a statement waits for a lock another program holds on the file.
    static constexpr int busy_wait_ms = 200;
    enum class Added { Known, New, Full };

    explicit UdpPeerTable(int limit);
    ~UdpPeerTable();
    UdpPeerTable(const UdpPeerTable&) = delete;
    UdpPeerTable& operator=(const UdpPeerTable&) = delete;

    // Opens the table (created when missing) and removes its rows. False, the reason in error(), when the file
    // cannot be used: the run then keeps its senders in memory.
    bool start();
    // Looks the key up; a new key is kept (Full when `limit` senders are kept already).
    Added add(const QString& key);
    // Writes the senders added since the last flush. False when the file failed now (error() says why): the
    // run goes on in memory.
    bool flush();
    bool in_memory() const { return !open_; }
    QString error() const { return error_; }

private:
    void give_up(const QString& why);
    QString connection_;
    int limit_;
    bool open_ = false;
    QString error_;
    QSet<QString> known_;
    QStringList unwritten_;
};
