#include "platform/InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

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

QString manualPage(const QString &exeDir, bool japanese)
{
    const QString data = installedDataFolder(exeDir);
    const QString folder = data.isEmpty() ? QDir(exeDir).absoluteFilePath(QStringLiteral("manual"))
                                          : data + QStringLiteral("/manual");
    const QLatin1String first(japanese ? "ja" : "en"), second(japanese ? "en" : "ja");
    for (const QLatin1String lang : {first, second}) {
        const QString page = QStringLiteral("%1/manual.%2.html").arg(folder, lang);
        if (QFileInfo(page).isFile())
            return QDir::cleanPath(page);
    }
    return {};
}

QString manualPage()
{
    return manualPage(QCoreApplication::applicationDirPath(), QLocale::system().language() == QLocale::Japanese);
}
