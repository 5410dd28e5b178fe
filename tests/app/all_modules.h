#pragma once
// Every tester registered on a link, in the order src/app/main.cpp registers them.
#include "gprs/register_module.h"
#include "n713/register_module.h"
#include "n846/register_module.h"
#include "n846k/register_module.h"
#include "n935/register_module.h"

inline void register_all_modules(Link& link)
{
    n846::register_module(link);
    n846k::register_module(link);
    n713::register_module(link);
    n935::register_module(link);
    gprs::register_module(link);
}
