#include "n713/n713_comm_parser.h"
#include "n713/n713k.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QPointer>

#include <memory>

namespace n713 {
void register_comm(Link& link)
{
    // The one communication window of this run, shared by its hooks and its parser.
    auto window = std::make_shared<QPointer<N713K>>();

    link.dispatcher.set_parser(rx_n713_comm, [&link, window] { parse_n713_comm_input(link, window->data()); });

    link.hooks.set(QStringLiteral("N713K.show"), [&link, window](int) {
        if (*window) {
            // already open: it loads again for the module now connected
            (*window)->load();
            (*window)->raise();
            return;
        }
        auto* w = new N713K(link);
        *window = w;
        link.show_child(w);
        fix_child_frame(w, twips_rect(0, 0, 12015, 8370));
    });
    link.hooks.set(QStringLiteral("N713K.clear_send"), [window](int) {
        if (*window)
            (*window)->clear_send_area();
    });
    link.hooks.set(QStringLiteral("N713K.test_message"), [window](int) {
        if (*window)
            (*window)->start_test_message();
    });
}
}  // namespace n713
