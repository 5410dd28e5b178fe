// Server-tab benchmark. The N847 test window is opened in server mode (offscreen, a fresh window per run) and
// peers on 127.0.0.1 (threads of this program on plain sockets) load it:
//   churn       TCP connect and close, one peer after the other and 50 peers at once
//   flood       10 and 50 MB of TCP from 1 and from 20 peers, with the receive area in hex and in text
//   udp steady  5,000 datagrams of 16 bytes a second for 3 s from one sender
//   udp burst   100,000 datagrams of 16 bytes as fast as the sender can
//   udp after   100,000 datagrams of 16 bytes from 10 senders at 200,000 a second in all, a quiet second, then
//               5,000 a second for 3 s from one more sender: the share of that stream the window took
//   senders     5,000 distinct UDP senders, 16 bytes each
// Each line gives the median of the runs. CPU is the window thread's own CPU time (the peers' threads are not
// counted), so the figures hold on a loaded machine; stall is the longest time the event loop did not run (a 5 ms
// timer's late ticks); RSS is the peak and the final resident memory growth over the run's start.
//
//   QT_QPA_PLATFORM=offscreen build/bench/server_bench [--runs 3] [--only churn,flood,udp,senders]
//                         [--cycles 5000] [--cap-s 60] [--flood-mb 10,50]
#include "bench_support.h"
#include "gprs/form2.h"
#include "shell/link/clock.h"
#include "shell/link/link.h"
#include "shell/link/prompter.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench_support;

// Reads the CPU time of the calling thread only. Meter and the rowsInserted handler call it on the
// thread that runs the event loop, so the peer threads' CPU time is never included.
double thread_cpu_s()
{
    return cpu_s(CLOCK_THREAD_CPUTIME_ID);
}

// Runs the event loop until `done` holds or `limit_s` passes; false on the limit.
bool run_until(const std::function<bool()>& done, double limit_s)
{
    const double end = now_s() + limit_s;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || now_s() > end)
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

// The condition never holds, so the loop simply runs for `seconds`, to within the 2 ms poll, and
// the false result is dropped.
void run_events_for(double seconds)
{
    run_until([] { return false; }, seconds);
}

// Listening on port 0 makes the system choose a free port, which is read back here. The probe
// server closes when it goes out of scope, so the number comes back unused for the window to
// listen on. If listen fails, serverPort gives 0.
quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Both the port and the address are put in network byte order. Port 0 is used in
// udp_burst_then_stream so that bind picks the port.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// The test window of a fresh link, listening on 127.0.0.1 in TCP or UDP.
class Tab {
public:
    // The order matters. The window is opened and fetched first. Then its address, port and
    // protocol fields are filled, and Command4_Click runs with them. The counters are connected
    // only after that click, so `form_->sockets` must exist by then.
    explicit Tab(bool udp) : link_(clock_, prompter_)
    {
        link_.st.n847_mode = 0;
        open_form2(link_);
        form_ = Form2::current(link_);
        port = free_port();
        form_->Combo3->setCurrentText(QStringLiteral("127.0.0.1"));
        form_->Text7->setText(QString::number(port));
        form_->Combo4->setCurrentText(udp ? QStringLiteral("UDP协议") : QStringLiteral("TCP协议"));
        form_->Command4_Click();
        // tcp_bytes is written and read only on the event-loop thread, which is why a plain
        // integer is enough here.
        QObject::connect(form_->sockets, &gprs::ServerSockets::tcp_data, [this](int, const QString&, const QByteArray& b) {
            tcp_bytes += b.size();
        });
        QObject::connect(form_->sockets, &gprs::ServerSockets::udp_data, [this](const QString&, quint16, const QByteArray&) {
            ++datagrams;
        });
        // rowsInserted fires once per insertion call, so listed_cpu gets one entry per insertion
        // signal, which is not always one per row.
        QObject::connect(form_->List1->model(), &QAbstractItemModel::rowsInserted, [this] {
            listed_cpu.push_back(thread_cpu_s());
        });
    }
    // Events run for 50 ms after the close, so work queued by the close is handled here. This
    // happens before the members, link_ among them, are destroyed after this body.
    ~Tab()
    {
        if (form_)
            form_->close();
        run_events_for(0.05);
    }
    Form2* form() const { return form_; }
    // The count is 0 once the window has been deleted, because the QPointer is then null.
    int listed() const { return form_ ? form_->List1->count() : 0; }
    QStringList told() const { return prompter_.told; }

