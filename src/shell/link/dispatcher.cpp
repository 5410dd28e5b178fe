/*
 * Routes an rx_parser value to one stored parser and calls it. slot_of folds 7 and 8 onto slot 6
 * and gives -1 for 11 and for anything outside 1..21. So set_parser only stores under values that
 * are their own slot, and dispatch reports whether a parser ran.
 */
#include "shell/link/dispatcher.h"

int Dispatcher::slot_of(int value)
{
    if (value < 1 || value > 21 || value == 11)
        return -1;
    if (value == 7 || value == 8)
        return 6;
    return value;
}

void Dispatcher::set_parser(int value, Parser parser)
{
    const int s = slot_of(value);
    // Storing under 7 or 8 is refused because slot_of gives 6 for them, so those values reach
    // whatever parser was set for 6.
    if (s >= 0 && s == value)
        slots_[static_cast<size_t>(s)] = std::move(parser);
}

const Dispatcher::Parser* Dispatcher::parser_for(int value) const
{
    const int s = slot_of(value);
    if (s < 0 || !slots_[static_cast<size_t>(s)])
        return nullptr;
    return &slots_[static_cast<size_t>(s)];
}

bool Dispatcher::dispatch(int value) const
{
    const Parser* p = parser_for(value);
    if (!p)
        return false;
    (*p)();
    return true;
}
