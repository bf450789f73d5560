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

// The user's manual as a page a browser shows: manual.<lang>.html in the
// installed data's manual/ folder, else in manual/ beside the program (a build
// folder). Japanese when `japanese`, else English; the other language when
// that one is missing; empty when neither is there.
QString manualPage(const QString &exeDir, bool japanese);
// The same for the running program, in the language of the system's locale.
QString manualPage();
