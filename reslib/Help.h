#pragma once
// ヘルプ: the user's manual opened in the desktop's browser.
#include <QString>

class MessageBoxes;
class QWidget;

// Opens the manual page found for the running program (platform/InstalledData.h);
// when there is none, or the desktop cannot open it, a box owned by `owner` says so.
void openManual(MessageBoxes &boxes, QWidget *owner);
// The same for a given page path ("" when none was found).
void openManual(MessageBoxes &boxes, QWidget *owner, const QString &page);
