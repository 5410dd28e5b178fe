// Receive-path benchmark. Streams bursts and steady streams through a pseudo-terminal into the real
// receiving windows (the N846K communication window in active transparent mode, the N713 communication
// window in active transparent mode with hexadecimal display, the N846 communication window with its
// transparent parser, the N848 test window, the alarm terminal in its character display with its link test
// idle, and the N847 client test tab in its hexadecimal display), offscreen, and into a plain reader that
// only reads the port (the floor). For each
// it prints, as medians of the runs:
//   read MB/s      burst size / time from the first byte written until the port had read the last one
//   CPU s/MB       CPU time of the program (every thread but the writer) per MB received
//   shown ms       time from the last byte written until the receive box ends with the burst's last bytes
//   gap ms         longest time the GUI event loop did not run (a 5 ms timer's late ticks)
//   RSS MB/MB      peak resident memory growth per MB received
// and for a steady stream at 11,520 B/s the CPU share of one core, and for a long unbroken stream the
// resident memory after the first MB and at the end.
// With `--accessibility on` the accessibility layer is switched on as when a screen reader runs, and every
// event the windows tell it is taken as a bridge to the bus takes it: the interface asked for, a text
// change's text encoded in UTF-8 as the bus carries it.
//
//   QT_QPA_PLATFORM=offscreen build/bench/receive_bench [--runs 3]
//                         [--only plain,Form16,N713K,Form8,Form12,Form23,Form2-client]
//                         [--sizes 10k,100k,1M,4M] [--steady-s 5] [--stream-mb 40] [--stream-cap-s 60]
//                         [--accessibility on]
// A window that shows characters gets a burst whose last four bytes are letters, so that its end can be
// recognised in the box.
#include "bench_support.h"
#include "gprs/form12.h"
#include "gprs/form2.h"
#include "gprs/n848_input.h"
#include "gprs/register_module.h"
#include "n713/n713k.h"
#include "n846/form8.h"
#include "n846/register_module.h"
#include "n846k/form16.h"
#include "n935/alarm_terminal.h"
#include "n935/form23.h"
#include "shell/link/clock.h"
#include "shell/link/link.h"
#include "shell/link/prompter.h"
#include "shell/link/receive_box.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace n713 {
void register_comm(Link& link);
}
namespace n846k {
void register_comm(Link& link);
}

namespace {

using namespace bench_support;
using Clock_ = std::chrono::steady_clock;

QString hex_of(const QByteArray& b)
{
    QString s;
    for (char c : b)
        s += QStringLiteral("%1:").arg(quint8(c), 2, 16, QLatin1Char('0')).toUpper();
    return s;
}

// A pseudo-terminal: the program opens the slave device, the writer thread writes into the master.
struct Pty {
    int master = -1;
    int slave = -1;  // held open so the master never sees a hang-up; also tells what the program left unread
    QString device;
    Pty()
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&master, &slave, name, &raw, nullptr) == 0)
            device = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    int unread() const
    {
        int n = 0;
        ioctl(slave, FIONREAD, &n);
        return n;
    }
};

// What the writer thread saw.
struct WriteTimes {
    std::atomic<bool> done{false};
    double first = 0;      // first byte written
    double last = 0;       // last byte written
    double read_done = 0;  // the port had taken every byte
    double writer_cpu = 0;
    double rss_after_first_mb = 0;
    double mb_written = 0;
};

