/*
 * Finds and opens the program's SQLite file under a named Qt connection, makes sure a table
 * exists, and closes and forgets a connection again.
 */
#include "shell/link/app_database.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

QString app_database_path()
{
    const QString set = QString::fromLocal8Bit(qgetenv("NMODTOOL_DB"));
    if (!set.isEmpty())
        return set;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QDir(dir).filePath(QStringLiteral("nmodtool.db"));
}

bool open_app_database(const QString& connection, const QString& create_table, QString* error, int busy_wait_ms)
{
    const QString path = app_database_path();
    // error must not be null: each failure path writes the reason into it.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        *error = QStringLiteral("SQLite driver missing");
        return false;
    }
    const QFileInfo info(path);
    if (!info.dir().exists())
        QDir().mkpath(info.absolutePath());
    // An existing connection is reused without opening it, so a second open under the same name
    // changes its settings instead of adding a duplicate.
    QSqlDatabase db = QSqlDatabase::contains(connection) ? QSqlDatabase::database(connection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // A negative wait sets empty options, clearing any timeout a reused connection had.
    db.setConnectOptions(busy_wait_ms < 0 ? QString() : QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busy_wait_ms));
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(create_table)) {
        *error = q.lastError().text();
        db.close();
        return false;
    }
    error->clear();
    return true;
}

void close_app_database(const QString& connection)
{
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
