#include "n713/register_module.h"

#include "shell/link/link.h"

namespace n713 {
void register_module(Link& link)
{
    (void)link;
}
}  // namespace n713
