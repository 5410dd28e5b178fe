// The server-test tab of the N847 test window: the local address list, TCP listening and its numbered
// peers, UDP peers in the local table, the receive display, the sends and their limits, on 127.0.0.1.
#include "support/n847_server_bench.h"

#include "gprs/continuous_send_dialog.h"

#include "shell/link/hex_text.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>

namespace {
QByteArray H(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// A TCP peer connected to the tab's listener; waits until the tab lists it.
std::unique_ptr<QTcpSocket> connect_peer(N847ServerBench& t, quint16 port)
{
    // Counts the lines first so that the wait below can tell when this one peer has been listed,
    // whatever earlier peers already put there.
    const int before = t.form()->List1->count();
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    // The wait runs inside a void lambda, so a failed wait ends there and the socket is still
    // handed back to the caller.
    [&] { WAIT_FOR(t.form()->List1->count() == before + 1); }();
    return s;
}

QString line_of(int number, const QTcpSocket& s)
{
    return QStringLiteral("%1:127.0.0.1:%2:").arg(number).arg(s.localPort());
}

// Reads what a peer received until `count` bytes are there (or the wait ends).
QByteArray read_peer(QTcpSocket& s, int count)
{
    QByteArray got;
    // QTRY_VERIFY_WITH_TIMEOUT returns from its enclosing function on failure, so it sits in a
    // void lambda. The comma expression appends whatever has arrived and then tests the total,
    // polling for up to 30 s; on timeout the bytes read so far are returned.
    [&] { QTRY_VERIFY_WITH_TIMEOUT((got += s.readAll(), got.size() >= count), 30000); }();
    return got;
}
// The senders stored in the table of the bench's database file, sorted.
QStringList stored_senders(const N847ServerBench& t)
{
    QStringList stored;
    {
        // A separately named connection keeps this check off the default connection. The braces
        // end the QSqlDatabase object's life before removeDatabase, which Qt expects before a
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(t.dir.filePath(QStringLiteral("nmodtool.db")));
        // If the file cannot be opened, the result is an empty list rather than a failure.
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT IP地址 FROM 控件资料"), db);
            while (query.next())
                stored << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    // Sorting lets callers compare with a sorted expectation whatever order the rows were written
    // in.
    stored.sort();
    return stored;
}
}  // namespace

// QTest runs the private slots in declaration order. Each one builds its own bench, so no test
// carries window or socket state into the next. Every "_data" slot supplies the rows for the test
// slot of the same name.
class Form2ServerTest : public QObject {
    Q_OBJECT
private slots:
    void address_list_filled_once_at_50_ms();
    void address_list_limits_data();
    void address_list_limits();
    void start_refused_data();
    void start_refused();
    void start_refused_on_a_port_in_use_then_listens();
    void tcp_peers_numbered_by_arrival();
    void tcp_listener_closes_after_the_last_number();
    void tcp_accepting_goes_on_after_a_burst_of_connections();
    void peer_list_bound_told_once_data();
    void peer_list_bound_told_once();
    void tcp_reads_are_bounded_and_the_tail_shown_data();
    void tcp_reads_are_bounded_and_the_tail_shown();
    void tcp_reading_goes_on_after_a_burst_data();
    void tcp_reading_goes_on_after_a_burst();
    void udp_passes_are_bounded_one_append_each();
    void udp_reading_goes_on_after_a_dropped_burst_data();
    void udp_reading_goes_on_after_a_dropped_burst();
    void udp_table_failures_told_once_data();
    void udp_table_failures_told_once();
    void tcp_data_shown_as_hex_or_text();
    void udp_peers_listed_once_and_stored();
    void udp_run_starts_with_an_empty_table();
    void send_controls_disabled_at_200_ms_until_a_line_is_picked();
    void single_send_reaches_the_selected_peer_only();
    void single_send_refusals_data();
    void single_send_refusals();
    void udp_send_leaves_from_the_listening_port();
    void option_clicks_set_samples_and_captions_clear();
    void hex_keys_close_pairs_at_the_caret();
    void receive_area_keeps_the_newest_text();
    void exit_closes_window_and_sockets();
    void form7_sends_to_the_selected_peer_at_each_tick();
    void form7_never_queues_more_than_one_payload();
};

// The address combo is filled by a one-shot step on the bench's clock: nothing at 49 ms, both
// addresses at 50 ms, and no refill 1000 ms later.
void Form2ServerTest::address_list_filled_once_at_50_ms()
{
    N847ServerBench t;
    t.addresses = {QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("192.0.2.7"))};
    t.b.advance(49);
    QCOMPARE(t.form()->Combo3->count(), 0);
    t.b.advance(1);
    QCOMPARE(t.form()->Combo3->count(), 2);
    QCOMPARE(t.form()->Combo3->itemText(0), QStringLiteral("127.0.0.1"));
    QCOMPARE(t.form()->Combo3->itemText(1), QStringLiteral("192.0.2.7"));
    // The shown text stays the placeholder, which is not one of the two items, so the user has to
    // choose an address.
    QCOMPARE(t.form()->Combo3->currentText(), QStringLiteral("无"));
    t.b.advance(1000);
    QCOMPARE(t.form()->Combo3->count(), 2);
    QVERIFY(t.b.prompter.asked.isEmpty());
}

// Each row gives the number of addresses offered, whether listing them succeeds, how many entries
// the combo should end with, and whether one error box is expected.
void Form2ServerTest::address_list_limits_data()
{
    QTest::addColumn<int>("addresses");
    QTest::addColumn<bool>("table_ok");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("error_box");
    QTest::addRow("none") << 0 << true << 0 << false;
    QTest::addRow("256") << 256 << true << 256 << false;
    // Addresses past 256 are dropped: 300 offered leave 256 entries and one error box.
    QTest::addRow("300") << 300 << true << 256 << true;
    // A failed listing still shows the two addresses it produced, but with one error box.
    QTest::addRow("listing fails") << 2 << false << 2 << true;
}

void Form2ServerTest::address_list_limits()
{
    QFETCH(int, addresses);
    QFETCH(bool, table_ok);
    QFETCH(int, entries);
    QFETCH(bool, error_box);
    N847ServerBench t;
    t.addresses.clear();
    for (int i = 0; i < addresses; ++i)
        t.addresses << QHostAddress(quint32(0x0A000000u + quint32(i)));
    t.table_ok = table_ok;
    t.b.advance(50);
    QCOMPARE(t.form()->Combo3->count(), entries);
    if (entries > 0)
        QCOMPARE(t.form()->Combo3->itemText(entries - 1), QStringLiteral("10.0.%1.%2").arg((entries - 1) / 256).arg((entries - 1) % 256));
    QCOMPARE(t.form()->Combo3->currentText(), QStringLiteral("无"));
    QCOMPARE(t.b.prompter.asked.size(), error_box ? 1 : 0);
    if (error_box) {
        QCOMPARE(t.b.prompter.asked[0].text, QStringLiteral("ERROR"));
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("KT58W2716 N713型短信模块测试和设置软件"));
    }
}