bool write_all(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Writes `data` as fast as the program reads it (bytes_per_tick 0), or `bytes_per_tick` every 10 ms;
// stops early after cap_s seconds, then puts the last four bytes (the marker) on the line.
void writer(const Pty& pty, const QByteArray& data, int bytes_per_tick, double cap_s, WriteTimes& t)
{
    const double start = now_s();
    t.first = start;
    const qsizetype body = data.size() - 4;
    qsizetype sent = 0;
    const qsizetype piece = bytes_per_tick > 0 ? bytes_per_tick : 4096;
    auto next = Clock_::now();
    while (sent < body) {
        const qsizetype n = std::min(piece, body - sent);
        if (!write_all(pty.master, data.constData() + sent, size_t(n)))
            break;
        const bool passed_first_mb = sent < (1 << 20) && sent + n >= (1 << 20);
        sent += n;
        if (passed_first_mb)
            t.rss_after_first_mb = status_mb("VmRSS");
        if (now_s() - start > cap_s)
            break;
        if (bytes_per_tick > 0) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }
    write_all(pty.master, data.constData() + data.size() - 4, 4);
    t.mb_written = double(sent + 4) / (1 << 20);
    t.last = now_s();
    while (pty.unread() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    t.read_done = now_s();
    t.writer_cpu = cpu_s(CLOCK_THREAD_CPUTIME_ID);
    t.done = true;
}

// True when the box's text, read from its end across line breaks, ends with `tail`.
bool box_ends_with(const ReceiveBox* box, const QString& tail)
{
    QString end = box->text_range(box->size() - tail.size() - 16, box->size());
    end.remove(QLatin1Char('\n'));
    end.remove(QLatin1Char(' '));
    return end.endsWith(tail);
}

// A receiver under test: opened on a device; `shown` runs when it shows the bytes ending with a marker.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual const char* name() const = 0;
    virtual bool open(const QString& device) = 0;
    // What the box shows of the burst's last four bytes; a window that shows characters makes them letters.
    virtual QString marker_of(QByteArray& data) { return hex_of(data.right(4)); }
    // Arms the check for a burst that ends with `marker` (hex text) of `total` bytes.
    virtual void expect(const QString& marker, qint64 total) = 0;
    std::function<void()> shown;
};

class PlainReader : public Receiver {
public:
    const char* name() const override { return "plain reader"; }
    bool open(const QString& device) override
    {
        port_.setPortName(device);
        if (!port_.open(QIODevice::ReadWrite))
            return false;
        port_.setBaudRate(115200);
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            got_ += port_.readAll().size();
            if (want_ > 0 && got_ >= want_) {
                want_ = 0;
                if (shown)
                    shown();
            }
        });
        return true;
    }
    void expect(const QString&, qint64 total) override
    {
        got_ = 0;
        want_ = total;
    }

private:
    QSerialPort port_;
    qint64 got_ = 0;
    qint64 want_ = 0;
};

