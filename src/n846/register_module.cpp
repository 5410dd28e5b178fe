#include "n846/register_module.h"

#include "shell/link/link.h"

namespace n846 {
void register_module(Link& link)
{
    (void)link;
}
}  // namespace n846
