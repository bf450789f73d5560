#pragma once
// The settings file at start-up and at quit: where it lives, the load steps
// with their error rules, and saving without ever losing the previous file.
// The windows' own parts of the steps are the program's (SettingsLoadSide).
#include "platform/RuntimeError.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLoadSide.h"

#include <QString>

class MessageBoxes;
class QWidget;
struct FileWriteResult;

namespace mdlIniIo {

// Where the file lives: beside the executable, named after it with ".in4";
// in the user's configuration folder when the executable's folder cannot be
// written (an installed copy), unless a file beside the executable exists.
struct PathFacts {
    QString exeDir;
    QString exeBaseName;        // the executable's name without its extension
    QString configDir;
    bool besideExists = false;
    bool exeDirWritable = true;
    bool installed = false;     // an installed copy (its data in share/): never beside the program
};
QString settingsPath(const PathFacts &facts);
// The path for this program.
QString settingsPath();

struct LoadResult {
    int error = 0;          // 0 when every step ran
    bool complete = false;  // the file held every field
    // A file was there and did not load cleanly: the save keeps it as
    // ".bad" before it writes over it.
    bool damaged = false;
};

// Reads the file and runs the windows' steps; 52 and 53 end it silently, any
// other error shows the load error box and skips the remaining steps.
LoadResult LoadIni(const QString &path, SettingsLoadSide &windows, MessageBoxes &boxes,
                   QWidget *boxParent = nullptr);

// Writes the items through a temporary file renamed over the old one. On an
// error the old file stays as it was and the save error box is shown, its
// text saying what happened. `damaged`: the file at `path` did not load
// cleanly (LoadResult::damaged); it is kept as path + ".bad" first, and not
// written over when that fails. Returns 0 or the error number.
int SaveIni(const QString &path, const SettingsFile &items, MessageBoxes &boxes, QWidget *boxParent = nullptr,
            bool damaged = false);
// The save box's number and description for a write the routine refused.
RuntimeError saveFailure(const FileWriteResult &r);

QString loadErrorText(const RuntimeError &e);
QString saveErrorText(const RuntimeError &e);

// Sets the options dialog's fields in the order its controls are set. `part` 1: the folders
// and the panel page (up to the image files); 2: the digit, stop-name, sound
// and ticket options. A value a control refuses (a list index past its
// list's end, a check state other than 0 or 1, a colour with a top byte)
// throws 380 after the fields before it have been set in `into`. Setting an
// option button clears the others of its group.
void setOptionFields(Options &into, const Options &from, int part);

} // namespace mdlIniIo