// One of the real windows on its own link, shown as a top-level window.
class WindowReceiver : public Receiver {
public:
    enum Kind { form16, n713k, form8, form12, form23, client };
    explicit WindowReceiver(Kind kind) : kind_(kind), link_(clock_, prompter_) {}
    ~WindowReceiver() override { delete window_.data(); }
    const char* name() const override
    {
        switch (kind_) {
        case n713k: return "N713K";
        case form8: return "Form8";
        case form12: return "Form12";
        case form23: return "Form23";
        case client: return "Form2-client";
        default: return "Form16";
        }
    }
    bool open(const QString& device) override
    {
        link_.ports = {PortEntry{QStringLiteral("COM1"), device}};
        if (!link_.open_port(1, QStringLiteral("115200,n,8,1")))
            return false;
        link_.st.work_mode = 1;       // active
        link_.st.transfer_format = 0; // transparent
        switch (kind_) {
        case n713k:
            n713::register_comm(link_);
            link_.sms_Manner.check(SendModeMenu::sendhex);
            link_.hooks.call(QStringLiteral("N713K.show"));
            find_window(QStringLiteral("N713K"));
            box_ = window_ ? qobject_cast<N713K*>(window_.data())->receive_area() : nullptr;
            break;
        case form8:
            n846::register_module(link_);
            link_.st.rx_parser = rx_n846_transparent;
            link_.st.rx_state = 0;
            link_.MSComm1.setRThreshold(1);
            link_.MSComm1.setInputLen(1);
            link_.hooks.call(QStringLiteral("Form8.show"));
            find_window(QStringLiteral("Form8"));
            box_ = window_ ? qobject_cast<Form8*>(window_.data())->view(1) : nullptr;
            break;
        case form12: {
            // The window as its port dialog opens it; its parser shows data while no read-back runs.
            auto* form = new Form12(link_);
            window_ = form;
            link_.show_child(form);
            form->place();
            link_.dispatcher.set_parser(rx_n848_test, [this] {
                n848::parse_n848_input(link_, qobject_cast<Form12*>(window_.data()));
            });
            link_.st.rx_parser = rx_n848_test;
            link_.st.refreshing = false;
            box_ = form->findChild<ReceiveBox*>(QStringLiteral("Text3"));
            break;
        }
        case form23:
            n935::register_alarm_terminal(link_);
            link_.st.rx_state = 0;
            link_.st.rx_parser = rx_alarm_terminal;
            n935::show_alarm_terminal(link_);
            find_window(QStringLiteral("Form23"));
            box_ = window_ ? qobject_cast<Form23*>(window_.data())->Text1 : nullptr;
            break;
        case client:
            // As the mode dialog leaves it for the client test: data parser, DTR low, the test tab.
            gprs::register_module(link_);
            link_.st.n847_mode = 2;
            link_.st.rx_parser = rx_n847_data;
            link_.MSComm1.setDTREnable(false);
            open_form2(link_);
            find_window(QStringLiteral("Form2"));
            box_ = window_ ? qobject_cast<Form2*>(window_.data())->Text4_0 : nullptr;
            break;
        default:
            n846k::register_comm(link_);
            link_.hooks.call(QStringLiteral("Form16.show"));
            find_window(QStringLiteral("Form16"));
            box_ = window_ ? qobject_cast<Form16*>(window_.data())->view(1) : nullptr;
            break;
        }
        if (!box_)
            return false;
        // The box is looked at whenever its text changes.
        QObject::connect(box_, &ReceiveBox::textChanged, [this] {
            if (marker_.isEmpty() || !box_ends_with(box_, marker_))
                return;
            marker_.clear();
            if (shown)
                shown();
        });
        return true;
    }
    QString marker_of(QByteArray& data) override
    {
        if (kind_ != form23)
            return hex_of(data.right(4));
        // Letters drawn from the random bytes: each burst ends otherwise than the one before.
        for (qsizetype i = data.size() - 4; i < data.size(); ++i)
            data[i] = char('A' + quint8(data[i]) % 26);
        return QString::fromLatin1(data.right(4));
    }
    void expect(const QString& marker, qint64) override { marker_ = marker; }

private:
    void find_window(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name)
                window_ = w;
    }

    Kind kind_;
    RealClock clock_;
    SilentPrompter prompter_;
    Link link_;
    QPointer<QWidget> window_;
    QPointer<ReceiveBox> box_;
    QString marker_;
};

struct Result {
    double read_mbps = 0, cpu_per_mb = 0, shown_ms = -1, gap_ms = 0, rss_per_mb = 0;
    double cpu_share = 0;                     // steady stream
    double rss_first_mb = 0, rss_end = 0, mb = 0;  // long stream
};

