#pragma once
// REQUIRE for the fuzz targets: aborts with the broken property, so that
// libFuzzer keeps the input.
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
