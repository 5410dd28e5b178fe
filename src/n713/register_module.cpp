#include "n713/register_module.h"

#include "shell/link/link.h"

namespace n713 {
void register_connection(Link& link);
void register_settings(Link& link);
void register_comm(Link& link);

// Registers the module's connection, settings and communication parsers and hooks on the link, in
// this order.
void register_module(Link& link)
{
    register_connection(link);
    register_settings(link);
    register_comm(link);
}
}  // namespace n713
