/*
 * Registers the N713 parsers for the handshake and mode-switch states, and the Form14.show hook,
 * which runs a new Form14 modally and then deletes it.
 */
#include "n713/connect_handshake.h"
#include "n713/form14.h"
#include "n713/n713_link_timers.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QPointer>
#include <QWidget>

namespace n713 {

void register_connection(Link& link)
{
    n713_link(link);  // the link timers' ticks
    link.dispatcher.set_parser(rx_n713_handshake, [&link] { parse_n713_connect_reply(link); });
    link.dispatcher.set_parser(rx_n713_mode_switch, [&link] { parse_mode_switch_ack(link); });
    link.hooks.set(QStringLiteral("Form14.show"), [&link](int) {
        // The QPointer becomes null if the form was deleted during run_modal, so the delete after
        // it never frees the form twice.
        QPointer<Form14> form = new Form14(link, main_window());
        link.run_modal(form);
        delete form.data();
    });
}

}  // namespace n713
