#pragma once
class Link;
namespace n935 {
// Registers this tester's receive parsers and window hooks on the link (called by the composition root).
void register_module(Link& link);
}
