#pragma once
// Field-by-field reading for the receive parsers: a parser waits for one field at a time, of a known size,
// and returns until that many bytes wait; the port raises the next receive event once they are there.
class Link;

// Moves the parser to `state` and has the next receive event come, and the next read return, at `count` bytes.
void expect_field(Link& link, int state, int count);
// Threshold and read length := count: the next receive event comes when the whole piece waits.
void expect_more(Link& link, int count);
// Reads `count` bytes into comm_bytes when that many wait; false (nothing read) otherwise.
bool take_field(Link& link, int count);
