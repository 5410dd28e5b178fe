// The settings window's parser and its opening hook.
#include "n713/form17.h"
#include "n713/n713_settings_parser.h"
#include "shell/link/link.h"
#include "shell/link/twips.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <memory>

namespace n713 {
void register_settings(Link& link)
{
    // The window the parser fills; the parser drops its bytes once the window is gone.
    auto window = std::make_shared<QPointer<Form17>>();
    link.dispatcher.set_parser(rx_n713_settings, [&link, window] { parse_n713_settings_reply(link, *window); });
    link.hooks.set(QStringLiteral("Form17.show"), [&link, window](int) {
        auto* form = new Form17(link);
        *window = form;
        link.show_child(form);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
            // Fixed border, no system menu and no close box: "退出" is the way out.
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            sub->setGeometry(QRect(QPoint(0, 0), twips_size(11745, 8580)));
            sub->show();
        }
    });
}
}  // namespace n713
