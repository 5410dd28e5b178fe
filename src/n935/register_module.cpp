#include "n935/register_module.h"

#include "n935/alarm_terminal.h"
#include "n935/form20.h"
#include "n935/form21.h"
#include "n935/n935_link.h"
#include "n935/n935_reply_parser.h"
#include "shell/link/controls.h"
#include "shell/link/link.h"

#include <QPointer>

namespace n935 {
void register_module(Link& link)
{
    N935Link& n935 = n935_link(link);  // the wake timer's tick
    link.dispatcher.set_parser(rx_n935_link, [&link, &n935] { parse_n935_reply(link, n935); });
    // What the replies show in the parameter window; only the current payload is read.
    n935.show_module_type = [](Form21& f, quint8 type) { f.show_module_type(type); };
    n935.decode_parameter_items = [&link](Form21& f) {
        f.show_parameter_items(link.st.rx_buffer.left(link.st.reply_payload_length));
        link.st.rx_buffer.fill('\0');
    };
    n935.decode_call_number_items = [&link](Form21& f) {
        f.show_call_number_items(link.st.rx_buffer.left(link.st.reply_payload_length));
    };
    link.hooks.set(QStringLiteral("Form20.show"), [&link](int) {
        QPointer<Form20> form = new Form20(link, main_window());
        link.run_modal(form);
        delete form.data();
    });
    // The parameter window as the wake reply shows it (tests open it here without a module).
    link.hooks.set(QStringLiteral("Form21.show"), [&n935](int) { n935.show_form21(); });
    register_alarm_terminal(link);
}
}  // namespace n935
