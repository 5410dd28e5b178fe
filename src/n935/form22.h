#pragma once
// Form22, the N935 advanced parameter window: a modal window of its own that repeats the parameters of the
// ordinary window's two advanced tabs. Its query is answered into Form21; its set command writes the ticked
// rows of both tabs in one frame. Its controls carry their design names ("Text4(2)", "Combo10", "Check1(8)");
// the window keeps no data apart from them and the lists' choices.
#include "shell/link/key_filter.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <optional>

class Link;
class ParameterRows;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Form22 : public QDialog {
    Q_OBJECT
public:
    // The window's outer size and top edge in twips.
    static constexpr int outer_width = 12270;
    static constexpr int outer_height = 6510;
    static constexpr int top_twips = 1000;
    static constexpr int tick_count = 39;

    explicit Form22(Link& link, QWidget* owner = nullptr);
    ~Form22() override;

    // Controls by design name.
    QCheckBox* tick(int index) const;
    QWidget* input(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QString text_of(const QString& name) const;
    QStringList input_names() const;
    // The position of the item the user chose in a list (mouse or arrow keys); -1 once text was typed into
    // its field, even a text that names an item.
    int chosen(const QString& list) const;

    void query();                 // Command3, either index: FD; the reply shows in Form21
    void select_all(int button);  // Command4(button)
    void set_parameters();        // Command1, either index: FE from the ticked rows of both tabs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void build_tab0(QWidget* frame);
    void build_tab1(QWidget* frame);
    void load();
    QWidget* add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                     const QRect& place);
    QComboBox* add_list(QWidget* parent, const QString& name, quint8 tag, const QRect& place);
    // The list rules of a choice: the mark, and the content box that the chosen item enables or disables.
    void choose(QComboBox* list, int position);
    void warn_range(QWidget* box);
    void set_text(const QString& name, const QString& text);
    // Tells that a row's value cannot be sent; always false.
    bool refuse(quint8 tag);
    bool values_fit();
    void write(const QByteArray& frame);

    Link& link_;
    QTabWidget* SSTab2 = nullptr;
    ParameterRows* controls_;
    QHash<const QComboBox*, bool> chosen_;  // false once the field holds typed text
    QPushButton* select_buttons_[2] = {nullptr, nullptr};
};

// Shows a fresh Form22 modally and deletes it when it closes (Form21's hidden "高级功能设置").
void show_form22(Link& link);
