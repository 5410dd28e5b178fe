#pragma once
// Receive side of the N846 communication window (Form8): one parser for each way of sending, chosen by
// rx_parser, and the showing of what the transparent mode collected (Form8::show_data).
//
//   4  parse_n846_passive_input      the module's answers "!", "%", "@", "?" to the passive requests
//   5  parse_n846_formatted_input    formatted data frames D7 01 and the status frames D7 FA / D7 FF
//   6  parse_n846_transparent_input  bare bytes, collected in frame_text until 100 ms of quiet (Timer1);
//                                    a stream without such a pause is shown every 64 KiB while it runs
//
// Length fields are one byte or two (high byte first) by short_length_firmware; a two-byte length is read
// unsigned. With the window gone every parser drops what waits and touches nothing else.
class Form8;
class Link;

namespace n846 {

void parse_n846_passive_input(Link& link, Form8* form);
void parse_n846_formatted_input(Link& link, Form8* form);
void parse_n846_transparent_input(Link& link, Form8* form);

}  // namespace n846
