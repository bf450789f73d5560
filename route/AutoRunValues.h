#pragma once
// The automatic run's choices, shared by the console's controls, the program's
// command line and its configuration file.
#include <array>

namespace autorun {

// Timetable times are divided by one of these.
constexpr std::array<int, 6> kSpeedFactors{1, 2, 5, 10, 30, 60};
// Seconds between two stops without a timetable.
constexpr int kIntervalDefaultSeconds = 20;
constexpr int kIntervalMinSeconds = 1;
constexpr int kIntervalMaxSeconds = 3600;

constexpr bool isSpeedFactor(int n)
{
    for (int f : kSpeedFactors)
        if (f == n)
            return true;
    return false;
}

} // namespace autorun
