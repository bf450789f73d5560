#pragma once
// What the tests reach inside the audio device's decode budget (see
// platform/TestingAccess.h).
#include "platform/AudioDevice.h"
#include "platform/TestingAccess.h"

template <>
struct testing::Access<audio::DecodeBudget> {
    // Another budget for the decodes that follow; {0, 0} restores the program's.
    static void set(size_t bytes, int ms) { audio::DecodeBudget::set(bytes, ms); }
};
using DecodeBudgetAccess = testing::Access<audio::DecodeBudget>;
