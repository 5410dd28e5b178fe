/*
 * Collects port bytes as hex text behind a quiet-time timer. collect reads, appends and restarts
 * the timer, and marks a chunked collection full at chunk_bytes. A collection that is not chunked
 * is trimmed by keep_head_and_tail instead. showing hands the full mark on, so the next showing
 * knows it continues the stream.
 */
#include "shell/link/idle_collector.h"

#include "shell/link/hex_text.h"
#include "shell/link/ms_comm.h"
#include "shell/link/vb_timer.h"

bool IdleCollector::collect(MsComm& port, QString& hex, bool chunked)
{
    const qsizetype room = chunked ? qMax<qsizetype>(1, chunk_bytes - hex.size() / 3) : 0;
    const QByteArray bytes = port.read_waiting(room);
    if (bytes.isEmpty())
        return false;
    append_hex_text(hex, bytes);
    if (!chunked)
        keep_head_and_tail(hex);
    restart();
    full_ = chunked && hex.size() / 3 >= chunk_bytes;
    return full_;
}

void IdleCollector::keep_head_and_tail(QString& hex, qsizetype head, qsizetype kept, qsizetype step)
{
    const qsizetype bytes = hex.size() / 3;  // "XX:" a byte
    if (bytes <= head + 2 * kept)
        return;
    // With head 2, kept 3, step 2 and 10 bytes, cut = (10 - 2 - 3) / 2 * 2 = 4, which leaves 6
    // bytes.
    const qsizetype cut = (bytes - head - kept) / step * step;
    hex.remove(3 * head, 3 * cut);
}

void IdleCollector::restart()
{
    timer_.restart(quiet_ms_);
}

bool IdleCollector::showing()
{
    const bool continues = continues_;
    continues_ = full_;
    full_ = false;
    return continues;
}