// Each row pairs a bad address, port or protocol text with a piece of text the refusal box must
// contain. The address rows require the exact dotted form of four decimal octets, with none above
// 255 and no leading zeros.
void Form2ServerTest::start_refused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("box");
    const QString tcp = QStringLiteral("TCP协议");
    const QString no_address = QStringLiteral("请选择本机登陆到 internet 的IP地址");
    QTest::addRow("无") << QStringLiteral("无") << "2020" << tcp << no_address;
    QTest::addRow("无 on UDP") << QStringLiteral("无") << "2020" << QStringLiteral("UDP协议") << no_address;
    QTest::addRow("octet 256") << "127.0.0.256" << "2020" << tcp << no_address;
    QTest::addRow("short form") << "127.1" << "2020" << tcp << no_address;
    QTest::addRow("name") << "localhost" << "2020" << tcp << no_address;
    QTest::addRow("leading zero") << "127.0.0.01" << "2020" << tcp << no_address;
    QTest::addRow("not this PC's") << "192.0.2.7" << "2020" << tcp << QStringLiteral("192.0.2.7 不是本机的IP地址");
    QTest::addRow("port 70000") << "127.0.0.1" << "70000" << tcp << QStringLiteral("70000");
    QTest::addRow("port abc") << "127.0.0.1" << "abc" << tcp << QStringLiteral("abc");
    QTest::addRow("port 0") << "127.0.0.1" << "0" << tcp << QStringLiteral("“0”");
    // An empty port under UDP is refused too; the box then names the port field by its caption.
    QTest::addRow("port empty") << "127.0.0.1" << "" << QStringLiteral("UDP协议") << QStringLiteral("监听端口");
    QTest::addRow("protocol") << "127.0.0.1" << "2020" << QStringLiteral("SCTP") << QStringLiteral("SCTP");
}

void Form2ServerTest::start_refused()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, protocol);
    QFETCH(QString, box);
    N847ServerBench t;
    t.b.advance(50);
    t.form()->Combo3->setCurrentText(address);
    t.form()->Text7->setText(port);
    t.form()->Combo4->setCurrentText(protocol);
    // Presses the start button. It must be refused with exactly one box, stay enabled, and leave
    // neither a TCP listener nor a UDP socket behind.
    t.press(QStringLiteral("Command4"));
    QCOMPARE(t.b.prompter.asked.size(), 1);
    QVERIFY2(t.b.prompter.asked[0].text.contains(box), qPrintable(t.b.prompter.asked[0].text));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("重要提示"));
    QVERIFY(t.form()->Command4->isEnabled());
    QVERIFY(!t.form()->sockets->tcp_listening());
    QVERIFY(!t.form()->sockets->udp_bound());

    // The same window starts once the texts are right.
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    QVERIFY(t.form()->sockets->tcp_listening());
    QVERIFY(!t.form()->Command4->isEnabled());
    QCOMPARE(t.st().listen_port, qint32(p));
    QCOMPARE(t.st().listen_address, QStringLiteral("127.0.0.1"));
}

// Both protocols run in one loop, each with a fresh bench, and each must refuse a port that is
// already taken with a message that names the port.
void Form2ServerTest::start_refused_on_a_port_in_use_then_listens()
{
    for (const QString& protocol : {QStringLiteral("TCP协议"), QStringLiteral("UDP协议")}) {
        N847ServerBench t;
        const quint16 p = free_port();
        QTcpServer tcp_holder;
        QUdpSocket udp_holder;
        if (protocol == QStringLiteral("TCP协议"))
            QVERIFY(tcp_holder.listen(QHostAddress(QStringLiteral("127.0.0.1")), p));
        else
            QVERIFY(udp_holder.bind(QHostAddress::AnyIPv4, p));
        t.listen(protocol, p);
        QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("端口 %1 已被占用，无法监听").arg(p)});
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("重要提示"));
        QVERIFY(t.form()->Command4->isEnabled());
        const quint16 q = free_port();
        // A second start on a free port must succeed in the same window. The check accepts either
        // socket kind because the loop covers both.
        t.listen(protocol, q);
        QVERIFY(t.form()->sockets->tcp_listening() || t.form()->sockets->udp_bound());
        QVERIFY(!t.form()->Command4->isEnabled());
    }
}

// Peers are numbered in the order they arrive, and numbers are never reused. After peer 1 leaves,
// its line stays listed and the next peer gets 2, not 1.
void Form2ServerTest::tcp_peers_numbered_by_arrival()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    auto b = connect_peer(t, p);
    QStringList expected{line_of(0, *a), line_of(1, *b)};
    QCOMPARE(t.lines(), expected);
    b->disconnectFromHost();
    WAIT_FOR(!t.form()->sockets->has_peer(1));
    auto c = connect_peer(t, p);
    expected << line_of(2, *c);
    QCOMPARE(t.lines(), expected);
    QVERIFY(t.form()->sockets->has_peer(0));
    QVERIFY(t.form()->sockets->has_peer(2));
}

void Form2ServerTest::tcp_listener_closes_after_the_last_number()
{
    N847ServerBench t;
    // With a limit of 1, numbers 0 and 1 are still handed out, so the limit is the last number
    // given rather than a count.
    t.form()->sockets->number_limit = 1;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    auto b = connect_peer(t, p);
    QCOMPARE(t.lines(), QStringList({line_of(0, *a), line_of(1, *b)}));
    // Handing out the last number closes the listener at once.
    QVERIFY(!t.form()->sockets->tcp_listening());
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, p);
    // A third connection is not accepted, so it ends unconnected and adds no line.
    WAIT_FOR(c.state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(t.form()->List1->count(), 2);
    // The user is told once and can start again.
    WAIT_FOR(!t.b.prompter.asked.isEmpty());
    // The short extra wait gives a second message time to appear if the tab ever sent one.
    QTest::qWait(20);
    QCOMPARE(t.b.prompter.asked.size(), 1);
    QVERIFY2(t.b.prompter.asked[0].text.contains(QStringLiteral("1")), qPrintable(t.b.prompter.asked[0].text));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("重要提示"));
    QVERIFY(t.form()->Command4->isEnabled());
    // Closing the listener does not drop the peers already connected.
    QVERIFY(t.form()->sockets->has_peer(0));

    // A new run numbers from 0 again: the earlier connections and their lines go.
    const quint16 q = free_port();
    // Starting again drops the earlier connections and clears the list. Numbering restarts at 0,
    // and no further box is shown.
    t.listen(QStringLiteral("TCP协议"), q);
    QVERIFY(t.form()->sockets->tcp_listening());
    QVERIFY(!t.form()->Command4->isEnabled());
    WAIT_FOR(a->state() == QAbstractSocket::UnconnectedState);
    QCOMPARE(t.form()->List1->count(), 0);
    auto d = connect_peer(t, q);
    QCOMPARE(t.lines(), QStringList{line_of(0, *d)});
    QCOMPARE(t.b.prompter.asked.size(), 1);
}

