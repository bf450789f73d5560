#pragma once
// The services a test hands to the windows: a clock that stands still (and
// moves on with the fake scheduler's time), the message boxes and dialogs, a sound device that records its calls and a
// speech engine maker whose engines record theirs (or the ones the test gives).
#include "platform/Services.h"
#include "DialogsDouble.h"
#include "FakeScheduler.h"
#include "MessageBoxRecorder.h"
#include "SoundDeviceRecorder.h"
#include "SpeechRecorder.h"

// A clock that stands still where a test puts it.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2009, 1, 5), QTime(9, 0))) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(QDateTime t) { m_now = std::move(t); }
private:
    QDateTime m_now;
};

struct TestServices {
    explicit TestServices(SoundDevice *sound = nullptr, SpeechEngineMaker *speechMaker = nullptr)
        : services{clock, boxes, dialogs, sound ? *sound : sounds, speechMaker ? *speechMaker : speech, scheduler}
    {
        // A play to the end lasts its time on the fake clock.
        sounds.scheduler = &scheduler;
        if (auto *recorder = dynamic_cast<SoundDeviceRecorder *>(sound))
            recorder->scheduler = &scheduler;
    }
    FixedClock clock;
    // The timers and waits of the program on fake time, which moves the clock.
    FakeScheduler scheduler{[this](qint64 ms) { clock.set(clock.now().addMSecs(ms)); }};
    MessageBoxRecorder boxes;
    DialogsDouble dialogs;
    SoundDeviceRecorder sounds;
    SpeechRecorderMaker speech;
    Services services;
};
