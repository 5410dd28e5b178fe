// Form22's set command: one FE frame from the ticked rows of both tabs, in the rows' fixed order. Lists are
// read by the position the user chose. What a row cannot carry is refused before anything is built.
#include "n935/form22.h"

#include "n935/n935_catalogue.h"
#include "n935/n935_frames.h"
#include "n935/n935_values.h"
#include "shell/link/link.h"
#include "shell/link/window_guard.h"

#include <QCheckBox>

#include <optional>

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A packet-type or prompt group: for one chosen position its type item is followed by a length and a
// content item.
struct Group {
    int content_position;  // "自定义" of a packet type, "启用" of a prompt
    quint8 length_tag;
    int length_per_byte;   // the heartbeat's length counts the content's characters, three per byte
    quint8 content_tag;
    const char* content;
    const char* message;   // told when the list holds typed text
};

const Group register_packet{2, 0x14, 1, 0x15, "Text11", "请选择注册包的类型"};
const Group heartbeat_packet{2, 0x18, 3, 0x19, "Text13", "请选择心跳包的类型"};
const Group logout_packet{2, 0x1A, 1, 0x1C, "Text15", "请选择注销包的类型"};
const Group success_prompt{0, 0x29, 1, 0x2A, "Text18", "您没有选择启用或不启用成功提示"};
const Group failure_prompt{0, 0x2C, 1, 0x2D, "Text20", "您没有选择启用或不启用失败提示"};

enum class Kind {
    texts,     // the boxes' texts, encoded as the tag says
    position,  // the code of the chosen list position
    group,
};

struct Row {
    int tick;
    quint8 tag;
    Kind kind;
    QStringList inputs;
    // Position rows: the code written when no item is chosen; none: the row cannot be sent then.
    std::optional<quint8> unchosen = std::nullopt;
    const Group* group = nullptr;
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList n;
    for (const char* name : list)
        n << QString::fromLatin1(name);
    return n;
}

// The rows in the order their items go out.
const QList<Row>& rows()
{
    static const QList<Row> table = {
        {0, 0x02, Kind::texts, names({"Text1"})},
        {1, 0x03, Kind::texts, names({"Text2"})},
        {2, 0x04, Kind::texts, names({"Text3"})},
        {3, 0x05, Kind::texts, names({"Text4(0)", "Text4(1)", "Text4(2)", "Text4(3)"})},
        {4, 0x06, Kind::texts, names({"Text5"})},
        {5, 0x07, Kind::texts, names({"Text6"})},
        {6, 0x08, Kind::texts, names({"Text7"})},
        {7, 0x10, Kind::texts, names({"Text8"})},
        {8, 0x13, Kind::group, names({"Combo10"}), std::nullopt, &register_packet},
        {11, 0x17, Kind::group, names({"Combo7"}), std::nullopt, &heartbeat_packet},
        {15, 0x1B, Kind::group, names({"Combo8"}), std::nullopt, &logout_packet},
        {17, 0x1E, Kind::position, names({"Combo9"})},
        {18, 0x1D, Kind::texts, names({"Text16"})},
        {19, 0x20, Kind::position, names({"Combo5"})},
        {20, 0x21, Kind::position, names({"Combo6"})},
        {21, 0x28, Kind::group, names({"Combo4"}), std::nullopt, &success_prompt},
        {24, 0x2B, Kind::group, names({"Combo3"}), std::nullopt, &failure_prompt},
        {27, 0x31, Kind::position, names({"Combo1"})},
        {28, 0x33, Kind::position, names({"Combo2"}), 0x00},
        {29, 0x35, Kind::texts, names({"Text9"})},
        {30, 0x25, Kind::texts, names({"Text21"})},
        {31, 0x22, Kind::position, names({"Combo11"}), 0x01},
        {32, 0x23, Kind::texts, names({"Text22(0)", "Text22(1)", "Text22(2)", "Text22(3)"})},
        {33, 0x24, Kind::texts, names({"Text23"})},
        {34, 0x50, Kind::texts, names({"Text24"})},
        {35, 0x16, Kind::texts, names({"Text25"})},
        {36, 0x27, Kind::position, names({"Combo12"}), 0x00},
        {37, 0x1F, Kind::texts, names({"Text26"})},
        {38, 0x26, Kind::texts, names({"Text27"})},
    };
    return table;
}

