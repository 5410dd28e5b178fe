#pragma once

// Builders for the controls the windows lay out by hand: object name, caption and place in one call.
// Places are pixel rectangles (callers convert their twips with twips_rect).

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPlainTextEdit;
class QPushButton;
class ReceiveBox;
class QRadioButton;
class QScrollBar;
class QToolButton;
class QWidget;

// The `Text1` control array of the data communication windows: the log and the receive box (indexes 0-1),
// the send area (2), then three one-line boxes (3-5).
struct TextArray {
    std::array<ReceiveBox*, 2> views{};
    QPlainTextEdit* send = nullptr;
    std::array<QLineEdit*, 3> boxes{};
    ReceiveBox* view(int index) const;  // null outside 0-1
    QLineEdit* box(int index) const;    // null outside 3-5
    QString text(int index) const;
    void set_text(int index, const QString& text);
};

// The windows' Chinese font (宋体) at a point size.
QFont song_font(qreal points);

// A caption; plain text, so module bytes shown in it are never read as markup.
QLabel* make_label(QWidget* parent, const QString& name, const QString& text, const QRect& place);
// Runs `handler` when the label is clicked (the mouse button released over it).
void on_caption_click(QLabel* label, std::function<void()> handler);
// The second word of an identity answer: a double-click on the first word's label shows the second beside
// it, the first `narrow` wide, or hides it again, the first `wide` again.
void second_word_on_double_click(QLabel* first, QLabel* second, int wide, int narrow);
// A value read from the module: dark red text inside a single-line border.
QLabel* make_value_label(QWidget* parent, const QString& name, const QString& text, const QRect& place);
QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
QLineEdit* make_line_edit(QWidget* parent, const QString& name, const QString& text, const QRect& place);
// A drop-down list (not editable until the caller says so).
QComboBox* make_combo(QWidget* parent, const QString& name, const QRect& place);
// A list box whose text the window sets freely ("无", or a text the list does not hold) and the user changes
// only by choosing from the list: no typing, no item added.
QComboBox* make_list_combo(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                           const QRect& place);
// An editable list: the user chooses an item or types a text into its field. A typed text joins no list,
// completes nothing and picks no item (neither Return nor leaving the field chooses the item it names), so
// `activated` means a choice from the list (mouse or arrow keys). Shows `text` (the item when listed).
QComboBox* make_edit_combo(QWidget* parent, const QString& name, const QStringList& items, const QString& text,
                           const QRect& place);
// Sets a field's text colour (every colour group, the text field of an editable list too).
void set_text_colour(QWidget* field, const QColor& colour);
// Sets a list box's text: the item when the list holds it, else the bare text with no item chosen.
void set_combo_text(QComboBox* combo, const QString& text);
// Enables a field (window background) or disables and greys it (light grey, 224 each); labels and scroll
// bars are only enabled or disabled.
void set_field(QWidget* field, bool on);
// A spinner's scroll bar: positions run over negative values and the number shown is the position with
// its sign turned, so the upper arrow raises the number. Numbers low..high, starting at `start`.
QScrollBar* make_spinner(QWidget* parent, const QString& name, int low, int high, int start, const QRect& place);
// The number a spinner shows.
int spinner_number(const QScrollBar* spinner);
// Changes the numbers a spinner runs over (a number outside them comes inside, raising its Change).
void set_spinner_range(QScrollBar* spinner, int low, int high);
QGroupBox* make_frame(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
QRadioButton* make_option(QWidget* parent, const QString& name, const QString& caption, const QRect& place);
// A multi-line text area with its vertical scroll bar always shown, wrapping at the area's width.
QPlainTextEdit* make_text_area(QWidget* parent, const QString& name, const QRect& place);
// A checkable "显示"/"隐藏" button beside a masked value; its caption follows its state, the caller
// connects `toggled` to show or mask the value.
QToolButton* make_reveal_button(QWidget* parent, const QString& name, const QString& tip, const QRect& place);

// Marks a control that the design places out of its window's view (beyond an edge, never seen); fitting a
// window to its controls leaves it there.
void keep_out_of_view(QWidget* control);
bool is_kept_out_of_view(const QWidget* control);

// Grows a window where its designed size gives too little room (the design sizes are the outer sizes of
// another platform, whose title bars, tabs and frames take less): every control it shows (not hidden, not
// kept out of view) then lies inside its parent, frames and tab controls grown first, nothing moved. A window
// in a workspace frame grows its frame; a free window grows itself.
void fit_to_controls(QWidget* window);
// Fits a window that is not shown yet when it is shown (its tab controls are laid out only then).
void fit_when_shown(QWidget* window);

// Puts the workspace frame of a window shown as a child at `place`, with a fixed border and no system menu,
// minimise or maximise box, and grows it where the window's controls need more room (fit_to_controls).
// Without `close_box` it has no close box either (the window's own exit button is the way out). Returns the
// frame, or nullptr (touching nothing) when the window has none.
QMdiSubWindow* fix_child_frame(QWidget* window, const QRect& place, bool close_box = false);
// Closes a window shown as a workspace child together with its frame (or just the window when it has none).
void close_with_frame(QWidget* window);
// The main window `main` (the top-level window of that name), or null when there is none.
QWidget* main_window();
