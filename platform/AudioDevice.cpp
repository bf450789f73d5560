#include "platform/AudioDevice.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace audio {
namespace {

struct State {
    bool tried = false;
    bool open = false;
    DeviceFormat fmt;
    QHash<QByteArray, int> channels;
    std::map<int, std::function<void()>> handlers;
};

// Never destroyed: SDL's audio thread may still report a channel's end
// while the process runs its exit handlers.
State &state()
{
    static State *s = new State;
    return *s;
}

// Runs on SDL's audio thread: hand the notice to the GUI thread.
void SDLCALL channelFinished(int ch)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [ch] {
        auto &handlers = state().handlers;
        auto it = handlers.find(ch);
        if (it != handlers.end() && it->second) {
            auto fn = it->second; // the handler may replace itself
            fn();
        }
    }, Qt::QueuedConnection);
}

void SDLCALL postMix(void *tap, Uint8 *stream, int bytes)
{
    static_cast<MixTap *>(tap)->mixed(stream, bytes);
}

bool openMixer()
{
    // SDL would catch SIGINT and SIGTERM for an event queue nobody reads:
    // Ctrl+C, kill and a logout could no longer end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

bool open()
{
    State &s = state();
    if (s.tried)
        return s.open;
    s.tried = true;

    // MIDI through the built-in Timidity with freepats: exact lengths, where
    // FluidSynth would add long tails.
    qputenv("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
    const char *cfg = "/etc/timidity/freepats.cfg";
    if (qEnvironmentVariableIsEmpty("TIMIDITY_CFG") && QFileInfo(QString::fromLatin1(cfg)).isFile())
        Mix_SetTimidityCfg(cfg);

    s.open = openMixer();
    if (!s.open && qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        std::fprintf(stderr, "fareboard: no audio device (%s); sounds play silently\n", SDL_GetError());
        qputenv("SDL_AUDIODRIVER", "dummy");
        s.open = openMixer();
    }
    if (!s.open) {
        std::fprintf(stderr, "fareboard: audio could not be opened: %s\n", Mix_GetError());
        return false;
    }
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &chans);
    s.fmt = {freq, fmt, chans};
    Mix_AllocateChannels(0);
    Mix_ChannelFinished(channelFinished);
    return true;
}

bool isOpen()
{
    return state().open;
}

DeviceFormat format()
{
    return state().fmt;
}

int channel(const QByteArray &name)
{
    if (!open())
        return -1;
    State &s = state();
    auto it = s.channels.constFind(name);
    if (it != s.channels.constEnd())
        return *it;
    const int ch = int(s.channels.size());
    Mix_AllocateChannels(ch + 1);
    s.channels.insert(name, ch);
    return ch;
}

void setFinishedHandler(int ch, std::function<void()> fn)
{
    if (fn)
        state().handlers[ch] = std::move(fn);
    else
        state().handlers.erase(ch);
}

bool attachMixTap(MixTap &tap)
{
    if (!open())
        return false;
    Mix_SetPostMix(postMix, &tap); // under the audio lock
    return true;
}

void detachMixTap()
{
    if (state().open)
        Mix_SetPostMix(nullptr, nullptr);
}

void close()
{
    State &s = state();
    if (!s.open)
        return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    s.handlers.clear();
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.channels.clear();
    s.tried = false;
}

} // namespace audio
