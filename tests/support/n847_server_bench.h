#pragma once
// Header-only bench for the N847 server test: the test window opened in server mode, the PC's address
// table replaced, the program's database in a fresh folder, and peers on 127.0.0.1.
#include "gprs/server_sockets.h"
#include "shell/link/receive_box.h"
#include "support/n847_bench.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

struct N847ServerBench : N847Bench {
    QTemporaryDir dir;
    QList<QHostAddress> addresses{QHostAddress(QStringLiteral("127.0.0.1"))};
    bool table_ok = true;

    N847ServerBench()
    {
        qputenv("NMODTOOL_DB", dir.filePath(QStringLiteral("nmodtool.db")).toLocal8Bit());
        gprs::net_services(link()).address_table = [this](QList<QHostAddress>& out) {
            out = addresses;
            return table_ok;
        };
        open_window();
    }
    ~N847ServerBench() { qunsetenv("NMODTOOL_DB"); }

    void open_window() { choose(QStringLiteral("Option1")); }

    // Starts listening on 127.0.0.1 (or `address`) at `port` with the protocol text.
    void listen(const QString& protocol, quint16 port, const QString& address = QStringLiteral("127.0.0.1"))
    {
        form()->Combo3->setCurrentText(address);
        form()->Text7->setText(QString::number(port));
        form()->Combo4->setCurrentText(protocol);
        press(QStringLiteral("Command4"));
    }
    QStringList lines()
    {
        QStringList out;
        for (int i = 0; i < form()->List1->count(); ++i)
            out << form()->List1->item(i)->text();
        return out;
    }
    void select_line(int row)
    {
        QListWidget* l = form()->List1;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    QString received() { return form()->Text5->text(); }
};

// A port nobody uses on 127.0.0.1 at the moment of asking (TCP and UDP).
inline quint16 free_port()
{
    for (;;) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 p = probe.serverPort();
        probe.close();
        QUdpSocket u;
        if (u.bind(QHostAddress::LocalHost, p))
            return p;
    }
}

// Generous waits for loopback traffic on a loaded machine; the checks themselves never depend on time.
#define WAIT_FOR(cond) QTRY_VERIFY_WITH_TIMEOUT(cond, 30000)
