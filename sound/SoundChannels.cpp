#include "sound/SoundChannels.h"

namespace {
SoundChannels *g_channels = nullptr;
}

SoundChannels &soundChannels()
{
    static SilentSoundChannels silent;
    return g_channels ? *g_channels : silent;
}

void setSoundChannels(SoundChannels *channels)
{
    g_channels = channels;
}