void run_events_for(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray burst_bytes(qint64 size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (qint64 i = 0; i < size; ++i)
        data[i] = char(gen.generate() & 0xFF);
    return data;
}

// One stream into a receiver: the bytes as fast as it reads them (bytes_per_tick 0) or paced.
Result run_stream(Receiver& r, Pty& pty, QByteArray data, int bytes_per_tick, double cap_s)
{
    Result res;
    const QString marker = r.marker_of(data);
    r.expect(marker, data.size());
    double shown_at = -1;
    QEventLoop loop;
    r.shown = [&] {
        shown_at = now_s();
        loop.quit();
    };
    GapMeter gap;
    run_events_for(0.2);
    reset_peak_rss();
    const double rss0 = status_mb("VmRSS");
    const double cpu0 = cpu_s(CLOCK_PROCESS_CPUTIME_ID);
    const double t0 = now_s();
    WriteTimes wt;
    gap.start();
    std::thread th(writer, std::cref(pty), std::cref(data), bytes_per_tick, cap_s, std::ref(wt));
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(int(std::min(cap_s, 600.0) * 1000) + 240000);
    loop.exec();
    r.shown = nullptr;
    // The writer waits for the port to take every byte: events run until it has.
    while (!wt.done)
        run_events_for(0.01);
    // what the display does right after (layout, paint) belongs to the figures too
    run_events_for(0.3);
    res.gap_ms = gap.stop();
    th.join();
    const double cpu = cpu_s(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - wt.writer_cpu;
    const double mb = wt.mb_written;
    res.mb = mb;
    res.read_mbps = mb / std::max(1e-6, wt.read_done - wt.first);
    res.cpu_per_mb = cpu / mb;
    res.cpu_share = cpu / std::max(1e-6, now_s() - t0 - 0.3);
    res.shown_ms = shown_at > 0 ? (shown_at - wt.last) * 1000.0 : -1;
    res.rss_per_mb = (status_mb("VmHWM") - rss0) / mb;
    res.rss_first_mb = wt.rss_after_first_mb;
    res.rss_end = status_mb("VmRSS");
    return res;
}

struct Options {
    int runs = 3;
    QStringList only{QStringLiteral("plain"),  QStringLiteral("Form16"), QStringLiteral("N713K"),
                     QStringLiteral("Form8"),  QStringLiteral("Form12"), QStringLiteral("Form23"),
                     QStringLiteral("Form2-client")};
    QList<qint64> sizes{10'000, 100'000, 1 << 20, 4 << 20};
    double steady_s = 5;
    double stream_mb = 40;
    double stream_cap_s = 60;
    bool accessibility = false;
};

qint64 size_of(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t.endsWith(QLatin1Char('k')))
        return qint64(t.chopped(1).toDouble() * 1000);
    if (t.endsWith(QLatin1Char('m')))
        return qint64(t.chopped(1).toDouble() * (1 << 20));
    return t.toLongLong();
}

QString size_text(qint64 n)
{
    if (n >= (1 << 20))
        return QStringLiteral("%1 MB").arg(double(n) / (1 << 20));
    return QStringLiteral("%1 kB").arg(double(n) / 1000);
}

Options parse(const QStringList& args)
{
    Options o;
    bench_support::read_options(args, o.runs, o.only, [&o](const QString& k, const QString& v) {
        if (k == QLatin1String("--sizes")) {
            o.sizes.clear();
            for (const QString& s : v.split(QLatin1Char(',')))
                o.sizes << size_of(s);
        } else if (k == QLatin1String("--steady-s"))
            o.steady_s = v.toDouble();
        else if (k == QLatin1String("--stream-mb"))
            o.stream_mb = v.toDouble();
        else if (k == QLatin1String("--stream-cap-s"))
            o.stream_cap_s = v.toDouble();
        else if (k == QLatin1String("--accessibility"))
            o.accessibility = v == QLatin1String("on");
    });
    return o;
}

std::unique_ptr<Receiver> make_receiver(const QString& which)
{
    if (which == QLatin1String("plain"))
        return std::make_unique<PlainReader>();
    if (which == QLatin1String("Form16"))
        return std::make_unique<WindowReceiver>(WindowReceiver::form16);
    if (which == QLatin1String("N713K"))
        return std::make_unique<WindowReceiver>(WindowReceiver::n713k);
    if (which == QLatin1String("Form8"))
        return std::make_unique<WindowReceiver>(WindowReceiver::form8);
    if (which == QLatin1String("Form12"))
        return std::make_unique<WindowReceiver>(WindowReceiver::form12);
    if (which == QLatin1String("Form23"))
        return std::make_unique<WindowReceiver>(WindowReceiver::form23);
    if (which == QLatin1String("Form2-client"))
        return std::make_unique<WindowReceiver>(WindowReceiver::client);
    return nullptr;
}

// What an accessibility bridge does with each event before it goes on the bus.
qint64 bridged_bytes = 0;
void bridge(QAccessibleEvent* e)
{
    QAccessibleInterface* i = e->accessibleInterface();
    if (!i)
        return;
    switch (e->type()) {
    case QAccessible::TextInserted:
        bridged_bytes += static_cast<QAccessibleTextInsertEvent*>(e)->textInserted().toUtf8().size();
        break;
    case QAccessible::TextRemoved:
        bridged_bytes += static_cast<QAccessibleTextRemoveEvent*>(e)->textRemoved().toUtf8().size();
        break;
    case QAccessible::TextUpdated: {
        auto* u = static_cast<QAccessibleTextUpdateEvent*>(e);
        bridged_bytes += u->textRemoved().toUtf8().size() + u->textInserted().toUtf8().size();
        break;
    }
    default:
        bridged_bytes += i->text(QAccessible::Name).size();
    }
}

void accessibility_on()
{
    QAccessible::installUpdateHandler(bridge);
    if (QPlatformIntegration* p = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* a = p->accessibility())
            a->setActive(true);
    std::printf("accessibility on: %s\n", QAccessible::isActive() ? "yes" : "could not be switched on");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const Options opt = parse(app.arguments());
    if (opt.accessibility)
        accessibility_on();
    std::printf("%-13s %-8s %9s %9s %9s %8s %9s\n", "receiver", "burst", "read MB/s", "CPU s/MB", "shown ms",
                "gap ms", "RSS MB/MB");
    quint32 seed = 1;
    for (const QString& which : opt.only) {
        Pty pty;
        std::unique_ptr<Receiver> r = make_receiver(which);
        if (!r || pty.device.isEmpty() || !r->open(pty.device)) {
            std::printf("%s: cannot open\n", qPrintable(which));
            continue;
        }
        for (qint64 size : opt.sizes) {
            std::vector<double> read, cpu, shown, gap, rss;
            for (int i = 0; i < opt.runs; ++i) {
                const Result res = run_stream(*r, pty, burst_bytes(size, seed++), 0, 1e9);
                read.push_back(res.read_mbps);
                cpu.push_back(res.cpu_per_mb);
                shown.push_back(res.shown_ms);
                gap.push_back(res.gap_ms);
                rss.push_back(res.rss_per_mb);
                run_events_for(0.3);  // a quiet gap: the next burst is a new message
            }
            std::printf("%-13s %-8s %9.2f %9.3f %9.0f %8.0f %9.1f\n", r->name(), qPrintable(size_text(size)),
                        median(read), median(cpu), median(shown), median(gap), median(rss));
            std::fflush(stdout);
        }
        if (opt.steady_s > 0) {
            std::vector<double> share, gap;
            for (int i = 0; i < opt.runs; ++i) {
                const qint64 n = qint64(11520 * opt.steady_s);
                const Result res = run_stream(*r, pty, burst_bytes(n, seed++), 115, 1e9);
                share.push_back(res.cpu_share);
                gap.push_back(res.gap_ms);
                run_events_for(0.3);
            }
            std::printf("%-13s steady 11,520 B/s for %.0f s: CPU %.1f%% of a core, gap %.0f ms\n", r->name(),
                        opt.steady_s, median(share) * 100, median(gap));
            std::fflush(stdout);
        }
        if (opt.stream_mb > 0) {
            std::vector<double> first, end, mb, gap, shown, peak;
            for (int i = 0; i < opt.runs; ++i) {
                const Result res =
                    run_stream(*r, pty, burst_bytes(qint64(opt.stream_mb * (1 << 20)), seed++), 0, opt.stream_cap_s);
                first.push_back(res.rss_first_mb);
                end.push_back(res.rss_end);
                mb.push_back(res.mb);
                gap.push_back(res.gap_ms);
                shown.push_back(res.shown_ms);
                peak.push_back(res.rss_per_mb * res.mb);
                run_events_for(0.3);
            }
            std::printf("%-13s unbroken stream of %.1f MB: RSS %.0f MB after the first MB, %.0f MB at the end "
                        "(%+.0f%%), peak growth %.0f MB, gap %.0f ms, shown %.0f ms after the last byte\n",
                        r->name(), median(mb), median(first), median(end),
                        (median(end) / std::max(1e-6, median(first)) - 1) * 100, median(peak), median(gap),
                        median(shown));
            std::fflush(stdout);
        }
    }
    if (opt.accessibility)
        std::printf("bytes taken to the bus: %.1f MB\n", double(bridged_bytes) / (1 << 20));
    return 0;
}
