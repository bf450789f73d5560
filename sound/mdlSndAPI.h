#pragma once
// The four sound channels "S1".."S4": each plays one file at a time, a new
// sound on a channel cutting off the one before it. Everything goes out as
// command strings, carried out on the SoundDevice the caller passes.
#include "platform/Scheduler.h"
#include "platform/SoundCommands.h"

#include <QString>

// Plays a file on a channel. sync: return when the sound has ended, then
// wait waitMs on `scheduler` (none: the event loop; windows keep painting,
// user input is held back meanwhile). An empty path, a missing file or
// another extension than wav, mp3 and mid plays nothing.
void PlaySoundFile(SoundDevice &device, const QString &path, SoundChannel channel, bool sync, int waitMs,
                   Scheduler *scheduler = nullptr);

// Closes "S1".."S4" (shut-down).
void CloseSoundChannels(SoundDevice &device);
