/*
 * Picks a save directory by checking the disk on each call, without creating anything.
 */
#include "platform/SaveFolder.h"

#include <QDir>
#include <QFileInfo>

QString saveFolder(QStandardPaths::StandardLocation kind)
{
    const QString folder = QStandardPaths::writableLocation(kind);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}
