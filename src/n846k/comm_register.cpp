// The N846K communication window's receive parser and window hooks.
#include "n846k/form16.h"
#include "shell/link/link.h"

#include <QPointer>

#include <memory>

namespace n846k {
void register_comm(Link& link)
{
    // The open window, shared by the parser and the hooks of this link.
    auto window = std::make_shared<QPointer<Form16>>();

    link.dispatcher.set_parser(rx_n846k_comm, [&link, window] { parse_n846k_comm_input(link, window->data()); });

    comm::set_window_hooks(
        link, QStringLiteral("Form16"), [window]() -> CommWindow* { return window->data(); },
        [&link, window]() -> CommWindow* { return (*window = new Form16(link)).data(); });
}
}  // namespace n846k
