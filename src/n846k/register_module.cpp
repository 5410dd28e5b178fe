/*
 * Registers both N846K receive parsers on the link: the settings parser first, then the
 * communication one.
 */
#include "n846k/register_module.h"

#include "shell/link/link.h"

namespace n846k {
void register_settings(Link& link);
void register_comm(Link& link);

void register_module(Link& link)
{
    register_settings(link);
    register_comm(link);
}
}  // namespace n846k
