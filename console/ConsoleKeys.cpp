/*
 * Maps Qt key codes to console actions by searching kConsoleKeys; the focus rule uses the same
 * look-up, so a key without an action is never kept.
 */
#include "console/ConsoleKeys.h"

#include <QStringList>

std::optional<ConsoleKey> consoleKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return ConsoleKey::Digit;
    for (const ConsoleKeyBinding &b : kConsoleKeys)
        if (b.qtKey == qtKey)
            return b.action;
    return std::nullopt;
}

QString consoleKeyNames(ConsoleKey action)
{
    // Names follow table order; Reset yields "Enter" alone, because the keypad row's name is null.
    QStringList names;
    for (const ConsoleKeyBinding &b : kConsoleKeys)
        if (b.action == action && b.name)
            names << QString::fromUtf16(b.name);
    return names.join(QStringLiteral(" / "));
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
        // With a slider focused, PageDown stays with it, while Enter still resets.
        return *key == ConsoleKey::StepForward || *key == ConsoleKey::StepBack;
    case FocusedControl::DigitList:
        return *key == ConsoleKey::Digit;
    case FocusedControl::Other:
        break;
    }
    return false;
}