QByteArray item(quint8 tag, const QByteArray& value)
{
    return n935::parameter_item(tag, value).value_or(QByteArray());
}

QByteArray byte_item(quint8 tag, int value)
{
    return item(tag, QByteArray(1, static_cast<char>(value)));
}

}  // namespace

bool Form22::refuse(quint8 tag)
{
    link_.prompter.tell(n935::refused_value_text(tag), s("提示"));
    return false;
}

bool Form22::values_fit()
{
    for (const Row& r : rows()) {
        if (!tick(r.tick)->isChecked())
            continue;
        switch (r.kind) {
        case Kind::texts: {
            QStringList texts;
            for (const QString& name : r.inputs)
                texts << text_of(name);
            if (!n935::encode_value(r.tag, texts))
                return refuse(r.tag);
            break;
        }
        case Kind::position:
            if (chosen(r.inputs.first()) < 0 && !r.unchosen)
                return refuse(r.tag);
            break;
        case Kind::group: {
            // A group without a chosen item is told about while building; here only its content counts.
            if (chosen(r.inputs.first()) != r.group->content_position)
                break;
            const auto bytes = n935::hex_bytes(n935::cut_hex_text(text_of(QString::fromLatin1(r.group->content))));
            if (!bytes || bytes->size() * r.group->length_per_byte > 255)
                return refuse(r.tag);
            break;
        }
        }
    }
    return true;
}

void Form22::set_parameters()
{
    bool any_tick = false;
    for (int i = 0; i < tick_count; ++i)
        any_tick = any_tick || tick(i)->isChecked();
    if (!any_tick || !values_fit())
        return;
    // The frame grows in a buffer of its own: while a group's message is open the receiver reads the port
    // into comm_bytes.
    QByteArray items;
    for (const Row& r : rows()) {
        if (!tick(r.tick)->isChecked())
            continue;
        const int position = r.kind == Kind::texts ? -1 : chosen(r.inputs.first());
        switch (r.kind) {
        case Kind::texts: {
            QStringList texts;
            for (const QString& name : r.inputs)
                texts << text_of(name);
            const auto value = n935::encode_value(r.tag, texts);
            if (!value)
                return;  // changed while a message was open: checked again at the next press
            items += item(r.tag, *value);
            break;
        }
        case Kind::position:
            if (position < 0 && !r.unchosen)
                return;
            items += byte_item(r.tag, position < 0 ? *r.unchosen : *n935::choice_code_of_position(r.tag, position));
            break;
        case Kind::group: {
            if (position < 0) {
                const WindowGuard guard(this);
                link_.prompter.tell(s(r.group->message), s("提示"));
                if (guard.gone())
                    return;
                break;
            }
            items += byte_item(r.tag, *n935::choice_code_of_position(r.tag, position));
            if (position != r.group->content_position)
                break;
            const QString content = QString::fromLatin1(r.group->content);
            const QString cut = n935::cut_hex_text(text_of(content));
            set_text(content, cut);
            const auto bytes = n935::hex_bytes(cut);
            if (!bytes || bytes->size() * r.group->length_per_byte > 255)
                return;
            items += byte_item(r.group->length_tag, static_cast<int>(bytes->size()) * r.group->length_per_byte);
            items += item(r.group->content_tag, *bytes);
            break;
        }
        }
    }
    if (const auto frame = n935::tlv_frame(n935::cmd_set_parameters, items))
        write(*frame);
}
