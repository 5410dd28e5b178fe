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
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>

namespace {

constexpr int margin = 4;  // around the text, as a plain text box leaves

// East Asian wide characters: a row may break before and after each of them, as between words.
bool is_wide(char16_t u)
{
    if (u < 0x1100)
        return false;
    return (u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF && u != 0x303F) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60)
           || (u >= 0xFFE0 && u <= 0xFFE6);
}

// Wide punctuation that closes (no row starts with it) or opens (no row ends with it).
bool closes(char16_t u)
{
    switch (u) {
    case 0x3001: case 0x3002: case 0x3009: case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0xFF01:
    case 0xFF09: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF1F:
        return true;
    default:
        return false;
    }
}

bool opens(char16_t u)
{
    switch (u) {
    case 0x3008: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0xFF08:
        return true;
    default:
        return false;
    }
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
    QRect characterRect(int offset) const override
    {
        const QRect r = box()->character_rect(offset);
        return QRect(box()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint at = box()->viewport()->mapFromGlobal(point);
        if (!box()->viewport()->rect().contains(at))
            return -1;
        return int(box()->index_at(at));
    }
    void scrollToSubstring(int start, int) override { box()->scroll_to(start); }
    // The box's one font over all its text, in the names Qt's own text boxes use.
    QString attributes(int offset, int* start, int* end) const override
    {
        if (offset < 0 || offset > characterCount()) {
            *start = *end = -1;
            return QString();
        }
        *start = 0;
        *end = characterCount();
        const QFontInfo info(box()->font());
        QString family = info.family();
        for (const char* c : {"\\", ":", ",", "=", ";", "\""})
            family.replace(QLatin1String(c), QLatin1Char('\\') + QLatin1String(c));
        const QPalette& pal = box()->palette();
        const auto rgb = [](const QColor& c) {
            return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
        };
        const QFont::Style style = info.style();
        return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-weight:%3;font-style:%4;text-align:left;"
                              "color:%5;background-color:%6;")
            .arg(family)
            .arg(qRound(info.pointSizeF()))
            .arg(QLatin1String(info.weight() > QFont::Normal ? "bold" : "normal"))
            .arg(QLatin1String(style == QFont::StyleItalic    ? "italic"
                               : style == QFont::StyleOblique ? "oblique"
                                                              : "normal"))
            .arg(rgb(pal.color(QPalette::Text)), rgb(pal.color(QPalette::Base)));
    }
    // Lines are the rows as shown, as in Qt's own text boxes; a character is a whole pair of halves.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        const int n = characterCount();
        if (type == QAccessible::LineBoundary || type == QAccessible::CharBoundary) {
            if (offset < 0 || offset > n || (type == QAccessible::CharBoundary && offset == n)) {
                *start = *end = -1;
                return QString();
            }
            if (type == QAccessible::LineBoundary)
                return line_text(offset, start, end);
            *start = offset;
            *end = offset + 1;
            const QString pair = box()->text_range(offset, offset + 2);
            if (pair.size() == 2 && pair[0].isHighSurrogate() && pair[1].isLowSurrogate())
                *end = offset + 2;
            return box()->text_range(*start, *end);
        }
        return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
        const auto row = box()->row_bounds(offset);
        if (row.first == 0 || offset < 0 || offset > characterCount()) {
            *start = *end = -1;
            return QString();
        }
        return line_text(int(row.first) - 1, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override
    {
        if (type != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
        int s = 0, e = 0;
        line_text(offset, &s, &e);
        if (offset < 0 || e >= characterCount()) {
            *start = *end = -1;
            return QString();
        }
        return line_text(e, start, end);
    }

private:
    ReceiveBox* box() const { return static_cast<ReceiveBox*>(widget()); }
    // The shown row holding `offset`, with the line break that ends it.
    QString line_text(int offset, int* start, int* end) const
    {
        const auto row = box()->row_bounds(offset);
        qsizetype e = row.second;
        if (e < box()->size() && box()->text_range(e, e + 1) == QLatin1String("\n"))
            ++e;
        *start = int(row.first);
        *end = int(e);
        return box()->text_range(row.first, e);
    }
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

    // Where the handle would be drawn now; a box at its bound that follows the end moves it by a fraction
    // of a pixel with each append, and a bar painted again for that would look the same.
    QRect handle() const
    {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
    }
    bool looks_as_painted() const { return painted_ && handle() == painted_handle_; }

protected:
    void sliderChange(SliderChange change) override
    {
        if (held)
            stale = true;
        else
            QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override
    {
        painted_handle_ = handle();
        painted_ = true;
        QScrollBar::paintEvent(event);
    }

private:
    QRect painted_handle_;
    bool painted_ = false;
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

void ReceiveBox::LineText::append(QStringView text)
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
            return;
        latin1_.truncate(old);
        utf16_ = QString::fromLatin1(latin1_);
        latin1_ = QByteArray();
        utf16_mode_ = true;
    }
    utf16_.append(text);
}

void ReceiveBox::LineText::remove_front(qsizetype n)
{
    if (utf16_mode_)
        utf16_.remove(0, n);
    else
        latin1_.remove(0, n);
}

// ---- advances ----

namespace {
int in_64ths(qreal advance)
{
    return std::clamp(qRound(advance * 64), 0, 0xFFFE);
}
}  // namespace

int ReceiveBox::Advances::measure(QChar c) const
{
    return in_64ths(metrics_->horizontalAdvance(c));
}

void ReceiveBox::Advances::set_font(const QFont& font)
{
    metrics_ = std::make_unique<QFontMetricsF>(font);
    const int blank = measure(QLatin1Char(' '));
    for (int u = 0; u < 256; ++u)
        latin1_[u] = u < 0x20 ? blank : measure(QChar(char16_t(u)));
    other_.clear();
    pairs_.clear();
    lone_half_ = measure(QChar(0xFFFD));
}

int ReceiveBox::Advances::of(char16_t u)
{
    if (u < 0x100)
        return latin1_[u];
    if (other_.empty())
        other_.assign(0x10000, 0xFFFF);
    quint16& a = other_[u];
    if (a == 0xFFFF)
        a = quint16(measure(QChar(u)));
    return a;
}

int ReceiveBox::Advances::pair(char16_t high, char16_t low)
{
    const char32_t key = QChar::surrogateToUcs4(high, low);
    const auto it = pairs_.constFind(key);
    if (it != pairs_.constEnd())
        return *it;
    const QChar both[2] = {QChar(high), QChar(low)};
    const int a = in_64ths(metrics_->horizontalAdvance(QString(both, 2)));
    pairs_.insert(key, a);
    return a;
}

// The advance of the character at `offset`: a pair of halves takes its width on the first half.
int ReceiveBox::advance(const Line& l, qsizetype offset) const
{
    const char16_t u = l.at(offset);
    if (u < 0x100)
        return advances_.latin1(u);
    if (QChar::isHighSurrogate(u)) {
        if (offset + 1 < l.end() && QChar::isLowSurrogate(l.at(offset + 1)))
            return advances_.pair(u, l.at(offset + 1));
        return advances_.lone_half();
    }
    if (QChar::isLowSurrogate(u))
        return offset > l.base && QChar::isHighSurrogate(l.at(offset - 1)) ? 0 : advances_.lone_half();
    return advances_.of(u);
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
    connect(&paint_timer_, &QTimer::timeout, this, [this] {
        streaming_ = true;
        paint_now();
    });
    bar_timer_.setSingleShot(true);
    bar_timer_.setInterval(200);
    connect(&bar_timer_, &QTimer::timeout, this, &ReceiveBox::paint_bar);
    relayout();
}

ReceiveBox::~ReceiveBox() = default;

void ReceiveBox::set_limit(qsizetype chars)
{
    limit_ = std::max<qsizetype>(1, chars);
    const bool follow = at_end();
    trim();
    sync_scroll(follow);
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

qsizetype ReceiveBox::row_start(const Line& l, qsizetype sub) const
{
    if (sub <= 0)
        return l.start;
    return l.breaks[l.first_break + size_t(sub) - 1];
}

qsizetype ReceiveBox::row_end(const Line& l, qsizetype sub) const
{
    return sub + 1 >= rows_of(l) ? l.end() : row_start(l, sub + 1);
}

qsizetype ReceiveBox::sub_of(const Line& l, qsizetype offset) const
{
    const auto first = l.breaks.begin() + qsizetype(l.first_break);
    return qsizetype(std::upper_bound(first, l.breaks.end(), offset) - first);
}

// The rows of the line's characters from offset `from` on, after the rows of those before it, whose last
// row is `t`. A row takes characters while they fit; one that does not fit starts a new row at the last
// place in the row where it may break (after a blank or a ":", before or after a wide character), else at
// itself. Blanks never start a row: they hang past its end, as in other text boxes. A row holds at least
// one character, and never begins between the halves of a pair or before a character of no width.
void ReceiveBox::lay_out(Line& l, qsizetype from, Tail& t) const
{
    const qint64 room = row_width_;
    const qsizetype end = l.end();
    const auto start_row = [&l, &t](qsizetype at, qint64 width) {
        l.breaks.push_back(at);
        t.start = at;
        t.width = width;
        t.fit = -1;
    };
    if (const char* bytes = l.s.latin1_data()) {
        // A line of Latin-1 characters (hex text, ASCII): no wide characters and no halves, so the same rule
        // in a loop that a burst of hex text pays little for. Positions count from the line's first held
        // character here.
        static const auto may_break_after = [] {
            std::array<bool, 256> after{};
            for (int u = 0; u <= 0x20; ++u)
                after[size_t(u)] = true;
            after[':'] = true;
            return after;
        }();
        const uchar* text = reinterpret_cast<const uchar*>(bytes);
        const qsizetype base = l.base;
        qsizetype row = t.start - base;
        qsizetype fit = t.fit < 0 ? -1 : t.fit - base;
        qint64 width = t.width, fit_width = t.fit_width;
        for (qsizetype i = from - base, e = end - base; i < e; ++i) {
            const uchar u = text[i];
            const int w = advances_.latin1(u);
            width += w;
            if (width > room && u > 0x20 && w > 0 && i > row) {
                // it does not fit: the row ends at the last place it may, else before it
                width -= w;
                const bool at_fit = fit > row;
                row = at_fit ? fit : i;
                width = at_fit ? width - fit_width : 0;
                fit = -1;
                l.breaks.push_back(row + base);
                if (width + w > room && i > row) {
                    row = i;
                    width = 0;
                    l.breaks.push_back(row + base);
                }
                width += w;
            }
            if (may_break_after[u]) {
                fit = i + 1;
                fit_width = width;
            }
        }
        t = {row + base, width, fit < 0 ? -1 : fit + base, fit_width};
        return;
    }
    // what came before the character: it may break after a ":" and around wide characters
    char16_t prev = from > l.start ? l.at(from - 1) : 0;
    bool prev_wide = prev >= 0x1100 && is_wide(prev);
    for (qsizetype o = from; o < end; ++o) {
        const char16_t u = l.at(o);
        const int w = u < 0x100 ? advances_.latin1(u) : advance(l, o);
        if (u <= 0x20) {
            t.width += w;
            t.fit = o + 1;
            t.fit_width = t.width;
            prev = u;
            prev_wide = false;
            continue;
        }
        const bool wide = u >= 0x1100 && is_wide(u);
        if (o > t.start && (prev == ':' || wide || prev_wide) && !(wide && closes(u)) && !(prev_wide && opens(prev))) {
            t.fit = o;
            t.fit_width = t.width;
        }
        if (w > 0 && t.width + w > room && o > t.start) {
            if (t.fit > t.start)
                start_row(t.fit, t.width - t.fit_width);
            else
                start_row(o, 0);
            if (t.width + w > room && o > t.start)
                start_row(o, 0);
        }
        t.width += w;
        prev = u;
        prev_wide = wide;
    }
}

// The line's rows laid out afresh from its first kept character; `t` gets its last row.
void ReceiveBox::restart_rows(Line& l, Tail& t) const
{
    l.breaks.clear();
    l.first_break = 0;
    t = Tail();
    t.start = l.start;
    lay_out(l, l.start, t);
}

void ReceiveBox::append_chars(QStringView text)
{
    if (text.isEmpty())
        return;
    Line& l = lines_.back();
    const qsizetype rows_before = rows_of(l);
    const qsizetype from = l.end();
    l.s.append(text);
    size_ += text.size();
    lay_out(l, from, tail_);
    total_rows_ += rows_of(l) - rows_before;
}

void ReceiveBox::new_line()
{
    Line n;
    n.pos = end_pos() + 1;
    lines_.push_back(std::move(n));
    tail_ = Tail();
    size_ += 1;
    total_rows_ += 1;
}

// Text at the end: CR LF, CR or LF each one line break.
void ReceiveBox::add_text(QStringView t)
{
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
    // a pair of halves goes whole
    if (chars < l.length() && QChar::isLowSurrogate(l.at(l.start + chars))
        && QChar::isHighSurrogate(l.at(l.start + chars - 1)))
        ++chars;
    const qsizetype rows_before = rows_of(l);
    l.start += chars;
    size_ -= chars;
    while (l.first_break < l.breaks.size() && l.breaks[l.first_break] <= l.start)
        ++l.first_break;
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
    const bool tell = QAccessible::isActive();
    const bool follow = at_end();
    // What is older than the newest `limit` characters never enters: a line break is at most two of the
    // given characters, so the last 2 * limit of them hold all that stays.
    if (t.size() > 2 * limit_) {
        t = t.right(2 * limit_);
        tell_removed(0, reset_lines());
    }
    const qint64 start_pos = end_pos();
    add_text(t);
    // assistive tools hear of the old text the bound took; what went of `t` itself they never heard of
    const QString front = trim_front(tell, start_pos);
    sync_scroll(follow, true);
    request_paint();
    emit textChanged();
    if (tell) {
        tell_removed(0, front);
        const qint64 from = std::max(start_pos, first_pos());
        if (end_pos() > from) {
            QAccessibleTextInsertEvent e(this, int(to_index(from)), stream_text(from, end_pos()));
            QAccessible::updateAccessibility(&e);
        }
    }
}

void ReceiveBox::set_text(QStringView text)
{
    clear();
    append(text);
}

// All lines go; positions go on after them, so an old selection points at nothing kept. With assistive
// tools listening, gives the text that went.
QString ReceiveBox::reset_lines()
{
    const QString old = QAccessible::isActive() ? text() : QString();
    const qint64 next = end_pos() + 1;
    lines_.clear();
    lines_.emplace_back();
    lines_.back().pos = next;
    tail_ = Tail();
    size_ = 0;
    total_rows_ = 1;
    top_ = {};
    top_row_ = 0;
    return old;
}

void ReceiveBox::clear()
{
    const QString old = reset_lines();
    ends_cr_ = false;
    anchor_ = caret_ = end_pos();
    dragging_ = false;
    drag_scroll_.stop();
    sync_scroll(false);
    viewport()->update();
    emit textChanged();
    tell_removed(0, old);
}

// Trims to the bound. With `tell`, gives the text that went from the front, up to stream position
// `not_past`.
QString ReceiveBox::trim_front(bool tell, qint64 not_past)
{
    const qint64 first_before = first_pos();
    QString front;
    // a pair of halves or a line break can take one more than the excess
    if (tell && size_ > limit_)
        front = stream_text(first_before, std::min(not_past, first_before + (size_ - limit_) + 1));
    trim();
    return front.left(qsizetype(std::min<qint64>(first_pos() - first_before, front.size())));
}

void ReceiveBox::tell_removed(qsizetype at, const QString& text)
{
    if (text.isEmpty())
        return;
    QAccessibleTextRemoveEvent e(this, int(at), text);
    QAccessible::updateAccessibility(&e);
}

// Sizes and rows counted again from the lines.
void ReceiveBox::recount()
{
    size_ = qsizetype(lines_.size()) - 1;
    total_rows_ = 0;
    for (const Line& l : lines_) {
        size_ += l.length();
        total_rows_ += rows_of(l);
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
    return std::max(1, QFontMetrics(draw_font_).lineSpacing());
}

int ReceiveBox::page_rows() const
{
    return std::max(1, (viewport()->height() - 2 * margin) / row_height());
}

void ReceiveBox::relayout()
{
    const bool follow = at_end();
    QFont f = font();
    f.setKerning(false);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    const qint64 room = std::max(1, viewport()->width() - 2 * margin) * qint64(64);
    const bool new_font = f != draw_font_ || f.key() != draw_font_.key() || !advances_.ready();
    if (new_font) {
        draw_font_ = f;
        advances_.set_font(draw_font_);
    }
    if (new_font || room != row_width_) {
        // the top row stays in the line it was in
        row_width_ = room;
        total_rows_ = 0;
        Tail t;
        for (size_t i = 0; i < lines_.size(); ++i) {
            restart_rows(lines_[i], i + 1 == lines_.size() ? tail_ : t);
            if (i == top_.line)
                top_row_ = total_rows_;
            total_rows_ += rows_of(lines_[i]);
        }
        top_.sub = std::min(top_.sub, rows_of(lines_[top_.line]) - 1);
        top_row_ += top_.sub;
    }
    sync_scroll(follow);
    viewport()->update();
}

// Where row number `row` lies: walked to from the nearest of the first row, the top row shown and the last.
ReceiveBox::RowRef ReceiveBox::ref_of_row(qsizetype row) const
{
    row = std::clamp<qsizetype>(row, 0, total_rows_ - 1);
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
    return {line, row - first};
}

// The number of the row that holds stream position `p`.
qsizetype ReceiveBox::row_of(qint64 p) const
{
    const size_t i = line_at(p);
    qsizetype first = top_row_ - top_.sub;
    size_t line = top_.line;
    while (line > i)
        first -= rows_of(lines_[--line]);
    while (line < i)
        first += rows_of(lines_[line++]);
    const Line& l = lines_[i];
    return first + sub_of(l, qsizetype(std::clamp(p - l.pos, qint64(l.start), qint64(l.end()))));
}

void ReceiveBox::move_top_to(qsizetype row)
{
    row = std::clamp<qsizetype>(row, 0, total_rows_ - 1);
    if (row == top_row_)
        return;
    top_ = ref_of_row(row);
    top_row_ = row;
}

void ReceiveBox::sync_scroll(bool follow_end, bool paint_later)
{
    shown_rows_ = page_rows();
    const qsizetype last_top = std::max<qsizetype>(0, total_rows_ - shown_rows_);
    if (follow_end || top_row_ > last_top)
        move_top_to(last_top);
    syncing_ = true;
    // The bar's value is right at once; an append leaves its repaint for later, as a bar repaint costs
    // more than the rows'. Anything else shows it at once.
    auto* bar = static_cast<HeldBar*>(verticalScrollBar());
    bar->held = paint_later;
    // An append tells nobody of the bar's new range and value (each range the area hears of costs it a
    // queued call) unless the bar comes or goes with it; the box paints itself.
    const bool comes_or_goes = (bar->maximum() > 0) != (last_top > 0);
    const QSignalBlocker quiet(paint_later && !comes_or_goes ? bar : nullptr);
    bar->setRange(0, int(last_top));
    bar->setPageStep(shown_rows_);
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
        if (!bar->looks_as_painted())
            bar->update();
    }
}

void ReceiveBox::request_paint()
{
    if (paint_timer_.isActive())
        return;
    // The first change after a quiet spell is painted at once; those that follow it closely wait for
    // the next paint, and while they keep coming the paints come less often.
    const qint64 wait = streaming_ ? stream_paint_interval : paint_interval;
    const qint64 since = last_paint_.isValid() ? last_paint_.elapsed() : wait;
    if (since >= wait) {
        streaming_ = false;
        paint_now();
    } else {
        paint_timer_.start(int(wait - since));
    }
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

// ---- positions on the screen ----

qreal ReceiveBox::x_in_row(const Line& l, qsizetype row_from, qsizetype offset) const
{
    qint64 w = 0;
    for (qsizetype o = row_from; o < offset; ++o)
        w += advance(l, o);
    return margin + w / 64.0;
}

std::pair<qsizetype, qsizetype> ReceiveBox::row_bounds(qsizetype index) const
{
    const qint64 p = to_stream(std::clamp<qsizetype>(index, 0, size_));
    const Line& l = lines_[line_at(p)];
    const qsizetype sub = sub_of(l, qsizetype(p - l.pos));
    return {to_index(l.pos + row_start(l, sub)), to_index(l.pos + row_end(l, sub))};
}

QRect ReceiveBox::character_rect(qsizetype index) const
{
    const qint64 p = to_stream(std::clamp<qsizetype>(index, 0, size_));
    const Line& l = lines_[line_at(p)];
    const qsizetype o = qsizetype(p - l.pos);
    const qsizetype sub = sub_of(l, o);
    const qreal x = x_in_row(l, row_start(l, sub), o);
    const qreal w = (o < l.end() ? advance(l, o) : advances_.latin1(u' ')) / 64.0;
    const int rh = row_height();
    const int y = margin + int(row_of(p) - top_row_) * rh;
    return QRect(QPoint(qRound(x), y), QPoint(std::max(qRound(x), qRound(x + w) - 1), y + rh - 1));
}

qsizetype ReceiveBox::index_at(const QPoint& at) const
{
    return to_index(hit(at));
}

void ReceiveBox::scroll_to(qsizetype index)
{
    ensure_visible(to_stream(std::clamp<qsizetype>(index, 0, size_)));
    viewport()->update();
}

void ReceiveBox::ensure_visible(qint64 p)
{
    const qsizetype row = row_of(p);
    if (row < top_row_)
        move_top_to(row);
    else if (row >= top_row_ + page_rows())
        move_top_to(row - page_rows() + 1);
    sync_scroll(false);
}

// ---- painting and the mouse ----

void ReceiveBox::paintEvent(QPaintEvent*)
{
    last_paint_.start();
    QPainter p(viewport());
    const QFontMetricsF fm(draw_font_);
    const int rh = row_height();
    const QPalette::ColorGroup group = isEnabled() ? (hasFocus() ? QPalette::Active : QPalette::Inactive)
                                                   : QPalette::Disabled;
    const QColor text_colour = palette().color(group, QPalette::Text);
    const qint64 s0 = std::max(std::min(anchor_, caret_), first_pos());
    const qint64 s1 = std::max(anchor_, caret_);
    const int height = viewport()->height();
    p.setFont(draw_font_);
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
            const qsizetype c0 = qsizetype(std::max(s0, ra) - l.pos);
            const qsizetype c1 = qsizetype(std::min(s1, rb) - l.pos);
            const qreal x1 = x_in_row(l, a, c0);
            qreal x2 = x1 + (x_in_row(l, c0, c1) - margin);
            if (takes_break)
                x2 += advances_.latin1(u' ') / 64.0;
            const QRectF band(x1, y, x2 - x1, rh);
            p.fillRect(band, palette().brush(group, QPalette::Highlight));
            p.save();
            p.setClipRect(band);
            p.setPen(palette().color(group, QPalette::HighlightedText));
            p.drawText(base_line, row);
            p.restore();
        }
        if (caret_shown_ && !read_only_ && caret_ >= ra && (caret_ < rb || (last_row && caret_ == rb))) {
            const qreal x = x_in_row(l, a, qsizetype(caret_ - l.pos));
            p.setPen(text_colour);
            p.drawLine(QPointF(x, y), QPointF(x, y + rh - 1));
        }
        if (++r.sub >= rows) {
            ++r.line;
            r.sub = 0;
        }
    }
}

// The position in row `r` nearest to x.
qint64 ReceiveBox::hit_in_row(RowRef r, qreal x) const
{
    const Line& l = lines_[r.line];
    const qsizetype a = row_start(l, r.sub);
    const qsizetype b = row_end(l, r.sub);
    qreal left = margin;
    qsizetype o = a;
    for (; o < b; ++o) {
        const qreal w = advance(l, o) / 64.0;
        if (x < left + w / 2)
            break;
        left += w;
    }
    // never between the halves of a pair
    if (o > a && o < l.end() && QChar::isLowSurrogate(l.at(o)) && QChar::isHighSurrogate(l.at(o - 1)))
        --o;
    // the end of a wrapped row is the start of the next: a click past it stays on this row's last character
    if (o == b && b < l.end() && o > a)
        o = step(l.pos + o, -1) - l.pos;
    return l.pos + o;
}

qint64 ReceiveBox::hit(const QPoint& at) const
{
    const qsizetype k = at.y() < margin ? 0 : (at.y() - margin) / row_height();
    if (top_row_ + k >= total_rows_)
        return end_pos();
    return hit_in_row(ref_of_row(top_row_ + k), at.x());
}

void ReceiveBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    // a third click where the second was: the whole line with its line break
    if (since_double_click_.isValid() && since_double_click_.elapsed() < QApplication::doubleClickInterval()
        && (at - double_click_at_).manhattanLength() < QApplication::startDragDistance()) {
        since_double_click_.invalidate();
        const Line& l = lines_[line_at(hit(at))];
        anchor_ = l.pos + l.start;
        caret_ = std::min(l.pos + l.end() + 1, end_pos());
        dragging_ = false;
        selection_changed();
        if (has_selection() && QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(selected_text(), QClipboard::Selection);
        return;
    }
    caret_ = hit(at);
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = caret_;
    dragging_ = true;
    drag_at_ = at;
    selection_changed();
}

void ReceiveBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return;
    drag_at_ = event->position().toPoint();
    // past the top or the bottom the view scrolls while the mouse is held, moved or not
    const bool outside = drag_at_.y() < 0 || drag_at_.y() >= viewport()->height();
    if (outside && !drag_scroll_.isActive())
        drag_scroll_.start(100, this);
    else if (!outside)
        drag_scroll_.stop();
    caret_ = hit(drag_at_);
    selection_changed();
}

void ReceiveBox::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != drag_scroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    if (!dragging_) {
        drag_scroll_.stop();
        return;
    }
    const int h = viewport()->height();
    const int beyond = drag_at_.y() < 0 ? -drag_at_.y() : drag_at_.y() - h + 1;
    if (beyond <= 0) {
        drag_scroll_.stop();
        return;
    }
    // the farther past the edge, the faster
    const int d = std::max(7, beyond);
    drag_scroll_.start(std::max(1, 4900 / (d * d)), this);
    verticalScrollBar()->triggerAction(drag_at_.y() < 0 ? QAbstractSlider::SliderSingleStepSub
                                                        : QAbstractSlider::SliderSingleStepAdd);
    caret_ = hit(QPoint(drag_at_.x(), std::clamp(drag_at_.y(), 0, h - 1)));
    if (drag_at_.y() >= h && top_row_ + page_rows() >= total_rows_)
        caret_ = end_pos();
    selection_changed();
}

void ReceiveBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        drag_scroll_.stop();
        if (has_selection() && QApplication::clipboard()->supportsSelection())
            QApplication::clipboard()->setText(selected_text(), QClipboard::Selection);
    }
}

void ReceiveBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    since_double_click_.start();
    double_click_at_ = event->position().toPoint();
    // the word under the pointer
    const qint64 p = hit(double_click_at_);
    const size_t i = line_at(p);
    const Line& l = lines_[i];
    const auto word = [&l](qint64 at) {
        const qsizetype o = qsizetype(at - l.pos);
        if (o < l.start || o >= l.end())
            return false;
        const QChar c = l.at(o);
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    qint64 a = p, b = p;
    while (word(a - 1))
        --a;
    while (word(b))
        ++b;
    anchor_ = a;
    caret_ = b;
    dragging_ = false;
    selection_changed();
}

// ---- keys, menu, typing ----

// The selection is replaced in place: the lines it touches are built again from their kept ends and the
// new text, the lines after it move by the change.
void ReceiveBox::replace_selection(const QString& with)
{
    const bool tell = QAccessible::isActive();
    const qint64 a = to_stream(selection_start());
    const qint64 b = to_stream(selection_end());
    const qsizetype at = selection_start();
    const QString removed = tell ? stream_text(a, b) : QString();
    const size_t i = line_at(a);
    const size_t j = line_at(b);
    const Line& li = lines_[i];
    const Line& lj = lines_[j];
    const qint64 line_from = li.pos + li.start;
    const QString head = li.s.mid(li.start - li.base, qsizetype(a - line_from));
    const qsizetype b_off = qsizetype(b - lj.pos);
    const QString tail = lj.s.mid(b_off - lj.base, lj.end() - b_off);
    const qint64 old_end = lj.pos + lj.end();
    std::deque<Line> rest(std::make_move_iterator(lines_.begin() + qsizetype(j) + 1),
                          std::make_move_iterator(lines_.end()));
    lines_.erase(lines_.begin() + qsizetype(i), lines_.end());
    Line fresh;
    fresh.pos = line_from;
    lines_.push_back(std::move(fresh));
    tail_ = Tail();
    append_chars(head);
    add_text(with);
    const qint64 caret = end_pos();
    append_chars(tail);
    const qint64 shift = end_pos() - old_end;
    for (Line& l : rest) {
        l.pos += shift;
        lines_.push_back(std::move(l));
    }
    if (!rest.empty())
        restart_rows(lines_.back(), tail_);  // where the line that is last again takes what comes
    ends_cr_ = false;
    recount();
    const qsizetype top = top_row_;
    top_ = {};
    top_row_ = 0;
    move_top_to(std::min(top, total_rows_ - 1));
    const QString inserted = tell ? stream_text(a, caret) : QString();
    const QString front = trim_front(tell, end_pos());
    anchor_ = caret_ = caret;
    sync_scroll(false);
    ensure_visible(caret_);
    viewport()->update();
    emit textChanged();
    if (tell) {
        tell_removed(at, removed);
        if (!inserted.isEmpty()) {
            QAccessibleTextInsertEvent e(this, int(at), inserted);
            QAccessible::updateAccessibility(&e);
        }
        tell_removed(0, front);
        selection_changed();
    }
}

