#pragma once
// The program's one audio device (SDL2_mixer), opened at the first sound so
// that start-up does not pay for it. The named sound channels and the speech
// engine each take a mixer channel of their own from here.
#include "platform/TestingAccess.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>

struct Mix_Chunk;

namespace audio {

struct DeviceFormat {
    int frequency = 0;
    uint16_t format = 0; // SDL audio format, e.g. AUDIO_S16SYS
    int channels = 0;
};

// Opens the device once; later calls return the first result. When no real
// device opens, SDL's dummy driver is used (in real time) and one line on
// standard error says so. A driver chosen through SDL_AUDIODRIVER is kept.
bool open();
bool isOpen();
DeviceFormat format(); // meaningful after open() returned true

// The mixer channel that belongs to a name; the same name always gets the
// same channel. Opens the device when needed; -1 when it cannot be opened.
int channel(const QByteArray &name);

// fn runs on the GUI thread after the sound on that channel ended or was
// cut off (queued from SDL's audio thread). nullptr removes it.
void setFinishedHandler(int channel, std::function<void()> fn);

// A listener to the finished mix: every block the mixer puts out, in
// format(), on SDL's audio thread, after the channels and the speech are
// mixed (what the device plays). It must return quickly and never block.
class MixTap {
public:
    virtual void mixed(const uint8_t *stream, int bytes) = 0;

protected:
    ~MixTap() = default;
};

// Where the finished mix is listened to, handed to whoever records it.
class MixSource {
public:
    virtual ~MixSource() = default;
    // Opens the device when needed: false when it cannot be opened, else
    // the mix's format in `format`.
    virtual bool open(DeviceFormat &format) = 0;
    // One tap at a time. Attaching opens the device (false when it cannot be
    // opened); detaching returns after the tap's last call has ended.
    virtual bool attach(MixTap &tap) = 0;
    virtual void detach() = 0;
};

// The mix of the program's audio device.
class DeviceMix final : public MixSource {
public:
    bool open(DeviceFormat &format) override;
    bool attach(MixTap &tap) override;
    void detach() override;
};

// Runs work on the program's one decode thread, which lives as long as the
// program, and waits for it here: windows paint and timers run, user input
// is held back. Work runs one piece at a time; on that thread it runs at once.
void runOnDecodeThread(std::function<void()> work);

// Decodes a sound file (wave, MPEG frames, MIDI) into the device's format on
// the decode thread (waiting as above when called elsewhere). The decoder may
// allocate at most kDecodeBudgetBytes and take at most kDecodeBudgetMs: past
// either, once it has read the file, its rendering is refused memory and the
// sound is given up (MP3 decoders read as they go and are bounded by the
// length their frames tell). nullptr when the device is not open or the
// content does not decode.
constexpr size_t kDecodeBudgetBytes = size_t(320) << 20;
constexpr int kDecodeBudgetMs = 30000;
Mix_Chunk *decode(const QByteArray &content);

// Shut-down: halts every channel and closes the device.
void close();

// The budget the decodes run within: the program's, or one a test sets.
class DecodeBudget {
private:
    template <class> friend struct ::testing::Access; // tests only
    // Another budget for the decodes that follow; {0, 0} restores the program's.
    static void set(size_t bytes, int ms);
};

} // namespace audio
