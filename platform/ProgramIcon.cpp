#include "platform/ProgramIcon.h"

#include "platform/Version.h"

#include <QFile>

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/icons/%1/%2.png").arg(size).arg(QLatin1String(fareboard::kAppId));
        if (QFile::exists(file))
            icon.addFile(file, QSize(size, size));
    }
    return icon;
}