// 200 peers connect while the window's event loop does not run, far more than one pass takes; after a quiet spell
// one more connects. Every one is listed and numbered in the order it connected.
void Form2ServerTest::tcp_accepting_goes_on_after_a_burst_of_connections()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 200; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, p);
        // waitForConnected blocks without running the window's event loop, so all 200 connections
        // queue in the system's backlog before the tab accepts any of them.
        QVERIFY(peers.back()->waitForConnected(30000));
    }
    WAIT_FOR(t.form()->List1->count() == 200);
    // The quiet spell lets the tab finish every pass over the backlog before the last peer
    // arrives.
    QTest::qWait(50);
    peers.push_back(connect_peer(t, p));
    QStringList expected;
    // The expected list covers all 201 peers, each with its number and local port, in connection
    // order.
    for (int i = 0; i < 201; ++i)
        expected << line_of(i, *peers[size_t(i)]);
    QCOMPARE(t.lines(), expected);
}

void Form2ServerTest::peer_list_bound_told_once_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addRow("TCP") << QStringLiteral("TCP协议");
    QTest::addRow("UDP") << QStringLiteral("UDP协议");
}

// Past the bound peers are neither listed nor stored, the user is told once, and what they send is shown.
void Form2ServerTest::peer_list_bound_told_once()
{
    QFETCH(QString, protocol);
    // One body drives either protocol. A UDP sender is identified by its address and port; a TCP
    // peer by its number.
    const bool udp = protocol == QStringLiteral("UDP协议");
    N847ServerBench t;
    // With a bound of 2 peers, the third and fourth senders must be shown but not listed.
    t.form()->peer_limit = 2;
    const quint16 p = free_port();
    t.listen(protocol, p);
    QStringList listed;
    std::vector<std::unique_ptr<QTcpSocket>> tcp;
    std::vector<std::unique_ptr<QUdpSocket>> udp_peers;
    for (int i = 0; i < 4; ++i) {
        // Each sender's byte is different (0xA0 to 0xA3), so the wait below only passes on that
        // sender's own data.
        const QByteArray hello = QByteArray(1, char(0xA0 + i));
        QString header;
        if (udp) {
            udp_peers.push_back(std::make_unique<QUdpSocket>());
            QVERIFY(udp_peers.back()->bind(QHostAddress::LocalHost, 0));
            header = QStringLiteral("127.0.0.1:%1").arg(udp_peers.back()->localPort());
            udp_peers.back()->writeDatagram(hello, QHostAddress::LocalHost, p);
            if (i < 2)
                listed << header;
        } else {
            tcp.push_back(std::make_unique<QTcpSocket>());
            tcp.back()->connectToHost(QHostAddress::LocalHost, p);
            QVERIFY(tcp.back()->waitForConnected(30000));
            header = QStringLiteral("127.0.0.1: ");
            // Waiting until the tab has numbered this connection makes sure the data is read from
            // a registered peer.
            WAIT_FOR(t.form()->sockets->has_peer(i));
            tcp.back()->write(hello);
            if (i < 2)
                listed << line_of(i, *tcp.back());
        }
        WAIT_FOR(t.received().endsWith(header + QStringLiteral("\n") + hex_text(hello) + QStringLiteral("\n")));
    }
    QCOMPARE(t.lines(), listed);
    WAIT_FOR(!t.b.prompter.asked.isEmpty());
    QTest::qWait(20);
    QCOMPARE(t.b.prompter.asked.size(), 1);
    // Exactly one box, naming the bound of 2, however many peers go past it.
    QVERIFY2(t.b.prompter.asked[0].text.contains(QStringLiteral("2 个客户端")), qPrintable(t.b.prompter.asked[0].text));
    if (udp) {
        // A sender past the bound that sends again is still shown, and the table holds the listed ones only.
        udp_peers.back()->writeDatagram(H("5A"), QHostAddress::LocalHost, p);
        WAIT_FOR(t.received().endsWith(QStringLiteral("5A:\n")));
        QCOMPARE(t.b.prompter.asked.size(), 1);
        t.form()->close();
        listed.sort();
        // The database table must hold only the two listed senders, sorted to match
        // stored_senders.
        QCOMPARE(stored_senders(t), listed);
    }
}

void Form2ServerTest::tcp_reads_are_bounded_and_the_tail_shown_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addRow("hex") << true;
    QTest::addRow("text") << false;
}

