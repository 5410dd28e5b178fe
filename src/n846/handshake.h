#pragma once
// The receive parsers of the N846 connect handshake: the status report after the probe and the queries
// that find the communication mode (rx_parser 9), and the status report that a re-powered module sends by
// itself (rx_parser 10). They open the settings window or the communication window that fits.
class Link;

namespace n846 {

void parse_n846_connect_reply(Link& link);
void parse_n846_restart_reply(Link& link);

}  // namespace n846
