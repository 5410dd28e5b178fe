#include "gprs/register_module.h"

#include "gprs/form2.h"
#include "gprs/form4.h"
#include "gprs/n848_register.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QPointer>

namespace gprs {

void register_module(Link& link)
{
    register_n848(link);
    link.dispatcher.set_parser(rx_n847_settings, [&link] { parse_n847_settings_reply(link); });
    link.dispatcher.set_parser(rx_n847_data, [&link] { parse_n847_data_input(link); });
    // No window of the program opens the N847 mode dialog; this hook is its only way in.
    link.hooks.set(QStringLiteral("Form4.show"), [&link](int) {
        QPointer<Form4> form = new Form4(link, main_window());
        link.run_modal(form);
        delete form.data();
    });
}
}  // namespace gprs
