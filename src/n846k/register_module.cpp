#include "n846k/register_module.h"

#include "shell/link/link.h"

namespace n846k {
void register_module(Link& link)
{
    (void)link;
}
}  // namespace n846k
