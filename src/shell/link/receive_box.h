#pragma once
// The receive and log boxes: received text shown, selected, copied and reported to assistive tools exactly
// as it came, at any length and rate.
//
// The text is held as a bounded list of lines (the newest `limit` characters; the oldest go first). Only a
// line break that came is a line break: CR LF, CR or LF (a CR LF split over two appends too) is one break,
// "\n" in text(). A long line wraps at the box's width for the eye only, by the characters' own advances
// (kept per character), after a blank, a ":" or next to a wide character where one lies in the row, else
// anywhere; blanks at a row's end hang past it. A line's rows are laid out as its characters come, so an
// append costs what it appends, a trim what it trims, and a repaint draws the visible rows only. The
// user's selection and scroll position stay; the view follows the end while it is at the end.
// Assistive tools are told each change as it is: an append as an insertion at its place, a trimmed front
// as a removal.
//
//   ReceiveBox* box = make_receive_box(parent, QStringLiteral("Text1(1)"), place);
//   box->append(chunk);          // at the end
//   box->set_text(message);      // a new message replaces what the box shows
//   box->text();                 // what the box holds
#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QKeyEvent;
class QMenu;
class QRect;

class ReceiveBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qsizetype default_limit = 1024 * 1024;

    explicit ReceiveBox(QWidget* parent = nullptr, qsizetype limit = default_limit);
    ~ReceiveBox() override;

    // At most this many characters are kept (a line break counts one); the oldest go first.
    void set_limit(qsizetype chars);
    qsizetype limit() const { return limit_; }

    void append(QStringView text);
    // Replaces what the box holds.
    void set_text(QStringView text);
    void clear();

    // The kept text, line breaks as "\n".
    QString text() const;
    // The same, under the name the other text boxes give it.
    QString toPlainText() const { return text(); }
    // Characters of text(); `text_range` is text().mid(from, to - from) without building all of it.
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    QString text_range(qsizetype from, qsizetype to) const;

    // Selection and caret as positions in text(). A selection whose text was all trimmed away is none.
    bool has_selection() const { return selection_start() != selection_end(); }
    qsizetype selection_start() const;
    qsizetype selection_end() const;
    qsizetype caret() const;
    void set_selection(qsizetype anchor, qsizetype caret);
    QString selected_text() const;
    void select_all();
    // Puts the selection on the clipboard; with nothing selected the clipboard keeps what it holds.
    void copy() const;

    // Typing: `text` replaces the selection (or goes in at the caret).
    void insert(const QString& text) { replace_selection(text); }
    // A box that takes typing (its key rule puts the characters in); backspace deletes before the caret,
    // the arrows, Home and End move the caret.
    void setReadOnly(bool read_only);
    bool isReadOnly() const { return read_only_; }

    // The copy and select-all entries (paste and delete too when the box takes typing).
    QMenu* createStandardContextMenu();

    // Rows the text takes at the current width (for tests of the wrapping).
    qsizetype row_count() const { return total_rows_; }
    // The first row shown.
    qsizetype top_row() const { return top_row_; }
    // The row holding position `index` of text(), as [start, end) in text() (a line break is no part of
    // it). A wrapped row ends where the next begins.
    std::pair<qsizetype, qsizetype> row_bounds(qsizetype index) const;
    // Where character `index` of text() is drawn, in the viewport's coordinates (at the end of a line: a
    // blank's width).
    QRect character_rect(qsizetype index) const;
    // The position of text() nearest a point of the viewport.
    qsizetype index_at(const QPoint& at) const;
    // Scrolls the least that shows position `index`.
    void scroll_to(qsizetype index);

