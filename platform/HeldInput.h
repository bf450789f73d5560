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

// True while one of the above runs (they may nest). What arrives meanwhile
// on a path that does not hold it back (a close request on a platform that
// does not count it as input, a close from code) is for the receiver to keep
// until the wait is over.
bool holdingInput();

// Counts as a wait that holds input back while it lives: a wait that does not
// run the event loop itself (a test's fake clock) looks like the real one.
class HoldingInputScope {
public:
    HoldingInputScope();
    ~HoldingInputScope();
    HoldingInputScope(const HoldingInputScope &) = delete;
    HoldingInputScope &operator=(const HoldingInputScope &) = delete;
};