// A 10 MB single write comes in reads of at most 64 KiB, every byte in order, and the area holds exactly
// the newest characters of what those reads show.
void Form2ServerTest::tcp_reads_are_bounded_and_the_tail_shown()
{
    QFETCH(bool, hex);
    N847ServerBench t;
    // The second receive option switches the area to text form; the default is hex.
    if (!hex)
        t.form()->Option4[1]->click();
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    QByteArray data(10 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = hex ? char((i * 131 + i / 977) & 0xFF) : char('A' + i % 26);
    QList<QByteArray> reads;
    qint64 got = 0;
    // Every chunk the tab reports must be at most 64 KiB and must be the next slice of the data,
    // so nothing is lost, repeated or reordered. Only the last 8 reads are kept, enough to rebuild
    // the area's tail.
    connect(t.form()->sockets, &gprs::ServerSockets::tcp_data, this, [&](int, const QString&, const QByteArray& b) {
        QVERIFY(b.size() <= 64 * 1024);
        QVERIFY(b == data.mid(got, b.size()));
        got += b.size();
        reads << b;
        if (reads.size() > 8)
            reads.removeFirst();
    });
    a->write(data);
    WAIT_FOR(got == data.size());
    // The window shows a read once the event loop's pass is over: the last one may still be queued.
    QCoreApplication::sendPostedEvents(t.form(), QEvent::MetaCall);
    QString tail;
    for (const QByteArray& b : std::as_const(reads))
        tail += QStringLiteral("127.0.0.1: \n") + (hex ? hex_text(b) : QString::fromLatin1(b)) + QStringLiteral("\n");
    // Guards the comparison below: the kept reads must make up more than the area holds, or the
    // tail would not prove that older text is dropped.
    QVERIFY(tail.size() > 65536);
    // The area holds exactly the newest 65536 characters of the blocks built from the reads.
    QCOMPARE(t.received(), tail.right(65536));
}

void Form2ServerTest::tcp_reading_goes_on_after_a_burst_data()
{
    QTest::addColumn<int>("peers");
    QTest::addRow("one peer") << 1;
    QTest::addRow("four peers") << 4;
}

// Each peer puts 1 MB into the system while the window's event loop does not run, so every connection is read in
// many passes with its socket's buffer full; after a quiet spell each sends one more chunk. Every byte is taken in
// order, and the chunks are shown.
void Form2ServerTest::tcp_reading_goes_on_after_a_burst()
{
    QFETCH(int, peers);
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    std::vector<std::unique_ptr<QTcpSocket>> peer;
    for (int i = 0; i < peers; ++i)
        peer.push_back(connect_peer(t, p));
    QByteArray burst(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < burst.size(); ++i)
        burst[i] = char((i * 7 + i / 1031) & 0x3F);  // never the bytes of the chunks after it
    // Bytes are gathered per peer number. This works because connect_peer waited for each peer to
    // be listed in turn, giving numbers 0 to peers-1.
    QList<QByteArray> got(peers);
    connect(t.form()->sockets, &gprs::ServerSockets::tcp_data, this, [&](int number, const QString&, const QByteArray& b) {
        got[number] += b;
    });
    for (auto& s : peer) {
        s->write(burst);
        // flush pushes the megabyte toward the system without running the event loop, so the tab
        // finds every socket already full.
        s->flush();
    }
    // Waits until each peer's whole burst has arrived; only then does the quiet spell begin.
    WAIT_FOR(std::all_of(got.begin(), got.end(), [&](const QByteArray& g) { return g.size() == burst.size(); }));
    QTest::qWait(50);
    QStringList shown;
    for (int i = 0; i < peers; ++i) {
        // The closing chunks are "END0", "END1" and so on, one per peer, so each peer's display
        // can be found separately.
        const QByteArray one = QByteArray("END") + char('0' + i);
        peer[size_t(i)]->write(one);
        shown << QStringLiteral("127.0.0.1: \n") + hex_text(one) + QStringLiteral("\n");
    }
    WAIT_FOR(std::all_of(shown.begin(), shown.end(), [&](const QString& s) { return t.received().contains(s); }));
    for (int i = 0; i < peers; ++i)
        QVERIFY(got[i] == burst + QByteArray("END") + char('0' + i));
}

// The datagrams waiting at once are read in passes of the limit; each pass goes into the area in one
// append at its end, and the last datagram is shown.
void Form2ServerTest::udp_passes_are_bounded_one_append_each()
{
    N847ServerBench t;
    // A limit of 4 datagrams per pass turns the 10 sent below into passes of 4, 4 and 2.
    t.form()->sockets->udp_pass_limit = 4;
    const quint16 p = free_port();
    t.listen(QStringLiteral("UDP协议"), p);
    QUdpSocket q;
    QVERIFY(q.bind(QHostAddress::LocalHost, 0));
    const QString key = QStringLiteral("127.0.0.1:%1").arg(q.localPort());
    QStringList shown;  // each datagram's text in the area
    for (int i = 0; i < 10; ++i)
        shown << key + QStringLiteral("\n") + hex_text(QByteArray(1, char(i))) + QStringLiteral("\n");
    // During a pass the area does not change; at its end it holds every datagram read so far.
    int read = 0;
    // The last element counts the pass in progress. udp_data adds to it and udp_pass_done opens a
    // new one, so a trailing 0 means that no pass is open.
    QList<int> pass_sizes{0};
    QString area_at_pass_start;
    bool unchanged_within_passes = true;
    bool whole_after_each_pass = true;
    connect(t.form()->sockets, &gprs::ServerSockets::udp_data, this, [&] {
        // The area is recorded at the first datagram of a pass; every later datagram in that pass
        // must see the same text.
        if (pass_sizes.last() == 0)
            area_at_pass_start = t.received();
        unchanged_within_passes = unchanged_within_passes && t.received() == area_at_pass_start;
        ++read;
        ++pass_sizes.last();
    });
    connect(t.form()->sockets, &gprs::ServerSockets::udp_pass_done, this, [&] {
        // At the end of a pass, the area must be exactly the first `read` datagram blocks, joined
        // in order.
        whole_after_each_pass = whole_after_each_pass && t.received() == shown.mid(0, read).join(QString());
        pass_sizes << 0;
    });
    for (int i = 0; i < 10; ++i)
        q.writeDatagram(QByteArray(1, char(i)), QHostAddress::LocalHost, p);
    // Waits until all 10 datagrams are read and the last pass has ended. The trailing empty count
    // is then removed before the comparison.
    WAIT_FOR(read == 10 && pass_sizes.last() == 0);
    pass_sizes.removeLast();
    QCOMPARE(pass_sizes, QList<int>({4, 4, 2}));
    QVERIFY(unchanged_within_passes);
    QVERIFY(whole_after_each_pass);
    QCOMPARE(t.received(), shown.join(QString()));
    // Ten datagrams from one sender give a single line.
    QCOMPARE(t.lines(), QStringList{key});
}

void Form2ServerTest::udp_reading_goes_on_after_a_dropped_burst_data()
{
    QTest::addColumn<int>("pass_limit");
    QTest::addRow("passes of 4") << 4;
    QTest::addRow("passes of 16") << 16;
    QTest::addRow("passes of 64") << 64;
}

// Ten senders send far more than a pass takes while the window's event loop does not run, so the system drops
// most of it; after a quiet spell one more datagram comes. It is shown, and so is every datagram after it.
// Several rounds: each burst leaves its last pass at another place.
void Form2ServerTest::udp_reading_goes_on_after_a_dropped_burst()
{
    QFETCH(int, pass_limit);
    N847ServerBench t;
    t.form()->sockets->udp_pass_limit = pass_limit;
    const quint16 p = free_port();
    t.listen(QStringLiteral("UDP协议"), p);
    std::vector<std::unique_ptr<QUdpSocket>> senders;
    for (int i = 0; i < 10; ++i) {
        senders.push_back(std::make_unique<QUdpSocket>());
        QVERIFY(senders.back()->bind(QHostAddress::LocalHost, 0));
    }
    QUdpSocket late;
    QVERIFY(late.bind(QHostAddress::LocalHost, 0));
    // The late sender's key, with its newline, starts every block that must appear after a burst.
    const QString late_key = QStringLiteral("127.0.0.1:%1\n").arg(late.localPort());
    // What the system holds for the tab's socket (a look that takes nothing from it).
    auto emptied = [&] {
        QUdpSocket* u = t.form()->sockets->findChild<QUdpSocket*>();
        return u && !u->hasPendingDatagrams();
    };
    const QByteArray payload(16, '\x5A');
    for (int round = 0; round < 6; ++round) {
        // 5000 datagrams spread over 10 senders, sent without the window's event loop running, so
        // the system drops most of them and the tab finds a full queue.
        for (int i = 0; i < 5000; ++i)
            senders[size_t(i % 10)]->writeDatagram(payload, QHostAddress::LocalHost, p);
        // The next datagram is sent only once the tab's socket has nothing queued. The late
        // datagram then arrives after the burst has been taken.
        WAIT_FOR(emptied());
        // A round digit makes each late datagram different, so a display left over from an earlier
        // round cannot satisfy the wait.
        const QByteArray one = QByteArray("late") + char('0' + round);
        late.writeDatagram(one, QHostAddress::LocalHost, p);
        WAIT_FOR(t.received().endsWith(late_key + hex_text(one) + QStringLiteral("\n")));
    }
    // What comes after is shown whole and in order.
    QString after;
    for (int i = 0; i < 50; ++i) {
        const QByteArray d = QByteArray("after") + QByteArray::number(i);
        late.writeDatagram(d, QHostAddress::LocalHost, p);
        after += late_key + hex_text(d) + QStringLiteral("\n");
    }
    // Fifty datagrams sent back to back must appear whole and in sending order at the end of the
    // area.
    WAIT_FOR(t.received().endsWith(after));
    // The 10 burst senders and the late sender are each listed once, across all six rounds.
    QCOMPARE(t.lines().size(), 11);
}

void Form2ServerTest::udp_table_failures_told_once_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addRow("locked by another program") << "locked";
    QTest::addRow("locked during the run") << "locked later";
    QTest::addRow("a directory") << "directory";
    QTest::addRow("not a database") << "garbage";
}

