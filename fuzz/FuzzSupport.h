#pragma once
// What the fuzz targets of the readers share: REQUIRE, which aborts with the
// broken property, and, built with FAREBOARD_FUZZ_REPLAY, the replay runner's
// main(), so crash inputs stay tests.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define REQUIRE(cond)                                                                      \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "fuzz: %s does not hold (%s:%d)\n", #cond, __FILE__,    \
                         __LINE__);                                                        \
            std::abort();                                                                  \
        }                                                                                  \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

#ifdef FAREBOARD_FUZZ_REPLAY
// These targets need no set-up.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}
#include "fuzz/ReplayMain.h"
#endif
