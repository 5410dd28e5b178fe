// The settings window's phone table: writes one slot, reads one slot or a range of them into the grid, and
// keeps what was read or confirmed in the local table.
#include "n713/form17.h"

#include "n713/n713_settings_commands.h"
#include "n713/phone_table.h"
#include "shell/link/link.h"
#include "shell/link/vb_timer.h"
#include "shell/link/window_guard.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

using namespace n713;

namespace {
const QString start_caption = QStringLiteral("开始读取");
const QString stop_caption = QStringLiteral("暂停读取");
constexpr int last_slot = 0xFFFF;  // slot numbers travel in two bytes
}  // namespace

bool Form17::phone_table_ready()
{
    if (!phone_table_)
        phone_table_ = std::make_unique<PhoneTable>();
    if (phone_table_->open())
        return true;
    link().prompter.tell(QStringLiteral("无法打开电话号码数据库（%1）：%2").arg(PhoneTable::file_path(), phone_table_->error()),
                         QStringLiteral("系统提示"), PromptIcon::Warning);
    return false;
}

void Form17::tell_phone_table_error()
{
    link().prompter.tell(QStringLiteral("电话号码数据库出错：%1").arg(phone_table_->error()), QStringLiteral("系统提示"),
                         PromptIcon::Warning);
}

// One heading row ("地址", "电话号码", centred), a narrow first column and two empty rows.
void Form17::format_grid()
{
    Grid->clear();
    Grid->setColumnCount(3);
    Grid->setHorizontalHeaderLabels({QString(), QStringLiteral("地址"), QStringLiteral("电话号码")});
    Grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    Grid->setColumnWidth(0, 12);
    Grid->setColumnWidth(1, 70);
    Grid->setColumnWidth(2, 100);
    Grid->setRowCount(2);  // grid rows 1 and 2 under the heading
}

// Grid row `row` (1 = the first under the heading) gets an entry.
void Form17::add_grid_row(int row, const QString& slot, const QString& phone)
{
    if (row < 1)
        row = 1;
    if (Grid->rowCount() < row)
        Grid->setRowCount(row);  // never lose an entry past the rows the grid has
    Grid->setItem(row - 1, 1, new QTableWidgetItem(slot));
    Grid->setItem(row - 1, 2, new QTableWidgetItem(phone));
}

void Form17::write_phone_slot()
{
    const QString address = Text8->text();
    if (address == QStringLiteral("**:**:") || address.size() != 6) {
        link().prompter.tell(QStringLiteral("您输入的地址不正确"), QStringLiteral("请重新输入地址"), PromptIcon::Information);
        return;
    }
    const QString number = Text9->text();
    if (number == QStringLiteral("***********") || number.size() != 11) {
        link().prompter.tell(QStringLiteral("您输入的电话号码不正确"), QStringLiteral("请重新输入电话号码"),
                             PromptIcon::Information);
        return;
    }
    if (!phone_table_ready())
        return;
    const int same = phone_table_->count_number(number);
    if (same != 0) {
        if (same > 0)
            link().prompter.tell(QStringLiteral("电话号码有重复，请检查电话号码"), QStringLiteral("系统提示"),
                                 PromptIcon::Warning);
        else
            tell_phone_table_error();
        return;
    }
    send(phone_slot_write_frame(address, number));
}

void Form17::read_phone_slot()
{
    // The single read takes its slot as "hh:hh:" text: a shorter text names no slot.
    const QString address = Text10->text();
    if (address.size() < 5) {
        link().prompter.tell(QStringLiteral("您输入的地址不正确"), QStringLiteral("请重新输入地址"), PromptIcon::Information);
        return;
    }
    if (!phone_table_ready())
        return;
    send(phone_slot_read_frame(hex_pair(address, 0), hex_pair(address, 3)));
    phone_bulk_read = 0;
    phone_store_error_told_ = false;
}

void Form17::bulk_read_click()
{
    if (Command13->text() != start_caption) {
        Command13->setText(start_caption);
        Timer4->setEnabled(false);
        Enable_Command();
        return;
    }
    if (!phone_table_ready())
        return;
    Command13->setText(stop_caption);
    phone_bulk_read = -1;
    format_grid();
    // Start position minus one, a half rounded to the even neighbour; slots below 0 do not exist.
    phone_slot_index = std::max(-1, static_cast<int>(std::clamp(std::rint(leading_number(Text10->text()) - 1), -1.0,
                                                                 static_cast<double>(last_slot))));
    Timer4->setEnabled(true);
    phone_grid_row = 1;
    phone_store_error_told_ = false;
    phone_table_->clear();
    Disable_Command();
    Command13->setEnabled(true);  // the stop button
}

void Form17::bulk_read_tick()
{
    restart_second_tick(Timer4, 200);
    ++phone_slot_index;
    if (leading_number(Text12->text()) >= phone_slot_index && phone_slot_index <= last_slot) {
        send(phone_slot_read_frame(static_cast<quint8>(phone_slot_index / 256), static_cast<quint8>(phone_slot_index % 256)));
        Label28->setText(QStringLiteral("读") + QString::number(phone_slot_index));
        return;
    }
    Timer4->setEnabled(false);
    Command13->setText(start_caption);
    Enable_Command();
}

void Form17::phone_slot_reply(const QByteArray& frame22)
{
    if (!phone_slot_reply_valid(frame22))
        return;  // a damaged reply is dropped quietly
    const QString phone = phone_slot_number_text(frame22);
    const QString slot = phone_slot_address_text(static_cast<quint8>(frame22[10]), static_cast<quint8>(frame22[11]));
    if (phone_bulk_read != 0) {
        if (phone == empty_slot_text())
            return;
        Grid->setRowCount(Grid->rowCount() + 1);
        add_grid_row(phone_grid_row, slot, phone);
        ++phone_grid_row;
    } else {
        format_grid();
        add_grid_row(1, slot, phone);
    }
    if (!phone_table_)
        phone_table_ = std::make_unique<PhoneTable>();
    // The grid keeps the entry whatever the database says; a store that fails is told once per read, not once
    // per slot.
    if (phone_table_->add(slot, phone) || phone_store_error_told_)
        return;
    phone_store_error_told_ = true;
    tell_phone_table_error();
}

void Form17::phone_write_answer(const QByteArray& address)
{
    const quint8 high = address.size() > 0 ? static_cast<quint8>(address[0]) : 0;
    const quint8 low = address.size() > 1 ? static_cast<quint8>(address[1]) : 0;
    const QString text = phone_slot_address_text(high, low);
    if (text != Text8->text()) {
        link().prompter.tell(QStringLiteral("模块的电话号码与地址配置错误"), QStringLiteral("正确提示！！"), PromptIcon::Warning);
        return;
    }
    const WindowGuard guard(this);
    link().prompter.tell(QStringLiteral("模块的电话号码与地址配置正确"), QStringLiteral("正确提示！！"), PromptIcon::Information);
    if (guard.gone())
        return;
    if (!phone_table_)
        phone_table_ = std::make_unique<PhoneTable>();
    phone_table_->add(Text8->text(), Text9->text());
    Grid->setRowCount(Grid->rowCount() + 1);
    add_grid_row(phone_grid_row, Text8->text(), Text9->text());
    ++phone_grid_row;
}
