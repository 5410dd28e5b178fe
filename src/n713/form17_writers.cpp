// The settings window's writers (one frame per click) and its timed write sequences (one frame per tick).
#include "n713/form17.h"

#include "n713/n713_settings_commands.h"
#include "shell/link/link.h"
#include "shell/link/vb_timer.h"
#include "shell/link/window_guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace n713;

namespace {
// The notes shown when a data builder refuses its text; each tells the user the length or limit
// expected, and nothing is sent when one is shown.
const QString too_short_password = QStringLiteral("数据位数不够，字符和数字的长度必须是12");
const QString too_short_number = QStringLiteral("数据位数不够，字符和数字的长度必须是11");
const QString too_short_address = QStringLiteral("数据位数不够，字符和数字的长度必须是6");
const QString too_long_balance_number = QStringLiteral("电话号码不能超过255位");
const QString bad_balance_content = QStringLiteral("发送内容最多255个字符，且只能是单字节字符");
}  // namespace

void Form17::write_password_flag()
{
    // The flag goes out as one data byte: 01 when Option1 is checked, 00 otherwise.
    send(settings_set_frame(cmd_password_flag, QByteArray(1, Option1->isChecked() ? '\x01' : '\x00')));
}

void Form17::write_sms_password()
{
    // sms_password_data returns an empty optional when the text cannot become the password field;
    // then only the note appears. The two writers below work the same way with their own builders.
    const auto data = sms_password_data(Text1->text());
    if (!data) {
        note(too_short_password);
        return;
    }
    send(settings_set_frame(cmd_sms_password, *data));
}

void Form17::write_receiver_number()
{
    const auto data = receiver_number_data(Text2->text());
    if (!data) {
        note(too_short_number);
        return;
    }
    send(settings_set_frame(cmd_receiver_number, *data));
}

void Form17::write_passive_address()
{
    const auto data = passive_address_data(Text3->text());
    if (!data) {
        note(too_short_address);
        return;
    }
    send(settings_set_frame(cmd_passive_address, *data));
}

void Form17::write_baud_rate()
{
    // A typed rate that is none of the nine goes out as code 00, as the module expects of this window.
    send(settings_set_frame(cmd_baud_rate, QByteArray(1, static_cast<char>(baud_code_of(Combo3->currentText())))));
}

void Form17::write_restart_time()
{
    // The number leading_number takes from the start of Text4 must be at least 600: 599 is refused
    // with a note, 600 goes to restart_time_data.
    const double seconds = leading_number(Text4->text());
    if (seconds < 600) {
        note(QStringLiteral("你设置的值应该大于600秒"));
        return;
    }
    send(settings_set_frame(cmd_restart_time, restart_time_data(seconds)));
}

void Form17::write_module_mode()
{
    // Option3 sends mode 02 and Option4 mode 01; with neither checked nothing is sent and no note
    // is shown.
    if (Option3->isChecked())
        send(settings_set_frame(cmd_module_mode, QByteArray(1, '\x02')));
    else if (Option4->isChecked())
        send(settings_set_frame(cmd_module_mode, QByteArray(1, '\x01')));
}

// Each tick of a sequence timer runs it again at 1000 ms, so the steps after the first follow a second apart.
void Form17::restart_second_tick(VbTimer* timer, int interval)
{
    // Switching the timer off, setting the interval and switching it on again counts the next tick
    // from here at the new interval.
    timer->setEnabled(false);
    timer->setInterval(interval);
    timer->setEnabled(true);
}

void Form17::start_work_mode()
{
    // The step is reset so the first tick writes the work form.
    write_step = 0;
    Timer1->setEnabled(true);
    // The buttons stay locked for the whole run; every ending path below calls Enable_Command.
    Disable_Command();
}

