/*
 * Builds and runs the N935 advanced-parameter dialog: two tabs of ticked rows whose boxes and
 * lists are created through a ParameterRows holder and reached by design name. The constructor
 * builds both tabs and then loads them: each list gets its default item, and every input is
 * emptied or blackened, then disabled, while every tick is cleared. Picking a list item marks the
 * list red and, for the packet-type and prompt lists, enables the content box only at one
 * position. An event filter marks free boxes red on typed text and queues a range warning when a
 * bounded box loses focus. show_form22 runs the dialog modally and deletes it afterwards.
 */
#include "n935/form22.h"

#include "n935/n935_catalogue.h"
#include "n935/n935_frames.h"
#include "n935/parameter_rows.h"
#include "shell/link/box_number.h"
#include "shell/link/controls.h"
#include "shell/link/key_filter.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// For example, indexed("Command1", 1) gives "Command1(1)".
QString indexed(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The four boxes of an address row, for example "Text4(0)" to "Text4(3)".
QStringList octets(const char* name)
{
    QStringList n;
    for (int i = 0; i < 4; ++i)
        n << indexed(name, i);
    return n;
}

// The boxes' key rules; free boxes have none (keys act as usual at the caret).
const std::optional<KeyRule> free_text;
constexpr auto digits = KeyRule::DigitEntry;
constexpr auto hex_pairs = KeyRule::HexTyping;
constexpr auto appended = KeyRule::Appended;

// The select button's caption is its state: select_all compares the text with this caption to
// decide between ticking and unticking.
const QString select_all_caption = QStringLiteral("全部选中");
const QString clear_all_caption = QStringLiteral("取消全选");

// A packet-type or prompt list, its content box and the list position that enables the box.
struct ContentList {
    const char* list;
    const char* content;
    int position;
};
// choose compares the activated position with these: 2 for Combo10, Combo7 and Combo8, and 0 for
// Combo4 and Combo3.
const ContentList content_lists[] = {
    {"Combo10", "Text11", 2}, {"Combo7", "Text13", 2}, {"Combo8", "Text15", 2},
    {"Combo4", "Text18", 0},  {"Combo3", "Text20", 0},
};

// The twelve lists in the order the load fills them, with their tags and default items.
struct ListDefault {
    const char* list;
    quint8 tag;
    const char* item;
};
// load finds each item by its text. A text the list lacks gives position -1, which choose still
// records as chosen, with the content box disabled.
const ListDefault list_defaults[] = {
    {"Combo1", 0x31, "自动"},   {"Combo2", 0x33, "SMS"},    {"Combo3", 0x2B, "不启用"}, {"Combo4", 0x28, "不启用"},
    {"Combo5", 0x20, "不启用"}, {"Combo6", 0x21, "不启用"}, {"Combo9", 0x1E, "空闲"},   {"Combo8", 0x1B, "无"},
    {"Combo7", 0x17, "无"},     {"Combo10", 0x13, "无"},    {"Combo12", 0x27, "8BIT"},  {"Combo11", 0x22, "GPRS"},
};

// The boxes that warn when they lose the focus holding a number above their bound.
struct RangeWarning {
    double bound;
    const char* message;
};
// Built once on first use and keyed by object name, so add_box and eventFilter test membership
// with the same names the boxes were created with.
const QHash<QString, RangeWarning>& range_warnings()
{
    static const QHash<QString, RangeWarning> table = [] {
        QHash<QString, RangeWarning> t;
        for (const QString& name : octets("Text4"))
            t.insert(name, {255, "您输入的“本地IP”大于255"});
        t.insert(QStringLiteral("Text5"), {1024, "您输入的“最大包长”大于1024"});
        t.insert(QStringLiteral("Text6"), {2000, "您输入的“数据包时间间隔”大于2000"});
        return t;
    }();
    return table;
}

// row_step is the vertical distance in twips between rows of normal height. y_buttons is the top
// of both tabs' button rows.
constexpr int row_step = 340;
constexpr int y_buttons = 4560;

}  // namespace

Form22::Form22(Link& link, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint),
      link_(link),
      controls_(new ParameterRows(this))
{
    setObjectName(QStringLiteral("Form22"));
    setWindowTitle(QStringLiteral("N935高级参数查询与设置"));
    // The client area inside the fixed single border of the designed outer size.
    setFixedSize(twips_size(outer_width - 90, outer_height - 420));
    // build must run before load, because load finds every list, box and tick by name.
    build();
    load();
}

Form22::~Form22() = default;

QCheckBox* Form22::tick(int index) const
{
    return controls_->tick(index);
}

