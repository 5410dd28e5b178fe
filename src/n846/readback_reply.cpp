/*
 * Turns one read-back reply into label texts, selected by its command byte and field bytes, and
 * returns how the read-back should move next. The caller then moves the step. Both windows'
 * parsers pass their Label1 array and their own way of naming an address type. show_waiting_texts
 * puts placeholders into the same labels before a read-back starts.
 */
#include "n846/readback_reply.h"

#include "n846/d7_commands.h"
#include "shell/link/hex_text.h"

#include <QLabel>

namespace n846 {

ReadbackMove show_readback_reply(const Reply& r, QLabel* const* label1, QString (*type_text)(quint8))
{
    // Field bytes from..from+1 as hex text. Example: two_bytes(1) shows bytes 1 and 2; mid
    // shortens the result when the field is short.
    auto two_bytes = [&r](int from) { return hex_text(r.field.mid(from, 2)); };
    switch (r.command) {
    case cmd_identity:
        // Any other identity byte is left for the caller to handle.
        if (r.p(0) != identity_answer)
            return ReadbackMove::not_shown;
        label1[0]->setText(two_bytes(1));
        label1[27]->setText(two_bytes(3));
        return ReadbackMove::none;
    case cmd_target:
        label1[1]->setText(two_bytes(1));
        return ReadbackMove::end;
    case cmd_passive_address:
        label1[30]->setText(two_bytes(1));
        return ReadbackMove::end;
    case cmd_heartbeat:
        label1[3]->setText(heartbeat_text(r.p(1), r.p(2)));
        return ReadbackMove::none;
    case cmd_work_mode:
        label1[4]->setText(r.p(1) != 0 ? QStringLiteral("主动方式") : QStringLiteral("被动方式"));
        // Example: F8 with byte 1 of 01 shows 主动方式 and skips to the format query; 00 shows 被动方式
        // and lets the steps run on.
        return r.p(1) != 0 ? ReadbackMove::skip_to_format : ReadbackMove::none;
    case cmd_transfer_format:
        label1[5]->setText(r.p(1) != 0 ? QStringLiteral("格式传输") : QStringLiteral("透明传输"));
        return r.p(1) != 0 ? ReadbackMove::end : ReadbackMove::none;
    case cmd_hidden_mode:
        label1[6]->setText(r.p(1) != 0 ? QStringLiteral("方式1") : QStringLiteral("方式2"));
        return r.p(1) != 0 ? ReadbackMove::back_to_target : ReadbackMove::none;
    case cmd_address_params:
        label1[7]->setText(QString::number(r.p(1)));
        label1[8]->setText(QString::number(r.p(2)));
        label1[33]->setText(QString::number(r.p(3)));
        label1[34]->setText(type_text(r.p(4)));
        return ReadbackMove::none;
    case cmd_version: {
        QString version;
        // EC: every field byte is taken as one character of the version text.
        for (int i = 0; i < r.field.size(); ++i)
            version += QChar(r.p(i));
        label1[9]->setText(version);
        return ReadbackMove::none;
    }
    case cmd_f5:
        label1[0]->setText(two_bytes(1));
        return ReadbackMove::none;
    case cmd_f7:
        // F7 shows four bytes, 1 to 4, in a single label.
        label1[2]->setText(hex_text(r.field.mid(1, 4)));
        return ReadbackMove::none;
    default:
        return ReadbackMove::not_shown;
    }
}

QString readback_address_type_text(quint8 code)
{
    // Codes 0 and 1 are named by address_type_text; every code from 2 upward shows as BCD码.
    return code >= 2 ? QStringLiteral("BCD码") : address_type_text(code);
}

}  // namespace n846

// These are the placeholders shown while answers are awaited. Label1(27) is not touched.
void show_waiting_texts(QLabel* const* label1)
{
    auto put = [label1](int i, const char* text) { label1[i]->setText(QLatin1String(text)); };
    for (int i : {0, 1, 30})
        put(i, "**:**:");
    put(2, "******");
    put(3, "***");
    put(9, "***********");
    for (int i : {4, 5, 6, 7, 8, 33, 34})
        put(i, "********");
}
