/*
 * Builds the hand-placed controls of the windows and adds behaviour through event filters, each
 * owned by the control it serves. fit_to_controls grows windows to their controls: window_need
 * fits containers through the mutually recursive fit_control and fitted_size, and then the window
 * or its workspace frame is enlarged. fit_when_shown defers this to the first Show event.
 * TextArray maps one index range onto the views, the send area and the line boxes.
 */
#include "shell/link/controls.h"

#include "shell/link/receive_box.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

QFont song_font(qreal points)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    return f;
}

QLabel* make_label(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
}

namespace {
// Runs a handler on one kind of mouse event of a label; `consume`: the label does not see the event.
class LabelEvent : public QObject {
public:
    // Parented to the label, so it is deleted with it; the filter sees the label's events before
    // the label does.
    LabelEvent(QLabel* label, QEvent::Type type, bool consume, std::function<void()> handler)
        : QObject(label), type_(type), consume_(consume), handler_(std::move(handler))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != type_)
            return false;
        handler_();
        // True stops the label from handling the event itself.
        return consume_;
    }

private:
    QEvent::Type type_;
    bool consume_;
    std::function<void()> handler_;
};
}  // namespace

void on_caption_click(QLabel* label, std::function<void()> handler)
{
    new LabelEvent(label, QEvent::MouseButtonRelease, false, std::move(handler));
}

void second_word_on_double_click(QLabel* first, QLabel* second, int wide, int narrow)
{
    new LabelEvent(first, QEvent::MouseButtonDblClick, true, [first, second, wide, narrow] {
        // isHidden, not isVisible, so the toggle reads the same before the window is first shown.
        const bool shown = !second->isHidden();
        // With the second shown, the first goes back to `wide` and the second hides; otherwise the
        // first narrows to `narrow` and the second appears beside it.
        first->resize(shown ? wide : narrow, first->height());
        second->setVisible(!shown);
    });
}

QLabel* make_value_label(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    QLabel* l = make_label(parent, name, text, place);
    l->setFrameShape(QFrame::Box);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    l->setPalette(p);
    return l;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(place);
    return b;
}

QLineEdit* make_line_edit(QWidget* parent, const QString& name, const QString& text, const QRect& place)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setGeometry(place);
    return e;
}

QComboBox* make_combo(QWidget* parent, const QString& name, const QRect& place)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(place);
    return c;
}

QComboBox* make_list_combo(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                           const QRect& place)
{
    QComboBox* c = make_combo(parent, name, place);
    c->setEditable(true);
    // An editable box with a read-only field lets setEditText show any text while the user can
    // only choose from the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setReadOnly(true);
    c->addItems(items);
    // No item is chosen before the text is set, so a text that is not in the list stays as it is.
    c->setCurrentIndex(-1);
    c->setEditText(text);
    return c;
}

namespace {

// Keeps a typed text from choosing an item: Return is swallowed, and leaving the field (where the list
// would pick the item its text names) raises no signal of the list.
class TypedTextPicksNothing : public QObject {
public:
    explicit TypedTextPicksNothing(QComboBox* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Only Return and Enter are swallowed; every other key reaches the field.
            return key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        // busy_ keeps the re-sent focus-out below from being handled here again: that nested pass
        // falls through and reaches the field.
        if (event->type() == QEvent::FocusOut && !busy_) {
            busy_ = true;
            // The index before the field's own focus-out handling, which may choose the item its
            // text names.
            const int index = combo_->currentIndex();
            {
                // Signals are blocked while the field handles the event, so a choice made there is
                // never reported.
                const QSignalBlocker quiet(combo_);
                QCoreApplication::sendEvent(watched, event);
                if (combo_->currentIndex() != index) {
                    const QString typed = combo_->currentText();
                    // Restoring the index puts back that item's text, so the typed text is set
                    // again after it.
                    combo_->setCurrentIndex(index);
                    combo_->setEditText(typed);
                }
            }
            busy_ = false;
            // The event has already reached the field once, so it is consumed.
            return true;
        }
        return false;
    }

private:
    QComboBox* combo_;
    bool busy_ = false;
};

}  // namespace

QComboBox* make_edit_combo(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                           const QRect& place)
{
    QComboBox* c = make_combo(parent, name, place);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setCompleter(nullptr);
    c->addItems(items);
    // The filter watches the field but belongs to the list, so it goes with the list.
    c->lineEdit()->installEventFilter(new TypedTextPicksNothing(c));
    // indexOf gives -1 for a text that is not an item, which leaves no item chosen.
    c->setCurrentIndex(static_cast<int>(items.indexOf(text)));
    c->setEditText(text);
    return c;
}

