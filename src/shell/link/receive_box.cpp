#include "shell/link/receive_box.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int margin = 4;  // around the text, as a plain text box leaves

// Character cells a character takes when a line is wrapped: two for the wide (East Asian) characters.
int cells_of(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x1100)
        return 1;
    if ((u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) || (u >= 0xAC00 && u <= 0xD7A3)
        || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
        || (u >= 0xFFE0 && u <= 0xFFE6))
        return 2;
    return 1;
}

bool is_break(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// A row as drawn: control characters take a blank's place (a tab would otherwise jump to a tab stop).
QString drawn(QString out)
{
    for (QChar& c : out)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return out;
}

class ReceiveBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReceiveBoxAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = box()->isReadOnly();
        s.editable = !box()->isReadOnly();
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index == 0 && box()->has_selection()) {
            *start = int(box()->selection_start());
            *end = int(box()->selection_end());
        }
    }
    int selectionCount() const override { return box()->has_selection() ? 1 : 0; }
    void addSelection(int start, int end) override { box()->set_selection(start, end); }
    void removeSelection(int) override { box()->set_selection(box()->caret(), box()->caret()); }
    void setSelection(int, int start, int end) override { box()->set_selection(start, end); }
    int cursorPosition() const override { return int(box()->caret()); }
    void setCursorPosition(int position) override { box()->set_selection(position, position); }
    QString text(int start, int end) const override { return box()->text_range(start, end); }
    int characterCount() const override { return int(box()->size()); }
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

private:
    ReceiveBox* box() const { return static_cast<ReceiveBox*>(widget()); }
};

QAccessibleInterface* accessible_factory(const QString& class_name, QObject* object)
{
    if (class_name == QLatin1String("ReceiveBox") && object && object->isWidgetType())
        return new ReceiveBoxAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// The box's vertical bar. While `held`, a change of its range or value is not painted at once but
// marked `stale`, for the box to paint later; it is painted as it is whenever it is painted at all.
class HeldBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;
    bool held = false;
    bool stale = false;

protected:
    void sliderChange(SliderChange change) override
    {
        if (held)
            stale = true;
        else
            QScrollBar::sliderChange(change);
    }
};

}  // namespace

QString ReceiveBox::LineText::mid(qsizetype from, qsizetype n) const
{
    if (utf16_mode_)
        return utf16_.mid(from, n);
    return QString::fromLatin1(latin1_.constData() + from, n);
}

void ReceiveBox::LineText::append_to(QString& out, qsizetype from, qsizetype n) const
{
    if (utf16_mode_)
        out.append(QStringView(utf16_).mid(from, n));
    else
        out.append(QLatin1String(latin1_.constData() + from, n));
}

bool ReceiveBox::LineText::append(QStringView text)
{
    if (!utf16_mode_) {
        const qsizetype old = latin1_.size();
        latin1_.resize(old + text.size());
        char* out = latin1_.data() + old;
        // one pass without an early exit, so that it runs on whole vectors
        char16_t any = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            any |= u;
            out[i] = char(u);
        }
        if (any < 0x100)
            return true;
        latin1_.truncate(old);
        utf16_ = QString::fromLatin1(latin1_);
        latin1_ = QByteArray();
        utf16_mode_ = true;
    }
    utf16_.append(text);
    return false;
}

void ReceiveBox::LineText::remove_front(qsizetype n)
{
    if (utf16_mode_)
        utf16_.remove(0, n);
    else
        latin1_.remove(0, n);
}

ReceiveBox::ReceiveBox(QWidget* parent, qsizetype limit) : QAbstractScrollArea(parent), limit_(std::max<qsizetype>(1, limit))
{
    static const bool factory_installed = [] {
        QAccessible::installFactory(accessible_factory);
        return true;
    }();
    Q_UNUSED(factory_installed);
    lines_.emplace_back();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new HeldBar(Qt::Vertical, this));
    // The style paints the whole bar: what lies behind it need not be painted again with every move.
    verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    paint_timer_.setSingleShot(true);
    connect(&paint_timer_, &QTimer::timeout, this, &ReceiveBox::paint_now);
    bar_timer_.setSingleShot(true);
    bar_timer_.setInterval(200);
    connect(&bar_timer_, &QTimer::timeout, this, &ReceiveBox::paint_bar);
    relayout();
}

