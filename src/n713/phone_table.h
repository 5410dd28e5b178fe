#pragma once
// The local table `phone_table` (fields `slave` and `phone_number`) in the tool's SQLite file: the slots
// read from a module and the writes it confirmed. The file is $NMODTOOL_DB, else nmodtool.db in the
// user's application-data folder; the table is created when missing. Every value goes in as a bound
// parameter.
#include <QList>
#include <QPair>
#include <QString>

class PhoneTable {
public:
    PhoneTable();
    ~PhoneTable();
    PhoneTable(const PhoneTable&) = delete;
    PhoneTable& operator=(const PhoneTable&) = delete;

    // Opens the file (once) and makes sure the table exists; false, with error(), when it cannot.
    bool open();
    bool is_open() const { return open_; }
    QString error() const { return error_; }
    static QString file_path();

    // The number of records whose phone_number equals the text; -1 on a database error.
    int count_number(const QString& phone_number);
    bool add(const QString& slave, const QString& phone_number);
    bool clear();
    QList<QPair<QString, QString>> records();  // slave, phone_number in the order added

private:
    QString connection_;
    bool open_ = false;
    QString error_;
};