// A file that cannot take the senders: a short wait at most, one message, and the senders listed for the run.
void Form2ServerTest::udp_table_failures_told_once()
{
    QFETCH(QString, case_);
    N847ServerBench t;
    const QString path = t.dir.filePath(QStringLiteral("nmodtool.db"));
    if (case_ == QLatin1String("directory")) {
        // A directory at the database path; the "garbage" case instead fills the file with 4096
        // bytes that are not a database.
        QVERIFY(QDir(t.dir.path()).mkdir(QStringLiteral("nmodtool.db")));
    } else if (case_ == QLatin1String("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const QString holder = QStringLiteral("holder");
    {
        // Registers the holder connection now. The QSqlDatabase object goes out of scope, but the
        // named connection stays registered for lock and for the cleanup below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), holder);
        db.setDatabaseName(path);
    }
    // QSqlDatabase::database opens the connection. The CREATE makes sure there is a table to lock,
    // and BEGIN EXCLUSIVE then holds the file until the ROLLBACK below.
    auto lock = [&] {
        QSqlDatabase db = QSqlDatabase::database(holder);
        QVERIFY(db.isOpen());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS 控件资料 (IP地址 TEXT, 控件号码 TEXT)")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    };
    // "locked" takes the lock before the run starts; "locked later" takes it after the first
    // sender has been stored.
    if (case_ == QLatin1String("locked"))
        lock();
    QUdpSocket q, r;
    QVERIFY(q.bind(QHostAddress::LocalHost, 0));
    QVERIFY(r.bind(QHostAddress::LocalHost, 0));
    const QString key_q = QStringLiteral("127.0.0.1:%1").arg(q.localPort());
    const QString key_r = QStringLiteral("127.0.0.1:%1").arg(r.localPort());
    const quint16 p = free_port();
    QElapsedTimer waited;
    waited.start();
    t.listen(QStringLiteral("UDP协议"), p);
    // Generous: only a wait of the driver's default (5 s) fails it.
    QVERIFY2(waited.elapsed() < 4000, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(t.form()->sockets->udp_bound());
    q.writeDatagram("1", QHostAddress::LocalHost, p);
    // The first sender is listed before the second failure case locks the file.
    WAIT_FOR(t.lines() == QStringList{key_q});
    if (case_ == QLatin1String("locked later"))
        lock();
    r.writeDatagram("2", QHostAddress::LocalHost, p);
    q.writeDatagram("3", QHostAddress::LocalHost, p);
    // The datagram "3" shows as "33:". It comes after r's datagram, so once it is shown both
    // senders have been read.
    WAIT_FOR(t.received().endsWith(key_q + QStringLiteral("\n33:\n")));
    // Both senders are listed although the table could not take them.
    QCOMPARE(t.lines(), QStringList({key_q, key_r}));
    WAIT_FOR(!t.b.prompter.asked.isEmpty());
    // Another datagram from r after the box must be shown without a second box.
    r.writeDatagram("4", QHostAddress::LocalHost, p);
    WAIT_FOR(t.received().endsWith(key_r + QStringLiteral("\n34:\n")));
    QTest::qWait(20);
    QCOMPARE(t.b.prompter.asked.size(), 1);
    // The single box starts with the database-error text, says the senders are kept only in
    // memory, and carries the system-prompt title.
    QVERIFY2(t.b.prompter.asked[0].text.startsWith(QStringLiteral("UDP客户端数据库出错：")), qPrintable(t.b.prompter.asked[0].text));
    QVERIFY(t.b.prompter.asked[0].text.contains(QStringLiteral("只保存在内存中")));
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    {
        // The false argument gets the connection without opening it. ROLLBACK runs only where the
        // lock took an open transaction, then removeDatabase drops the name.
        QSqlDatabase db = QSqlDatabase::database(holder, false);
        if (db.isOpen())
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(holder);
}

void Form2ServerTest::tcp_data_shown_as_hex_or_text()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    a->write(H("007F80FF"));
    // Hex form shows each byte as two upper-case digits followed by a colon.
    WAIT_FOR(t.received() == QStringLiteral("127.0.0.1: \n00:7F:80:FF:\n"));

    // After switching to text form, each test clears the area so that the comparison sees only the
    // new block.
    t.form()->Option4[1]->click();
    t.form()->Text5->clear();
    a->write(H("C4E3BAC3"));
    // Text form decodes the received bytes as GBK.
    WAIT_FOR(t.received() == QStringLiteral("127.0.0.1: \n你好\n"));
    t.form()->Text5->clear();
    a->write("<b>x</b>");
    WAIT_FOR(t.received() == QStringLiteral("127.0.0.1: \n<b>x</b>\n"));
    // Markup is shown as the literal characters, not interpreted.
    QCOMPARE(t.form()->Text5->toPlainText(), QStringLiteral("127.0.0.1: \n<b>x</b>\n"));
}

void Form2ServerTest::udp_peers_listed_once_and_stored()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("UDP协议"), p);
    QVERIFY(t.b.prompter.asked.isEmpty());
    QUdpSocket q, r;
    QVERIFY(q.bind(QHostAddress::LocalHost, 0));
    QVERIFY(r.bind(QHostAddress::LocalHost, 0));
    const QString key_q = QStringLiteral("127.0.0.1:%1").arg(q.localPort());
    const QString key_r = QStringLiteral("127.0.0.1:%1").arg(r.localPort());
    q.writeDatagram("hi", QHostAddress::LocalHost, p);
    // "hi" is the bytes 0x68 0x69, so it is shown as "68:69:".
    WAIT_FOR(t.received() == key_q + QStringLiteral("\n68:69:\n"));
    r.writeDatagram(H("01"), QHostAddress::LocalHost, p);
    q.writeDatagram(H("02"), QHostAddress::LocalHost, p);
    // The datagram from q comes after r's, so once it is shown both have been read; q is listed
    // once although it sent twice.
    WAIT_FOR(t.received().endsWith(key_q + QStringLiteral("\n02:\n")));
    QCOMPARE(t.lines(), QStringList({key_q, key_r}));

    QStringList expected{key_q, key_r};
    expected.sort();
    QCOMPARE(stored_senders(t), expected);

    // Without a usable database file the peers are kept in memory, each still listed once.
    N847ServerBench m;
    // A directory under the name the environment variable points the second bench at, so its table
    // cannot be opened.
    QDir(m.dir.path()).mkdir(QStringLiteral("blocked.db"));
    qputenv("NMODTOOL_DB", m.dir.filePath(QStringLiteral("blocked.db")).toLocal8Bit());
    const quint16 p2 = free_port();
    m.listen(QStringLiteral("UDP协议"), p2);
    q.writeDatagram(H("03"), QHostAddress::LocalHost, p2);
    q.writeDatagram(H("04"), QHostAddress::LocalHost, p2);
    WAIT_FOR(m.received().endsWith(QStringLiteral("04:\n")));
    // Without a usable table, the repeated sender is still listed only once.
    QCOMPARE(m.lines(), QStringList{key_q});
}

// The same sender runs in two windows in turn. It is listed again in the second, so rows from the
// first run do not count as already listed.
void Form2ServerTest::udp_run_starts_with_an_empty_table()
{
    N847ServerBench t;
    QUdpSocket q;
    QVERIFY(q.bind(QHostAddress::LocalHost, 0));
    const QString key_q = QStringLiteral("127.0.0.1:%1").arg(q.localPort());
    for (int run = 0; run < 2; ++run) {
        if (run == 1)
            t.open_window();  // a fresh window in place of the first
        const quint16 p = free_port();
        t.listen(QStringLiteral("UDP协议"), p);
        q.writeDatagram("x", QHostAddress::LocalHost, p);
        WAIT_FOR(t.lines() == QStringList{key_q});
    }
}

void Form2ServerTest::send_controls_disabled_at_200_ms_until_a_line_is_picked()
{
    N847ServerBench t;
    Form2* f = t.form();
    // Up to 199 ms the send controls are enabled. A single send with no line picked gives one
    // information box asking for a target.
    t.b.advance(199);
    QVERIFY(f->Command3[1]->isEnabled());
    t.press(QStringLiteral("Command3(1)"));
    QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("您没有选择您的目标地址")});
    QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    QCOMPARE(t.b.prompter.asked[0].icon, PromptIcon::Information);
    // At 200 ms both send-form options and the two send buttons are disabled; the receive-form
    // option and the exit button stay enabled.
    t.b.advance(1);
    for (QWidget* w : {static_cast<QWidget*>(f->Option3[0]), static_cast<QWidget*>(f->Option3[1]),
                       static_cast<QWidget*>(f->Command3[0]), static_cast<QWidget*>(f->Command3[1])})
        QVERIFY(!w->isEnabled());
    QVERIFY(f->Option4[0]->isEnabled());
    QVERIFY(f->Command3[2]->isEnabled());

    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    // Picking a listed line enables all four send controls again.
    t.select_line(0);
    for (QWidget* w : {static_cast<QWidget*>(f->Option3[0]), static_cast<QWidget*>(f->Option3[1]),
                       static_cast<QWidget*>(f->Command3[0]), static_cast<QWidget*>(f->Command3[1])})
        QVERIFY(w->isEnabled());
}

