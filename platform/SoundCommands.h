#pragma once
// The sound command strings ("open", "play", "stop", "close" on a device
// alias) and their interpreter on the mixer. The sound channels speak only
// through SoundCommandDevice, so tests can record what they send.
#include <QByteArray>
#include <QString>

#include <optional>

class SoundCommandDevice {
public:
    virtual ~SoundCommandDevice() = default;
    // 0 when the command was carried out, non-zero otherwise.
    virtual int send(const QString &command) = 0;
};

namespace soundcmd {

enum Result : int {
    Ok = 0,
    UnknownCommand = 1, // not one of the four verbs
    Malformed,          // a known verb with missing, wrong or extra words
    NoSuchAlias,
    AliasInUse,
    TooManyAliases,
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

// The program's interpreter: one mixer channel per alias, the audio device
// opened at the first "open". A play with "wait" keeps windows painting and
// timers running but holds user input back until the sound has ended.
SoundCommandDevice &mixerSoundCommands();
