#include "model/FileNames.h"

#include <QDateTime>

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

QString fareFileName(const QString &stem)
{
    return stem + QStringLiteral(".qm3");
}

QString timetableFileName(const QString &stem)
{
    return stem + QStringLiteral("tt.csv");
}

QString announcementFileName(const QString &stem)
{
    return stem + QStringLiteral("tp.csv");
}

QString namesFileName(const QString &stem)
{
    return stem + QStringLiteral("names.csv");
}

QString fareFileFilter()
{
    return QStringLiteral("*.qm3");
}

bool isFareFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".qm3"), Qt::CaseInsensitive);
}

QString readingsFileName()
{
    return QStringLiteral("readings.csv");
}

QString settingsFileName(const QString &exeBaseName)
{
    return exeBaseName + QStringLiteral(".in4");
}

QString programConfigName()
{
    return QStringLiteral("fareboard/fareboard.conf");
}

QString speechConfigName()
{
    return QStringLiteral("fareboard/speech.conf");
}

namespace {
QString stamped(const QDateTime &when, const char *extension)
{
    return QStringLiteral("fareboard-%1.%2")
        .arg(when.toString(QStringLiteral("yyyyMMdd-HHmmss")), QLatin1String(extension));
}
} // namespace

QString defaultRecordingName(const QDateTime &when)
{
    return stamped(when, "mp4");
}

QString defaultPictureName(const QDateTime &when)
{
    return stamped(when, "png");
}

QString tripsFileName(const QString &baseName)
{
    return baseName + QStringLiteral("trips.csv");
}

QString tripsFilePath(const QString &fareFolder, const QString &routeText)
{
    return withTrailingSeparator(fareFolder) + tripsFileName(routeFileNumber(routeText));
}
