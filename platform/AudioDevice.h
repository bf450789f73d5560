#pragma once
// The program's one audio device (SDL2_mixer), opened at the first sound so
// that start-up does not pay for it. The named sound channels and the speech
// engine each take a mixer channel of their own from here.
#include <QByteArray>

#include <cstdint>
#include <functional>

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

// One tap at a time. Attaching opens the device (false when it cannot be
// opened); detaching returns after the tap's last call has ended.
bool attachMixTap(MixTap &tap);
void detachMixTap();

// Shut-down: halts every channel and closes the device.
void close();

} // namespace audio
