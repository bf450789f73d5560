#include "platform/SoundCommands.h"

#include "platform/AudioDevice.h"
#include "platform/HeldInput.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "platform/SdlLibrary.h"

#include <memory>
#include <utility>

namespace {

using namespace soundcmd;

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

} // namespace

QString channelName(SoundChannel channel)
{
    return QStringLiteral("S%1").arg(int(channel) + 1);
}

QString channelAlias(SoundChannel channel)
{
    // An alias is one word of the commands: a space would split it and a
    // double quote end an open's path, so a program file renamed with either
    // would play nothing. Its alias leaves them out.
    QString base = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    base.removeIf([](QChar c) { return c.isSpace() || c == QLatin1Char('"'); });
    return base + channelName(channel);
}

std::optional<SoundChannel> channelOfAlias(QStringView alias)
{
    for (SoundChannel c : kSoundChannels)
        if (alias.compare(channelAlias(c), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

namespace {

bool isVerb(const QString &text)
{
    const QString v = text.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char *k : {"open", "play", "stop", "close"})
        if (v.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

int sendSoundCommand(SoundDevice &device, const QString &text)
{
    const std::optional<Command> c = parse(text);
    if (!c)
        return isVerb(text) ? Malformed : UnknownCommand;
    const std::optional<SoundChannel> channel = channelOfAlias(c->alias);
    if (!channel)
        return NoSuchAlias;
    switch (c->verb) {
    case Verb::Open:
        return device.open(*channel, c->path, c->type);
    case Verb::Play:
        return device.play(*channel, c->wait);
    case Verb::Stop:
        return device.stop(*channel);
    case Verb::Close:
        return device.close(*channel);
    }
    return UnknownCommand;
}

struct MixerSoundDevice::Channel {
    QByteArray name;         // of its mixer channel
    int mixerChannel = -1;
    Mix_Chunk *chunk = nullptr; // the open sound; nullptr while closed
    double seconds = 0;
};

MixerSoundDevice::MixerSoundDevice()
{
    for (SoundChannel c : kSoundChannels) {
        auto ch = std::make_unique<Channel>();
        ch->name = channelName(c).toLatin1();
        m_channels[size_t(c)] = std::move(ch);
    }
}

MixerSoundDevice::~MixerSoundDevice()
{
    for (SoundChannel c : kSoundChannels)
        close(c);
}

MixerSoundDevice::Channel &MixerSoundDevice::at(SoundChannel channel)
{
    return *m_channels[size_t(channel)];
}

int MixerSoundDevice::open(SoundChannel channel, const QString &path, DeviceType type)
{
    Channel &d = at(channel);
    if (d.chunk)
        return AliasInUse;
    const int ch = audio::channel(d.name);
    if (ch < 0)
        return NoDevice;
    d.mixerChannel = ch;

    // Reading up to 64 MB, rendering MIDI and decoding MP3 take their
    // time: not on the GUI thread. One at a time: an open made by a timer
    // while another decodes waits for it.
    int result = Ok;
    Mix_Chunk *chunk = nullptr;
    audio::runOnDecodeThread([&] { chunk = load(path, type, result); });
    if (!chunk)
        return result;
    if (d.chunk) { // opened again while this one decoded: the later one stays
        sdl::api().Mix_FreeChunk(chunk);
        return AliasInUse;
    }
    const audio::DeviceFormat f = audio::format();
    const int frameBytes = f.channels * (SDL_AUDIO_BITSIZE(f.format) / 8);
    d.chunk = chunk;
    d.seconds = frameBytes > 0 && f.frequency > 0 ? double(chunk->alen) / frameBytes / f.frequency : 0;
    sdl::api().Mix_Volume(ch, kChannelVolume);
    return Ok;
}

int MixerSoundDevice::play(SoundChannel channel, bool toTheEnd)
{
    Channel &c = at(channel);
    if (!c.chunk)
        return NoSuchAlias;
    const int ch = c.mixerChannel;
    Mix_Chunk *const chunk = c.chunk;
    if (sdl::api().PlayChannel(ch, chunk, 0) < 0)
        return CannotDecode;
    if (!toTheEnd)
        return Ok;

    // Ends at the end-of-sound notice; a slow poll and a deadline keep a
    // lost notice or a stalled device from holding the program for good.
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    auto ended = [&c, ch, chunk, guard] {
        // Closed or opened again meanwhile (a handler run during the wait).
        const bool same = c.chunk == chunk;
        if (guard && (!same || !sdl::api().Mix_Playing(ch)))
            guard->quit();
    };
    audio::setFinishedHandler(ch, ended);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, ended);
    poll.start(100);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(int(c.seconds * 1000) + 5000);
    if (sdl::api().Mix_Playing(ch))
        execHoldingInput(loop);
    audio::setFinishedHandler(ch, nullptr);
    return Ok;
}

int MixerSoundDevice::stop(SoundChannel channel)
{
    const Channel &c = at(channel);
    if (!c.chunk)
        return NoSuchAlias;
    sdl::api().Mix_HaltChannel(c.mixerChannel);
    return Ok;
}

int MixerSoundDevice::close(SoundChannel channel)
{
    Channel &c = at(channel);
    if (!c.chunk)
        return NoSuchAlias;
    Mix_Chunk *const chunk = std::exchange(c.chunk, nullptr);
    sdl::api().Mix_HaltChannel(c.mixerChannel);
    sdl::api().Mix_FreeChunk(chunk);
    return Ok;
}
