// The settings window's parser and its opening hook.
#include "n713/form17.h"
#include "n713/n713_settings_parser.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QPointer>

#include <memory>

namespace n713 {
void register_settings(Link& link)
{
    // The window the parser fills; the parser drops its bytes once the window is gone.
    auto window = std::make_shared<QPointer<Form17>>();
    link.dispatcher.set_parser(rx_n713_settings, [&link, window] { parse_n713_settings_reply(link, *window); });
    link.hooks.set(QStringLiteral("Form17.show"), [&link, window](int) {
        // Entered again while open: the old window goes (its timers stop, the port stays) and a fresh one
        // loads, so only one window writes to the port and the parser fills the one that is shown.
        if (*window)
            close_with_frame(window->data());
        auto* form = new Form17(link);
        *window = form;
        link.show_child(form);
        fix_child_frame(form, QRect(QPoint(0, 0), twips_size(11745, 8580)));
    });
}
}  // namespace n713