void set_text_colour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    // All three groups, so the colour holds when the window is inactive or the field is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Text, colour);
    w->setPalette(p);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setPalette(p);
}

void set_combo_text(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    // findText gives -1 when the text is not listed, which clears the choice before the bare text
    // is shown.
    c->setCurrentIndex(i);
    if (i < 0)
        c->setEditText(text);
}

void set_field(QWidget* w, bool on)
{
    static const QColor grey_field(224, 224, 224);
    w->setEnabled(on);
    QPalette p = w->palette();
    // On: the Base colour of a default palette; off: the fixed grey. It is set in every group
    // because a disabled field uses the Disabled group.
    const QColor base = on ? QPalette().color(QPalette::Active, QPalette::Base) : grey_field;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, base);
    w->setPalette(p);
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
        c->lineEdit()->setPalette(p);
}

QScrollBar* make_spinner(QWidget* parent, const QString& name, int low, int high, int start, const QRect& place)
{
    auto* s = new QScrollBar(Qt::Vertical, parent);
    s->setObjectName(name);
    // Example: low 1, high 10, start 3 gives the range -10..-1 at -3; the upper arrow lowers the
    // position to -4, so the number shown rises to 4.
    s->setRange(-high, -low);
    s->setValue(-start);
    s->setGeometry(place);
    return s;
}

int spinner_number(const QScrollBar* spinner)
{
    return -spinner->value();
}

void set_spinner_range(QScrollBar* spinner, int low, int high)
{
    spinner->setRange(-high, -low);
}

QGroupBox* make_frame(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    f->setGeometry(place);
    return f;
}

QRadioButton* make_option(QWidget* parent, const QString& name, const QString& caption, const QRect& place)
{
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(name);
    o->setGeometry(place);
    return o;
}

QPlainTextEdit* make_text_area(QWidget* parent, const QString& name, const QRect& place)
{
    auto* a = new QPlainTextEdit(parent);
    a->setObjectName(name);
    a->setGeometry(place);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return a;
}

QToolButton* make_reveal_button(QWidget* parent, const QString& name, const QString& tip, const QRect& place)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("显示"));
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setGeometry(place);
    QObject::connect(b, &QToolButton::toggled, b,
                     [b](bool on) { b->setText(on ? QStringLiteral("隐藏") : QStringLiteral("显示")); });
    return b;
}

void keep_out_of_view(QWidget* control)
{
    control->setProperty("out_of_view", true);
}

bool is_kept_out_of_view(const QWidget* control)
{
    return control->property("out_of_view").toBool();
}

namespace {

// Room left beside or below the last control where a container had to grow.
constexpr int fit_margin = 8;

// Controls that fitting leaves alone: hidden by the window, kept out of view by the design, or Qt's own parts.
bool left_out_of_fit(const QWidget* c)
{
    // Only an explicit hide counts: a child that is not shown yet because its window is not shown
    // is still fitted.
    return c->isWindow() || (c->isHidden() && c->testAttribute(Qt::WA_WState_ExplicitShowHide))
           || is_kept_out_of_view(c) || c->objectName().startsWith(QLatin1String("qt_"));
}

// Declared ahead because fit_control and fitted_size call each other.
QSize fitted_size(QWidget* container, QSize room);

// Grows a control that holds controls of its own: a tab control by what its pages lack (they share one
// area), a frame or panel laid out by hand to what its controls reach.
void fit_control(QWidget* c)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(c)) {
        QWidget* current = tabs->currentWidget();
        if (!current)
            return;
        // All pages share the current page's area, so each is fitted against that size. The tab
        // control grows by the largest shortfall: with a 400x300 page area and a page that needs
        // 420x300, it grows 20 wider.
        const QSize room = current->size();
        QSize need = room;
        for (int i = 0; i < tabs->count(); ++i)
            need = need.expandedTo(fitted_size(tabs->widget(i), room));
        if (need != room)
            c->resize(c->size() + (need - room));
        return;
    }
    const QMetaObject* kind = c->metaObject();
    // Only group boxes and exact QWidget or QFrame objects without a layout are grown; other
    // controls are left as they are.
    const bool by_hand = !c->layout()
                         && (qobject_cast<QGroupBox*>(c) || kind == &QWidget::staticMetaObject
                             || kind == &QFrame::staticMetaObject);
    if (by_hand)
        c->resize(fitted_size(c, c->size()));
}

