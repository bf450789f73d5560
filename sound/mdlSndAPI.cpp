#include "sound/mdlSndAPI.h"

#include "platform/HeldInput.h"
#include "platform/SoundCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

SoundCommandDevice *g_device = nullptr;

SoundCommandDevice &device()
{
    return g_device ? *g_device : mixerSoundCommands();
}

// Rebuilt for every command: the executable's base name and the channel.
QString alias(const QString &channel)
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + channel;
}

QString trimSpaces(QString s)
{
    while (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// The pause after a synchronous play, held like the play itself.
void holdFor(int ms)
{
    if (ms <= 0)
        return;
    waitHoldingInput(ms);
}

} // namespace

void PlaySoundFile(const QString &path, const QString &channel, bool sync, int waitMs)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    SoundCommandDevice &dev = device();
    dev.send(QStringLiteral("close ") + alias(channel));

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
    if (dev.send(QStringLiteral("open \"") + path + QLatin1Char('"') + type + alias(channel)
                 + QStringLiteral(" wait"))
        != 0)
        return;

    if (sync) {
        dev.send(QStringLiteral("play ") + alias(channel) + QStringLiteral(" from 0 wait"));
        holdFor(waitMs);
    } else {
        dev.send(QStringLiteral("stop ") + alias(channel));
        dev.send(QStringLiteral("play ") + alias(channel) + QStringLiteral(" from 0"));
        QThread::yieldCurrentThread();
    }
}

void CloseSoundChannels()
{
    for (const char *ch : {"S1", "S2", "S3", "S4"})
        device().send(QStringLiteral("close ") + alias(QLatin1String(ch)));
}

void setSoundCommandDevice(SoundCommandDevice *d)
{
    g_device = d;
}
