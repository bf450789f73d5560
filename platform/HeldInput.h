#pragma once
// Letting the window paint and the timers run while user input waits: a
// click or key must not start another step inside the one that is running.

class QEventLoop;

// Runs the pending events once, holding clicks and keys back.
void processEventsHoldingInput();

// Waits `ms` milliseconds (0 or less: returns at once after one pass),
// painting and running timers, holding clicks and keys back.
void waitHoldingInput(int ms);

// Runs a loop that others end (a thread's end, a sound's end), painting and
// running timers, holding clicks and keys back.
void execHoldingInput(QEventLoop &loop);
