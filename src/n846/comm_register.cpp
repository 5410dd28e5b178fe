// The N846 communication window's receive parsers and window hooks.
#include "n846/form8.h"
#include "n846/n846_comm_refresh.h"
#include "shell/link/link.h"

#include <QPointer>

#include <memory>

namespace n846 {
void register_comm(Link& link)
{
    // The open window, shared by the parsers and the hooks of this link.
    auto window = std::make_shared<QPointer<Form8>>();

    link.dispatcher.set_parser(rx_n846_passive, [&link, window] { parse_n846_passive_input(link, window->data()); });
    link.dispatcher.set_parser(rx_n846_formatted, [&link, window] { parse_n846_formatted_input(link, window->data()); });
    link.dispatcher.set_parser(rx_n846_transparent,
                               [&link, window] { parse_n846_transparent_input(link, window->data()); });
    link.dispatcher.set_parser(rx_n846_refresh, [&link, window] { parse_n846_refresh_reply(link, window->data()); });

    link.hooks.set(QStringLiteral("Form8.show"), [&link, window](int) {
        // Opened again while open (a new handshake took the port): the old window goes and a fresh one loads.
        if (*window && !(*window)->closed())
            (*window)->discard();
        auto* form = new Form8(link);
        *window = form;
        link.show_child(form);
        form->place();
    });

    link.hooks.set(QStringLiteral("Form8.clear_text"), [window](int index) {
        if (*window && !(*window)->closed())
            (*window)->clear_text(index);
    });
}
}  // namespace n846
