#pragma once
// The receiver of the N935 link replies (rx_parser rx_n935_link): takes each reply apart field by field in
// rx_state 0 to 7, whatever the split of the bytes and however many replies one receive event brings.
class Link;
class N935Link;

void parse_n935_reply(Link& link, N935Link& n935);
