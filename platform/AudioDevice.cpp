#include "platform/AudioDevice.h"

#include "platform/HeldInput.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QMetaObject>

#include "platform/SdlLibrary.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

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

// --- the decode budget ---
// SDL and SDL_mixer allocate through these. On the decode thread, while a
// decode runs, every allocation is charged to its budget (frees are not
// credited: the renderer's fragments live until their last copy). Once the
// decoder has closed the file it has read all it needs (the MIDI renderer
// its instruments too), and from then on an allocation past the budget or
// the time is refused: the mixer's rendering loop then gives up the sound.
// Before that nothing is refused, as the MIDI renderer frees wild pointers
// when an allocation fails while it loads.
using Clock = std::chrono::steady_clock;

struct Budget {
    size_t left = 0;
    Clock::time_point deadline;
    bool armed = false; // the decoder closed its file
    bool spent = false;
};

thread_local Budget *t_budget = nullptr;

// True on the decode thread while the mixer renders a file (see below).
thread_local bool t_rendering = false;
constexpr size_t kSmallestRefused = 1024;

bool charge(size_t n)
{
    Budget *b = t_budget;
    if (!b)
        return true;
    if (!b->spent && (n > b->left || Clock::now() > b->deadline))
        b->spent = true;
    // Only the rendering's pieces are refused: the mixer's loop reads the
    // size of a piece it could not allocate (a null pointer when the small
    // header of a piece is refused), not of the block it holds.
    if (b->spent)
        return !b->armed || n < kSmallestRefused;
    b->left -= n;
    return true;
}

int (SDLCALL *g_memClose)(SDL_RWops *) = nullptr;

int SDLCALL closeAndArm(SDL_RWops *rw)
{
    if (t_budget)
        t_budget->armed = true;
    return g_memClose(rw);
}

void *SDLCALL budgetMalloc(size_t n)
{
    return charge(n) ? std::malloc(n) : nullptr;
}

void *SDLCALL budgetCalloc(size_t n, size_t size)
{
    if (size != 0 && n > SIZE_MAX / size)
        return nullptr;
    return charge(n * size) ? std::calloc(n, size) : nullptr;
}

void *SDLCALL budgetRealloc(void *p, size_t n)
{
    return charge(n) ? std::realloc(p, n) : nullptr;
}

void SDLCALL budgetFree(void *p)
{
    std::free(p);
}

std::atomic<size_t> g_budgetBytes{kDecodeBudgetBytes};
std::atomic<int> g_budgetMs{kDecodeBudgetMs};

// One piece of work, handed to the worker and waited for on the GUI thread.
// Shared with the notice that wakes the waiter, which may come after it left.
struct Job {
    std::function<void()> work;
    std::atomic<bool> done{false};
    QEventLoop *loop = nullptr; // GUI thread only
};

thread_local bool t_onWorker = false;

// The one decode thread: SDL keeps a per-thread error record for every
// thread that decodes and frees it only for threads it made itself, so a
// thread per decode leaked one record per sound. Never destroyed, like the
// device state.
class DecodeWorker {
public:
    static DecodeWorker &instance()
    {
        static DecodeWorker *w = new DecodeWorker;
        return *w;
    }