    quint16 port = 0;
    qint64 tcp_bytes = 0;
    // This counter is atomic because senders() polls it from its sender thread while the window
    // thread increments it.
    std::atomic<qint64> datagrams{0};
    std::vector<double> listed_cpu;  // the window thread's CPU time as each peer line was added

private:
    RealClock clock_;
    SilentPrompter prompter_;
    Link link_;
    QPointer<Form2> form_;
};

// m() gives the element at index size/2 of the sorted values. For an even count that is the upper
// middle, so {1, 2, 3, 4} gives 3.
struct Figures {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    double m() const { return median(v); }
};

// What every run measures around its load.
struct Meter {
    GapMeter stall;
    double rss0 = 0, cpu0 = 0, t0 = 0;
    // Events run for 200 ms first, so work left over from opening the window falls before the
    // baselines. The peak is then reset, so VmHWM reflects only this run.
    void start()
    {
        run_events_for(0.2);
        reset_peak_rss();
        rss0 = status_mb("VmRSS");
        stall.start();
        cpu0 = thread_cpu_s();
        t0 = now_s();
    }
    double cpu() const { return thread_cpu_s() - cpu0; }
    // The peak is counted from the VmHWM reset in start(), set against the resident size taken
    // just after that reset.
    double peak_mb() const { return status_mb("VmHWM") - rss0; }
    double rss_mb() const { return status_mb("VmRSS") - rss0; }
};

// ---- churn ----

void churn(int peers, int cycles, double cap_s, int runs)
{
    Figures wall, per, at100, atend, stall, peak, fin, slowest, done_cycles, listed_end;
    // Each run gets a fresh window, so the listed lines never carry over from one run to the next.
    for (int run = 0; run < runs; ++run) {
        Tab tab(false);
        Meter m;
        m.start();
        std::atomic<int> done{0};
        std::atomic<bool> stop{false};
        std::atomic<long long> worst_connect_us{0};
        const double t0 = now_s();
        std::vector<std::thread> threads;
        for (int p = 0; p < peers; ++p) {
            threads.emplace_back([&, p] {
                // The cycles are split evenly and the first `cycles % peers` peers take one extra.
                // For example, 5001 cycles over 50 peers gives peer 0 101 cycles and the others
                // 100 each.
                const int mine = cycles / peers + (p < cycles % peers ? 1 : 0);
                const sockaddr_in a = loopback(tab.port);
                for (int i = 0; i < mine && !stop; ++i) {
                    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                    const double c0 = now_s();
                    const int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
                    const long long us = static_cast<long long>((now_s() - c0) * 1e6);
                    // This is a lock-free maximum. On failure, compare_exchange_weak reloads `w`,
                    // and the loop ends once the stored value is at least `us` or the exchange
                    // succeeds.
                    long long w = worst_connect_us;
                    while (us > w && !worst_connect_us.compare_exchange_weak(w, us)) {
                    }
                    ::close(fd);
                    // Only successful connects count toward `done`. A failed connect still uses up
                    // one of the peer's cycles.
                    if (r == 0)
                        ++done;
                }
            });
        }
        // Waits until every cycle has connected and the window has listed as many lines, or until
        // cap_s passes. The extra second is only a backstop for the poll. `stop` then ends any
        // peers that are still looping.
        run_until([&] { return now_s() - t0 > cap_s || (done == cycles && tab.listed() >= cycles); }, cap_s + 1);
        stop = true;
        for (std::thread& t : threads)
            t.join();
        // Gives the window up to 30 s more to list every successful connect. This wait counts
        // toward `elapsed`.
        run_until([&] { return tab.listed() >= done; }, 30);
        const double elapsed = now_s() - t0;
        // CPU is read before the 0.3 s quiet period. The stall meter runs on through that period,
        // so the painting that follows the load counts toward the stall.
        const double cpu = m.cpu();
        run_events_for(0.3);
        stall.add(m.stall.stop());
        const std::vector<double>& c = tab.listed_cpu;
        const int n = int(c.size());
        wall.add(elapsed);
        per.add(n > 0 ? cpu / n * 1000 : 0);
        // The CPU cost per line around 100 listed, taken from the 50th to the 150th insertion. For
        // example, c[49] = 1.0 s and c[149] = 1.2 s gives 2 ms per cycle.
        at100.add(n >= 150 ? (c[149] - c[49]) / 100 * 1000 : 0);
        // The CPU cost over the last 100 insertions. Requiring 200 keeps this window apart from
        // the one at 100. The printed ratio shows how the per-line cost grows with the list.
        atend.add(n >= 200 ? (c[n - 1] - c[n - 101]) / 100 * 1000 : 0);
        peak.add(m.peak_mb());
        fin.add(m.rss_mb());
        slowest.add(double(worst_connect_us) / 1000);
        done_cycles.add(done);
        listed_end.add(n);
    }
    std::printf("churn %2d peer%s: %5.0f cycles in %6.2f s (cap %.0f s), CPU %6.2f ms/cycle, at 100 listed %6.2f, "
                "at %5.0f listed %6.2f ms/cycle (x%.1f); stall %6.0f ms; slowest connect %6.0f ms; RSS peak %+6.1f MB, "
                "final %+6.1f MB\n",
                peers, peers == 1 ? " " : "s", done_cycles.m(), wall.m(), cap_s, per.m(), at100.m(), listed_end.m(),
                atend.m(), at100.m() > 0 ? atend.m() / at100.m() : 0, stall.m(), slowest.m(), peak.m(), fin.m());
    std::fflush(stdout);
}

