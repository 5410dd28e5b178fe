#include "n846/register_module.h"

#include "n846/form1.h"
#include "n846/form5.h"
#include "n846/form9.h"
#include "n846/handshake.h"
#include "n846/n846_link_timers.h"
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

    // The connection: the link timers' ticks, the two handshake parsers and the working-mode window.
    n846_link(link);
    link.dispatcher.set_parser(rx_n846_handshake, [&link] { parse_n846_connect_reply(link); });
    link.dispatcher.set_parser(rx_n846_rehandshake, [&link] { parse_n846_restart_reply(link); });
    link.hooks.set(QStringLiteral("Form5.show"), [&link](int) {
        QPointer<Form5> form = new Form5(link, main_window());
        link.run_modal(form);
        delete form.data();
    });

    // The address calculator: one window, shown again when it is open (the menu then sets its variant).
    auto calculator = std::make_shared<QPointer<Form9>>();
    link.hooks.set(QStringLiteral("Form9.show"), [&link, calculator](int) {
        if (*calculator) {
            QWidget* frame = (*calculator)->parentWidget();
            (frame ? frame : calculator->data())->show();
            return;
        }
        auto* form = new Form9(link);
        *calculator = form;
        link.show_child(form);
        fix_child_frame(form, twips_rect(5595, 5340, 7140, 3705));
    });
}
}  // namespace n846