ReceiveBox::~ReceiveBox() = default;

void ReceiveBox::set_limit(qsizetype chars)
{
    limit_ = std::max<qsizetype>(1, chars);
    const bool at_end = top_row_ >= total_rows_ - page_rows();
    trim();
    sync_scroll(at_end);
    viewport()->update();
}

// ---- the store ----

qint64 ReceiveBox::first_pos() const
{
    return lines_.front().pos + lines_.front().start;
}

qint64 ReceiveBox::end_pos() const
{
    return lines_.back().pos + lines_.back().end();
}

qsizetype ReceiveBox::to_index(qint64 p) const
{
    return qsizetype(std::clamp(p, first_pos(), end_pos()) - first_pos());
}

size_t ReceiveBox::line_at(qint64 p) const
{
    const auto it = std::upper_bound(lines_.begin(), lines_.end(), p,
                                     [](qint64 v, const Line& l) { return v < l.pos; });
    return it == lines_.begin() ? 0 : size_t(it - lines_.begin()) - 1;
}

qsizetype ReceiveBox::rows_of(const Line& l) const
{
    if (l.wide)
        return 1 + qsizetype(l.breaks.size() - l.first_break);
    if (l.end() <= l.start)
        return 1;
    return 1 + (l.end() - 1) / cols_ - l.start / cols_;
}

qsizetype ReceiveBox::row_start(const Line& l, qsizetype sub) const
{
    if (sub <= 0)
        return l.start;
    if (l.wide)
        return l.breaks[l.first_break + size_t(sub) - 1];
    return (l.start / cols_ + sub) * cols_;
}

qsizetype ReceiveBox::row_end(const Line& l, qsizetype sub) const
{
    return sub + 1 >= rows_of(l) ? l.end() : row_start(l, sub + 1);
}

// A narrow line becomes wide: its rows up to offset `end` (all narrow) as breaks.
void ReceiveBox::make_wide(Line& l, qsizetype end)
{
    l.wide = true;
    l.breaks.clear();
    l.first_break = 0;
    qsizetype row = (l.start / cols_) * cols_;
    for (qsizetype k = l.start / cols_ + 1; k * cols_ < end; ++k) {
        row = k * cols_;
        l.breaks.push_back(row);
    }
    l.tail_cells = int(end - row);
}

// The rows of a wide line laid out afresh from its first kept character.
void ReceiveBox::layout_line(Line& l)
{
    l.breaks.clear();
    l.first_break = 0;
    l.tail_cells = 0;
    for (qsizetype o = l.start; o < l.end(); ++o) {
        const int w = cells_of(l.s.at(o - l.base));
        if (l.tail_cells + w > cols_ && l.tail_cells > 0) {
            l.breaks.push_back(o);
            l.tail_cells = w;
        } else {
            l.tail_cells += w;
        }
    }
}

// `added` was appended to the line at offset `from`: its rows.
void ReceiveBox::add_to_rows(Line& l, QStringView added, qsizetype from)
{
    if (!l.wide) {
        qsizetype k = 0;
        while (k < added.size() && cells_of(added[k]) == 1)
            ++k;
        if (k == added.size())
            return;
        // the narrow part before the first wide character keeps its rows
        make_wide(l, from + k);
        added = added.mid(k);
        from += k;
    }
    for (qsizetype i = 0; i < added.size(); ++i) {
        const int w = cells_of(added[i]);
        if (l.tail_cells + w > cols_ && l.tail_cells > 0) {
            l.breaks.push_back(from + i);
            l.tail_cells = w;
        } else {
            l.tail_cells += w;
        }
    }
}

