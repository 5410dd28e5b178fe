#pragma once
// parse_n848_input, the receive parser of the N848 test window (rx_parser 13). While `refreshing` is up (a
// read-back, or the 200 ms after a baud command) it decodes the module's replies into the window; otherwise
// it shows every byte as hex text in the receive area. With the window closed it reads and drops.
class Form12;
class Link;

namespace n848 {

void parse_n848_input(Link& link, Form12* window);

}  // namespace n848
