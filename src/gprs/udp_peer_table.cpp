/*
 * Keeps the run's UDP senders in a set in memory and copies new ones into the table through a
 * named database connection of its own. start opens the file, creates the table when it is missing
 * and empties it. add fills only the set and, while the file is open, a list of unwritten keys;
 * flush writes that list in one transaction. A database failure goes through give_up, which
 * records the reason, closes the connection and leaves the table working from memory; the
 * destructor flushes once more before it closes.
 */
#include "gprs/udp_peer_table.h"

#include "shell/link/app_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The connection name carries the object's address in hex, so two tables alive at the same time
// get different named connections.
UdpPeerTable::UdpPeerTable(int limit)
    : connection_(QStringLiteral("udp_peer_table_%1").arg(reinterpret_cast<quintptr>(this), 0, 16)), limit_(limit)
{
}

UdpPeerTable::~UdpPeerTable()
{
    flush();
    close_app_database(connection_);
}

bool UdpPeerTable::start()
{
    // A new start forgets the previous run's senders and any keys not yet written, even after an
    // earlier give_up.
    known_.clear();
    unwritten_.clear();
    open_ = open_app_database(connection_, QStringLiteral("CREATE TABLE IF NOT EXISTS 控件资料 (IP地址 TEXT, 控件号码 TEXT)"),
                              &error_, busy_wait_ms);
    if (!open_)
        return false;
    QString why;
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        if (!q.exec(QStringLiteral("DELETE FROM 控件资料")))
            why = q.lastError().text();
    }
    if (why.isEmpty())
        return true;
    give_up(why);
    return false;
}

UdpPeerTable::Added UdpPeerTable::add(const QString& key)
{
    if (known_.contains(key))
        return Added::Known;
    // The limit counts keys in memory, not rows in the file: with limit 2 and keys a and b kept, a
    // third key c is Full even when nothing was flushed yet.
    if (known_.size() >= limit_)
        return Added::Full;
    known_.insert(key);
    // After give_up a key is still kept in known_ but is no longer queued, so nothing more is
    // written to the failed file.
    if (open_)
        unwritten_ << key;
    return Added::New;
}

bool UdpPeerTable::flush()
{
    if (!open_ || unwritten_.isEmpty())
        return true;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        // A failed insert stops the loop and the whole batch is rolled back, so the file only ever
        // gets whole batches.
        if (db.transaction()) {
            QSqlQuery add(db);
            add.prepare(QStringLiteral("INSERT INTO 控件资料 (IP地址) VALUES (?)"));
            for (const QString& key : std::as_const(unwritten_)) {
                add.addBindValue(key);
                if (!add.exec()) {
                    why = add.lastError().text();
                    break;
                }
            }
            if (why.isEmpty() && !db.commit())
                why = db.lastError().text();
            if (!why.isEmpty())
                db.rollback();
        } else {
            why = db.lastError().text();
        }
    }
    // The list is cleared even on failure; those keys stay in known_, so they count as Known later
    // and are never written again.
    unwritten_.clear();
    if (why.isEmpty())
        return true;
    give_up(why);
    return false;
}

void UdpPeerTable::give_up(const QString& why)
{
    // The file failed under us: this run goes on with the senders known so far.
    error_ = why.isEmpty() ? QStringLiteral("?") : why;
    open_ = false;
    close_app_database(connection_);
}
