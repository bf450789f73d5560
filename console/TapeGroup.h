#pragma once
// The announcement group grpM_Tape on the console: "送り" and "戻し" move
// through the announcements and step the route where a line says so, "■"
// stops the speech, "調整" opens the engine's settings.
#include "model/Options.h"
#include "sound/mdlM_Tape.h"

#include <functional>

class QGroupBox;
class QWidget;

// Wires the four buttons. sound reads the options at each click; step runs
// the console's "データ戻し" (0) or "データ送り" (1).
void connectTapeButtons(QGroupBox *group, QWidget *owner, std::function<SoundOptionInfo()> sound,
                        std::function<void(int)> step);
