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

    comm::set_window_hooks(
        link, QStringLiteral("Form8"), [window]() -> CommWindow* { return window->data(); },
        [&link, window]() -> CommWindow* { return (*window = new Form8(link)).data(); });
}
}  // namespace n846