void Form2ServerTest::single_send_reaches_the_selected_peer_only()
{
    N847ServerBench t;
    Form2* f = t.form();
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    auto c = connect_peer(t, p);
    t.select_line(0);
    // The hex send area ignores the dashes between pairs; "41-42-43" sends the three bytes 0x41
    // 0x42 0x43.
    f->Text6->setPlainText(QStringLiteral("41-42-43"));
    t.press(QStringLiteral("Command3(1)"));
    QCOMPARE(read_peer(*a, 3), H("414243"));

    // The flash: 1 to 5 at 10 ms, then back to 1.
    QSignalSpy values(f->ProgressBar2, &QProgressBar::valueChanged);
    t.b.advance(40);
    QCOMPARE(f->ProgressBar2->value(), 4);
    t.b.advance(100);
    QList<int> steps;
    for (const QList<QVariant>& v : values)
        steps << v[0].toInt();
    QCOMPARE(steps, QList<int>({2, 3, 4, 5, 1}));
    QVERIFY(!f->Timer7->Enabled());
    QCOMPARE(f->ProgressBar2->value(), 1);

    f->Option3[1]->click();
    f->Text6->setPlainText(QStringLiteral("中A"));
    t.press(QStringLiteral("Command3(1)"));
    // The text send form encodes as GBK: "中A" becomes the three bytes D6 D0 41.
    QCOMPARE(read_peer(*a, 3), H("D6D041"));
    QVERIFY(t.b.prompter.asked.isEmpty());
    QTest::qWait(50);
    // The other peer, which was not selected, must get nothing.
    QCOMPARE(c->bytesAvailable(), 0);
}

void Form2ServerTest::single_send_refusals_data()
{
    QTest::addColumn<QString>("case_");
    QTest::addRow("closed peer's line") << "closed";
    QTest::addRow("UDP line under TCP") << "udp line";
    QTest::addRow("protocol names neither") << "protocol";
    QTest::addRow("text without GBK form") << "gbk";
}

