#pragma once
// What the tests reach inside the console (see platform/TestingAccess.h).
#include "console/frmCtl.h"
#include "platform/TestingAccess.h"

template <>
struct testing::Access<frmCtl> {
    // The route setting's pause, for tests that set many routes; negative
    // gives back the route setting's own.
    static void setRouteSettingPauseMs(frmCtl &console, int ms) { console.m_pauseOverrideMs = ms; }
    // The ticket the last stop display asked the preview for, if any.
    static const std::optional<PluginCall> &lastPluginCall(const frmCtl &console)
    {
        return console.m_lastPluginCall;
    }
    // The entry page last sent behind by a double-click (0 lists, 1 keypad),
    // as the settings file keeps it, and the page the operator sees.
    static int16_t entryPage(const frmCtl &console) { return console.m_entryPage; }
    static int frontEntryPage(const frmCtl &console) { return console.m_frontPage; }
    // The automatic run's state.
    static const AutoRun &autoRun(const frmCtl &console) { return console.m_autoRun; }
};
using ConsoleAccess = testing::Access<frmCtl>;