// `room`, grown where a control of the container (fitted itself first) reaches past it.
QSize fitted_size(QWidget* container, QSize room)
{
    QSize need = room;
    for (QObject* o : container->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || left_out_of_fit(c))
            continue;
        // Children are fitted first, so a frame that grew counts at its new size.
        fit_control(c);
        const QRect g = c->geometry();
        // right() is x + width - 1: a child at x 250 and 60 wide, in room 300, reaches 309, and
        // the width becomes 309 + 1 + 8 = 318.
        if (g.right() >= need.width())
            need.setWidth(g.right() + 1 + fit_margin);
        if (g.bottom() >= need.height())
            need.setHeight(g.bottom() + 1 + fit_margin);
    }
    return need;
}

// The size the window needs; a window filled by its layout grows by what its controls grew.
QSize window_need(QWidget* window)
{
    // Without a layout the window is fitted like any hand-laid container.
    if (!window->layout())
        return fitted_size(window, window->size());
    QSize growth(0, 0);
    for (QObject* o : window->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || left_out_of_fit(c))
            continue;
        const QSize before = c->size();
        fit_control(c);
        // The window grows on each axis by the most that any one child grew.
        growth = growth.expandedTo(c->size() - before);
    }
    return window->size() + growth;
}

class FitWhenShown : public QObject {
public:
    explicit FitWhenShown(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // Removed first, so only the first Show fits the window.
            watched->removeEventFilter(this);
            fit_to_controls(static_cast<QWidget*>(watched));
            // Deleted later, since this call is still running inside its own eventFilter.
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void fit_to_controls(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // In a workspace frame the room is the frame's contents area; otherwise it is the window's own
    // size.
    const QSize room = frame ? frame->contentsRect().size() : window->size();
    const QSize need = window_need(window).expandedTo(window->size());
    if (need.width() <= room.width() && need.height() <= room.height() && need == window->size())
        return;
    // A fixed-size window stays fixed, at the new size; otherwise only its minimum rises.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(need);
    else
        window->setMinimumSize(need);
    if (frame) {
        // Negative differences count as zero: a need of 500x400 in a room of 480x420 grows the
        // frame by 20x0.
        const QSize lack = (need - room).expandedTo(QSize(0, 0));
        if (frame->minimumSize() == frame->maximumSize())
            frame->setFixedSize(frame->size() + lack);
        else
            frame->resize(frame->size() + lack);
    } else {
        window->resize(need);
    }
}

void fit_when_shown(QWidget* window)
{
    new FitWhenShown(window);
}

QMdiSubWindow* fix_child_frame(QWidget* window, const QRect& place, bool close_box)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        return nullptr;
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The workspace draws a close box only beside a system menu; its icon stays blank.
    if (close_box)
        flags |= Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint;
    // setWindowFlags hides the frame, hence the show() below.
    frame->setWindowFlags(flags);
    if (close_box) {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        frame->setWindowIcon(QIcon(blank));
    }
    frame->setGeometry(place);
    frame->show();
    // Fitted after the frame is placed and shown, so fitting starts from the frame's final place
    // and size.
    fit_to_controls(window);
    return frame;
}

void close_with_frame(QWidget* window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame->close();
    else
        window->close();
}

QWidget* main_window()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("main"))
            return w;
    return nullptr;
}

ReceiveBox* TextArray::view(int index) const
{
    return index >= 0 && index < 2 ? views[static_cast<size_t>(index)] : nullptr;
}

QLineEdit* TextArray::box(int index) const
{
    return index >= 3 && index < 6 ? boxes[static_cast<size_t>(index - 3)] : nullptr;
}

QString TextArray::text(int index) const
{
    if (ReceiveBox* v = view(index))
        return v->text();
    // Index 2 is the send area; without one the text is empty.
    if (index == 2 && send)
        return send->toPlainText();
    if (QLineEdit* b = box(index))
        return b->text();
    return {};
}

void TextArray::set_text(int index, const QString& text)
{
    // An index outside 0-5, or a control that is not set, changes nothing.
    if (ReceiveBox* v = view(index))
        v->set_text(text);
    else if (index == 2 && send)
        send->setPlainText(text);
    else if (QLineEdit* b = box(index))
        b->setText(text);
}
