#pragma once
// What the tests reach inside the program (see platform/TestingAccess.h).
#include "Application.h"
#include "remote/RemoteServer.h"
#include "platform/TestingAccess.h"

template <>
struct testing::Access<Application> {
    // The settings file and the configuration file in a test's own folder;
    // before start().
    static void useFiles(Application &app, const QString &settingsFile, const QString &configFile)
    {
        app.m_iniPath = settingsFile;
        app.m_config = ProgramConfigFile(configFile);
    }
    // Where the settings file is read and written.
    static const QString &iniPath(const Application &app) { return app.m_iniPath; }
    // The program's own configuration file.
    static ProgramConfigFile &config(Application &app) { return app.m_config; }
    static Recorder &recorder(Application &app) { return app.m_recorder; }
    // The sign outputs; none without a sign.
    static const SignOutputs *signs(const Application &app) { return app.m_signs.get(); }
    // The remote control's server; none without --remote or remote.listen.
    static RemoteServer *remote(Application &app) { return app.m_remote.get(); }
};
using ProgramAccess = testing::Access<Application>;
