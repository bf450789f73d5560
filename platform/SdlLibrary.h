#pragma once
// SDL2 and SDL2_mixer, loaded with dlopen when the audio device first opens:
// the program does not link them, so a session that never plays a sound
// never maps them (nor what they pull in). Their headers give the types and
// the constants only; every call goes through the table.
#include <SDL.h>
#include <SDL_mixer.h>

namespace sdl {

struct Api {
#define FAREBOARD_SDL_FUNCTIONS(X)                                                                          \
    X(SDL_SetHint) X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_GetError) X(SDL_SetMemoryFunctions)   \
    X(SDL_RWFromConstMem) X(Mix_OpenAudio) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels)      \
    X(Mix_ChannelFinished) X(Mix_SetTimidityCfg) X(Mix_HaltChannel) X(Mix_SetPostMix) X(Mix_LoadWAV_RW)    \
    X(Mix_FreeChunk) X(Mix_Volume) X(Mix_Playing) X(Mix_PlayChannelTimed) X(Mix_QuickLoad_RAW)            \
    X(Mix_RegisterEffect) X(Mix_UnregisterAllEffects) X(SDL_LockAudioDevice) X(SDL_UnlockAudioDevice)
#define FAREBOARD_SDL_POINTER(name) decltype(&::name) name = nullptr;
    FAREBOARD_SDL_FUNCTIONS(FAREBOARD_SDL_POINTER)
#undef FAREBOARD_SDL_POINTER

    int PlayChannel(int channel, Mix_Chunk *chunk, int loops) const
    {
        return Mix_PlayChannelTimed(channel, chunk, loops, -1);
    }
};

// Loads the libraries once; nullptr when they or a function are missing (one
// line on standard error says which).
const Api *load();
// The table after load() succeeded; only code that runs with the device open
// calls it.
const Api &api();

} // namespace sdl
