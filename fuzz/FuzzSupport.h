#pragma once
// What the fuzz targets of the readers share: REQUIRE, which aborts with the
// broken property, and, built with FAREBOARD_FUZZ_REPLAY, the replay runner's
// main(), so crash inputs stay tests.
#include "fuzz/Require.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

#ifdef FAREBOARD_FUZZ_REPLAY
// These targets need no set-up.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}
#include "fuzz/ReplayMain.h"
#endif
