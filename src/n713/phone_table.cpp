/*
 * Keeps pairs of slave and phone number in a table of the application's SQLite file, through a Qt
 * SQL connection named for this object alone. Every query method calls open first; open opens the
 * connection and creates the table once, then returns the stored result on later calls. On a
 * failure the driver's error text goes into error_, and the method returns -1, false or an empty
 * list.
 */
#include "n713/phone_table.h"

#include "shell/link/app_database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The object's address, in hex, goes into the connection name so that two live tables never share
// a Qt connection; the destructor closes the connection under that same name.
PhoneTable::PhoneTable() : connection_(QStringLiteral("phone_table_%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {}

PhoneTable::~PhoneTable()
{
    close_app_database(connection_);
}

QString PhoneTable::file_path()
{
    return app_database_path();
}

bool PhoneTable::open()
{
    if (open_)
        return true;
    open_ = open_app_database(connection_, QStringLiteral("CREATE TABLE IF NOT EXISTS phone_table (slave TEXT, phone_number TEXT)"),
                              &error_);
    return open_;
}

int PhoneTable::count_number(const QString& phone_number)
{
    if (!open())
        return -1;
    // The false argument fetches the connection that open already opened, without opening it a
    // second time.
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM phone_table WHERE phone_number = ?"));
    q.addBindValue(phone_number);
    // A COUNT query gives exactly one row, so a missing row is handled as a failure, just like a
    // failed exec.
    if (!q.exec() || !q.next()) {
        error_ = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

bool PhoneTable::add(const QString& slave, const QString& phone_number)
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("INSERT INTO phone_table (slave, phone_number) VALUES (?, ?)"));
    q.addBindValue(slave);
    q.addBindValue(phone_number);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

bool PhoneTable::clear()
{
    if (!open())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("DELETE FROM phone_table"))) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

QList<QPair<QString, QString>> PhoneTable::records()
{
    QList<QPair<QString, QString>> out;
    if (!open())
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Rows are sorted by rowid, so they come back in the order add inserted them. A failed query
    // stores no error text here and returns an empty list, the same result as an empty table.
    if (!q.exec(QStringLiteral("SELECT slave, phone_number FROM phone_table ORDER BY rowid")))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}
