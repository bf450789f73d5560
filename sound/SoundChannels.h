#pragma once
// The four named sound channels "S1".."S4". Callers go through soundChannels()
// so that tests can hear what was played.
#include <QString>

class SoundChannels {
public:
    virtual ~SoundChannels() = default;
    // Plays a file on a channel, cutting off what that channel played before.
    // wait: return only when the sound has ended, then sleep pauseAfterMs.
    // An empty path or a missing file plays nothing.
    virtual void playSound(const QString &file, const QString &channel, bool wait, int pauseAfterMs) = 0;
    // Closes all four channels (shut-down).
    virtual void closeSoundChannels() = 0;
};

// Plays nothing: the program's channels until a player is attached.
class SilentSoundChannels : public SoundChannels {
public:
    void playSound(const QString &, const QString &, bool, int) override {}
    void closeSoundChannels() override {}
};

SoundChannels &soundChannels();
void setSoundChannels(SoundChannels *channels); // nullptr restores the program's own
