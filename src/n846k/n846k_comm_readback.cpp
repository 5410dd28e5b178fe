/*
 * Reads back the communication window's module parameters over the serial line, one query per
 * Timer3 tick. comm_refresh_tick sends the query for sequence_step and parks the step at 100.
 * comm_readback_pass reads the reply through read_step, and decode writes the value into the panel
 * labels, then moves the step on with step_after. If a tick finds a step outside 0..12, including
 * the parked 100 because no reply came, the read-back ends: the timer stops, Command1(4) is
 * enabled again, DTR is raised and the line goes back to the data role.
 */
#include "n846k/n846k_comm_readback.h"

#include "n846/d7_commands.h"
#include "n846k/form16.h"
#include "n846k/n846k_commands.h"
#include "n846k/n846k_reply_reader.h"
#include "shell/link/link.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace n846k {

namespace {

// The replies this window reads (F7 is not among them).
const ReplyRules& rules()
{
    // Built once on first use and shared by every pass. The byte list is the set of reply commands
    // the reader accepts; the lambda filters their values.
    static const ReplyRules r{
        QByteArray::fromHex("F4ECF6E4D3D2DBF8E2F9F3FBE1F2FDF5"),
        // The window writes no identity address, so only the query's answer 03 is an identity result;
        // every status value is taken.
        [](quint8 command, quint8 value) { return command != 0xF4 || value == 0x03; },
    };
    return r;
}

// Each case writes only its own labels and leaves the others as they are.
void decode(Link& link, Form16& form, const Reply& r)
{
    switch (r.command) {
    case 0xF4:
        form.Label1(0)->setText(address_text(r));
        // An identity reply fills two labels: the address and, in Label1(27), its second word.
        form.Label1(27)->setText(second_word_text(r));
        break;
    case 0xEC:
        form.Label1(9)->setText(version_text(r));
        break;
    case 0xF6:
        form.Label1(3)->setText(heartbeat_text(r));
        break;
    case 0xE4:
        form.Label3()->setText(QString::number(r.p(1)));
        break;
    case 0xD3:
        form.Label5()->setText(power_saving_text(r));
        break;
    case 0xD2:
        form.Label4()->setText(wake_times_text(r));
        break;
    case 0xDB:
        form.Label6()->setText(wake_mode_text(r));
        break;
    case 0xF8:
        form.Label1(4)->setText(work_mode_text(r));
        break;
    case 0xE2: {
        const QString a = address_text(r);
        form.Label1(30)->setText(a);
        // The passive address also goes into box 5, so it shows in the box as well as in the
        // panel.
        form.box(5)->setText(a);
        break;
    }
    case 0xF9:
        form.Label1(5)->setText(transfer_format_text(r));
        break;
    case 0xF3:
        form.Label1(1)->setText(address_text(r));
        break;
    case 0xFB: {
        const QString mode = hidden_mode_text(r);
        // An empty text means a value without a name, and the label keeps its earlier text.
        if (!mode.isEmpty())
            form.Label1(6)->setText(mode);
        break;
    }
    case 0xE1:
        form.Label1(7)->setText(QString::number(r.p(1)));
        form.Label1(8)->setText(QString::number(r.p(2)));
        form.Label1(33)->setText(QString::number(r.p(3)));
        form.Label1(34)->setText(n846::address_type_text(r.p(4)));
        break;
    case 0xF2: {
        const QString rate = comm_baud_text(r.p(0));
        if (!rate.isEmpty())
            form.Label1(2)->setText(rate);
        break;
    }
    default:  // F5 is read and dropped; FD is handled by the caller
        break;
    }
    // Only a decoded reply moves the step. Without this line the next tick would find 100 and end
    // the read-back after the first query.
    link.st.sequence_step = step_after(r, link.st.sequence_step);
}

}  // namespace

QByteArray comm_query(int step)
{
    // Any other step, such as the parked 100, gives an empty frame, and the caller reads that as
    // the end.
    if (step < 0 || step > 12)
        return {};
    return query_frame(readback_queries[step]);
}

QString comm_baud_text(quint8 code)
{
    // Codes outside 03..0B give an empty text, so the caller leaves Label1(2) unchanged.
    switch (code) {
    case 0x03: return QStringLiteral("1200bps");
    case 0x04: return QStringLiteral("2400bps");
    case 0x05: return QStringLiteral("4800bps");
    case 0x06: return QStringLiteral("9600bps");
    case 0x07: return QStringLiteral("14400bps");
    case 0x08: return QStringLiteral("19200bps");
    case 0x09: return QStringLiteral("38400bps");
    case 0x0A: return QStringLiteral("57600bps");
    case 0x0B: return QStringLiteral("115200bps");
    default: return {};
    }
}

bool comm_readback_pass(Link& link, Form16& form)
{
    Reply r;
    switch (read_step(link, rules(), r)) {
    case ReadStep::need_more:
        return false;
    case ReadStep::consumed:
        return true;
    case ReadStep::reply:
        break;
    }
    // A status reply is not decoded, so sequence_step is not changed by it.
    if (r.command == 0xFD) {
        // The reader is back at state 0 with the count 1 before the box opens.
        if (r.p(0) == 1)
            link.prompter.tell(QStringLiteral("模块初始化已经完成，您可以接收和发射数据了"), QStringLiteral("提示信息"));
        return true;
    }
    decode(link, form, r);
    return true;
}

void comm_refresh_tick(Link& link, Form16& form)
{
    ModuleState& st = link.st;
    // This takes rx_state for the read-back role; a data frame half read is dropped, not mixed
    // into the reply.
    set_refreshing(link, form, true);
    form.Timer3.setEnabled(false);
    // Turning the timer off and on restarts the count. The first tick after start_refresh comes at
    // 100 ms, and every later tick at 400 ms.
    form.Timer3.setInterval(400);
    form.Timer3.setEnabled(true);
    const QByteArray query = comm_query(st.sequence_step);
    if (!query.isEmpty()) {
        st.comm_bytes = query;
        link.MSComm1.Output(st.comm_bytes);
        // 100 marks the query as sent and waiting; decode replaces it when the reply arrives.
        st.sequence_step = 100;
        return;
    }
    form.Timer3.setEnabled(false);
    form.Command1(4)->setEnabled(true);
    link.MSComm1.setDTREnable(true);
    set_refreshing(link, form, false);
    st.sequence_step = 100;
}

}  // namespace n846k
