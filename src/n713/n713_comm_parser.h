#pragma once
// `parse_n713_comm_input`: the receive parser of the N713 communication window (rx_parser 18). While the
// window's read-back runs it frames the module's parameter replies; otherwise it reads the data frames of
// the module's working mode: statuses and messages (active formatted), raw data (active transparent) or the
// answers to the window's passive requests.
class Link;
class N713K;

// `window` may be gone: the bytes are then read and dropped.
void parse_n713_comm_input(Link& link, N713K* window);