// ---- flood ----

void flood(int peers, double mb, bool hex, int runs)
{
    const qint64 total = qint64(mb * (1 << 20));
    // A fixed seed gives every run the same 1 MiB of random bytes. Each peer sends slices of it in
    // a cycle.
    QByteArray pattern(1 << 20, Qt::Uninitialized);
    QRandomGenerator gen(7);
    for (char& ch : pattern)
        ch = char(gen.generate() & 0xFF);
    Figures rate, cpu_mb, stall, peak, fin, took;
    for (int run = 0; run < runs; ++run) {
        Tab tab(false);
        // With `hex` false, the second Option4 button is checked, and the run is labelled text.
        if (!hex)
            tab.form()->Option4[1]->setChecked(true);
        // `release` keeps the peers' sockets open after they finish sending, so their closing
        // falls outside the measured span.
        std::atomic<bool> release{false};
        std::atomic<int> connected{0};
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int p = 0; p < peers; ++p) {
            threads.emplace_back([&, p] {
                // Split like churn. For example, 10 MiB over 20 peers is exactly 524,288 bytes
                // each.
                const qint64 mine = total / peers + (p < total % peers ? 1 : 0);
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                const sockaddr_in a = loopback(tab.port);
                if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
                    ::close(fd);
                    return;
                }
                ++connected;
                while (!go)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                qint64 sent = 0;
                while (sent < mine) {
                    const qint64 at = sent % pattern.size();
                    // Each send is cut off at the end of the pattern, so it always passes one
                    // contiguous slice.
                    const size_t n = size_t(std::min<qint64>(mine - sent, pattern.size() - at));
                    const ssize_t w = ::send(fd, pattern.constData() + at, n, MSG_NOSIGNAL);
                    if (w <= 0)
                        break;
                    sent += w;
                }
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ::close(fd);
            });
        }
        // Measuring starts only once every peer is connected and listed, so connecting stays out
        // of the figures. If a peer failed to connect, this wait ends after 30 s. Its share is
        // then never sent, the 300 s wait below runs out, and the rate uses only the bytes taken.
        run_until([&] { return connected == peers && tab.listed() == peers; }, 30);
        Meter m;
        m.start();
        go = true;
        run_until([&] { return tab.tcp_bytes >= total; }, 300);
        const double elapsed = now_s() - m.t0;
        const double cpu = m.cpu();
        run_events_for(0.5);
        stall.add(m.stall.stop());
        rate.add(double(tab.tcp_bytes) / (1 << 20) / elapsed);
        // This divides by the requested MB, not by the MB taken.
        cpu_mb.add(cpu / mb);
        peak.add(m.peak_mb());
        fin.add(m.rss_mb());
        took.add(double(tab.tcp_bytes) / (1 << 20));
        release = true;
        for (std::thread& t : threads)
            t.join();
    }
    std::printf("flood %3.0f MB from %2d peer%s %-4s: %7.1f MB/s, CPU %6.3f s/MB; stall %6.0f ms; RSS peak %+6.1f MB, "
                "final %+6.1f MB (%.1f MB taken)\n",
                mb, peers, peers == 1 ? " " : "s", hex ? "hex" : "text", rate.m(), cpu_mb.m(), stall.m(), peak.m(),
                fin.m(), took.m());
    std::fflush(stdout);
}

