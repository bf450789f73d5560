#pragma once
// Where a console control lies in the window: the tests check the design
// with it and the end-to-end test clicks there. The program places each
// control in its container and needs no sum.
#include "console/ConsoleLayout.h"

#include <string_view>

// A control's place in window twips, its containers' places added.
constexpr TwipRect placeInWindow(std::u16string_view name)
{
    TwipRect r = ConsoleLayout::place(name).twips;
    for (std::u16string_view parent = ConsoleLayout::place(name).parent; parent != ConsoleLayout::kWindow;
         parent = ConsoleLayout::place(parent).parent) {
        r.left += ConsoleLayout::place(parent).twips.left;
        r.top += ConsoleLayout::place(parent).twips.top;
    }
    return r;
}
