#pragma once
// What the tests reach inside the ride controller (see platform/TestingAccess.h).
#include "platform/TestingAccess.h"
#include "ride/RideController.h"

template <>
struct testing::Access<RideController> {
    // The route setting's pause, for tests that set many routes; negative
    // gives back the route setting's own.
    static void setRouteSettingPauseMs(RideController &ride, int ms) { ride.m_pauseOverrideMs = ms; }
    // The automatic run's state and whether its timer runs.
    static const AutoRun &autoRun(const RideController &ride) { return ride.m_autoRun; }
    static bool autoRunTimerActive(const RideController &ride) { return ride.m_autoTimer->isActive(); }
    // What the run's timer does when it fires, without waiting for it.
    static void autoRunTick(RideController &ride) { ride.autoRunTick(); }
};
using RideAccess = testing::Access<RideController>;
