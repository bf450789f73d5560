#pragma once
// What the tests and benchmarks reach inside the Open JTalk engine (see
// platform/TestingAccess.h).
#include "platform/TestingAccess.h"
#include "sound/JTalkSpeech.h"

template <>
struct testing::Access<JTalkSpeech> {
    // Time from the last speak until its first sound left the mixer; negative
    // while nothing has been heard yet.
    static std::chrono::nanoseconds firstAudioLatency(const JTalkSpeech &e) { return e.firstAudioLatency(); }
    // The voice check the engine runs soon after its start, now.
    static void checkVoice(JTalkSpeech &e) { e.checkVoice(); }
    static const jtalk::VoiceSettings &settings(const JTalkSpeech &e) { return e.m_settings; }
    // The phrases of the line being spoken (empty when silent).
    static QStringList phrases(const JTalkSpeech &e) { return e.phrasesUnderWay(); }
};
using JTalkSpeechAccess = testing::Access<JTalkSpeech>;