void ReceiveBox::append_chars(QStringView text)
{
    if (text.isEmpty())
        return;
    Line& l = lines_.back();
    const qsizetype rows_before = rows_of(l);
    const qsizetype from = l.end();
    const bool latin1 = l.s.append(text);
    size_ += text.size();
    // Latin-1 characters take one cell each: a narrow line stays narrow and its rows follow from its length.
    if (!latin1 || l.wide)
        add_to_rows(l, text, from);
    total_rows_ += rows_of(l) - rows_before;
}

void ReceiveBox::new_line()
{
    Line n;
    n.pos = end_pos() + 1;
    lines_.push_back(std::move(n));
    size_ += 1;
    total_rows_ += 1;
}

void ReceiveBox::compact(Line& l)
{
    const qsizetype dead = l.start - l.base;
    if (dead > 4096 && dead > l.s.size() / 2) {
        l.s.remove_front(dead);
        l.base = l.start;
    }
    if (l.first_break > 1024 && l.first_break > l.breaks.size() / 2) {
        l.breaks.erase(l.breaks.begin(), l.breaks.begin() + qsizetype(l.first_break));
        l.first_break = 0;
    }
}

// The first `chars` characters of the first line go.
void ReceiveBox::cut_front(qsizetype chars)
{
    Line& l = lines_.front();
    // a character in two halves goes whole
    if (chars < l.length() && l.s.at(l.start + chars - l.base).isLowSurrogate())
        ++chars;
    const qsizetype rows_before = rows_of(l);
    l.start += chars;
    size_ -= chars;
    if (l.wide) {
        while (l.first_break < l.breaks.size() && l.breaks[l.first_break] <= l.start)
            ++l.first_break;
    }
    compact(l);
    const qsizetype gone = rows_before - rows_of(l);
    total_rows_ -= gone;
    if (top_.line == 0) {
        top_.sub = std::max<qsizetype>(0, top_.sub - gone);
        top_row_ = top_.sub;
    } else {
        top_row_ -= gone;
    }
}

void ReceiveBox::trim()
{
    while (size_ > limit_) {
        const qsizetype excess = size_ - limit_;
        const Line& f = lines_.front();
        if (lines_.size() > 1 && excess >= f.length() + 1) {
            const qsizetype rows = rows_of(f);
            size_ -= f.length() + 1;
            total_rows_ -= rows;
            lines_.pop_front();
            if (top_.line == 0) {
                top_.sub = 0;
                top_row_ = 0;
            } else {
                --top_.line;
                top_row_ -= rows;
            }
            continue;
        }
        cut_front(std::min(excess, f.length()));
    }
}

void ReceiveBox::append(QStringView text)
{
    if (text.isEmpty())
        return;
    QStringView t = text;
    if (ends_cr_ && t.front() == QLatin1Char('\n'))
        t = t.mid(1);
    ends_cr_ = text.back() == QLatin1Char('\r');
    if (t.isEmpty())
        return;
    const bool at_end = top_row_ >= total_rows_ - page_rows();
    const qsizetype size_before = size_;
    bool dropped_all = false;
    // What is older than the newest `limit` characters never enters: a line break is at most two of the
    // given characters, so the last 2 * limit of them hold all that stays.
    if (t.size() > 2 * limit_) {
        t = t.right(2 * limit_);
        const qint64 next = end_pos() + 1;
        lines_.clear();
        lines_.emplace_back();
        lines_.back().pos = next;
        size_ = 0;
        total_rows_ = 1;
        top_ = {};
        top_row_ = 0;
        dropped_all = true;
    }
    const qint64 start_pos = end_pos();
    qsizetype from = 0;
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = t[i];
        if (!is_break(c))
            continue;
        append_chars(t.mid(from, i - from));
        new_line();
        if (c == QLatin1Char('\r') && i + 1 < n && t[i + 1] == QLatin1Char('\n'))
            ++i;
        from = i + 1;
    }
    append_chars(t.mid(from));
    trim();
    sync_scroll(at_end, true);
    request_paint();
    emit textChanged();
    if (QAccessible::isActive()) {
        if (!dropped_all && size_before + (end_pos() - start_pos) == size_) {
            QAccessibleTextInsertEvent e(this, int(size_before), text_range(size_before, size_));
            QAccessible::updateAccessibility(&e);
        } else {
            QAccessibleTextUpdateEvent e(this, 0, QString(), ReceiveBox::text());
            QAccessible::updateAccessibility(&e);
        }
    }
}

