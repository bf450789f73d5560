#include "sound/mdlSndAPI.h"

#include "platform/HeldInput.h"

#include <QFileInfo>
#include <QThread>

namespace {

QString trimSpaces(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The pause after a synchronous play, held like the play itself.
void holdFor(int ms, Scheduler *scheduler)
{
    if (ms <= 0)
        return;
    if (scheduler)
        scheduler->wait(ms);
    else
        waitHoldingInput(ms);
}

} // namespace

void PlaySoundFile(SoundDevice &device, const QString &path, SoundChannel channel, bool sync, int waitMs,
                   Scheduler *scheduler)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // Rebuilt for every command.
    auto alias = [channel] { return channelAlias(channel); };
    auto send = [&device](const QString &command) { return sendSoundCommand(device, command); };
    send(QStringLiteral("close ") + alias());

    const QString ending = trimSpaces(path.right(3).toUpper());
    QString type;
    if (ending == QLatin1String("WAV"))
        type = QStringLiteral(" type waveaudio alias ");
    else if (ending == QLatin1String("MP3"))
        type = QStringLiteral(" type mpegvideo alias ");
    else if (ending == QLatin1String("MID"))
        type = QStringLiteral(" type sequencer alias ");
    else
        return;
    if (send(QStringLiteral("open \"") + path + QLatin1Char('"') + type + alias() + QStringLiteral(" wait")) != 0)
        return;

    if (sync) {
        send(QStringLiteral("play ") + alias() + QStringLiteral(" from 0 wait"));
        holdFor(waitMs, scheduler);
    } else {
        send(QStringLiteral("stop ") + alias());
        send(QStringLiteral("play ") + alias() + QStringLiteral(" from 0"));
        QThread::yieldCurrentThread();
    }
}

void CloseSoundChannels(SoundDevice &device)
{
    for (SoundChannel c : kSoundChannels)
        sendSoundCommand(device, QStringLiteral("close ") + channelAlias(c));
}