QWidget* Form22::input(const QString& name) const
{
    return controls_->input(name);
}

QComboBox* Form22::list(const QString& name) const
{
    return controls_->list(name);
}

QString Form22::text_of(const QString& name) const
{
    return controls_->text_of(name);
}

QStringList Form22::input_names() const
{
    return controls_->inputs().keys();
}

// Only line edits and plain-text edits take text. A list, or a name with no control, is left
// unchanged.
void Form22::set_text(const QString& name, const QString& text)
{
    QWidget* w = input(name);
    if (auto* le = qobject_cast<QLineEdit*>(w))
        le->setText(text);
    else if (auto* a = qobject_cast<QPlainTextEdit*>(w))
        a->setPlainText(text);
}

// Gives the position only while the last change was a pick through choose, otherwise -1. Picking
// item 2 and then typing one letter gives -1, and so does an unknown name.
int Form22::chosen(const QString& name) const
{
    const QComboBox* c = list(name);
    return c && chosen_.value(c) ? c->currentIndex() : -1;
}

QWidget* Form22::add_box(QWidget* parent, const QString& name, int max_length, std::optional<KeyRule> rule,
                         const QRect& place)
{
    QWidget* w = controls_->add_box(parent, name, max_length, rule, place);
    // A free box is marked here (it has no rule to report its keys); three boxes warn when left.
    if (!rule || range_warnings().contains(name))
        w->installEventFilter(this);
    return w;
}

QComboBox* Form22::add_list(QWidget* parent, const QString& name, quint8 tag, const QRect& place)
{
    // activated is emitted only for user picks, not for setCurrentIndex, so selections made by
    // code do not run choose through this connection.
    QComboBox* c = controls_->add_list(parent, name, n935::choice_texts(tag), place);
    connect(c, qOverload<int>(&QComboBox::activated), this, [this, c](int position) { choose(c, position); });
    // Typed text is no choice, even when it names an item.
    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this, c] { chosen_[c] = false; });
    return c;
}

// Runs for a user pick and for each default in load. For example, Combo10 at position 2 enables
// Text11, and any other position disables it.
void Form22::choose(QComboBox* c, int position)
{
    chosen_[c] = true;
    ParameterRows::mark_edited(c);
    for (const ContentList& l : content_lists)
        if (c->objectName() == QLatin1String(l.list))
            if (QWidget* content = input(QString::fromLatin1(l.content)))
                content->setEnabled(position == l.position);
}

void Form22::build()
{
    SSTab2 = new QTabWidget(this);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    SSTab2->setGeometry(twips_rect(0, 0, outer_width - 90, 5415));
    const char* captions[2] = {"高级功能 一", "高级功能 二"};
    const char* frames[2] = {"Frame1", "Frame2"};
    QWidget* frame[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab2.page(%1)").arg(i));
        SSTab2->addTab(page, s(captions[i]));
        frame[i] = make_frame(page, QString::fromLatin1(frames[i]), QString(), twips_rect(60, 0, 12000, 4995));
    }
    build_tab0(frame[0]);
    build_tab1(frame[1]);
    for (int i = 0; i < 2; ++i) {
        QWidget* f = frame[i];
        // Both set buttons share one slot, and so do both query buttons. Each select button passes
        // its tab index i, so it flips only its own caption.
        QPushButton* set = make_button(f, indexed("Command1", i), s("设置"), twips_rect(7400, y_buttons, 1300, 375));
        connect(set, &QPushButton::clicked, this, &Form22::set_parameters);
        QPushButton* query = make_button(f, indexed("Command3", i), s("查询"), twips_rect(8850, y_buttons, 1300, 375));
        connect(query, &QPushButton::clicked, this, &Form22::query);
        select_buttons_[i] =
            make_button(f, indexed("Command4", i), select_all_caption, twips_rect(10300, y_buttons, 1300, 375));
        connect(select_buttons_[i], &QPushButton::clicked, this, [this, i] { select_all(i); });
        // Without this, pressing Enter in one of the dialog's boxes could click one of these
        // buttons.
        for (QPushButton* b : {set, query, select_buttons_[i]})
            b->setAutoDefault(false);
    }
}