void ReceiveBox::set_text(QStringView text)
{
    clear();
    append(text);
}

void ReceiveBox::clear()
{
    const qint64 next = end_pos() + 1;  // positions go on: an old selection points at nothing kept
    lines_.clear();
    lines_.emplace_back();
    lines_.back().pos = next;
    size_ = 0;
    total_rows_ = 1;
    ends_cr_ = false;
    top_ = {};
    top_row_ = 0;
    anchor_ = caret_ = next;
    dragging_ = false;
    sync_scroll(false);
    viewport()->update();
    emit textChanged();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent e(this, 0, QString(), QString());
        QAccessible::updateAccessibility(&e);
    }
}

QString ReceiveBox::stream_text(qint64 from, qint64 to) const
{
    from = std::max(from, first_pos());
    to = std::min(to, end_pos());
    QString out;
    if (from >= to)
        return out;
    out.reserve(qsizetype(to - from));
    for (size_t i = line_at(from); i < lines_.size(); ++i) {
        const Line& l = lines_[i];
        const qint64 a = std::max<qint64>(from, l.pos + l.start);
        const qint64 b = std::min<qint64>(to, l.pos + l.end());
        if (a < b)
            l.s.append_to(out, qsizetype(a - l.pos) - l.base, qsizetype(b - a));
        if (l.pos + l.end() < to && i + 1 < lines_.size())
            out.append(QLatin1Char('\n'));
        else
            break;
    }
    return out;
}

QString ReceiveBox::text() const
{
    return stream_text(first_pos(), end_pos());
}

QString ReceiveBox::text_range(qsizetype from, qsizetype to) const
{
    return stream_text(to_stream(std::max<qsizetype>(0, from)), to_stream(std::min(to, size_)));
}

// ---- selection ----

qsizetype ReceiveBox::selection_start() const
{
    return to_index(std::min(anchor_, caret_));
}

qsizetype ReceiveBox::selection_end() const
{
    return to_index(std::max(anchor_, caret_));
}

qsizetype ReceiveBox::caret() const
{
    return to_index(caret_);
}

void ReceiveBox::set_selection(qsizetype anchor, qsizetype caret)
{
    anchor_ = to_stream(std::clamp<qsizetype>(anchor, 0, size_));
    caret_ = to_stream(std::clamp<qsizetype>(caret, 0, size_));
    selection_changed();
}

QString ReceiveBox::selected_text() const
{
    return stream_text(std::min(anchor_, caret_), std::max(anchor_, caret_));
}

void ReceiveBox::select_all()
{
    anchor_ = first_pos();
    caret_ = end_pos();
    selection_changed();
}

void ReceiveBox::copy() const
{
    if (has_selection())
        QApplication::clipboard()->setText(selected_text());
}

void ReceiveBox::selection_changed()
{
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent e(this, int(selection_start()), int(selection_end()));
        e.setCursorPosition(int(caret()));
        QAccessible::updateAccessibility(&e);
    }
}

// ---- layout and scrolling ----

int ReceiveBox::row_height() const
{
    return std::max(1, QFontMetrics(font()).lineSpacing());
}

int ReceiveBox::page_rows() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / row_height());
}

