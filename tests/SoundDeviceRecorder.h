#pragma once
// Test double of the sound device: records the typed calls the command
// strings became, each written out as one line ("open S1 <path> waveaudio",
// "play S1", "play S1 to the end", "stop S1", "close S1"), and the plays as
// "<channel> <file name> <1 when to the end>".
#include "platform/HeldInput.h"
#include "platform/Scheduler.h"
#include "platform/SoundCommands.h"

#include <QFileInfo>
#include <QStringList>

#include <array>
#include <functional>

class SoundDeviceRecorder : public SoundDevice {
public:
    int open(SoundChannel channel, const QString &path, soundcmd::DeviceType type) override
    {
        static const char *const types[] = {"waveaudio", "mpegvideo", "sequencer"};
        record(QStringLiteral("open %1 %2 %3").arg(channelName(channel), path, QLatin1String(types[int(type)])));
        if (openResult != 0)
            return openResult;
        m_opened[size_t(channel)] = path;
        return real ? real->open(channel, path, type) : 0;
    }
    int play(SoundChannel channel, bool toTheEnd) override
    {
        played << QStringLiteral("%1 %2 %3")
                      .arg(channelName(channel), QFileInfo(m_opened[size_t(channel)]).fileName())
                      .arg(toTheEnd ? 1 : 0);
        record(QStringLiteral("play ") + channelName(channel) + (toTheEnd ? QStringLiteral(" to the end") : QString()));
        if (real)
            return real->play(channel, toTheEnd);
        // A sound of that length, held as the program's device holds it.
        if (toTheEnd && syncMs > 0) {
            if (scheduler)
                scheduler->wait(syncMs);
            else
                waitHoldingInput(syncMs);
        }
        return 0;
    }
    int stop(SoundChannel channel) override
    {
        record(QStringLiteral("stop ") + channelName(channel));
        return real ? real->stop(channel) : 0;
    }
    int close(SoundChannel channel) override
    {
        record(QStringLiteral("close ") + channelName(channel));
        m_opened[size_t(channel)].clear();
        return real ? real->close(channel) : 0;
    }

    QStringList calls;
    QStringList played;
    int openResult = 0;          // what an open answers; non-zero refuses it
    int syncMs = 0;              // how long a play to the end lasts
    SoundDevice *real = nullptr; // also carries the calls out
    Scheduler *scheduler = nullptr; // what a play to the end waits on; real time without one
    std::function<void(const QString &call)> onCall;

private:
    void record(const QString &call)
    {
        calls << call;
        if (onCall)
            onCall(call);
    }
    std::array<QString, 4> m_opened;
};
