#pragma once
// Received data collected as hex text until the line has been quiet for a while (the window's idle timer
// then shows what was collected), read in bulk: every byte that waits in one read, one timer restart.
//
// A stream that never pauses would never be shown and would grow without bound, so a chunked collection
// (the transparent modes) is full after chunk_bytes bytes: the owner shows it at once and goes on
// collecting; the next showing continues that stream (the receive box adds to its text).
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

    // Reads what waits on the port (a chunked collection only up to its chunk's end), appends it to `hex`
    // as hex text and restarts the quiet time. True when a chunked collection holds a full chunk.
    bool collect(MsComm& port, QString& hex, bool chunked = true);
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