void ReceiveBox::relayout()
{
    const QFontMetricsF fm(font());
    qreal widest = 1;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        widest = std::max(widest, fm.horizontalAdvance(QChar(c)));
    cell_width_ = widest;
    const bool at_end = top_row_ >= total_rows_ - page_rows();
    cols_ = std::max(1, int((viewport()->width() - 2 * margin) / cell_width_));
    total_rows_ = 0;
    qsizetype top_row = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
        Line& l = lines_[i];
        if (l.wide)
            layout_line(l);
        if (i == top_.line)
            top_row = total_rows_;
        total_rows_ += rows_of(l);
    }
    top_.sub = std::min(top_.sub, rows_of(lines_[top_.line]) - 1);
    top_row_ = top_row + top_.sub;
    sync_scroll(at_end);
    viewport()->update();
}

void ReceiveBox::move_top_to(qsizetype row)
{
    row = std::clamp<qsizetype>(row, 0, total_rows_ - 1);
    if (row == top_row_)
        return;
    size_t line;
    qsizetype first;  // number of the line's first row
    if (total_rows_ - row < std::abs(row - top_row_) && total_rows_ - row < row) {
        line = lines_.size() - 1;
        first = total_rows_ - rows_of(lines_[line]);
    } else if (row < std::abs(row - top_row_)) {
        line = 0;
        first = 0;
    } else {
        line = top_.line;
        first = top_row_ - top_.sub;
    }
    while (first > row) {
        --line;
        first -= rows_of(lines_[line]);
    }
    while (first + rows_of(lines_[line]) <= row) {
        first += rows_of(lines_[line]);
        ++line;
    }
    top_ = {line, row - first};
    top_row_ = row;
}

void ReceiveBox::sync_scroll(bool follow_end, bool paint_later)
{
    const qsizetype last_top = std::max<qsizetype>(0, total_rows_ - page_rows());
    if (follow_end || top_row_ > last_top)
        move_top_to(last_top);
    syncing_ = true;
    // The bar's value is right at once; an append leaves its repaint for later, as a bar repaint costs
    // more than the rows'. Anything else shows it at once.
    auto* bar = static_cast<HeldBar*>(verticalScrollBar());
    bar->held = paint_later;
    bar->setRange(0, int(last_top));
    bar->setPageStep(page_rows());
    bar->setSingleStep(1);
    bar->setValue(int(top_row_));
    bar->held = false;
    syncing_ = false;
    if (!paint_later)
        paint_bar();
    else if (bar->stale && !bar_timer_.isActive())
        bar_timer_.start();
}

void ReceiveBox::paint_now()
{
    viewport()->update();
}

void ReceiveBox::paint_bar()
{
    auto* bar = static_cast<HeldBar*>(verticalScrollBar());
    if (bar->stale) {
        bar->stale = false;
        bar->update();
    }
}

void ReceiveBox::request_paint()
{
    if (paint_timer_.isActive())
        return;
    // The first change after a quiet spell is painted at once; those that follow it closely wait for
    // the next paint.
    const qint64 since = last_paint_.isValid() ? last_paint_.elapsed() : paint_interval;
    if (since >= paint_interval)
        paint_now();
    else
        paint_timer_.start(int(paint_interval - since));
}

void ReceiveBox::scrollContentsBy(int, int)
{
    if (syncing_) {
        request_paint();  // the box moved itself: its own change asks for the paint
        return;
    }
    move_top_to(verticalScrollBar()->value());
    viewport()->update();
}

void ReceiveBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void ReceiveBox::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

// ---- painting and the mouse ----

