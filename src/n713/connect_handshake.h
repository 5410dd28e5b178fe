#pragma once
// The receive side of the N713 connection: the handshake parser (rx_parser 14), the enter-address request
// it sends when the user asks for it, and the mode-switch acknowledgement parser (rx_parser 19).
class Link;

void parse_n713_connect_reply(Link& link);
void send_enter_address_mode(Link& link);
void parse_mode_switch_ack(Link& link);

// States of the handshake parser after the shared framing states.
enum N713ConnectState : int {
    connect_status = 3,
    connect_work_mode = 4,
    connect_transfer_format = 5,
    connect_version = 6,
    connect_d6 = 7,
    connect_module_mode = 8,
    connect_skip = 9,
};
