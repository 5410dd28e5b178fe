#include "n935/register_module.h"

#include "shell/link/link.h"

namespace n935 {
void register_module(Link& link)
{
    (void)link;
}
}  // namespace n935
