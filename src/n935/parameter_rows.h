#pragma once
// The rows of an N935 parameter window by design name: each tick Check1(i) with the inputs it switches, and
// the boxes and lists of the rows with their edit marks (black: loaded or received, red: changed by the user).
// Both parameter windows build their rows through one of these.
#include "shell/link/key_filter.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRect;

class ParameterRows : public QObject {
    Q_OBJECT
public:
    explicit ParameterRows(QObject* owner) : QObject(owner) {}

    QCheckBox* tick(int index) const { return ticks_.value(index); }
    QWidget* input(const QString& name) const { return inputs_.value(name); }
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;
    // The text a box or a list's field shows.
    QString text_of(const QString& name) const;
    // The inputs a tick switches.
    QStringList row_inputs(int tick_index) const { return rows_.value(tick_index); }
    const QHash<int, QCheckBox*>& ticks() const { return ticks_; }
    const QHash<int, QStringList>& rows() const { return rows_; }
    const QHash<QString, QWidget*>& inputs() const { return inputs_; }

    // A box (Text24: a text area with several lines). A ruled box limits what typing adds, so a longer value
    // the window writes shows whole; a free box holds at most `max_length` (0: no limit). Every key the rule
    // reports marks the box edited.
    QWidget* add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                     const QRect& place);
    // An editable list; a choice from it (mouse or arrow keys) marks it edited.
    QComboBox* add_list(QWidget* parent, const QString& name, const QStringList& items, const QRect& place);
    // A tick that enables its inputs when set and disables them when clear (they keep text, item and colour).
    QCheckBox* add_tick(QWidget* parent, int index, const QString& caption, const QStringList& inputs,
                        const QRect& place);

    static void mark_received(QWidget* input);
    static void mark_edited(QWidget* input);

private:
    QHash<int, QCheckBox*> ticks_;
    QHash<int, QStringList> rows_;
    QHash<QString, QWidget*> inputs_;
};
