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
    restart();
    full_ = chunked && hex.size() / 3 >= chunk_bytes;
    return full_;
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
