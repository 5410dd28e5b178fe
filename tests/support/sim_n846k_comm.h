#pragma once
// A simulated N846K for the communication window's read-back: answers the ten-byte queries
// (frame_preamble, command, 03) with the replies of its parameters; commands listed in `silent_on`
// go unanswered.
#include <QByteArray>
#include <QString>

#include "support/bench.h"

#include "n846k/form16.h"
#include "n846k/register_module.h"

class SimModule;

struct SimN846kParams {
    QByteArray identity = QByteArray::fromHex("1234");
    QByteArray identity_extra = QByteArray::fromHex("ABCD");
    QByteArray version = "N846K-V2.10";  // 11 characters
    int heartbeat = 300;
    int restart_count = 5;
    bool power_saving = false;
    int wake_data_units = 25;
    int wake_idle_units = 1;
    int wake_mode = 1;
    int work_mode = 1;          // 0 passive
    int transfer_format = 1;    // 0 transparent
    QByteArray passive_address = "07";
    QByteArray target = QByteArray::fromHex("5678");
    int hidden_mode = 1;        // 0 方式1, 1 方式2, 2 PPI
    QByteArray address_params = QByteArray::fromHex("0302 0A02");
};

// Bytes from a hex text ("AB CD").
QByteArray hex(const char* text);
// Bytes as the window writes them in its boxes: "AB:CD:".
QString hex_of(const QByteArray& bytes);

// 1F 2F 3F 4F 5F 6F 7F 8F, the command, then the field.
QByteArray n846k_reply(quint8 command, const QByteArray& field);
// 1F .. 8F, the command, 03.
QByteArray n846k_query(quint8 command);
// The reply a module with these parameters gives to a query (empty for a command without one).
QByteArray n846k_answer(quint8 command, const SimN846kParams& p);
// Rules on the module for every read-back query.
void answer_n846k_queries(SimModule& module, const SimN846kParams& p, const QByteArray& silent_on = {});

// Registers the N846K windows on the bench's link, builds the main window, opens COM1 at 9600 baud and
// opens Form16 for a module in the given working mode and transfer format (null when that fails).
// Inline: the support library links no tester, the N846K tests link theirs.
inline Form16* open_form16(Bench& bench, quint8 work_mode, quint8 transfer_format)
{
    n846k::register_module(*bench.link);
    bench.make_main();
    bench.advance(200);  // the start page opens first, as in the program
    if (!bench.open())
        return nullptr;
    bench.link->st.work_mode = work_mode;
    bench.link->st.transfer_format = transfer_format;
    bench.link->hooks.call(QStringLiteral("Form16.show"));
    settle();
    return find<Form16>(bench.main.get(), QStringLiteral("Form16"));
}
