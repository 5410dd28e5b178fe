/*
 * Opens the alarm terminal window in place of any open one, and installs the terminal's receive
 * parser and show hook on the link.
 */
#include "n935/alarm_terminal.h"

#include "n935/form23.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QMdiSubWindow>

namespace n935 {

void show_alarm_terminal(Link& link)
{
    if (Form23* open = Form23::current(link); open && !open->closed())
        open->discard();
    auto* form = new Form23(link);
    link.show_child(form);
    const QRect place = twips_rect(0, 0, 11565, 6840);
    // The fixed size is set only when fix_child_frame returns a frame. It locks in the size after
    // placing, including any growth for the controls.
    if (QMdiSubWindow* frame = fix_child_frame(form, place, true))
        frame->setFixedSize(frame->size());  // as placed, grown where the controls need it
}

void register_alarm_terminal(Link& link)
{
    link.dispatcher.set_parser(rx_alarm_terminal, [&link] { parse_alarm_terminal_input(link); });
    link.hooks.set(QStringLiteral("Form23.show"), [&link](int) { show_alarm_terminal(link); });
}

}  // namespace n935