signals:
    // The text changed: appended, replaced, cleared or typed.
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A line's characters: a byte each while all of them are Latin-1 (hex text, ASCII), which halves what
    // a hex box holds; UTF-16 from the first character that is not.
    class LineText {
    public:
        qsizetype size() const { return utf16_mode_ ? utf16_.size() : latin1_.size(); }
        char16_t at(qsizetype i) const { return utf16_mode_ ? utf16_.at(i).unicode() : char16_t(uchar(latin1_.at(i))); }
        // The characters a byte each, or null once the line holds UTF-16.
        const char* latin1_data() const { return utf16_mode_ ? nullptr : latin1_.constData(); }
        // Characters [from, from + n).
        QString mid(qsizetype from, qsizetype n) const;
        void append_to(QString& out, qsizetype from, qsizetype n) const;
        void append(QStringView text);
        void remove_front(qsizetype n);

    private:
        QByteArray latin1_;
        QString utf16_;
        bool utf16_mode_ = false;
    };
    // One line. Offsets count from the line's first character ever (trimmed ones included), so rows keep
    // their places when the front of the line is trimmed.
    struct Line {
        LineText s;              // characters from offset `base` on
        qsizetype base = 0;      // offset of s[0]
        qsizetype start = 0;     // offset of the first kept character (>= base)
        qint64 pos = 0;          // stream position of offset 0
        std::vector<qsizetype> breaks;  // offsets where a row starts (after the line's first row)
        size_t first_break = 0;  // breaks before it are at or before `start`
        qsizetype end() const { return base + s.size(); }
        qsizetype length() const { return end() - start; }
        char16_t at(qsizetype offset) const { return s.at(offset - base); }
    };
    // The last row of a line being laid out: where characters that come next go (widths in 1/64 pixel).
    struct Tail {
        qsizetype start = 0;   // offset where it starts
        qint64 width = 0;      // its width so far
        qsizetype fit = -1;    // the last offset in it where it may break, or -1
        qint64 fit_width = 0;  // its width before `fit`
    };
    struct RowRef {
        size_t line = 0;
        qsizetype sub = 0;  // row within the line's shown rows
    };
    // The advance of each character in the box's font, in 1/64 pixel, measured once.
    class Advances {
    public:
        void set_font(const QFont& font);
        int latin1(char16_t u) const { return latin1_[u]; }
        int of(char16_t u);
        int pair(char16_t high, char16_t low);
        int lone_half() const { return lone_half_; }
        bool ready() const { return metrics_ != nullptr; }

    private:
        int measure(QChar c) const;
        std::unique_ptr<QFontMetricsF> metrics_;
        int latin1_[256] = {};
        std::vector<quint16> other_;  // by UTF-16 unit; 0xFFFF: not measured yet
        QHash<char32_t, int> pairs_;
        int lone_half_ = 0;  // what a half of a pair alone is drawn as
    };

    void add_text(QStringView text);
    void append_chars(QStringView text);
    void new_line();
    QString reset_lines();
    void trim();
    QString trim_front(bool tell, qint64 not_past);
    void tell_removed(qsizetype at, const QString& text);
    void cut_front(qsizetype chars);
    void compact(Line& l);
    int advance(const Line& l, qsizetype offset) const;
    void lay_out(Line& l, qsizetype from, Tail& t) const;
    void restart_rows(Line& l, Tail& t) const;
    qsizetype rows_of(const Line& l) const { return 1 + qsizetype(l.breaks.size() - l.first_break); }
    qsizetype row_start(const Line& l, qsizetype sub) const;  // offset where shown row `sub` starts
    qsizetype row_end(const Line& l, qsizetype sub) const;
    qsizetype sub_of(const Line& l, qsizetype offset) const;  // the shown row holding an offset
    qreal x_in_row(const Line& l, qsizetype row_from, qsizetype offset) const;
    void recount();
    void relayout();
    bool at_end() const { return top_row_ >= total_rows_ - shown_rows_; }
    void sync_scroll(bool follow_end, bool paint_later = false);
    void paint_now();
    void paint_bar();
    void request_paint();
    RowRef ref_of_row(qsizetype row) const;
    qsizetype row_of(qint64 p) const;
    void move_top_to(qsizetype row);
    int page_rows() const;
    int row_height() const;
    qint64 first_pos() const;
    qint64 end_pos() const;
    qint64 to_stream(qsizetype index) const { return first_pos() + index; }
    qsizetype to_index(qint64 p) const;
    size_t line_at(qint64 p) const;
    QString stream_text(qint64 from, qint64 to) const;
    qint64 hit(const QPoint& at) const;
    qint64 hit_in_row(RowRef r, qreal x) const;
    void replace_selection(const QString& with);
    void ensure_visible(qint64 p);
    void selection_changed();
    void move_caret(qint64 to, bool keep_anchor);
    bool caret_key(QKeyEvent* event);
    qint64 step(qint64 p, int direction) const;

    std::deque<Line> lines_;
    Tail tail_;  // of the last line
    qsizetype limit_;
    qsizetype size_ = 0;
    qsizetype total_rows_ = 1;
    bool ends_cr_ = false;
    bool read_only_ = true;
    // the font the rows are drawn and measured in: the box's own, drawn without kerning or ligatures so
    // that each character takes its own advance
    QFont draw_font_;
    mutable Advances advances_;
    qint64 row_width_ = 64;  // room for a row, in 1/64 pixel
    int shown_rows_ = 1;     // rows a page held at the last scroll
    // the first row shown: its line and row within it, and its number among all rows
    RowRef top_;
    qsizetype top_row_ = 0;
    bool syncing_ = false;
    // selection as stream positions (they survive trims)
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
    bool dragging_ = false;
    QPoint drag_at_;            // where the held mouse was last seen
    QBasicTimer drag_scroll_;   // scrolls while the held mouse is past the top or bottom
    QElapsedTimer since_double_click_;
    QPoint double_click_at_;
    bool caret_shown_ = false;
    // Appends repaint at most every paint_interval ms: a line that delivers a hundred reads a second
    // must not pay a hundred repaints, and nobody reads rows that change faster. While changes keep
    // coming (a paint waited for them) the paints come every stream_paint_interval ms: at line rate every
    // paint shows a page of new rows, and painting them is most of what the box costs.
    static constexpr qint64 paint_interval = 100;
    static constexpr qint64 stream_paint_interval = 200;
    bool streaming_ = false;
    QTimer paint_timer_;
    QTimer bar_timer_;
    QElapsedTimer last_paint_;
};

// A receive or log box with its vertical scroll bar always shown.
ReceiveBox* make_receive_box(QWidget* parent, const QString& name, const QRect& place,
                             qsizetype limit = ReceiveBox::default_limit);