// ---- UDP ----

// One sender: `per_tick` datagrams every 10 ms for `seconds` (per_tick 0: `count` datagrams at once).
void udp_stream(int per_tick, double seconds, int count, int runs)
{
    Figures taken, share, stall, answer, cpu_each, peak, fin;
    for (int run = 0; run < runs; ++run) {
        Tab tab(true);
        Meter m;
        m.start();
        std::atomic<int> sent{0};
        std::thread th([&] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            const sockaddr_in a = loopback(tab.port);
            const char payload[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
            auto send_one = [&] {
                if (::sendto(fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) > 0)
                    ++sent;
            };
            if (per_tick > 0) {
                auto next = std::chrono::steady_clock::now();
                const int ticks = int(seconds * 100);
                for (int t = 0; t < ticks; ++t) {
                    for (int i = 0; i < per_tick; ++i)
                        send_one();
                    next += std::chrono::milliseconds(10);
                    std::this_thread::sleep_until(next);
                }
            } else {
                for (int i = 0; i < count; ++i)
                    send_one();
            }
            // Marks the moment sending ended. GapMeter then notes the first timer tick at or after
            // it, which shows how soon the event loop answers once the load stops. mark_ is
            // atomic, which is what lets this thread set it.
            m.stall.mark(now_s());
            ::close(fd);
        });
        // answer_ms() stays at -1000 until that tick, so the wait ends exactly when the answer is
        // known.
        run_until([&] { return m.stall.answer_ms() >= 0; }, seconds + 120);
        th.join();
        // One more second of events lets the window drain what is still queued. That second's CPU
        // time counts toward the per-datagram figure.
        run_events_for(1.0);
        const double cpu = m.cpu();
        stall.add(m.stall.stop());
        answer.add(m.stall.answer_ms());
        taken.add(double(tab.datagrams));
        share.add(sent > 0 ? 100.0 * double(tab.datagrams) / sent : 0);
        cpu_each.add(tab.datagrams > 0 ? cpu / double(tab.datagrams) * 1e6 : 0);
        peak.add(m.peak_mb());
        fin.add(m.rss_mb());
    }
    if (per_tick > 0)
        std::printf("udp steady %d/s x16 B for %.0f s: %6.0f taken (%5.1f%%), CPU %5.1f us each; stall %6.0f ms; "
                    "answers %5.0f ms after the end; RSS peak %+6.1f MB, final %+6.1f MB\n",
                    per_tick * 100, seconds, taken.m(), share.m(), cpu_each.m(), stall.m(), answer.m(), peak.m(), fin.m());
    else
        std::printf("udp burst %d x16 B: %6.0f taken (%5.1f%%), CPU %5.1f us each; stall %6.0f ms; answers %5.0f ms "
                    "after the end; RSS peak %+6.1f MB, final %+6.1f MB\n",
                    count, taken.m(), share.m(), cpu_each.m(), stall.m(), answer.m(), peak.m(), fin.m());
    std::fflush(stdout);
}

