#pragma once
// Form21, the N935 ordinary parameter window: a child of the main window that the module's wake reply opens.
// Three tabs of parameter rows (a tick and its inputs), the query, module-type and call-number commands, the
// set command of each tab, and the display of the module's replies. Its controls carry their design names
// ("Text1(0)", "Combo8(0)", "Check1(21)"); the window keeps no data apart from them.
#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QWidget>

#include "shell/link/key_filter.h"

#include <optional>

class Link;
class ParameterRows;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class Form21 : public QWidget {
    Q_OBJECT
public:
    // The window's outer size in twips, frame included.
    static constexpr int outer_width = 12240;
    static constexpr int outer_height = 5355;

    explicit Form21(Link& link, QWidget* parent = nullptr);
    ~Form21() override;

    Link& link() { return link_; }
    bool is_closed() const { return closed_; }

    // Controls by design name: the ticks Check1(i), a box or list of a row or of the call-number group.
    QCheckBox* tick(int index) const;
    QWidget* input(const QString& name) const;
    QLineEdit* box(const QString& name) const;
    QComboBox* list(const QString& name) const;
    QString text_of(const QString& name) const;
    void set_text(const QString& name, const QString& text);
    // The inputs a tick switches (empty for the hidden ticks).
    QStringList row_inputs(int tick_index) const;

    // Commands.
    void query();                     // Command1, any index: empty the shown values, send FD
    void query_module_type();         // Command7: FA
    void set_module_type();           // Command8: FB
    void alarm_data_mode();           // Command6: FC, then the alarm terminal takes the port
    void query_call_numbers();        // Command10: F7
    void set_call_numbers();          // Command9: F8
    void set_parameters(int button);  // Command4(button): FE from the ticked rows of the button's tab
    void select_all(int button);      // Command3(button)
    void exit_settings();             // Command2

    // Replies (the receiver calls these only while the window is open).
    void show_module_type(quint8 type);
    void show_parameter_items(const QByteArray& payload);
    void show_call_number_items(const QByteArray& payload);

    // Text colours: black for a value that was loaded or received, red for one the user changed.
    static void mark_received(QWidget* input);
    static void mark_edited(QWidget* input);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void build_tab0(QWidget* frame);
    void build_tab1(QWidget* frame);
    void build_tab2(QWidget* frame);
    void build_call_numbers(QWidget* frame);
    void load();
    QWidget* add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                     const QRect& place);
    QComboBox* add_list(QWidget* parent, const QString& name, const QStringList& items, const QRect& place);
    QCheckBox* add_tick(QWidget* parent, int index, const QString& caption, const QStringList& inputs,
                        const QRect& place);
    void write(const QByteArray& frame);
    // The set command's frame for a tab, or nothing (no tick set, or a value without item form: told).
    bool build_tab_items(int button, QByteArray& items, bool& any_tick);

    Link& link_;
    bool closed_ = false;
    QTabWidget* SSTab1 = nullptr;
    ParameterRows* controls_;
    QLabel* Label16 = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* select_buttons_[2] = {nullptr, nullptr};
};