void Form17::work_mode_tick()
{
    restart_second_tick(Timer1, 1000);
    // Ends the run when a box still reads "无": timer off, focus on Combo1, a prompt, and the
    // buttons are unlocked only if the window still exists after the prompt returns.
    const auto stop_for_choice = [this] {
        Timer1->setEnabled(false);
        Combo1->setFocus();
        const WindowGuard guard(this);
        link().prompter.tell(QStringLiteral("你必须选择需要的工作方式"), QStringLiteral("提示信息"));
        if (!guard.gone())
            Enable_Command();
    };
    switch (write_step) {
    case 0: {
        const QString form = Combo1->currentText();
        if (form == QStringLiteral("无")) {
            stop_for_choice();
            return;
        }
        // Any other text sends nothing for this step, but the run still moves on.
        if (form == QStringLiteral("主动形式"))
            send(settings_set_frame(cmd_work_form, QByteArray(1, '\x01')));
        else if (form == QStringLiteral("被动形式"))
            send(settings_set_frame(cmd_work_form, QByteArray(1, '\x00')));
        write_step = 1;
        break;
    }
    case 1: {
        const QString format = Combo2->currentText();
        if (format == QStringLiteral("无")) {
            stop_for_choice();
            return;
        }
        if (format == QStringLiteral("格式传输"))
            send(settings_set_frame(cmd_transfer_format, QByteArray(1, '\x01')));
        else if (format == QStringLiteral("透明传输"))
            send(settings_set_frame(cmd_transfer_format, QByteArray(1, '\x00')));
        // Step 1 jumps to 5, which the default branch handles: a run takes three ticks, work form,
        // transfer format, end.
        write_step = 5;
        break;
    }
    default:  // step 5, and any step this sequence does not know: the end
        Timer1->setEnabled(false);
        Enable_Command();
        break;
    }
}

void Form17::start_power_saving()
{
    Timer3->setEnabled(true);
    Disable_Command();
    write_step = 0;
}

void Form17::power_saving_tick()
{
    restart_second_tick(Timer3, 1000);
    switch (write_step) {
    case 0:
        // Option5 checked: power saving on (01), then the wake mode and delays follow on the next
        // ticks; otherwise 00 is sent and the run jumps to its end at step 3.
        if (Option5->isChecked()) {
            send(settings_set_frame(cmd_power_saving, QByteArray(1, '\x01')));
            write_step = 1;
        } else {
            send(settings_set_frame(cmd_power_saving, QByteArray(1, '\x00')));
            write_step = 3;
        }
        break;
    case 1:
        // wake_mode_data gets true when Option7 is not checked.
        send(settings_set_frame(cmd_wake_mode, wake_mode_data(!Option7->isChecked())));
        write_step = 2;
        break;
    case 2:
        // Both delays are the numbers at the start of Text11 and Text13.
        send(settings_set_frame(cmd_wake_delays,
                                wake_delay_data(leading_number(Text11->text()), leading_number(Text13->text()))));
        write_step = 3;
        break;
    default:  // step 3
        Timer3->setEnabled(false);
        Enable_Command();
        break;
    }
}

void Form17::start_balance_query()
{
    // Counts travel in one byte: a longer text is refused before anything is sent.
    if (!balance_number_data(Text14->text())) {
        note(too_long_balance_number);
        return;
    }
    if (!balance_content_data(Text15->text())) {
        note(bad_balance_content);
        return;
    }
    Disable_Command();
    // The first tick comes after 100 ms; every tick then restarts the timer at 1000 ms.
    Timer6->setInterval(100);
    Timer6->setEnabled(true);
    write_step = 0;
}

void Form17::balance_query_tick()
{
    restart_second_tick(Timer6, 1000);
    // stop sets write_step to 5 as well, so a tick that still arrives goes to the default branch
    // and just stops again.
    const auto stop = [this] {
        Timer6->setEnabled(false);
        Enable_Command();
        write_step = 5;
    };
    switch (write_step) {
    case 0:
        // The text "7位" selects type 00; any other text selects 01.
        send(settings_set_frame(cmd_balance_type,
                                QByteArray(1, Combo5->currentText() == QStringLiteral("7位") ? '\x00' : '\x01')));
        write_step = 1;
        break;
    case 1: {
        // The boxes stay editable while the sequence runs: check again what goes out now.
        const auto data = balance_number_data(Text14->text());
        if (!data) {
            stop();
            note(too_long_balance_number);
            return;
        }
        send(settings_set_frame(cmd_balance_number, *data));
        write_step = 2;
        break;
    }
    // No frame on this tick, so the number and content frames go out two seconds apart.
    case 2:  // a pause of one tick
        write_step = 3;
        break;
    case 3: {
        const auto data = balance_content_data(Text15->text());
        if (!data) {
            stop();
            note(bad_balance_content);
            return;
        }
        send(settings_set_frame(cmd_balance_content, *data));
        write_step = 4;
        break;
    }
    // Reached after the content frame (step 4) and by the 5 that stop leaves.
    default:  // step 4
        stop();
        break;
    }
}
