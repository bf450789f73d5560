#pragma once
// What the tests reach inside the fare panel (see platform/TestingAccess.h).
#include "panel/Form1.h"
#include "platform/TestingAccess.h"

template <>
struct testing::Access<Form1> {
    // One tick of the clock's timer, without waiting for it.
    static void showClockTime(Form1 &panel) { panel.showClockTime(); }
    // The clock's timer, Timer1.
    static QTimer &clockTimer(Form1 &panel) { return panel.m_clockTimer; }
    // Where the board lies in the window (all of it, at a fixed zoom).
    static QRect boardRect(const Form1 &panel) { return panel.m_board; }
};
using PanelAccess = testing::Access<Form1>;