void Form2ServerTest::single_send_refusals()
{
    QFETCH(QString, case_);
    N847ServerBench t;
    Form2* f = t.form();
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    auto b = connect_peer(t, p);
    int row = 0;
    // Four refusal cases. A closed peer's line. A UDP-style line picked while TCP is running (row
    // 2 is added by hand). A protocol text that is neither protocol. A character with no GBK form.
    if (case_ == QLatin1String("closed")) {
        b->disconnectFromHost();
        WAIT_FOR(!f->sockets->has_peer(1));
        row = 1;
    } else if (case_ == QLatin1String("udp line")) {
        f->List1->addItem(QStringLiteral("127.0.0.1:%1").arg(a->localPort()));
        row = 2;
    } else if (case_ == QLatin1String("protocol")) {
        f->Combo4->setCurrentText(QStringLiteral("HTTP"));
    } else {
        f->Option3[1]->click();
        f->Text6->setPlainText(QStringLiteral("A\u0E01"));
    }
    t.select_line(row);
    t.press(QStringLiteral("Command3(1)"));
    // A refused send never starts the progress flash, and the selected peer gets no bytes.
    QVERIFY(!f->Timer7->Enabled());
    QTest::qWait(50);
    QCOMPARE(a->bytesAvailable(), 0);
    // Only the GBK case tells the user; the other refusals are silent.
    if (case_ == QLatin1String("gbk")) {
        QCOMPARE(t.b.prompter.texts(), QStringList{QStringLiteral("发射区有不能发送的字符，请修改后再发送")});
        QCOMPARE(t.b.prompter.asked[0].title, QStringLiteral("系统提示"));
    } else {
        QVERIFY(t.b.prompter.asked.isEmpty());
    }
}

void Form2ServerTest::udp_send_leaves_from_the_listening_port()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("UDP协议"), p);
    QUdpSocket q;
    QVERIFY(q.bind(QHostAddress::LocalHost, 0));
    q.writeDatagram("x", QHostAddress::LocalHost, p);
    WAIT_FOR(t.form()->List1->count() == 1);
    t.select_line(0);
    t.press(QStringLiteral("Command3(1)"));
    WAIT_FOR(q.hasPendingDatagrams());
    const QNetworkDatagram d = q.receiveDatagram();
    // The default text-form sample's bytes go out unchanged.
    QCOMPARE(d.data(), QByteArray("0123456789ABCDEF"));
    // The reply's source port is the listening port, so the tab answers from its bound socket.
    QCOMPARE(d.senderPort(), int(p));
    // A UDP send starts the progress flash just as a TCP send does.
    QVERIFY(t.form()->Timer7->Enabled());
}

void Form2ServerTest::option_clicks_set_samples_and_captions_clear()
{
    N847ServerBench t;
    Form2* f = t.form();
    // The send area opens with the hex sample. Switching the send form swaps in the text sample,
    // and switching back restores the hex one.
    QCOMPARE(f->Text6->toPlainText(), QStringLiteral("30:31:32:33:34:35:36:37:38:39:41:42:43:44:45:46:"));
    f->Option3[1]->click();
    QCOMPARE(f->Text6->toPlainText(), QStringLiteral("0123456789ABCDEF"));
    f->Option3[0]->click();
    QCOMPARE(f->Text6->toPlainText(), QStringLiteral("30:31:32:33:34:35:36:37:38:39:41:42:43:44:45:46:"));
    const QStringList captions{QStringLiteral("当前用户"), QStringLiteral("数据接收区"), QStringLiteral("数据发送区"),
                               QStringLiteral("监听端口"), QStringLiteral("请选择主机IP"), QStringLiteral("协议类型")};
    // Clicking any of the six captions clears the receive area; text is appended before each click
    // so that every click has something to clear.
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(f->Label3[i]->text(), captions[i]);
        f->Text5->append(QStringLiteral("127.0.0.1: \r\n41:\r\n"));
        QTest::mouseClick(f->Label3[i], Qt::LeftButton);
        QCOMPARE(f->Text5->toPlainText(), QString());
    }
}

void Form2ServerTest::hex_keys_close_pairs_at_the_caret()
{
    N847ServerBench t;
    t.form()->Text6->clear();
    // In hex form only hex digits are taken, and each pair is closed with a colon: "303g1" gives
    // "30:31:", with the "g" dropped.
    type_keys(t.form(), QStringLiteral("Text6"), QStringLiteral("303g1"));
    QCOMPARE(t.form()->Text6->toPlainText(), QStringLiteral("30:31:"));
    // The text send form takes keys as they are.
    t.form()->Option3[1]->click();
    t.form()->Text6->clear();
    type_keys(t.form(), QStringLiteral("Text6"), QStringLiteral("3g1"));
    QCOMPARE(t.form()->Text6->toPlainText(), QStringLiteral("3g1"));
}

void Form2ServerTest::receive_area_keeps_the_newest_text()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    // 2048 writes of 1 KiB give 2 MiB, far more than the area holds. Each chunk's pattern depends
    // on i, so the last chunk's hex identifies the end of the stream.
    QByteArray chunk(1024, '\0');
    QByteArray last;
    for (int i = 0; i < 2048; ++i) {
        for (int k = 0; k < chunk.size(); ++k)
            chunk[k] = char((i * 7 + k) & 0xFF);
        a->write(chunk);
        last = chunk;
        // The writer is held back when more than 64 KiB is pending, and processEvents lets the
        // window read between writes.
        if (a->bytesToWrite() > 64 * 1024)
            a->waitForBytesWritten(1000);
        QCoreApplication::processEvents();
    }
    const QString tail = hex_text(last) + QStringLiteral("\n");
    // Waits for the last chunk's hex at the end of the area and an empty write buffer on the peer.
    WAIT_FOR(t.received().endsWith(tail) && a->bytesToWrite() == 0);
    QTest::qWait(20);
    QCoreApplication::processEvents();
    // The short wait followed by a second check makes sure no late read pushes the last chunk out
    // of the tail.
    QVERIFY(t.received().endsWith(tail));
    // The area never goes past 65536 characters, and its size agrees with the text read back.
    QVERIFY(t.form()->Text5->size() <= 65536);
    QCOMPARE(t.received().size(), t.form()->Text5->size());
}

void Form2ServerTest::exit_closes_window_and_sockets()
{
    N847ServerBench t;
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    // QPointer becomes null if the exit button deletes the window, so the check accepts a deleted
    // window or a closed one.
    QPointer<Form2> f = t.form();
    t.press(QStringLiteral("Command3(2)"));
    QVERIFY(f.isNull() || f->closed());
    WAIT_FOR(a->state() == QAbstractSocket::UnconnectedState);
    // the port is free again
    QTcpServer again;
    // Listening on the same port again proves that the listener was closed.
    QVERIFY(again.listen(QHostAddress(QStringLiteral("127.0.0.1")), p));
}

