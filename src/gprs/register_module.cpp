#include "gprs/register_module.h"

#include "gprs/n848_register.h"
#include "shell/link/link.h"

namespace gprs {
void register_module(Link& link)
{
    register_n848(link);
}
}  // namespace gprs
