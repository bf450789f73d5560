#pragma once
// Where a save chooser starts: the user's folder of that kind (pictures,
// videos) when it exists, else the home folder, so the offered path can be
// written on a system that never made the folder.
#include <QStandardPaths>
#include <QString>

QString saveFolder(QStandardPaths::StandardLocation kind);
