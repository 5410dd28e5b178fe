#pragma once
// The receive dispatcher: one slot per rx_parser value; 7 and 8 share the transparent slot of 6;
// 0, 11 and values outside 1..21 call nothing, so the bytes stay waiting.
#include <array>
#include <functional>

class Dispatcher {
public:
    using Parser = std::function<void()>;
    void set_parser(int value, Parser parser);
    // The parser that a value selects, or none.
    const Parser* parser_for(int value) const;
    bool dispatch(int value) const;  // false when nothing was called

private:
    static int slot_of(int value);
    std::array<Parser, 22> slots_{};
};
