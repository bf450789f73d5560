#include "settings/Options.h"

QString withTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty())
        return folder;
    // Settings written on Windows use "\"; here both mean a folder separator.
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!f.endsWith(QLatin1Char('/')))
        f.append(QLatin1Char('/'));
    return f;
}
