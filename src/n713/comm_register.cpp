#include "shell/link/link.h"

namespace n713 {
void register_comm(Link& link)
{
    (void)link;
}
}  // namespace n713
