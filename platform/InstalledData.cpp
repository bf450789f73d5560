#include "platform/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString installedDataFolder(const QString &exeDir)
{
    const QDir bin(exeDir);
    if (exeDir.isEmpty() || bin.dirName() != QLatin1String("bin"))
        return {};
    const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/fareboard")));
    return QFileInfo(data + QStringLiteral("/samples")).isDir() ? data : QString();
}

QString installedDataFolder()
{
    return installedDataFolder(QCoreApplication::applicationDirPath());
}
