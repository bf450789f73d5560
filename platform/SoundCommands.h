#pragma once
// The sound command strings ("open", "play", "stop", "close" on a device
// alias), the typed calls they stand for, and the mixer that carries those
// out. The strings are parsed into calls on a SoundDevice, so tests record
// the calls and the program's device never reads a string.
#include <QByteArray>
#include <QString>

#include <array>
#include <memory>
#include <optional>

// The four sound channels.
enum class SoundChannel { S1, S2, S3, S4 };
constexpr std::array<SoundChannel, 4> kSoundChannels{SoundChannel::S1, SoundChannel::S2, SoundChannel::S3,
                                                     SoundChannel::S4};

// "S1".."S4".
QString channelName(SoundChannel channel);
// The device alias of a channel in the command strings: the executable's
// base name followed directly by the channel's name, without the spaces and
// double quotes of the base name (the grammar splits at spaces).
QString channelAlias(SoundChannel channel);
// The channel whose alias this is (case ignored), if any.
std::optional<SoundChannel> channelOfAlias(QStringView alias);

namespace soundcmd {

enum Result : int {
    Ok = 0,
    UnknownCommand = 1, // not one of the four verbs
    Malformed,          // a known verb with missing, wrong or extra words
    NoSuchAlias,        // no channel's alias, or (play, stop, close) the channel is not open
    AliasInUse,         // open on a channel that is open
    NoFile,             // missing, not a regular file or unreadable
    FileTooLarge,
    WrongType,          // the content is not of the named device type
    CannotDecode,
    TooLong,            // would decode to more than kMaxSoundSeconds
    NoDevice,           // the audio device did not open
};

enum class Verb { Open, Play, Stop, Close };
enum class DeviceType { WaveAudio, MpegVideo, Sequencer };

struct Command {
    Verb verb = Verb::Close;
    QString alias;           // as written; aliases compare case-insensitively
    QString path;            // open: everything between the first and the last quote
    DeviceType type = DeviceType::WaveAudio;
    bool wait = false;       // play: return when the sound has ended
    bool operator==(const Command &) const = default;
};

// Exactly these, words separated by spaces, keywords in any case:
//   open "<path>" type waveaudio|mpegvideo|sequencer alias <a> [wait]
//   play <a> from 0 [wait]
//   stop <a>
//   close <a>
std::optional<Command> parse(const QString &text);

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;
constexpr int kMaxSoundSeconds = 600;
constexpr qsizetype kMaxMidiEvents = 200000;
// The longest a MIDI tick may last, from its tempo and division.
constexpr int kMaxMidiTickMicroseconds = 500000;

// Whether a file's content is of the device type, judged by its header.
bool contentMatches(DeviceType type, const QByteArray &content);

// Seconds the content plays for, from its headers alone (no decoding), so
// that a small file that would decode to hours is refused before it is
// decoded; nullopt when the headers do not tell.
std::optional<double> estimatedSeconds(DeviceType type, const QByteArray &content);

// What of an MPEG file goes to the decoder: its frames, behind a clean
// empty tag and before zeros. The mixer's own tag reader misreads broken tags
// (it reads past its buffers), and no tag is needed to play; empty when
// there are no frames.
QByteArray mpegFramesOnly(const QByteArray &content);

} // namespace soundcmd

// What the command strings ask of a channel, as typed calls. Each returns
// soundcmd::Ok (0) when it was carried out, another soundcmd::Result otherwise.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Makes the file the channel's sound (the channel must be closed).
    virtual int open(SoundChannel channel, const QString &path, soundcmd::DeviceType type) = 0;
    // Plays the channel's sound from its start; toTheEnd: returns when it has ended.
    virtual int play(SoundChannel channel, bool toTheEnd) = 0;
    virtual int stop(SoundChannel channel) = 0;
    // Ends the sound and lets the file go.
    virtual int close(SoundChannel channel) = 0;
};

// The interpreter: one command string into one call on the device. A string
// outside the grammar, or on an alias that is no channel's, calls nothing.
int sendSoundCommand(SoundDevice &device, const QString &command);

// The program's device: one mixer channel for each sound channel, the audio
// device opened at the first open. A play to the end keeps windows painting
// and timers running but holds user input back until the sound has ended.
// The mixer channels are the process's: one MixerSoundDevice at a time.
class MixerSoundDevice final : public SoundDevice {
public:
    MixerSoundDevice();
    ~MixerSoundDevice() override; // every channel closed

    int open(SoundChannel channel, const QString &path, soundcmd::DeviceType type) override;
    int play(SoundChannel channel, bool toTheEnd) override;
    int stop(SoundChannel channel) override;
    int close(SoundChannel channel) override;

private:
    struct Channel;
    std::array<std::unique_ptr<Channel>, 4> m_channels;
    Channel &at(SoundChannel channel);
};
