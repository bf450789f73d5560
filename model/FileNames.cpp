#include "model/FileNames.h"

#include <limits>

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return inFolder(f, QString());
}

QString inFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

qint64 routeNumberValue(const QString &routeText)
{
    bool ok = false;
    const qint64 v = routeText.trimmed().toLongLong(&ok);
    // The lowest value has no positive counterpart: no route number either.
    if (!ok || v == std::numeric_limits<qint64>::min())
        return 0;
    return v < 0 ? -v : v;
}

QString routeFileNumber(const QString &routeText)
{
    return QString::number(routeNumberValue(routeText));
}

QString tripsFileName(const QString &baseName)
{
    return baseName + QStringLiteral("trips.csv");
}

QString tripsFilePath(const QString &fareFolder, const QString &routeText)
{
    return withTrailingSeparator(fareFolder) + tripsFileName(routeFileNumber(routeText));
}
