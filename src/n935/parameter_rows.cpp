/*
 * Builds a parameter window's inputs and looks them up by design name. add_box, add_list and
 * add_tick create each widget, record it in inputs_, ticks_ or rows_, and wire its signal, so that
 * later lookups by name or tick index find it. A key reported by a box's rule, or a choice from a
 * list, turns its text red. A tick's toggle enables or disables every input named for its row.
 */
#include "n935/parameter_rows.h"

#include "shell/link/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

QLineEdit* ParameterRows::box(const QString& name) const
{
    // qobject_cast gives null both for an unknown name and for an input of another kind, such as
    // Text24's text area.
    return qobject_cast<QLineEdit*>(inputs_.value(name));
}

QComboBox* ParameterRows::list(const QString& name) const
{
    return qobject_cast<QComboBox*>(inputs_.value(name));
}

QString ParameterRows::text_of(const QString& name) const
{
    QWidget* w = inputs_.value(name);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        return le->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* a = qobject_cast<QPlainTextEdit*>(w))
        return a->toPlainText();
    return {};
}

void ParameterRows::mark_received(QWidget* input)
{
    set_text_colour(input, Qt::black);
}

void ParameterRows::mark_edited(QWidget* input)
{
    set_text_colour(input, QColor(255, 0, 0));
}

QWidget* ParameterRows::add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                                const QRect& place)
{
    QWidget* w = nullptr;
    // Only Text24 becomes a multi-line area, so it gets no length limit, though a rule still
    // applies to it.
    if (name == QLatin1String("Text24")) {
        w = make_text_area(parent, name, place);
    } else {
        QLineEdit* le = make_line_edit(parent, name, QString(), place);
        // With a rule, the limit only caps what typing adds, so a longer text the window sets
        // stays whole. Without a rule, setMaxLength cuts any text to max_length.
        if (max_length > 0 && rule)
            set_typing_limit(le, max_length);
        else if (max_length > 0)
            le->setMaxLength(max_length);
        w = le;
    }
    if (rule) {
        KeyFilter* f = install_key_filter(w, *rule);
        connect(f, &KeyFilter::key_seen, this, [w] { mark_edited(w); });
    }
    inputs_.insert(name, w);
    return w;
}

QComboBox* ParameterRows::add_list(QWidget* parent, const QString& name, const QStringList& items, const QRect& place)
{
    QComboBox* c = make_edit_combo(parent, name, items, QString(), place);
    connect(c, qOverload<int>(&QComboBox::activated), this, [c] { mark_edited(c); });
    inputs_.insert(name, c);
    return c;
}

QCheckBox* ParameterRows::add_tick(QWidget* parent, int index, const QString& caption, const QStringList& inputs,
                                   const QRect& place)
{
    auto* t = new QCheckBox(caption, parent);
    t->setObjectName(QStringLiteral("Check1(%1)").arg(index));
    t->setGeometry(place);
    ticks_.insert(index, t);
    rows_.insert(index, inputs);
    // The row's names are looked up at each toggle, so an input added after its tick is still
    // switched. A name with no input is skipped.
    connect(t, &QCheckBox::toggled, this, [this, index](bool on) {
        for (const QString& name : rows_.value(index))
            if (QWidget* w = inputs_.value(name))
                w->setEnabled(on);
    });
    return t;
}
