/*
 * Builds N935 request and reply frames and registers its rules. Only the wake rule is evaluated
 * per request. The other replies are built once at install, so later edits to the SimN935 do not
 * change them.
 */
#include "support/sim_n935.h"

#include "support/sim_module.h"

#include <memory>

QByteArray n935_short_frame(quint8 code)
{
    QByteArray f = QByteArray::fromHex("D7000008") + QByteArray::fromHex("1F2F3F4F");
    // Byte 1 carries the command code.
    f[1] = static_cast<char>(code);
    return f;
}

QByteArray n935_item_reply(quint8 code, const QByteArray& items, bool trailer)
{
    QByteArray f = QByteArray::fromHex("D7000000") + QByteArray::fromHex("1F2F3F4F4F4F4F4F4F4F4F") + items;
    f[1] = static_cast<char>(code);
    if (trailer)
        f.append('\xD7');
    // The length counts the whole frame, for example 4 header, 11 fixed and 1 trailer byte with no
    // items, giving 00 10.
    f[2] = static_cast<char>(f.size() >> 8);
    f[3] = static_cast<char>(f.size() & 0xFF);
    return f;
}

void install_n935(SimModule& module, const SimN935& n)
{
    // The shared counter keeps its count across copies of the lambda.
    auto wakes = std::make_shared<int>(0);
    const int answered = n.wake_answered;
    module.on(n935_short_frame(0xFF), [wakes, answered](const QByteArray&) {
        // The counter is 1 on the first wake, so wake_answered 0 never matches.
        return ++*wakes == answered ? n935_short_frame(0x7F) : QByteArray();
    });
    module.on(n935_short_frame(0xFD), n935_item_reply(0x7D, n.parameter_items, n.trailer));
    module.on(n935_short_frame(0xF7), n935_item_reply(0x77, n.call_number_items, n.trailer));
    QByteArray type = QByteArray::fromHex("FF0300");
    type[2] = static_cast<char>(n.module_type);
    // The type reply never has a trailer.
    module.on(n935_short_frame(0xFA), n935_item_reply(0x7A, type));
}
