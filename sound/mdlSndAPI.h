#pragma once
// The four sound channels "S1".."S4": each plays one file at a time, a new
// sound on a channel cutting off the one before it. Everything goes out as
// command strings to one SoundCommandDevice.
#include <QString>

class SoundCommandDevice;

// Plays a file on a channel. sync: return when the sound has ended, then
// wait waitMs (windows keep painting, user input is held back meanwhile).
// An empty path, a missing file or another extension than wav, mp3 and mid
// plays nothing.
void PlaySoundFile(const QString &path, const QString &channel, bool sync, int waitMs);

// Closes "S1".."S4" (shut-down).
void CloseSoundChannels();

// Where the command strings go; nullptr restores the mixer's interpreter.
void setSoundCommandDevice(SoundCommandDevice *device);
