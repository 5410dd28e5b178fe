#include "shell/link/link.h"

namespace n713 {
void register_connection(Link& link)
{
    (void)link;
}
}  // namespace n713
