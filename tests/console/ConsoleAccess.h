#pragma once
// What the tests reach inside the console (see platform/TestingAccess.h).
#include "console/frmCtl.h"
#include "platform/TestingAccess.h"
#include "../ride/RideAccess.h"

template <>
struct testing::Access<frmCtl> {
    // The route setting's pause of the console's ride, for tests that set
    // many routes; negative gives back the route setting's own.
    static void setRouteSettingPauseMs(frmCtl &console, int ms)
    {
        RideAccess::setRouteSettingPauseMs(console.m_ride, ms);
    }
    // The ticket the last stop display asked the preview for, if any.
    static const std::optional<PluginCall> &lastPluginCall(const frmCtl &console)
    {
        return console.m_lastPluginCall;
    }
    // The entry page last sent behind by a double-click (0 lists, 1 keypad),
    // as the settings file keeps it, and the page the operator sees.
    static int16_t entryPage(const frmCtl &console) { return console.m_entryPage; }
    static int frontEntryPage(const frmCtl &console) { return console.m_frontPage; }
    // The automatic run's state, and whether its timer runs.
    static const AutoRun &autoRun(const frmCtl &console) { return RideAccess::autoRun(console.m_ride); }
    static bool autoRunTimerActive(const frmCtl &console) { return RideAccess::autoRunTimerActive(console.m_ride); }
    // What the run's timer does when it fires, without waiting for it.
    static void autoRunTick(frmCtl &console) { RideAccess::autoRunTick(console.m_ride); }
};
using ConsoleAccess = testing::Access<frmCtl>;
