#include "gprs/register_module.h"

#include "shell/link/link.h"

namespace gprs {
void register_module(Link& link)
{
    (void)link;
}
}  // namespace gprs
