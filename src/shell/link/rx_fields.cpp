/*
 * Sets a receive parser's state together with the port's event threshold and read length, and
 * reads a field only once all its bytes wait.
 */
#include "shell/link/rx_fields.h"

#include "shell/link/link.h"

void expect_field(Link& link, int state, int count)
{
    link.st.rx_state = state;
    expect_more(link, count);
}

void expect_more(Link& link, int count)
{
    link.MSComm1.setRThreshold(count);
    link.MSComm1.setInputLen(count);
}

bool take_field(Link& link, int count)
{
    if (link.MSComm1.InBufferCount() < count)
        return false;
    // Set again here so this read takes exactly count bytes, whatever length the last expect call
    // left.
    link.MSComm1.setInputLen(count);
    link.st.comm_bytes = link.MSComm1.Input();
    return link.st.comm_bytes.size() == count;
}
