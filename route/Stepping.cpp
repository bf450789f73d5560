/*
 * Works out a move of one stop and its sound without changing the route state; the result is left
 * to the caller to apply. The sound is chosen for the stop being entered, not the one being left.
 */
#include "route/Stepping.h"

#include <algorithm>

StepDecision decideStep(StepDirection dir, const DataIo &data, const SoundOptionInfo &sound)
{
    StepDecision d;
    const RouteState &route = data.route;
    // The last stop is bounded by the rows really loaded as well as by the count.
    const int last = std::min<int>(route.stopCount, data.loadedCount()) - 1;
    int next = route.currentStop;
    if (dir == StepDirection::Back) {
        if (route.currentStop <= 0)
            return d;
        // Brings a position beyond the loaded rows back into range: with last = 4 and currentStop
        // = 9 the step goes to 4, not 8.
        next = std::min(route.currentStop - 1, std::max(last, 0));
    } else {
        if (route.currentStop >= last)
            return d;
        next = route.currentStop + 1;
    }
    d.moved = true;
    d.newCurrentStop = int16_t(next);

    const bool wait = sound.stepSync == kSelected;
    if (sound.stepByColumn == kSelected) {
        // An unusable column silences the step but does not cancel the move.
        if (sound.stepColumn < 0 || sound.stepColumn >= kDataColumns)
            return d;
        const int v = data.row(next + 1).col(sound.stepColumn + 1);
        if (v >= 1 && v <= 3)
            d.sound = StepSound{sound.stepSoundFor[size_t(v - 1)], wait};
    } else {
        d.sound = StepSound{sound.stepSound, wait};
    }
    return d;
}