void ReceiveBox::paintEvent(QPaintEvent*)
{
    last_paint_.start();
    QPainter p(viewport());
    const QFontMetricsF fm(font());
    const int rh = row_height();
    const QPalette::ColorGroup group = isEnabled() ? (hasFocus() ? QPalette::Active : QPalette::Inactive)
                                                   : QPalette::Disabled;
    const QColor text_colour = palette().color(group, QPalette::Text);
    const qint64 s0 = std::min(anchor_, caret_);
    const qint64 s1 = std::max(anchor_, caret_);
    const int height = viewport()->height();
    p.setFont(font());
    RowRef r = top_;
    for (int y = margin; y < height && r.line < lines_.size(); y += rh) {
        const Line& l = lines_[r.line];
        const qsizetype rows = rows_of(l);
        const qsizetype a = row_start(l, r.sub);
        const qsizetype b = row_end(l, r.sub);
        const QString row = drawn(l.s.mid(a - l.base, b - a));
        const qint64 ra = l.pos + a;
        const qint64 rb = l.pos + b;
        const bool last_row = r.sub + 1 == rows;
        const QPointF base_line(margin, y + fm.ascent());
        p.setPen(text_colour);
        p.drawText(base_line, row);
        // the selection: its part of this row, and a blank's width for a line break it takes in
        const bool takes_break = last_row && r.line + 1 < lines_.size() && s0 <= rb && s1 > rb;
        if (s0 < s1 && s0 <= rb && s1 > ra && (s0 < rb || takes_break)) {
            const qsizetype c0 = qsizetype(std::max(s0, ra) - ra);
            const qsizetype c1 = qsizetype(std::min(s1, rb) - ra);
            const qreal x1 = margin + fm.horizontalAdvance(row.left(c0));
            qreal x2 = margin + fm.horizontalAdvance(row.left(c1));
            if (takes_break)
                x2 += fm.horizontalAdvance(QLatin1Char(' '));
            const QRectF band(x1, y, x2 - x1, rh);
            p.fillRect(band, palette().brush(group, QPalette::Highlight));
            p.save();
            p.setClipRect(band);
            p.setPen(palette().color(group, QPalette::HighlightedText));
            p.drawText(base_line, row);
            p.restore();
        }
        if (caret_shown_ && !read_only_ && caret_ >= ra && (caret_ < rb || (last_row && caret_ == rb))) {
            const qreal x = margin + fm.horizontalAdvance(row.left(qsizetype(caret_ - ra)));
            p.setPen(text_colour);
            p.drawLine(QPointF(x, y), QPointF(x, y + rh - 1));
        }
        if (++r.sub >= rows) {
            ++r.line;
            r.sub = 0;
        }
    }
}

qint64 ReceiveBox::hit(const QPoint& at) const
{
    const int rh = row_height();
    qsizetype k = at.y() < margin ? -1 : (at.y() - margin) / rh;
    if (k < 0)
        k = 0;
    RowRef r = top_;
    for (; k > 0; --k) {
        if (r.sub + 1 < rows_of(lines_[r.line])) {
            ++r.sub;
        } else if (r.line + 1 < lines_.size()) {
            ++r.line;
            r.sub = 0;
        } else {
            return end_pos();
        }
    }
    const Line& l = lines_[r.line];
    const qsizetype a = row_start(l, r.sub);
    const qsizetype b = row_end(l, r.sub);
    const QString row = drawn(l.s.mid(a - l.base, b - a));
    const QFontMetricsF fm(font());
    qreal x = margin;
    qsizetype c = 0;
    for (; c < row.size(); ++c) {
        const qreal w = fm.horizontalAdvance(row[c]);
        if (at.x() < x + w / 2)
            break;
        x += w;
    }
    // the end of a wrapped row is the start of the next: a click past it stays on this row's last character
    if (c == row.size() && b < l.end() && c > 0)
        --c;
    return l.pos + a + c;
}

void ReceiveBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    caret_ = hit(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = caret_;
    dragging_ = true;
    selection_changed();
}

void ReceiveBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint at = event->position().toPoint();
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    caret_ = hit(at);
    selection_changed();
}

void ReceiveBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        if (has_selection() && QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(selected_text(), QClipboard::Selection);
    }
}

void ReceiveBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // the word under the pointer
    const qint64 p = hit(event->position().toPoint());
    const size_t i = line_at(p);
    const Line& l = lines_[i];
    const auto word = [&l](qint64 at) {
        const qsizetype o = qsizetype(at - l.pos);
        if (o < l.start || o >= l.end())
            return false;
        const QChar c = l.s.at(o - l.base);
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    qint64 a = p, b = p;
    while (word(a - 1))
        --a;
    while (word(b))
        ++b;
    anchor_ = a;
    caret_ = b;
    selection_changed();
}