// Ten senders send `burst` datagrams of 16 bytes between them, each `per_sender_ms` a millisecond: more than the
// window reads, so the socket stays full and the system drops part of it. After a quiet second one more sender
// sends `per_tick` every 10 ms for `seconds`. A reader that stops after the burst takes none of the stream.
void udp_burst_then_stream(int burst, int per_sender_ms, int per_tick, double seconds, int runs)
{
    Figures burst_share, share, stall, cpu_each, left, peak, fin;
    for (int run = 0; run < runs; ++run) {
        Tab tab(true);
        const int stream_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // Binding to port 0 lets the system pick the stream's port, and getsockname reads it back.
        // This lets the handler below tell the stream's datagrams from the burst's by their source
        // port.
        sockaddr_in own = loopback(0);
        socklen_t own_size = sizeof own;
        ::bind(stream_fd, reinterpret_cast<const sockaddr*>(&own), sizeof own);
        ::getsockname(stream_fd, reinterpret_cast<sockaddr*>(&own), &own_size);
        const quint16 stream_port = ntohs(own.sin_port);
        qint64 stream_taken = 0;
        QObject::connect(tab.form()->sockets, &gprs::ServerSockets::udp_data,
                         [&](const QString&, quint16 port, const QByteArray&) {
                             if (port == stream_port)
                                 ++stream_taken;
                         });
        Meter m;
        m.start();
        std::atomic<int> burst_sent{0}, stream_sent{0};
        std::atomic<bool> done{false};
        std::thread th([&] {
            const sockaddr_in a = loopback(tab.port);
            const char payload[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
            std::vector<std::thread> senders;
            for (int s = 0; s < 10; ++s) {
                senders.emplace_back([&, s] {
                    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
                    auto next = std::chrono::steady_clock::now();
                    int n = 0;
                    // Sender s sends indices s, s+10, and so on. For 100,000 datagrams that is
                    // 10,000 per sender.
                    for (int i = s; i < burst; i += 10) {
                        if (::sendto(fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) > 0)
                            ++burst_sent;
                        // Sleeping 1 ms after every per_sender_ms datagrams sets the pace. With
                        // 20, that is 20 a millisecond per sender, 200,000 a second across ten
                        // senders, which the report prints as per_sender_ms × 10000.
                        if (++n % per_sender_ms == 0) {
                            next += std::chrono::milliseconds(1);
                            std::this_thread::sleep_until(next);
                        }
                    }
                    ::close(fd);
                });
            }
            for (std::thread& t : senders)
                t.join();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            auto next = std::chrono::steady_clock::now();
            for (int t = 0; t < int(seconds * 100); ++t) {
                for (int i = 0; i < per_tick; ++i)
                    if (::sendto(stream_fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) > 0)
                        ++stream_sent;
                next += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        run_until([&] { return done.load(); }, seconds + 120);
        th.join();
        run_events_for(1.0);
        const double cpu = m.cpu();
        stall.add(m.stall.stop());
        // Burst datagrams are everything the window took minus the stream's.
        const double burst_taken = double(tab.datagrams - stream_taken);
        burst_share.add(burst_sent > 0 ? 100.0 * burst_taken / burst_sent : 0);
        share.add(stream_sent > 0 ? 100.0 * double(stream_taken) / stream_sent : 0);
        cpu_each.add(tab.datagrams > 0 ? cpu / double(tab.datagrams) * 1e6 : 0);
        // findChild returns the first QUdpSocket found under sockets. A value of 1 means datagrams
        // were still waiting after the extra second.
        QUdpSocket* socket = tab.form()->sockets->findChild<QUdpSocket*>();
        left.add(socket && socket->hasPendingDatagrams() ? 1 : 0);
        peak.add(m.peak_mb());
        fin.add(m.rss_mb());
        ::close(stream_fd);
    }
    // With the upper-middle median, 3 runs print "not emptied" when at least 2 of them left
    // datagrams.
    std::printf("udp after a burst of %d x16 B from 10 senders at %d/s, a quiet second, %d/s for %.0f s: stream "
                "%5.1f%% taken (burst %5.1f%%), CPU %5.1f us each; stall %6.0f ms; socket %s at the end; RSS peak "
                "%+6.1f MB, final %+6.1f MB\n",
                burst, per_sender_ms * 10000, per_tick * 100, seconds, share.m(), burst_share.m(), cpu_each.m(), stall.m(),
                left.m() > 0 ? "not emptied" : "emptied", peak.m(), fin.m());
    std::fflush(stdout);
}

// Gives -1 when the database cannot be opened or the count query returns no row. db and the query
// live in the inner block because Qt requires every handle to a connection to be gone before
// removeDatabase.
int table_rows()
{
    int rows = -1;
    {
        // A connection name of its own keeps this count apart from any default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_count"));
        db.setDatabaseName(QString::fromLocal8Bit(qgetenv("NMODTOOL_DB")));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM 控件资料"), db);
            if (q.next())
                rows = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_count"));
    return rows;
}

// `count` senders, each its own socket (kept open so no port comes back), one datagram each; a sender waits for
// the window to take what went before it, so the kernel drops nothing.
void senders(int count, int runs)
{
    Figures per, first, last, stall, peak, fin, listed, rows, wall, messages;
    for (int run = 0; run < runs; ++run) {
        int n = 0;
        {
            // The Tab lives in this block, so the window is closed and destroyed before table_rows
            // counts the stored rows.
            Tab tab(true);
            Meter m;
            m.start();
            std::atomic<int> sent{0};
            std::thread th([&] {
                std::vector<int> fds;
                const sockaddr_in a = loopback(tab.port);
                // Each sender is a new socket and is kept open until the end. This gives the
                // window `count` distinct source ports.
                const char payload[16] = {};
                for (int i = 0; i < count; ++i) {
                    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
                    fds.push_back(fd);
                    if (::sendto(fd, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a) > 0)
                        ++sent;
                    // After every 20 sends, the sender waits up to 5 s for the window to catch up.
                    // A window that never catches up slows the run but does not stop it.
                    if (i % 20 == 19) {
                        const double end = now_s() + 5;
                        while (tab.datagrams < sent && now_s() < end)
                            std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
                const double end = now_s() + 5;
                while (tab.datagrams < sent && now_s() < end)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                for (int fd : fds)
                    ::close(fd);
            });
            run_until([&] { return tab.datagrams >= count; }, 600);
            th.join();
            wall.add(now_s() - m.t0);
            const double cpu = m.cpu();
            run_events_for(0.5);
            stall.add(m.stall.stop());
            per.add(cpu / std::max<qint64>(1, tab.datagrams) * 1000);
            const std::vector<double>& c = tab.listed_cpu;
            n = int(c.size());
            // The CPU cost per line over the first 500 insertions, which span 499 gaps. Requiring
            // 1000 for the last 500 keeps the two windows from overlapping.
            first.add(n >= 500 ? (c[499] - c[0]) / 499 * 1000 : 0);
            last.add(n >= 1000 ? (c[n - 1] - c[n - 500]) / 499 * 1000 : 0);
            peak.add(m.peak_mb());
            fin.add(m.rss_mb());
            listed.add(n);
            // Counts the message boxes the window raised. The SilentPrompter answered all of them.
            messages.add(tab.told().size());
        }
        rows.add(table_rows());
    }
    std::printf("udp %d senders: %5.2f ms CPU each (first 500 %5.2f, last 500 %5.2f) in %6.2f s; %5.0f listed, "
                "%5.0f rows stored, %.0f message(s); stall %6.0f ms; RSS peak %+6.1f MB, final %+6.1f MB\n",
                count, per.m(), first.m(), last.m(), wall.m(), listed.m(), rows.m(), messages.m(), stall.m(), peak.m(),
                fin.m());
    std::fflush(stdout);
}

struct Options {
    int runs = 3;
    QStringList only{QStringLiteral("churn"), QStringLiteral("flood"), QStringLiteral("udp"), QStringLiteral("senders")};
    int cycles = 5000;
    double cap_s = 60;
    QList<double> flood_mb{10, 50};
};

Options parse(const QStringList& args)
{
    Options o;
    bench_support::read_options(args, o.runs, o.only, [&o](const QString& k, const QString& v) {
        if (k == QLatin1String("--cycles"))
            o.cycles = std::max(200, v.toInt());
        else if (k == QLatin1String("--cap-s"))
            o.cap_s = v.toDouble();
        else if (k == QLatin1String("--flood-mb")) {
            o.flood_mb.clear();
            for (const QString& s : v.split(QLatin1Char(',')))
                o.flood_mb << s.toDouble();
        }
    });
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Options opt = parse(app.arguments());
    // The senders' table goes to a file of its own on the disk (not a memory file system).
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("server_bench_XXXXXX")));
    // Set before any window opens. table_rows reads the same variable.
    qputenv("NMODTOOL_DB", dir.filePath(QStringLiteral("nmodtool.db")).toLocal8Bit());
    std::printf("server tab, medians of %d run(s); CPU is the window thread's\n", opt.runs);
    if (opt.only.contains(QLatin1String("churn"))) {
        churn(1, opt.cycles, opt.cap_s, opt.runs);
        churn(50, opt.cycles, opt.cap_s, opt.runs);
    }
    // Each flood size gives four lines, from 1 and 20 peers, each in hex and in text. The defaults
    // make eight.
    if (opt.only.contains(QLatin1String("flood")))
        for (double mb : opt.flood_mb)
            for (int peers : {1, 20})
                for (bool hex : {true, false})
                    flood(peers, mb, hex, opt.runs);
    if (opt.only.contains(QLatin1String("udp"))) {
        udp_stream(50, 3, 0, opt.runs);
        udp_stream(0, 0, 100000, opt.runs);
        // A burst of 100,000 at 200,000 a second, then a stream of 5,000 a second for 3 s.
        udp_burst_then_stream(100000, 20, 50, 3, opt.runs);
    }
    if (opt.only.contains(QLatin1String("senders")))
        senders(5000, opt.runs);
    return 0;
}
