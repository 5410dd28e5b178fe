#pragma once
// The receive area's text: appended at the end, at most `limit` characters kept (the oldest go first), and
// each append costs the same however long the current line has grown. A line without a break is held in
// pieces of at most `piece_length` characters, one text block each, so that an append lays out one short
// block and a trim one short block; text() joins the pieces again, so the pieces never show in the text.
#include <QString>

class QPlainTextEdit;

class ReceiveArea {
public:
    static constexpr int piece_length = 1024;

    ReceiveArea(QPlainTextEdit* area, int limit);

    // Adds text at the end (CR LF, CR or LF is a line break, also a CR LF split over two appends) and moves the
    // caret there.
    void append(const QString& text);
    void clear();
    // The kept text, line breaks as "\n".
    QString text() const;
    int size() const { return size_; }
    int limit() const { return limit_; }

private:
    void trim();
    QPlainTextEdit* area_;
    int limit_;
    int size_ = 0;  // characters of text(), line breaks counted once
    bool ends_cr_ = false;  // the last append ended with CR: an LF first in the next is part of that break
};
