// Fuzz target for the sound command interpreter. Built with libFuzzer it is
// the fuzzer; built with FAREBOARD_FUZZ_REPLAY it is a runner that feeds it
// every saved input, so crash inputs stay tests.
//
// The first byte picks what the rest is:
//   0: a command string for the grammar; an accepted command must come back
//      the same when written out again;
//   1..3: a wave, MPEG or MIDI file for the header checks, whose estimate
//      must be a length, and then for the interpreter itself on the dummy
//      driver (open, play, stop, close): refused or played, never a crash.
#include "fuzz/Require.h"
#include "platform/SoundCommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>


using namespace soundcmd;

namespace {

QTemporaryDir *g_dir = nullptr;

QString writeOut(const Command &c)
{
    switch (c.verb) {
    case Verb::Open: {
        static const char *types[] = {"waveaudio", "mpegvideo", "sequencer"};
        return QStringLiteral("open \"%1\" type %2 alias %3%4")
            .arg(c.path, QLatin1String(types[int(c.type)]), c.alias,
                 c.wait ? QStringLiteral(" wait") : QString());
    }
    case Verb::Play:
        return QStringLiteral("play %1 from 0%2").arg(c.alias, c.wait ? QStringLiteral(" wait") : QString());
    case Verb::Stop:
        return QStringLiteral("stop ") + c.alias;
    case Verb::Close:
        return QStringLiteral("close ") + c.alias;
    }
    return {};
}

void grammar(const QString &text)
{
    const std::optional<Command> c = parse(text);
    if (!c)
        return;
    REQUIRE(!c->alias.isEmpty() && !c->alias.contains(QLatin1Char(' ')));
    if (c->verb == Verb::Open) {
        REQUIRE(!c->path.isEmpty());
        REQUIRE(!c->alias.contains(QLatin1Char('"'))); // the path took every quote
    }
    const std::optional<Command> again = parse(writeOut(*c));
    REQUIRE(again && *again == *c);
}

void file(DeviceType type, const QByteArray &content)
{
    const std::optional<double> s = estimatedSeconds(type, content);
    if (s)
        REQUIRE(std::isfinite(*s) && *s >= 0);
    // Rendering minutes of MIDI is slow, not wrong: keep each run short.
    if (!contentMatches(type, content) || !s || *s > 5)
        return;
    static const char *names[] = {"f.wav", "f.mp3", "f.mid"};
    static const char *types[] = {"waveaudio", "mpegvideo", "sequencer"};
    const QString path = g_dir->filePath(QLatin1String(names[int(type)]));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        std::abort();
    f.close();
    // Never destroyed, like the audio device's own state.
    static MixerSoundDevice &device = *new MixerSoundDevice;
    const QString alias = channelAlias(SoundChannel::S1);
    auto send = [](const QString &command) { return sendSoundCommand(device, command); };
    const int opened = send(QStringLiteral("open \"%1\" type %2 alias %3 wait")
                                .arg(path, QLatin1String(types[int(type)]), alias));
    if (opened == 0) {
        REQUIRE(send(QStringLiteral("play %1 from 0").arg(alias)) == 0);
        REQUIRE(send(QStringLiteral("stop ") + alias) == 0);
        REQUIRE(send(QStringLiteral("close ") + alias) == 0);
    } else {
        REQUIRE(send(QStringLiteral("play %1 from 0").arg(alias)) != 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QCoreApplication app(*argc, *argv);
    g_dir = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const int mode = data[0] % 4;
    if (mode == 0)
        grammar(QString::fromUtf8(rest));
    else
        file(DeviceType(mode - 1), rest);
    return 0;
}

#ifdef FAREBOARD_FUZZ_REPLAY
#include "ReplayMain.h"
#endif
