#pragma once
// Receive parser of the N713 settings window (rx_parser 17): frames the module's preamble replies, shows
// each reply of the settings command set in its label of the window and moves n713_query_step for the
// read-back. Without a window it reads and drops what waits.
class Link;
class Form17;

void parse_n713_settings_reply(Link& link, Form17* form);
