#include "n846/register_module.h"

#include "n846/form1.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QPointer>

#include <memory>

namespace n846 {
void register_comm(Link& link);

void register_module(Link& link)
{
    // The settings window the parser fills; the parser drops its bytes once the window is gone.
    auto settings = std::make_shared<QPointer<Form1>>();
    link.dispatcher.set_parser(rx_n846_settings, [&link, settings] { parse_n846_settings_reply(link, *settings); });
    link.hooks.set(QStringLiteral("Form1.show"), [&link, settings](int) {
        // Opened again while open: one window only, a fresh one on the same open port.
        if (*settings)
            (*settings)->discard();
        auto* form = new Form1(link);
        *settings = form;
        link.show_child(form);
        fix_child_frame(form, twips_rect(0, 0, 11820, 8280));
    });
    register_comm(link);
}
}  // namespace n846
