/*
 * Gets the clock from ClockSeam; setClock stores the pointer, not a copy.
 */
#include "platform/Clock.h"

#include "platform/Seam.h"

using ClockSeam = Seam<Clock, SystemClock>;

Clock &appClock()
{
    return ClockSeam::current();
}

void setClock(Clock *c)
{
    ClockSeam::replacement = c;
}
