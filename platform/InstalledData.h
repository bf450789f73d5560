#pragma once
// An installed copy keeps its read-only data (the samples, the manuals' data)
// in <prefix>/share/fareboard beside the <prefix>/bin it runs from, wherever
// the prefix is (/usr, ~/.local, a package's staging folder).
#include <QString>

// <exeDir>/../share/fareboard when exeDir is a folder named bin and that
// folder holds the installed samples; empty for a build folder.
QString installedDataFolder(const QString &exeDir);
// The same for the running program.
QString installedDataFolder();
