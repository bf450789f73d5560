#pragma once
// The console's window-wide keys and the focused controls that keep some of
// them for themselves.
#include <optional>

enum class FocusedControl { Other, Button, Slider, DigitList };

// What a window-wide key does when no focused control keeps it.
enum class ConsoleKey { Digit, Reset, StepForward, StepBack };
std::optional<ConsoleKey> consoleKey(int qtKey);

// True when the focused control takes the key as its own: a button its
// click on Enter, a slider its arrows and page keys, a digit list its digits.
bool focusKeepsKey(FocusedControl focus, int qtKey);
