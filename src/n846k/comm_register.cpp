#include "shell/link/link.h"

namespace n846k {
void register_comm(Link& link)
{
    (void)link;
}
}  // namespace n846k
