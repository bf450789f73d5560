#pragma once
// The panel's start-up routines and its ticket-number labels.
#include "model/Board.h"

#include <QString>

#include <array>
#include <cstdint>

class Form1;
class MessageBoxes;
class QLabel;
class QWidget;
class ProgramOptions;

namespace mdlZ9_000 {

// Style 1 and blank for all 70 fare cells.
void PanelDegitInit(Form1 &panel);

// The built-in option defaults, written into the options dialog, and the
// built-in panel picture into the three picture slots; then the options are
// applied to the panel.
void PanelDefaultSet(Form1 &panel, MessageBoxes &boxes, ProgramOptions &options);

// Writes the 70 label texts for a numbering style (0..11). An error stops it
// (labels already written keep their texts) and shows the error box.
void SeirikenNumSet(Form1 &panel, MessageBoxes &boxes, int16_t labelMode, int16_t padZero);
// The same on any set of labels: labels[n - 1] is label n (1..70); a null
// one is the missing control the error box names.
void SeirikenNumSet(const std::array<QLabel *, kFareCells> &labels, QWidget *owner, MessageBoxes &boxes,
                    int16_t labelMode, int16_t padZero);

// The text of SeirikenNumSet's error box.
QString seirikenErrorText(int code, const QString &description);

} // namespace mdlZ9_000
