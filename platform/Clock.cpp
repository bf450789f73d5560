#include "platform/Clock.h"

namespace {
Clock *g_clock = nullptr;
}

Clock &appClock()
{
    static SystemClock real;
    return g_clock ? *g_clock : real;
}

void setClock(Clock *c)
{
    g_clock = c;
}
