#pragma once
// The sign outputs in the program's configuration file: up to four, under
// "sign.1." .. "sign.4." (address, source, width, height, rotation, mirror,
// serpentine, brightness, fps, x, y, layer). A slot whose address is empty
// is not used.
#include "model/Sign.h"
#include "settings/ProgramConfig.h"

#include <QList>

QList<sign::Output> signOutputs(const ProgramConfig &config);
// Writes the outputs into the slots in order; a slot that already reads as
// its output is left as it is, a later slot that was used before gets an
// empty address, one never used stays out of the file.
void storeSignOutputs(ProgramConfig &config, const QList<sign::Output> &outputs);
