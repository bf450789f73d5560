#pragma once
// The console's window-wide keys and the focused controls that keep some of
// them for themselves.
#include <QString>
#include <Qt>

#include <optional>

enum class FocusedControl { Other, Button, Slider, DigitList };

// What a window-wide key does when no focused control keeps it: a digit
// presses its keypad key, the others press the button of their action.
// StopRequest is the passengers' stop button, which the console has no button for.
enum class ConsoleKey { Digit, Reset, StepForward, StepBack, AutoRun, StopRequest };

// The keys besides the digits 0..9, one row a key; the shortcuts are made
// from this table and the tool tips name its keys.
struct ConsoleKeyBinding {
    Qt::Key qtKey;
    ConsoleKey action;
    const char16_t *name; // as a tool tip names it; nullptr: the tool tip leaves it out
};
inline constexpr ConsoleKeyBinding kConsoleKeys[] = {
    {Qt::Key_Return, ConsoleKey::Reset, u"Enter"},
    {Qt::Key_Enter, ConsoleKey::Reset, nullptr}, // the keypad's Enter: the same name
    {Qt::Key_Right, ConsoleKey::StepForward, u"→"},
    {Qt::Key_PageDown, ConsoleKey::StepForward, u"PageDown"},
    {Qt::Key_Left, ConsoleKey::StepBack, u"←"},
    {Qt::Key_PageUp, ConsoleKey::StepBack, u"PageUp"},
    {Qt::Key_A, ConsoleKey::AutoRun, u"A"},
    {Qt::Key_S, ConsoleKey::StopRequest, u"S"},
};

std::optional<ConsoleKey> consoleKey(int qtKey);
// The named keys of an action, as its tool tip gives them: "← / PageUp".
QString consoleKeyNames(ConsoleKey action);

// True when the focused control takes the key as its own: a button its
// click on Enter, a slider its arrows and page keys, a digit list its digits.
bool focusKeepsKey(FocusedControl focus, int qtKey);
