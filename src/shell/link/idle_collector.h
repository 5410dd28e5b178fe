#pragma once
// Received data collected as hex text until the line has been quiet for a while (the window's idle timer
// then shows what was collected), read in bulk: every byte that waits in one read, one timer restart.
//
// A stream that never pauses would never be shown and would grow without bound, so a chunked collection
// (the transparent modes) is full after chunk_bytes bytes: the owner shows it at once and goes on
// collecting; the next showing continues that stream (the receive box adds to its text). A collection
// that is not chunked (a frame whose head names its sender and length) keeps its head and its newest
// bytes, more than any box shows, and drops whole chunks between them.
//
//   // parser, transparent mode
//   if (form.collector.collect(link.MSComm1, link.st.rx_hex_text))
//       flush(link, form);                      // a full chunk: shown now
//   // the idle timer's handler (and flush)
//   const bool continues = form.collector.showing();
//   ... log entry, then the receive box appends (continues) or takes the text in place of its own
#include <QString>

class MsComm;
class VbTimer;

class IdleCollector {
public:
    static constexpr qsizetype chunk_bytes = 64 * 1024;  // even: two-byte characters are never split

    IdleCollector(VbTimer& timer, int quiet_ms = 200) : timer_(timer), quiet_ms_(quiet_ms) {}

    // A collection that is not chunked keeps its first head_bytes and at least its newest kept_bytes.
    static constexpr qsizetype head_bytes = 2 * chunk_bytes;
    static constexpr qsizetype kept_bytes = 32 * chunk_bytes;

    // Reads what waits on the port (a chunked collection only up to its chunk's end), appends it to `hex`
    // as hex text and restarts the quiet time. True when a chunked collection holds a full chunk.
    bool collect(MsComm& port, QString& hex, bool chunked = true);
    // Once `hex` holds more than head + 2 x kept bytes, whole steps of bytes after the head go, down to
    // head + kept (plus less than a step). Dropping whole steps keeps what follows at its place in a
    // log line split every so many bytes, and two-byte characters whole.
    static void keep_head_and_tail(QString& hex, qsizetype head = head_bytes, qsizetype kept = kept_bytes,
                                   qsizetype step = chunk_bytes);
    // The quiet time starts again from now (the timer: off, quiet_ms, on).
    void restart();
    // Called when the collected text is shown: true when it continues the stream of the previous showing
    // (that one was a full chunk).
    bool showing();

private:
    VbTimer& timer_;
    int quiet_ms_;
    bool full_ = false;       // the collection holds a full chunk
    bool continues_ = false;  // the last showing was a full chunk
};
