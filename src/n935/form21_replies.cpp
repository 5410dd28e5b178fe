// Form21's display of the module's replies: the module type (7A), the parameter items (7D) and the
// call-number items (77). Every control a reply writes turns black.
#include "n935/form21.h"
#include "n935/form21_rows.h"

#include "n935/n935_catalogue.h"
#include "n935/n935_items.h"
#include "shell/link/controls.h"
#include "shell/link/hex_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Makes a list show item k (k inside the list); false leaves it as it is.
bool select_item(QComboBox* c, int k)
{
    // A null list or a position outside 0 to count-1 changes nothing and returns false, so callers
    // may pass -1 or a raw received byte without checking its range first.
    if (!c || k < 0 || k >= c->count())
        return false;
    c->setCurrentIndex(k);
    // The edit text is set as well, so an editable list whose typed text differs from its current
    // item shows the item's own text afterwards.
    c->setEditText(c->itemText(k));
    return true;
}

}  // namespace

// Type 0 selects the first item and any other value the second. The list turns black even when
// select_item refused the position, for instance in a list with a single item.
void Form21::show_module_type(quint8 type)
{
    QComboBox* c = list(QStringLiteral("Combo8(0)"));
    select_item(c, type == 0 ? 0 : 1);
    mark_received(c);
}

void Form21::show_parameter_items(const QByteArray& payload)
{
    using n935::Encoding;
    // Where each tag's value goes: the rows of tabs 0 and 1, the groups of tab 2 and their hidden length boxes.
    QHash<quint8, QStringList> targets;
    // The table is rebuilt for every reply from the row tables: the rows of buttons 0 and 1, then
    // for each tab-2 group its list, hidden length box and content box. A tag inserted twice keeps
    // its last inputs.
    for (int button : {0, 1})
        for (const form21_rows::SetRow& r : form21_rows::tab_rows(button))
            targets.insert(r.tag, r.inputs);
    for (const form21_rows::SetGroup& g : form21_rows::tab2_groups) {
        targets.insert(g.tag, {QString::fromLatin1(g.list)});
        targets.insert(g.length_tag, {QString::fromLatin1(g.length_box)});
        targets.insert(g.content_tag, {QString::fromLatin1(g.content)});
    }
    // Items are shown in payload order, so a tag that occurs twice in one payload leaves its
    // second value in the controls.
    for (const n935::Item& it : n935::parameter_items(payload)) {
        const n935::TagInfo* info = n935::tag_info(it.tag);
        // The signal pair has no row, so it is handled before the target lookup and goes straight
        // to Label16.
        if (info->encoding == Encoding::signal_pair) {
            Label16->setText(n935::signal_pair_shown(it.value));  // its colour stays
            continue;
        }
        // A tag with no target is skipped before the colour step, so no control changes colour for
        // it.
        const QStringList names = targets.value(it.tag);
        if (names.isEmpty())
            continue;  // recognised, shown nowhere
        const QString& first = names.first();
        switch (info->encoding) {
        case Encoding::byte_number:
        case Encoding::word_number: set_text(first, n935::number_text(it.value, info->encoding)); break;
        // The four bytes go to the row's four boxes in order. names.value(i) gives an empty name
        // for an index past the row's inputs.
        case Encoding::ipv4_bytes:
            for (int i = 0; i < 4; ++i)
                set_text(names.value(i), QString::number(static_cast<quint8>(it.value.at(i))));
            break;
        case Encoding::ansi_text: set_text(first, n935::ansi_shown(it.value)); break;
        case Encoding::hex_byte: set_text(first, n935::hex_byte_shown(it.value)); break;
        case Encoding::hex_bytes: set_text(first, n935::hex_bytes_shown(it.value)); break;
        case Encoding::serial_settings:
            // The whole value goes to rate_shown for the first list's text, so the list can show a
            // rate it has no item for. Bytes 4, 5 and 6 become positions in the data-bit, stop-bit
            // and parity lists, and select_item ignores any position out of range.
            set_combo_text(list(names[0]), n935::rate_shown(it.value));
            select_item(list(names[1]), n935::data_bit_position(static_cast<quint8>(it.value.at(4))));
            select_item(list(names[2]), n935::stop_bit_position(static_cast<quint8>(it.value.at(5))));
            select_item(list(names[3]), n935::parity_position(static_cast<quint8>(it.value.at(6))));
            break;
        case Encoding::choice_code:
            select_item(list(first), n935::choice_position(it.tag, static_cast<quint8>(it.value.at(0))));
            break;
        case Encoding::signal_pair: break;
        }
        // Every input of the row turns black, including a list whose received position select_item
        // refused.
        for (const QString& name : names)
            mark_received(input(name));
    }
}

void Form21::show_call_number_items(const QByteArray& payload)
{
    // A field that is absent from the reply leaves its control's current text as it is.
    const auto items = n935::call_number_items(payload);
    const auto& [number, fee_number, fee_length, fee_content, coding, alarm] = items;
    Q_UNUSED(fee_length);
    if (number)
        set_text(QStringLiteral("Text7(0)"), n935::ansi_shown(*number));
    if (fee_number)
        set_text(QStringLiteral("Text8(0)"), n935::ansi_shown(*fee_number));
    if (fee_content)
        set_text(QStringLiteral("Text9(0)"), hex_text(*fee_content));
    // The two lists use their received byte directly as the list position, with no choice table in
    // between: byte 1 selects item 1.
    const std::pair<const std::optional<QByteArray>*, const char*> lists[] = {{&coding, "Combo9(0)"},
                                                                            {&alarm, "Combo10(0)"}};
    for (const auto& [value, name] : lists) {
        if (!*value)
            continue;
        // A position the list does not have selects nothing.
        QComboBox* c = list(QString::fromLatin1(name));
        // An empty value becomes -1. Like a byte past the list's last item, it then clears the
        // list's text, so no value from before stays shown.
        if (!select_item(c, (*value)->isEmpty() ? -1 : static_cast<quint8>((*value)->at(0))))
            set_text(QString::fromLatin1(name), QString());
    }
    // All five controls turn black even when the reply lacked their items, so a value kept from
    // before also shows as received.
    for (const char* name : {"Text7(0)", "Text8(0)", "Text9(0)", "Combo9(0)", "Combo10(0)"})
        mark_received(input(QString::fromLatin1(name)));
}