// ---- keys, menu, typing ----

void ReceiveBox::replace_selection(const QString& with)
{
    const qsizetype from = selection_start();
    const qsizetype to = selection_end();
    const QString before = text_range(0, from);
    const QString after = text_range(to, size_);
    const int top = int(top_row_);
    clear();
    append(before);
    append(with);
    const qsizetype caret = size_;
    append(after);
    ends_cr_ = false;
    set_selection(caret, caret);
    move_top_to(top);
    sync_scroll(false);
    ensure_caret_visible();
}

void ReceiveBox::ensure_caret_visible()
{
    // the row of the caret: counted from the top row shown
    const size_t i = line_at(caret_);
    qsizetype first = top_row_ - top_.sub;
    size_t line = top_.line;
    while (line > i)
        first -= rows_of(lines_[--line]);
    while (line < i)
        first += rows_of(lines_[line++]);
    const Line& l = lines_[i];
    qsizetype sub = 0;
    while (sub + 1 < rows_of(l) && row_start(l, sub + 1) <= caret_ - l.pos)
        ++sub;
    const qsizetype row = first + sub;
    if (row < top_row_)
        move_top_to(row);
    else if (row >= top_row_ + page_rows())
        move_top_to(row - page_rows() + 1);
    sync_scroll(false);
}

void ReceiveBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        select_all();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    }
    if (!read_only_) {
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            if (!has_selection()) {
                const qint64 from = event->key() == Qt::Key_Backspace ? caret_ - 1 : caret_ + 1;
                if (from < first_pos() || from > end_pos())
                    return;
                anchor_ = from;
            }
            replace_selection(QString());
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            replace_selection(QApplication::clipboard()->text());
            return;
        }
        const QString typed = event->text();
        if (!typed.isEmpty() && typed.at(0).unicode() >= 0x20 && typed.at(0).unicode() != 0x7F
            && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            replace_selection(typed);
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return;
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return;
    default:
        event->ignore();
    }
}

QMenu* ReceiveBox::createStandardContextMenu()
{
    auto* menu = new QMenu(this);
    const auto add = [menu](const char* caption, const char* name, QKeySequence::StandardKey key, bool on) {
        QAction* a = menu->addAction(QCoreApplication::translate("QWidgetTextControl", caption)
                                     + QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
        a->setObjectName(QLatin1String(name));
        a->setEnabled(on);
        return a;
    };
    connect(add("&Copy", "edit-copy", QKeySequence::Copy, has_selection()), &QAction::triggered, this,
            &ReceiveBox::copy);
    if (!read_only_) {
        connect(add("&Paste", "edit-paste", QKeySequence::Paste, !QApplication::clipboard()->text().isEmpty()),
                &QAction::triggered, this, [this] { replace_selection(QApplication::clipboard()->text()); });
        connect(add("Delete", "edit-delete", QKeySequence::UnknownKey, has_selection()), &QAction::triggered, this,
                [this] { replace_selection(QString()); });
    }
    menu->addSeparator();
    connect(add("Select All", "select-all", QKeySequence::SelectAll, size_ > 0), &QAction::triggered, this,
            &ReceiveBox::select_all);
    return menu;
}

void ReceiveBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->exec(event->globalPos());
    delete menu;
}

void ReceiveBox::setReadOnly(bool read_only)
{
    read_only_ = read_only;
    setAttribute(Qt::WA_InputMethodEnabled, !read_only);
    viewport()->update();
}

void ReceiveBox::focusInEvent(QFocusEvent* event)
{
    caret_shown_ = true;
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void ReceiveBox::focusOutEvent(QFocusEvent* event)
{
    caret_shown_ = false;
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

ReceiveBox* make_receive_box(QWidget* parent, const QString& name, const QRect& place, qsizetype limit)
{
    auto* box = new ReceiveBox(parent, limit);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}
