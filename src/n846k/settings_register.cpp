#include "shell/link/link.h"

namespace n846k {
void register_settings(Link& link)
{
    (void)link;
}
}  // namespace n846k
