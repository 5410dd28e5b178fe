#include "gprs/n848_register.h"

#include "gprs/form12.h"
#include "gprs/form13.h"
#include "gprs/n848_input.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QPointer>

#include <memory>

namespace gprs {
void register_n848(Link& link)
{
    // The open test window, shared by the parser and the hook of this link.
    auto window = std::make_shared<QPointer<Form12>>();

    link.dispatcher.set_parser(rx_n848_test, [&link, window] { n848::parse_n848_input(link, window->data()); });

    link.hooks.set(QStringLiteral("Form13.show"), [&link, window](int) {
        QPointer<Form13> dialog = new Form13(link, main_window());
        dialog->open_test_window = [&link, window] {
            // Shown again while open: the same window comes to the front with what it holds.
            if (*window && !(*window)->closed()) {
                (*window)->place();
                (*window)->raise();
                return;
            }
            auto* form = new Form12(link);
            *window = form;
            link.show_child(form);
            form->place();
        };
        link.run_modal(dialog);
        delete dialog.data();
    });
}
}  // namespace gprs
