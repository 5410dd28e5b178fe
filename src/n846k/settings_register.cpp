#include "n846k/form15.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QMdiSubWindow>

namespace n846k {
void register_settings(Link& link)
{
    link.dispatcher.set_parser(rx_n846k_settings, [&link] { parse_n846k_settings_reply(link); });
    link.hooks.set(QStringLiteral("Form15.show"), [&link](int) {
        // Entered again while a settings window is open: one window only, and a fresh one, so that its load
        // takes the parser back from the working-mode window's handshake. The port stays open.
        if (Form15* open = Form15::current(link); open && !open->closed())
            open->discard();
        auto* form = new Form15(link);
        link.show_child(form);
        // Top left of the main window's client area, at the size the window was laid out for.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        if (!frame)
            frame = form;
        frame->setGeometry(0, 0, twips(11355), twips(8130));
        fit_to_controls(form);
    });
}
}  // namespace n846k
