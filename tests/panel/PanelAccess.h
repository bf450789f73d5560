#pragma once
// What the tests reach inside the fare panel (see platform/TestingAccess.h).
#include "panel/Form1.h"
#include "platform/TestingAccess.h"

template <>
struct testing::Access<Form1> {
    // One tick of the clock's timer, without waiting for it.
    static void showClockTime(Form1 &panel) { panel.showClockTime(); }
};
using PanelAccess = testing::Access<Form1>;
