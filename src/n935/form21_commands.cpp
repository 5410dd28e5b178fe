// Form21's commands: the query, module-type, alarm-data and call-number buttons and the set button of each
// tab. Each sends at most one frame in one write and waits for nothing; the replies come back through the
// N935 receiver.
#include "n935/form21.h"
#include "n935/form21_rows.h"

#include "n935/alarm_terminal.h"
#include "n935/n935_catalogue.h"
#include "n935/n935_frames.h"
#include "n935/n935_values.h"
#include "n935/parameter_rows.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using form21_rows::SetGroup;
using form21_rows::SetRow;
using form21_rows::tab2_groups;
using form21_rows::tab_rows;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QByteArray item(quint8 tag, const QByteArray& value)
{
    return n935::parameter_item(tag, value).value_or(QByteArray());
}

}  // namespace

void Form21::write(const QByteArray& frame)
{
    link_.st.comm_bytes = frame;
    link_.MSComm1.Output(link_.st.comm_bytes);
}

void Form21::query()
{
    // Every shown value of the three tabs is emptied (colours stay) so that what the reply leaves out shows
    // empty; the module type, the call-number group and the hidden length boxes keep theirs.
    for (auto it = controls_->rows().cbegin(); it != controls_->rows().cend(); ++it)
        for (const QString& name : it.value())
            set_text(name, QString());
    Label16->setText(QString());
    write(n935::n935_command_frame(n935::cmd_query_parameters));
}

void Form21::query_module_type()
{
    set_text(QStringLiteral("Combo8(0)"), QString());
    write(n935::n935_command_frame(n935::cmd_query_module_type));
}

void Form21::set_module_type()
{
    // The type the list shows, as every list is read: "N935" is 00, any other text 01.
    const quint8 code = *n935::choice_code_of_text(n935::module_type_tag, text_of(QStringLiteral("Combo8(0)")));
    write(*n935::tlv_frame(n935::cmd_set_module_type, item(n935::module_type_tag, QByteArray(1, char(code)))));
}

void Form21::alarm_data_mode()
{
    Link& link = link_;
    write(n935::n935_command_frame(n935::cmd_alarm_data_mode));
    close_with_frame(this);
    n935::show_alarm_terminal(link);
    link.st.rx_parser = rx_alarm_terminal;
}

void Form21::query_call_numbers()
{
    for (const char* name : {"Text7(0)", "Text8(0)", "Text9(0)", "Combo9(0)", "Combo10(0)"})
        set_text(QString::fromLatin1(name), QString());
    write(n935::n935_command_frame(n935::cmd_query_call_numbers));
}

void Form21::set_call_numbers()
{
    if (!Check2->isChecked())
        return;
    // What the items cannot carry is refused before the content box is cut.
    const auto number = n935::ansi_text(text_of(QStringLiteral("Text7(0)")));
    const auto fee_number = n935::ansi_text(text_of(QStringLiteral("Text8(0)")));
    const QString content = n935::cut_hex_text(text_of(QStringLiteral("Text9(0)")));
    const auto fee_content = n935::hex_bytes(content);
    const quint8 refused = !number ? 0x80 : !fee_number ? 0x81 : !fee_content ? 0x83 : 0;
    if (refused) {
        link_.prompter.tell(n935::refused_value_text(refused), s("提示"));
        return;
    }
    set_text(QStringLiteral("Text9(0)"), content);
    const int coding = list(QStringLiteral("Combo9(0)"))->currentIndex();
    if (coding < 0) {
        link_.prompter.tell(s("您必须选择 “短信编码方式”"), s("提示"));
        return;
    }
    const int alarm = list(QStringLiteral("Combo10(0)"))->currentIndex();
    if (alarm < 0) {
        link_.prompter.tell(s("您必须选择 “报警功能”"), s("提示"));
        return;
    }
    QByteArray items = item(0x80, *number) + item(0x81, *fee_number);
    items += item(0x82, QByteArray(1, static_cast<char>(fee_content->size()))) + item(0x83, *fee_content);
    items += item(0x84, QByteArray(1, static_cast<char>(*n935::choice_code_of_position(0x84, coding))));
    items += item(0x85, QByteArray(1, static_cast<char>(*n935::choice_code_of_position(0x85, alarm))));
    write(*n935::tlv_frame(n935::cmd_set_call_numbers, items));
}

bool Form21::build_tab_items(int button, QByteArray& items, bool& any_tick)
{
    using n935::Encoding;
    const auto refuse = [this](quint8 tag) {
        link_.prompter.tell(n935::refused_value_text(tag), s("提示"));
        return false;
    };
    any_tick = false;
    if (button == 2) {
        QList<QPair<QString, QString>> cut;  // content boxes and their cut texts, written back once all is sound
        for (const SetGroup& g : tab2_groups) {
            if (!tick(g.tick)->isChecked())
                continue;
            any_tick = true;
            const QString type = text_of(QString::fromLatin1(g.list));
            const auto code = n935::choice_code_of_text(g.tag, type);
            if (!code)
                continue;  // a text that names no item: the group writes nothing
            items += item(g.tag, QByteArray(1, static_cast<char>(*code)));
            if (type != s(g.follows_for))
                continue;
            const QString name = QString::fromLatin1(g.content);
            const QString text = n935::cut_hex_text(text_of(name));
            const auto bytes = n935::hex_bytes(text);
            const int length = bytes ? static_cast<int>(bytes->size()) * g.length_per_byte : 0;
            if (!bytes || length > 255)
                return refuse(g.tag);
            cut.append({name, text});
            items += item(g.length_tag, QByteArray(1, static_cast<char>(length)));
            items += item(g.content_tag, *bytes);
        }
        for (const auto& [name, text] : cut)
            set_text(name, text);
        return true;
    }
    for (const SetRow& r : tab_rows(button)) {
        if (!tick(r.tick)->isChecked())
            continue;
        any_tick = true;
        QStringList texts;
        for (const QString& name : r.inputs)
            texts << text_of(name);
        // A list is read by its text; a text that names no item goes out as the tag says.
        const auto value =
            n935::tag_info(r.tag)->encoding == Encoding::choice_code
                ? QByteArray(1, static_cast<char>(n935::choice_code_of_text(r.tag, texts[0]).value_or(0)))
                : n935::encode_value(r.tag, texts);
        if (!value)
            return refuse(r.tag);
        items += item(r.tag, *value);
    }
    return true;
}

void Form21::set_parameters(int button)
{
    QByteArray items;
    bool any_tick = false;
    if (!build_tab_items(button, items, any_tick) || !any_tick)
        return;
    if (const auto frame = n935::tlv_frame(n935::cmd_set_parameters, items))
        write(*frame);
}
