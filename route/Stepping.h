#pragma once
// "データ送り" / "データ戻し": the move and the step sound.
#include "route/DataIo.h"
#include "model/Options.h"

#include <QString>
#include <optional>

enum class StepDirection { Back = 0, Forward = 1 }; // Command2 index

struct StepSound {
    QString file;
    bool wait = false; // synchronous: the fares change after the sound
};

struct StepDecision {
    bool moved = false;               // false: nothing at all happens
    int16_t newCurrentStop = 0;
    std::optional<StepSound> sound;   // none: step silently
};

// Never leaves 0 .. min(stopCount, loaded rows) - 1.
StepDecision decideStep(StepDirection dir, const DataIo &data, const SoundOptionInfo &sound);