namespace {
// Runs "连续发射"; `drive` acts while Form7 is open (closed afterwards if still open).
int run_form7(N847ServerBench& t, const std::function<void(ContinuousSendDialog*)>& drive)
{
    // The hook sees every modal dialog. It drives a continuous-send dialog; any dialog still
    // visible afterwards is counted and rejected, so the press returns instead of blocking.
    int stuck = 0;
    t.b.link->modal_hook = [&](QDialog* d) {
        if (auto* f = qobject_cast<ContinuousSendDialog*>(d))
            drive(f);
        if (d->isVisible()) {
            ++stuck;
            d->done(QDialog::Rejected);
        }
    };
    // Returns how many dialogs were still open after the hook ran.
    t.press(QStringLiteral("Command3(0)"));
    return stuck;
}
}  // namespace

void Form2ServerTest::form7_sends_to_the_selected_peer_at_each_tick()
{
    N847ServerBench t;
    Form2* f = t.form();
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    auto a = connect_peer(t, p);
    auto c = connect_peer(t, p);
    t.select_line(0);
    const QByteArray sample = QByteArray("0123456789ABCDEF");
    QStringList counts;
    QList<int> received;
    const int stuck = run_form7(t, [&](ContinuousSendDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("Form7"));
        QCOMPARE(d->windowTitle(), QStringLiteral("服务器端--连续发送数据"));
        QCOMPARE(d->size(), QSize(272, 183));
        // An interval of 250 ms. Started at 0, the payloads go out at 100, 350 and 600 ms, with
        // the count on Label2 rising at each one.
        d->Text1->setText(QStringLiteral("250"));
        click(d, QStringLiteral("Command1(0)"));
        // payloads at 100, 350 and 600 ms
        QByteArray got;
        for (int at : {99, 100, 349, 350, 599, 600}) {
            // Steps the bench clock forward to the absolute time `at`.
            t.b.advance(at - t.b.clock.now_ms());
            counts << d->Label2->text();
            // Reads only at the tick times 100, 350 and 600. The target is 16 × counts/2, so the
            // totals are 16, 32 and 48, while the 99, 349 and 599 steps show no new bytes.
            if (at % 50 == 0)
                got += read_peer(*a, sample.size() * (counts.size() / 2) - got.size());
            received << got.size();
        }
        QCOMPARE(got, sample + sample + sample);
        // Sends from the dialog do not start the single-send flash.
        QVERIFY(!f->Timer7->Enabled());  // no flash

        // Each tick reads the tab as it is then: the send area, and a protocol text naming neither.
        f->Text6->setPlainText(QStringLiteral("41:"));
        // The next tick sends the new send area "41:", that is the single byte "A".
        t.b.advance(250);
        QCOMPARE(read_peer(*a, 1), QByteArray("A"));
        // With a protocol text naming neither, the tick is still counted (5) but sends nothing.
        f->Combo4->setCurrentText(QStringLiteral("HTTP"));
        t.b.advance(250);
        counts << d->Label2->text();
        f->Combo4->setCurrentText(QStringLiteral("TCP协议"));
        // no selection: counted, no box
        f->List1->setCurrentRow(-1);
        f->List1->clearSelection();
        t.b.advance(250);
        counts << d->Label2->text();
        click(d, QStringLiteral("Command1(1)"));
    });
    QCOMPARE(stuck, 0);
    // Counts at 99, 100, 349, 350, 599 and 600 ms, then after the protocol tick and the
    // no-selection tick.
    QCOMPARE(counts, QStringList({"0", "1", "1", "2", "2", "3", "5", "6"}));
    QCOMPARE(received, QList<int>({0, 16, 16, 32, 32, 48}));
    QVERIFY(t.b.prompter.asked.isEmpty());
    QTest::qWait(50);
    // After the dialog closes, no extra payload reaches either peer.
    QCOMPARE(a->bytesAvailable(), 0);
    QCOMPARE(c->bytesAvailable(), 0);
}

void Form2ServerTest::form7_never_queues_more_than_one_payload()
{
    N847ServerBench t;
    Form2* f = t.form();
    const quint16 p = free_port();
    t.listen(QStringLiteral("TCP协议"), p);
    // The peer takes nothing while the dialog runs: its own buffer holds one byte, the system's fill up.
    auto a = std::make_unique<QTcpSocket>();
    // A one-byte read buffer makes the peer take almost nothing, so the system buffers fill and
    // the tab's writes pile up on its side.
    a->setReadBufferSize(1);
    a->connectToHost(QHostAddress::LocalHost, p);
    WAIT_FOR(f->List1->count() == 1);
    t.select_line(0);
    QString text;
    // 20000 "5A:" pairs make a 20000-byte payload of 0x5A.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("5A:");
    f->Text6->setPlainText(text);
    const qint64 payload = 20000;
    qint64 most_pending = 0;
    int sends = 0;
    run_form7(t, [&](ContinuousSendDialog* d) {
        d->Text1->setText(QStringLiteral("1"));
        click(d, QStringLiteral("Command1(0)"));
        t.b.advance(100);
        // 1 ms ticks for about 2 s. The bytes pending to peer 0 must never exceed one payload, so
        // ticks that find a payload still waiting send nothing.
        for (int i = 1; i < 2000; ++i) {
            t.b.advance(1);
            most_pending = qMax(most_pending, f->sockets->pending(0));
        }
        sends = d->Label2->text().toInt();
        click(d, QStringLiteral("Command1(1)"));
    });
    QVERIFY(most_pending <= payload);
    // Some sends happened, but fewer than the ticks, because blocked ticks were skipped.
    QVERIFY2(sends > 0 && sends < 2000, qPrintable(QString::number(sends)));
    // Removing the read-buffer limit lets the peer drain everything that was queued.
    a->setReadBufferSize(0);
    qint64 got = 0;
    bool all_5a = true;
    [&] {
        // Each poll reads what has arrived, adds to the total and checks that every byte is 0x5A.
        // It allows up to 60 s for all the payloads.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const QByteArray bytes = a->readAll();
                                     got += bytes.size();
                                     all_5a = all_5a && bytes.count('\x5A') == bytes.size();
                                     return got >= sends * payload;
                                 })(),
                                 60000);
    }();
    QTest::qWait(50);
    // A final read after the short wait catches any bytes beyond the expected total, so the count
    // must match exactly.
    got += a->readAll().size();
    QCOMPARE(got, sends * payload);
    QVERIFY(all_5a);
}

QTEST_MAIN(Form2ServerTest)
#include "tst_form2_server.moc"