void Form22::build_tab0(QWidget* f)
{
    struct Row {
        int tick;
        quint8 tag;
        QStringList inputs;
        int max;
        std::optional<KeyRule> rule;
    };
    const auto one = [](const char* name) { return QStringList{QString::fromLatin1(name)}; };
    // Rows are laid out top to bottom in list order, not tick order: in the right column, ticks 37
    // and 38 sit above 32.
    const QList<Row> columns[2] = {
        {{0, 0x02, one("Text1"), 30, free_text},
         {1, 0x03, one("Text2"), 30, free_text},
         {2, 0x04, one("Text3"), 30, free_text},
         {3, 0x05, octets("Text4"), 3, digits},
         {4, 0x06, one("Text5"), 4, appended},
         {5, 0x07, one("Text6"), 4, appended},
         {6, 0x08, one("Text7"), 3, hex_pairs},
         {7, 0x10, one("Text8"), 5, appended},
         {17, 0x1E, one("Combo9"), 0, free_text},
         {18, 0x1D, one("Text16"), 4, digits},
         {19, 0x20, one("Combo5"), 0, free_text},
         {20, 0x21, one("Combo6"), 0, free_text}},
        {{27, 0x31, one("Combo1"), 0, free_text},
         {28, 0x33, one("Combo2"), 0, free_text},
         {29, 0x35, one("Text9"), 2, digits},
         {30, 0x25, one("Text21"), 4, digits},
         {31, 0x22, one("Combo11"), 0, free_text},
         {37, 0x1F, one("Text26"), 0, free_text},
         {38, 0x26, one("Text27"), 0, free_text},
         {32, 0x23, octets("Text22"), 3, digits},
         {33, 0x24, one("Text23"), 5, digits},
         {34, 0x50, one("Text24"), 0, free_text},
         {35, 0x16, one("Text25"), 3, digits},
         {36, 0x27, one("Combo12"), 0, free_text}},
    };
    for (int c = 0; c < 2; ++c) {
        // The left column starts at 120 twips and the right at 6000. The inputs start 2280 twips
        // to the right of their tick.
        const int x = 120 + 5880 * c;
        const int x_in = x + 2280;
        int y = 150;
        for (const Row& r : columns[c]) {
            controls_->add_tick(f, r.tick, n935::tag_info(r.tag)->caption, r.inputs, twips_rect(x, y, 2220, 300));
            int height = 300;
            // A first input named Combo… becomes a list. Four inputs become four boxes 600 twips
            // apart, and anything else becomes one 3300-wide box.
            if (r.inputs.first().startsWith(QLatin1String("Combo"))) {
                add_list(f, r.inputs.first(), r.tag, twips_rect(x_in, y, 2000, 300));
            } else if (r.inputs.size() == 4) {
                for (int i = 0; i < 4; ++i)
                    add_box(f, r.inputs[i], r.max, r.rule, twips_rect(x_in + 600 * i, y, 540, 300));
            } else {
                // Only tick 34's box is taller, and the extra height moves the next row down: y
                // grows by 340 after a normal row and by 340 + 540 - 300 = 580 after this one.
                height = r.tick == 34 ? 540 : 300;
                add_box(f, r.inputs.first(), r.max, r.rule, twips_rect(x_in, y, 3300, height));
            }
            y += row_step + height - 300;
        }
    }
    // The PPP password is masked; the button beside it shows it.
    auto* password = qobject_cast<QLineEdit*>(input(QStringLiteral("Text2")));
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(twips_rect(2400, 150 + row_step, 2700, 300));
    QToolButton* reveal = make_reveal_button(f, QStringLiteral("RevealPassword"), s("显示或隐藏PPP用户密码"),
                                             twips_rect(5160, 150 + row_step, 540, 300));
    // The button's toggled state picks the echo mode: on shows the text, off masks it again.
    connect(reveal, &QToolButton::toggled, this,
            [password](bool on) { password->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
}

void Form22::build_tab1(QWidget* f)
{
    // Each type or prompt row: the tick switches the list; the content box on the line below follows the
    // list's choice or its own hidden tick.
    struct Group {
        int tick;
        quint8 tag;
        const char* list;
        const char* content;
        int content_max;
        int length_tick;
        const char* length_caption;
        const char* length_box;
        int content_tick;
        const char* content_caption;
    };
    const Group groups[] = {
        {8, 0x13, "Combo10", "Text11", 96, 9, "自定义注册包长度", "Text10", 10, "自定义注册包内容"},
        {11, 0x17, "Combo7", "Text13", 96, 12, "自定义心跳包长度", "Text12", 13, "自定义心跳包内容"},
        {15, 0x1B, "Combo8", "Text15", 96, 14, "自定义注销包长度", "Text14", 16, "自定义注销包内容"},
        {21, 0x28, "Combo4", "Text18", 0, 22, "SMS成功提示长度", "Text17", 23, "SMS成功提示内容"},
        {24, 0x2B, "Combo3", "Text20", 30, 25, "SMS失败提示长度", "Text19", 26, "SMS失败提示内容"},
    };
    int y = 150;
    int x_hidden = 120;
    for (const Group& g : groups) {
        const QString list_name = QString::fromLatin1(g.list);
        const QString content = QString::fromLatin1(g.content);
        const QString length = QString::fromLatin1(g.length_box);
        controls_->add_tick(f, g.tick, n935::tag_info(g.tag)->caption, {list_name}, twips_rect(120, y, 2400, 300));
        add_list(f, list_name, g.tag, twips_rect(2600, y, 2000, 300));
        // Each content box sits 360 twips below its list, across almost the full frame width.
        add_box(f, content, g.content_max, hex_pairs, twips_rect(420, y + 360, 11400, 300));
        // Never shown: the hidden ticks of the length and content, and the length box.
        controls_->add_tick(f, g.length_tick, s(g.length_caption), {length}, twips_rect(x_hidden, 5200, 1100, 300))->hide();
        controls_->add_tick(f, g.content_tick, s(g.content_caption), {content}, twips_rect(x_hidden, 5600, 1100, 300))->hide();
        add_box(f, length, 2, digits, twips_rect(x_hidden, 6000, 600, 300))->hide();
        x_hidden += 1200;
        // The groups therefore start at y 150, 930, 1710, 2490 and 3270.
        y += 780;
    }
}

void Form22::load()
{
    // The default choices run the list rules (marks, content boxes); then every list turns black.
    for (const ListDefault& d : list_defaults) {
        QComboBox* c = list(QString::fromLatin1(d.list));
        const int position = c->findText(s(d.item));
        c->setCurrentIndex(position);
        choose(c, position);
    }
    // This runs after the choices above, so it undoes their red marks and disables the content
    // boxes that choose may have just enabled.
    for (QWidget* w : controls_->inputs()) {
        if (qobject_cast<QComboBox*>(w))
            ParameterRows::mark_received(w);
        else
            set_text(w->objectName(), QString());
        w->setEnabled(false);
    }
    for (QCheckBox* t : controls_->ticks()) {
        // Every tick in the holder is cleared and enabled, the hidden ones included.
        t->setChecked(false);
        t->setEnabled(true);
    }
    SSTab2->setCurrentIndex(0);
    // Not above other windows; its own place: centred across the screen, 1000 twips below its top.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        // The horizontal centre comes from the designed outer width, not the widget's current
        // width.
        move(area.center().x() - twips(outer_width) / 2, area.top() + twips(top_twips));
    }
}

void Form22::write(const QByteArray& frame)
{
    link_.st.comm_bytes = frame;
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void Form22::query()
{
    // The reply fills Form21; nothing here changes.
    write(n935::n935_command_frame(n935::cmd_query_parameters));
}

// A caption equal to select_all_caption ticks, and any other caption unticks. setChecked runs for
// every index from 0 to tick_count - 1, whichever tab's button was pressed.
void Form22::select_all(int button)
{
    QPushButton* b = select_buttons_[button];
    const bool set = b->text() == select_all_caption;
    for (int i = 0; i < tick_count; ++i)
        tick(i)->setChecked(set);
    b->setText(set ? clear_all_caption : select_all_caption);
}

// The filter sits only on free boxes and bounded boxes. It only observes and always returns false,
// so every event still reaches the box.
bool Form22::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        // A free box: any key marks it; the key itself acts as usual.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
            ParameterRows::mark_edited(box);
        break;
    case QEvent::InputMethod:
        // Only committed input-method text marks the box, not the composition in progress.
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
            ParameterRows::mark_edited(box);
        break;
    case QEvent::FocusOut: {
        // Only when the user moves on to another control: not when a box, a menu or another window takes
        // the focus (the warning's own box among them).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A box with no entry in the range table leaves here, so free boxes get no focus-out
        // handling.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason || !range_warnings().contains(box->objectName()))
            break;
        // Told once the focus has settled on the new control, which keeps it.
        QMetaObject::invokeMethod(
            this, [this, b = QPointer<QWidget>(box)] { if (b) warn_range(b); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return false;
}

void Form22::warn_range(QWidget* box)
{
    const RangeWarning w = range_warnings().value(box->objectName());
    // Compared as a real number: a text with an exponent is far beyond any whole-number type.
    if (round_half_even(leading_number(text_of(box->objectName()))) > w.bound)
        link_.prompter.tell(s(w.message), s("提示"));
}

void show_form22(Link& link)
{
    // run_modal returns once the dialog is done. If the dialog was destroyed meanwhile, the
    // QPointer is null and deleting null does nothing.
    QPointer<Form22> form = new Form22(link, main_window());
    link.run_modal(form);
    delete form.data();
}
