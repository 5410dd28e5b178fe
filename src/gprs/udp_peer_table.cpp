#include "gprs/udp_peer_table.h"

#include "shell/link/app_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

UdpPeerTable::UdpPeerTable()
    : connection_(QStringLiteral("udp_peer_table_%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

UdpPeerTable::~UdpPeerTable()
{
    close_app_database(connection_);
}

void UdpPeerTable::start()
{
    memory_.clear();
    QString error;
    open_ = open_app_database(connection_,
                              QStringLiteral("CREATE TABLE IF NOT EXISTS 控件资料 (IP地址 TEXT, 控件号码 TEXT)"), &error);
    if (!open_)
        return;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("DELETE FROM 控件资料")))
        open_ = false;
}

bool UdpPeerTable::add_if_new(const QString& key)
{
    if (open_) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM 控件资料 WHERE IP地址 = ?"));
        q.addBindValue(key);
        if (q.exec() && q.next()) {
            if (q.value(0).toInt() > 0)
                return false;
            QSqlQuery add(QSqlDatabase::database(connection_, false));
            add.prepare(QStringLiteral("INSERT INTO 控件资料 (IP地址) VALUES (?)"));
            add.addBindValue(key);
            if (add.exec()) {
                memory_.insert(key);
                return true;
            }
        }
        // The file failed under us: this run goes on with the peers seen so far.
        open_ = false;
    }
    if (memory_.contains(key))
        return false;
    memory_.insert(key);
    return true;
}