    void run(std::shared_ptr<Job> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

private:
    DecodeWorker()
    {
        std::thread([this] { loop(); }).detach();
    }

    void loop()
    {
        t_onWorker = true;
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                job = m_jobs.front();
                m_jobs.pop_front();
            }
            job->work();
            job->done.store(true);
            if (QCoreApplication *app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(app, [job] {
                    if (job->loop)
                        job->loop->quit();
                }, Qt::QueuedConnection);
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<Job>> m_jobs;
};

void SDLCALL postMix(void *tap, Uint8 *stream, int bytes)
{
    static_cast<MixTap *>(tap)->mixed(stream, bytes);
}

bool openMixer()
{
    // SDL would catch SIGINT and SIGTERM for an event queue nobody reads:
    // Ctrl+C, kill and a logout could no longer end the program.
    sdl::api().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl::api().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    if (sdl::api().Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        sdl::api().SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    if (!sdl::load())
        return false;
    // Before SDL allocates anything: its memory then comes from these.
    static const bool budgeted =
        sdl::api().SDL_SetMemoryFunctions(budgetMalloc, budgetCalloc, budgetRealloc, budgetFree) == 0;
    (void)budgeted;

    // MIDI through the built-in Timidity with freepats: exact lengths, where
    // FluidSynth would add long tails.
    qputenv("SDL_MIXER_DISABLE_FLUIDSYNTH", "1");
    const char *cfg = "/etc/timidity/freepats.cfg";
    if (qEnvironmentVariableIsEmpty("TIMIDITY_CFG") && QFileInfo(QString::fromLatin1(cfg)).isFile())
        sdl::api().Mix_SetTimidityCfg(cfg);

    s.open = openMixer();
    if (!s.open && qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        // The mix goes on without a device: nothing is heard, a recording keeps it.
        std::fprintf(stderr,
                     "fareboard: no audio device (%s); the sounds are mixed but not heard (a recording keeps them)\n",
                     sdl::api().SDL_GetError());
        qputenv("SDL_AUDIODRIVER", "dummy");
        s.open = openMixer();
    }
    if (!s.open) {
        std::fprintf(stderr, "fareboard: audio could not be opened (%s); sounds are off (a recording's sound is silence)\n",
                     sdl::api().SDL_GetError());
        return false;
    }
    int freq = 0, chans = 0;
    Uint16 fmt = 0;
    sdl::api().Mix_QuerySpec(&freq, &fmt, &chans);
    s.fmt = {freq, fmt, chans};
    sdl::api().Mix_AllocateChannels(0);
    sdl::api().Mix_ChannelFinished(channelFinished);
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
    sdl::api().Mix_AllocateChannels(ch + 1);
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

void runOnDecodeThread(std::function<void()> work)
{
    if (t_onWorker) {
        work();
        return;
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    QEventLoop loop;
    job->loop = &loop;
    DecodeWorker::instance().run(job);
    const bool app = QCoreApplication::instance() != nullptr;
    while (!job->done.load()) {
        if (app)
            execHoldingInput(loop); // until the worker's notice (or another quit)
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    job->loop = nullptr;
}

Mix_Chunk *decode(const QByteArray &content)
{
    if (!t_onWorker) {
        Mix_Chunk *chunk = nullptr;
        runOnDecodeThread([&] { chunk = decode(content); });
        return chunk;
    }
    if (content.size() > INT32_MAX) // the mixer refuses without a device
        return nullptr;
    Budget budget;
    budget.left = g_budgetBytes.load();
    budget.deadline = Clock::now() + std::chrono::milliseconds(g_budgetMs.load());
    t_budget = &budget;
    Mix_Chunk *chunk = nullptr;
    if (SDL_RWops *rw = sdl::api().SDL_RWFromConstMem(content.constData(), int(content.size()))) {
        g_memClose = rw->close;
        rw->close = closeAndArm;
        t_rendering = true;
        chunk = sdl::api().Mix_LoadWAV_RW(rw, 1);
        t_rendering = false;
    }
    t_budget = nullptr;
    // A data chunk that ends inside a frame (half a stereo frame) leaves a
    // part the mixer refuses to play at all: the whole frames are the sound.
    const DeviceFormat f = format();
    if (const Uint32 frame = Uint32(f.channels) * (SDL_AUDIO_BITSIZE(f.format) / 8); chunk && frame > 0)
        chunk->alen -= chunk->alen % frame;
    if (chunk && (budget.spent || chunk->alen == 0)) {
        sdl::api().Mix_FreeChunk(chunk); // cut short: what came is not the sound
        chunk = nullptr;
    }
    return chunk;
}

void DecodeBudget::set(size_t bytes, int ms)
{
    g_budgetBytes = bytes ? bytes : kDecodeBudgetBytes;
    g_budgetMs = ms ? ms : kDecodeBudgetMs;
}

bool DeviceMix::open(DeviceFormat &f)
{
    if (!audio::open())
        return false;
    f = format();
    return true;
}

bool DeviceMix::attach(MixTap &tap)
{
    if (!audio::open())
        return false;
    sdl::api().Mix_SetPostMix(postMix, &tap); // under the audio lock
    return true;
}

void DeviceMix::detach()
{
    if (state().open)
        sdl::api().Mix_SetPostMix(nullptr, nullptr);
}

void close()
{
    State &s = state();
    if (!s.open)
        return;
    sdl::api().Mix_SetPostMix(nullptr, nullptr);
    sdl::api().Mix_HaltChannel(-1);
    s.handlers.clear();
    sdl::api().Mix_ChannelFinished(nullptr);
    sdl::api().Mix_CloseAudio();
    sdl::api().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.channels.clear();
    s.tried = false;
}

} // namespace audio

// The mixer renders a MIDI or MPEG file into a chunk with the audio device
// locked from the first block to the last, so no channel is mixed meanwhile:
// a sound playing on another channel, and the speech, would stop for as long
// as the rendering takes (a device runs dry: a gap). The rendering uses a
// decoder of its own and nothing the audio thread touches (the program plays
// no mixer music and decodes one file at a time), so the lock is not taken
// for it; the finished chunk is handed over under the lock when it is played.
// The executables export these two (CMakeLists.txt), so the mixer binds to
// them; every other caller gets SDL's own.
extern "C" DECLSPEC void SDLCALL SDL_LockAudioDevice(SDL_AudioDeviceID dev)
{
    if (!audio::t_rendering)
        sdl::api().SDL_LockAudioDevice(dev);
}

extern "C" DECLSPEC void SDLCALL SDL_UnlockAudioDevice(SDL_AudioDeviceID dev)
{
    if (!audio::t_rendering)
        sdl::api().SDL_UnlockAudioDevice(dev);
}
