#include "console/ConsoleKeys.h"

#include <Qt>

std::optional<ConsoleKey> consoleKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return ConsoleKey::Digit;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ConsoleKey::Reset;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        return ConsoleKey::StepForward;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        return ConsoleKey::StepBack;
    default:
        return std::nullopt;
    }
}

bool focusKeepsKey(FocusedControl focus, int qtKey)
{
    const std::optional<ConsoleKey> key = consoleKey(qtKey);
    if (!key)
        return false;
    switch (focus) {
    case FocusedControl::Button:
        return *key == ConsoleKey::Reset;
    case FocusedControl::Slider:
        return *key == ConsoleKey::StepForward || *key == ConsoleKey::StepBack;
    case FocusedControl::DigitList:
        return *key == ConsoleKey::Digit;
    case FocusedControl::Other:
        break;
    }
    return false;
}