// The position one character before (-1) or after (+1) `p`; a pair of halves is one character.
qint64 ReceiveBox::step(qint64 p, int direction) const
{
    const qint64 to = std::clamp(p + direction, first_pos(), end_pos());
    const Line& l = lines_[line_at(to)];
    const qsizetype o = qsizetype(to - l.pos);
    if (o > l.start && o < l.end() && QChar::isLowSurrogate(l.at(o)) && QChar::isHighSurrogate(l.at(o - 1)))
        return std::clamp(to + direction, first_pos(), end_pos());
    return to;
}

void ReceiveBox::move_caret(qint64 to, bool keep_anchor)
{
    caret_ = std::clamp(to, first_pos(), end_pos());
    if (!keep_anchor)
        anchor_ = caret_;
    ensure_visible(caret_);
    selection_changed();
}

// The caret keys of a box that takes typing, as in other text boxes: true when the key moved the caret.
bool ReceiveBox::caret_key(QKeyEvent* event)
{
    enum Move { None, PrevChar, NextChar, RowStart, RowEnd, PrevRow, NextRow, PrevPage, NextPage, First, Last };
    struct Key {
        QKeySequence::StandardKey move, select;
        Move where;
    };
    static const Key keys[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, PrevChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, NextChar},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, RowStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, RowEnd},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, PrevRow},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, NextRow},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PrevPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, NextPage},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, First},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Last},
    };
    Move where = None;
    bool select = false;
    for (const Key& k : keys) {
        if (event->matches(k.move) || event->matches(k.select)) {
            where = k.where;
            select = event->matches(k.select);
            break;
        }
    }
    if (where == None)
        return false;
    const qint64 s0 = std::max(std::min(anchor_, caret_), first_pos());
    const qint64 s1 = std::min(std::max(anchor_, caret_), end_pos());
    const qint64 c = std::clamp(caret_, first_pos(), end_pos());
    const Line& l = lines_[line_at(c)];
    const qsizetype sub = sub_of(l, qsizetype(c - l.pos));
    const auto to_row = [&](qsizetype rows) {
        const qreal x = x_in_row(l, row_start(l, sub), qsizetype(c - l.pos));
        return hit_in_row(ref_of_row(row_of(c) + rows), x);
    };
    qint64 to = c;
    switch (where) {
    case PrevChar:
        to = !select && s0 < s1 ? s0 : step(c, -1);
        break;
    case NextChar:
        to = !select && s0 < s1 ? s1 : step(c, +1);
        break;
    case RowStart:
        to = l.pos + row_start(l, sub);
        break;
    case RowEnd:
        // a wrapped row ends where the next begins: the caret stays before its last character
        to = l.pos + row_end(l, sub);
        if (sub + 1 < rows_of(l))
            to = step(to, -1);
        break;
    case PrevRow:
        to = row_of(c) == 0 ? first_pos() : to_row(-1);
        break;
    case NextRow:
        to = row_of(c) + 1 >= total_rows_ ? end_pos() : to_row(+1);
        break;
    case PrevPage:
        to = to_row(-page_rows());
        break;
    case NextPage:
        to = to_row(page_rows());
        break;
    case First:
        to = first_pos();
        break;
    case Last:
        to = end_pos();
        break;
    case None:
        break;
    }
    move_caret(to, select);
    return true;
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
    if (!read_only_) {
        if (caret_key(event))
            return;
        if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            if (!has_selection()) {
                const qint64 from = step(caret_, event->key() == Qt::Key_Backspace ? -1 : +1);
                if (from == caret_)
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
        event->ignore();
        return;
    }
    // a box that only shows: the keys move the view
    if (event->matches(QKeySequence::MoveToStartOfDocument)
        || (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier)) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event->matches(QKeySequence::MoveToEndOfDocument)
        || (event->key() == Qt::Key_End && event->modifiers() == Qt::NoModifier)) {
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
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
    case Qt::Key_Space:
        bar->triggerAction(event->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                  : QAbstractSlider::SliderPageStepAdd);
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
