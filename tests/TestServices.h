#pragma once
// The services a test hands to the windows: a clock that stands still, the
// message boxes and dialogs, a sound device that records its calls and a
// speech engine maker whose engines record theirs (or the ones the test gives).
#include "platform/Services.h"
#include "DialogsDouble.h"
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
        : services{clock, boxes, dialogs, sound ? *sound : sounds, speechMaker ? *speechMaker : speech}
    {
    }
    FixedClock clock;
    MessageBoxRecorder boxes;
    DialogsDouble dialogs;
    SoundDeviceRecorder sounds;
    SpeechRecorderMaker speech;
    Services services;
};
