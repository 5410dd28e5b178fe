#pragma once
// The UDP peers of the N847 server test in the table 控件资料 (text field IP地址 holds "address:port") of
// the program's SQLite file. Each run of UDP listening starts with an empty table, so every sender is listed
// once per run at its first datagram. Without a usable file the peers are kept in memory. Keys go in as
// bound values only.
#include <QSet>
#include <QString>

class UdpPeerTable {
public:
    UdpPeerTable();
    ~UdpPeerTable();
    UdpPeerTable(const UdpPeerTable&) = delete;
    UdpPeerTable& operator=(const UdpPeerTable&) = delete;

    // Opens the table (created when missing) and removes its rows.
    void start();
    // Looks the key up; a new key is stored. True when it was new.
    bool add_if_new(const QString& key);
    bool in_memory() const { return !open_; }

private:
    QString connection_;
    bool open_ = false;
    QSet<QString> memory_;
};
