#pragma once
// The program's SQLite file, shared by its local tables: $NMODTOOL_DB, else nmodtool.db in the user's
// application-data folder (its folder is made when missing). Each table keeps its own named connection.
#include <QString>

QString app_database_path();

// Opens the file under `connection` (made on first use) and runs `create_table` (a fixed CREATE TABLE IF NOT
// EXISTS statement). False, with the reason in `error`, when either fails; the connection is then closed.
// `busy_wait_ms` (when not negative) is how long a statement waits for a lock another program holds.
bool open_app_database(const QString& connection, const QString& create_table, QString* error, int busy_wait_ms = -1);
// Closes and removes the connection (nothing when there is none).
void close_app_database(const QString& connection);
