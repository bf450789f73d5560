#pragma once
// Where a test puts what it drew for a person to look at: inside its own
// folder, FAREBOARD_TEST_OUTPUT (ctest sets it to
// test-homes/<directory>/<test>/pictures, tests/TestHomes.cmake); run by hand
// without it, a temporary folder of the run's own, gone when it ends.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The folder (made when missing), or `sub` inside it.
inline QString testOutputDir(const QString &sub = QString())
{
    static const QString root = [] {
        const QString set = qEnvironmentVariable("FAREBOARD_TEST_OUTPUT");
        if (!set.isEmpty())
            return set;
        static QTemporaryDir fallback;
        return fallback.path();
    }();
    const QString dir = sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
    QDir().mkpath(dir);
    return dir;
}
