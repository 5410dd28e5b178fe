// The N846K communication window's receive parser and window hooks.
#include "n846k/form16.h"
#include "shell/link/link.h"

#include <QPlainTextEdit>
#include <QPointer>

#include <memory>

namespace n846k {
void register_comm(Link& link)
{
    // The open window, shared by the parser and the hooks of this link.
    auto window = std::make_shared<QPointer<Form16>>();

    link.dispatcher.set_parser(rx_n846k_comm, [&link, window] { parse_n846k_comm_input(link, window->data()); });

    link.hooks.set(QStringLiteral("Form16.show"), [&link, window](int) {
        // Entered again while open (a new handshake took the port): the old window goes and a fresh one loads,
        // so the parser is selected for it again instead of a window that hears nothing.
        if (*window && !(*window)->closed())
            (*window)->discard();
        auto* form = new Form16(link);
        *window = form;
        link.show_child(form);
        form->place();
    });

    link.hooks.set(QStringLiteral("Form16.clear_text"), [window](int index) {
        if (*window && !(*window)->closed())
            (*window)->clear_text(index);
    });
}
}  // namespace n846k
