#include "platform/SoundCommands.h"

#include "platform/AudioDevice.h"
#include "platform/HeldInput.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "platform/SdlLibrary.h"

#include <memory>

namespace {

using namespace soundcmd;

constexpr int kMaxAliases = 16;
// Four channels at full scale together cannot pass full scale.
constexpr int kChannelVolume = MIX_MAX_VOLUME / 4;

// The file's bytes, or the reason it cannot be read.
int readSoundFile(const QString &path, QByteArray &out)
{
    FileRead r = readRegularFile(path, kMaxFileBytes);
    switch (r.status) {
    case FileRead::Status::Ok:
        out = std::move(r.bytes);
        return Ok;
    case FileRead::Status::TooLarge:
        return FileTooLarge;
    default:
        return NoFile;
    }
}

// The file's sound in the device's format, or nullptr with the reason.
Mix_Chunk *load(const QString &path, DeviceType type, int &result)
{
    QByteArray content;
    if ((result = readSoundFile(path, content)) != Ok)
        return nullptr;
    result = WrongType;
    if (!contentMatches(type, content))
        return nullptr;
    const std::optional<double> seconds = estimatedSeconds(type, content);
    result = !seconds ? CannotDecode : *seconds > kMaxSoundSeconds ? TooLong : Ok;
    if (result != Ok)
        return nullptr;
    if (type == DeviceType::MpegVideo)
        content = mpegFramesOnly(content);
    Mix_Chunk *chunk = audio::decode(content);
    if (!chunk)
        result = CannotDecode;
    return chunk;
}

class MixerSoundCommands final : public SoundCommandDevice {
public:
    int send(const QString &text) override
    {
        const std::optional<Command> c = parse(text);
        if (!c)
            return isVerb(text) ? Malformed : UnknownCommand;
        const QString key = c->alias.toCaseFolded();
        switch (c->verb) {
        case Verb::Open:
            return open(key, *c);
        case Verb::Play:
            return play(key, c->wait);
        case Verb::Stop: {
            auto it = m_devices.find(key);
            if (it == m_devices.end())
                return NoSuchAlias;
            sdl::api().Mix_HaltChannel(it->channel);
            return Ok;
        }
        case Verb::Close:
            return close(key);
        }
        return UnknownCommand;
    }

private:
    struct Device {
        int channel = -1;
        Mix_Chunk *chunk = nullptr;
        double seconds = 0;
    };

    static bool isVerb(const QString &text)
    {
        const QString v = text.trimmed().section(QLatin1Char(' '), 0, 0);
        for (const char *k : {"open", "play", "stop", "close"})
            if (v.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    int open(const QString &key, const Command &c)
    {
        if (m_devices.contains(key))
            return AliasInUse;
        if (!m_everUsed.contains(key) && m_everUsed.size() >= kMaxAliases)
            return TooManyAliases;
        const int ch = audio::channel(key.toUtf8());
        if (ch < 0)
            return NoDevice;
        m_everUsed.insert(key);

        // Reading up to 64 MB, rendering MIDI and decoding MP3 take their
        // time: not on the GUI thread. One at a time: an open made by a timer
        // while another decodes waits for it.
        int result = Ok;
        Mix_Chunk *chunk = nullptr;
        audio::runOnDecodeThread([&] { chunk = load(c.path, c.type, result); });
        if (!chunk)
            return result;
        if (m_devices.contains(key)) { // opened again while this one decoded
            sdl::api().Mix_FreeChunk(chunk);
            return AliasInUse;
        }
        const audio::DeviceFormat f = audio::format();
        const int frameBytes = f.channels * (SDL_AUDIO_BITSIZE(f.format) / 8);
        Device d;
        d.channel = ch;
        d.chunk = chunk;
        d.seconds = frameBytes > 0 && f.frequency > 0 ? double(chunk->alen) / frameBytes / f.frequency : 0;
        sdl::api().Mix_Volume(ch, kChannelVolume);
        m_devices.insert(key, d);
        return Ok;
    }

    int play(const QString &key, bool wait)
    {
        auto it = m_devices.find(key);
        if (it == m_devices.end())
            return NoSuchAlias;
        const Device d = *it;
        if (sdl::api().PlayChannel(d.channel, d.chunk, 0) < 0)
            return CannotDecode;
        if (!wait)
            return Ok;

        // Ends at the end-of-sound notice; a slow poll and a deadline keep a
        // lost notice or a stalled device from holding the program for good.
        QEventLoop loop;
        QPointer<QEventLoop> guard(&loop);
        auto ended = [this, key, d, guard] {
            auto now = m_devices.constFind(key);
            const bool same = now != m_devices.constEnd() && now->chunk == d.chunk;
            if (guard && (!same || !sdl::api().Mix_Playing(d.channel)))
                guard->quit();
        };
        audio::setFinishedHandler(d.channel, ended);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, ended);
        poll.start(100);
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(int(d.seconds * 1000) + 5000);
        if (sdl::api().Mix_Playing(d.channel))
            execHoldingInput(loop);
        audio::setFinishedHandler(d.channel, nullptr);
        return Ok;
    }

    int close(const QString &key)
    {
        auto it = m_devices.find(key);
        if (it == m_devices.end())
            return NoSuchAlias;
        const Device d = *it;
        m_devices.erase(it);
        sdl::api().Mix_HaltChannel(d.channel);
        sdl::api().Mix_FreeChunk(d.chunk);
        return Ok;
    }

    QHash<QString, Device> m_devices;
    QSet<QString> m_everUsed;
};

} // namespace

SoundCommandDevice &mixerSoundCommands()
{
    static MixerSoundCommands device;
    return device;
}
