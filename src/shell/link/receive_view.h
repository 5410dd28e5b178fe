#pragma once
// Received text in the plain-text boxes (log, receive box), cheap at any size and any rate.
//
// A box lays a line out in one piece, so a text of a few million characters on one line freezes the window
// and takes hundreds of MB. Texts up to `literal_chars` are shown as they are; longer ones are broken into
// lines of `hex_line_chars` (16 bytes of hex text). A box keeps the newest `kept_chars` characters: older
// whole lines go from its top. Boxes filled through these functions keep no undo history.
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>

class Clock;

namespace receive_view {

constexpr qsizetype literal_chars = 64 * 1024;
constexpr qsizetype kept_chars = 512 * 1024;
constexpr int hex_line_chars = 48;

// The text as a box shows it: itself when it has at most literal_chars characters, else with a line break
// after every line_chars characters that run without one.
QString display_lines(const QString& text, int line_chars = hex_line_chars);

// Replaces the box's text with `text` (its newest kept_chars, from a line start).
void show_text(QPlainTextEdit* box, const QString& text);

// Appends `text` at the end, without moving the user's caret or selection; the view follows the end when
// it was at the end. Oldest lines go once the box holds more than kept_chars.
void append_text(QPlainTextEdit* box, const QString& text);

// A box fed by a stream faster than a box can take it. Text put in at once goes in now (after what waits);
// text that may wait (the chunks of a running stream) goes in at most every `interval_ms` by the clock, in
// one insert of its newest kept_chars. The window's last showing of a stream (its idle flush) puts in at once.
//
//   receive_view::BoxFeed log_feed{link.clock};
//   log_feed.attach(log_box);
//   log_feed.put(record);                          // a frame sent, a message received: now
//   log_feed.put(chunk, BoxFeed::Append, BoxFeed::MayWait);   // a chunk of a running stream
class BoxFeed {
public:
    enum How { Append, Replace };
    enum When { Now, MayWait };
    explicit BoxFeed(const Clock& clock, int interval_ms = 100) : clock_(clock), interval_ms_(interval_ms) {}
    void attach(QPlainTextEdit* box) { box_ = box; }

    void put(const QString& text, How how = Append, When when = Now);
    // What waits goes in now.
    void flush();
    // What waits is dropped (the box is emptied by other means).
    void drop();

private:
    const Clock& clock_;
    int interval_ms_;
    QPointer<QPlainTextEdit> box_;
    QString waiting_;
    bool replaces_ = false;  // what waits replaces the box's text
    bool put_once_ = false;
    qint64 last_ms_ = 0;
};

}  // namespace receive_view
