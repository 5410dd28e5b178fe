#pragma once
// What the benchmarks share: wall and CPU clocks, the process's memory figures, medians, a prompter that
// answers every box at once, and a meter of the event loop's longest pause.
#include "shell/link/prompter.h"

#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <time.h>
#include <vector>

namespace bench_support {

inline double now_s()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double cpu_s(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A figure of /proc/self/status in MB (VmRSS, VmHWM).
inline double status_mb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double mb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            mb = std::atof(line + n + 1) / 1024.0;
            break;
        }
    }
    std::fclose(f);
    return mb;
}

// VmHWM starts again from the present resident size.
inline void reset_peak_rss()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Answers every box at once (OK, or Cancel where there is a choice) and notes its text.
class SilentPrompter : public Prompter {
public:
    QStringList told;
    PromptAnswer ask(const QString& text, const QString&, PromptIcon, PromptButtons buttons) override
    {
        told << text;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
};

// The event loop's longest pause: a 5 ms timer that notes how late it ticks. mark(t), from any thread, also
// notes the first tick at or after t (answer_ms()).
class GapMeter {
public:
    GapMeter()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double t = now_s();
            worst_ = std::max(worst_, t - last_);
            last_ = t;
            const double mark = mark_.load();
            if (mark > 0 && answer_ < 0 && t >= mark)
                answer_ = t - mark;
        });
    }
    void start()
    {
        worst_ = 0;
        answer_ = -1;
        mark_ = 0;
        last_ = now_s();
        timer_.start();
    }
    // The longest pause in ms.
    double stop()
    {
        timer_.stop();
        return std::max(worst_, now_s() - last_) * 1000.0;
    }
    void mark(double t) { mark_ = t; }
    double answer_ms() const { return answer_ * 1000.0; }

private:
    QTimer timer_;
    double last_ = 0;
    double worst_ = 0;
    double answer_ = -1;
    std::atomic<double> mark_{0};
};

// Reads "--key value" pairs: --runs and --only here, every other key through `other(key, value)`.
template <class Other>
void read_options(const QStringList& args, int& runs, QStringList& only, Other other)
{
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& k = args[i];
        const QString& v = args[i + 1];
        if (k == QLatin1String("--runs"))
            runs = std::max(1, v.toInt());
        else if (k == QLatin1String("--only"))
            only = v.split(QLatin1Char(','));
        else
            other(k, v);
    }
}

}  // namespace bench_support
