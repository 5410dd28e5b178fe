#pragma once
class Link;
namespace n935 {
// Opens the GPS battery-alarm terminal (Form23) at the top left of the main window on the port as it is;
// a terminal already open goes first, leaving the port and the panels to the fresh one.
void show_alarm_terminal(Link& link);
// Selects the terminal's receive parser on the link (register_module calls it).
void register_alarm_terminal(Link& link);
}  // namespace n935
