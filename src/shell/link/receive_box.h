#pragma once
// The receive and log boxes: received text shown, selected, copied and reported to assistive tools exactly
// as it came, at any length and rate.
//
// The text is held as a bounded list of lines (the newest `limit` characters; the oldest go first). Only a
// line break that came is a line break: CR LF, CR or LF (a CR LF split over two appends too) is one break,
// "\n" in text(). A long line wraps at the box's width for the eye only: rows are counted in character
// cells (a wide character takes two), so an append costs what it appends, a trim what it trims, and a
// repaint lays out the visible rows only. The user's selection and scroll position stay; the view follows
// the end while it is at the end.
//
//   ReceiveBox* box = make_receive_box(parent, QStringLiteral("Text1(1)"), place);
//   box->append(chunk);          // at the end
//   box->set_text(message);      // a new message replaces what the box shows
//   box->text();                 // what the box holds
#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <deque>
#include <vector>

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

    // Selection and caret as positions in text().
    bool has_selection() const { return anchor_ != caret_; }
    qsizetype selection_start() const;
    qsizetype selection_end() const;
    qsizetype caret() const;
    void set_selection(qsizetype anchor, qsizetype caret);
    QString selected_text() const;
    void select_all();
    void copy() const;

    // Typing: `text` replaces the selection (or goes in at the caret).
    void insert(const QString& text) { replace_selection(text); }
    // A box that takes typing (its key rule puts the characters in); backspace deletes before the caret.
    void setReadOnly(bool read_only);
    bool isReadOnly() const { return read_only_; }

    // The copy and select-all entries (paste and delete too when the box takes typing).
    QMenu* createStandardContextMenu();

    // Rows the text takes at the current width (for tests of the wrapping).
    qsizetype row_count() const { return total_rows_; }
    // The first row shown.
    qsizetype top_row() const { return top_row_; }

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

private:
    // A line's characters: a byte each while all of them are Latin-1 (hex text, ASCII), which halves what
    // a hex box holds; UTF-16 from the first character that is not.
    class LineText {
    public:
        qsizetype size() const { return utf16_mode_ ? utf16_.size() : latin1_.size(); }
        QChar at(qsizetype i) const { return utf16_mode_ ? utf16_.at(i) : QChar(uchar(latin1_.at(i))); }
        // Characters [from, from + n).
        QString mid(qsizetype from, qsizetype n) const;
        void append_to(QString& out, qsizetype from, qsizetype n) const;
        // True when every character of `text` was Latin-1 and the line still holds one byte a character.
        bool append(QStringView text);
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
        bool wide = false;       // holds a character of two cells: rows from `breaks`
        std::vector<qsizetype> breaks;  // wide lines: offsets where a row starts (after the first)
        size_t first_break = 0;  // breaks before it are at or before `start`
        int tail_cells = 0;      // wide lines: cells in the last row
        qsizetype end() const { return base + s.size(); }
        qsizetype length() const { return end() - start; }
    };
    struct RowRef {
        size_t line = 0;
        qsizetype sub = 0;  // row within the line's shown rows
    };

    void append_chars(QStringView text);
    void new_line();
    void trim();
    void cut_front(qsizetype chars);
    void compact(Line& l);
    void add_to_rows(Line& l, QStringView added, qsizetype from);
    void make_wide(Line& l, qsizetype end);
    void layout_line(Line& l);
    qsizetype rows_of(const Line& l) const;
    qsizetype row_start(const Line& l, qsizetype sub) const;  // offset where shown row `sub` starts
    qsizetype row_end(const Line& l, qsizetype sub) const;
    void relayout();
    void sync_scroll(bool follow_end, bool paint_later = false);
    void paint_now();
    void paint_bar();
    void request_paint();
    void move_top_to(qsizetype row);
    int page_rows() const;
    int cols() const { return cols_; }
    int row_height() const;
    qint64 first_pos() const;
    qint64 end_pos() const;
    qint64 to_stream(qsizetype index) const { return first_pos() + index; }
    qsizetype to_index(qint64 p) const;
    size_t line_at(qint64 p) const;
    QString stream_text(qint64 from, qint64 to) const;
    qint64 hit(const QPoint& at) const;
    void replace_selection(const QString& with);
    void ensure_caret_visible();
    void selection_changed();

    std::deque<Line> lines_;
    qsizetype limit_;
    qsizetype size_ = 0;
    qsizetype total_rows_ = 1;
    bool ends_cr_ = false;
    bool read_only_ = true;
    int cols_ = 80;
    qreal cell_width_ = 8;
    // the first row shown: its line and row within it, and its number among all rows
    RowRef top_;
    qsizetype top_row_ = 0;
    bool syncing_ = false;
    // selection as stream positions (they survive trims)
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
    bool dragging_ = false;
    bool caret_shown_ = false;
    // Appends repaint at most every paint_interval ms: a line that delivers a hundred reads a second
    // must not pay a hundred repaints, and nobody reads rows that change faster.
    static constexpr qint64 paint_interval = 100;
    QTimer paint_timer_;
    QTimer bar_timer_;
    QElapsedTimer last_paint_;
};

// A receive or log box with its vertical scroll bar always shown.
ReceiveBox* make_receive_box(QWidget* parent, const QString& name, const QRect& place,
                             qsizetype limit = ReceiveBox::default_limit);
