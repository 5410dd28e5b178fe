/*
 * Builds preamble-prefixed frames. For each command in the map, it registers a rule that answers
 * its settings query frame with the preamble, the command byte and the given reply bytes.
 */
#include "support/sim_n713_settings.h"

#include "support/bench.h"

#include "n713/n713_settings_commands.h"


namespace sim_n713_settings {

QByteArray P(const char* hex)
{
    return QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray::fromHex(hex);
}

void answer_queries(SimModule& module, const QMap<quint8, QByteArray>& replies)
{
    for (auto it = replies.constBegin(); it != replies.constEnd(); ++it) {
        const quint8 command = it.key();
        module.on(n713::settings_query_frame(command),
                  QByteArray::fromHex("1F2F3F4F5F6F7F8F") + QByteArray(1, static_cast<char>(command)) + it.value());
    }
}

}  // namespace sim_n713_settings
