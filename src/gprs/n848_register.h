#pragma once
class Link;
namespace gprs {
// The N848 tester: receive parser 13 and the hook "Form13.show" (the port dialog, which opens the test
// window).
void register_n848(Link& link);
}  // namespace gprs
