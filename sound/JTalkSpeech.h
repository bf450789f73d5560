#pragma once
// The speech engine on Open JTalk. A line is cut into phrases; each phrase is
// synthesized by its own open_jtalk process (the text on its standard input,
// never on the command line, the wave on its standard output: no temporary
// files) while the ones before it play, and the
// phrases are fed one after another, without gaps, into the engine's own
// mixer channel "speech".
#include "sound/JTalkSetup.h"
#include "platform/SpeechEngine.h"
#include "platform/TestingAccess.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QProcess;

class JTalkSpeech : public SpeechEngine {
    Q_OBJECT
public:
    // nullptr when the program, the dictionary or a voice is missing (one line
    // on standard error names the packages). Soon after, off the start-up's
    // way, the voice is tried on one syllable (checkVoice).
    static std::unique_ptr<JTalkSpeech> create();

    JTalkSpeech(jtalk::Installation inst, jtalk::VoiceSettings settings);
    ~JTalkSpeech() override;

    void speak(const QString &text) override;
    void speakLine(const SpeechText &line) override;
    void stop() override;
    int status() const override { return m_status; }
    // "音声の調節": voice, speed, volume, pitch and "試聴"; OK keeps them in the
    // engine's settings file.
    void settingsDialog(QWidget *owner, const QString &title) override;

private:
    template <class> friend struct testing::Access; // tests only

    // Synthesizes one syllable with the engine's voice, in the background:
    // unusable() when that fails (a broken voice file, say).
    void checkVoice();

    // Speaks with other settings than the engine's (the dialog's "試聴").
    void speakWith(const QString &text, const jtalk::VoiceSettings &settings);
    void speakPhrases(const QStringList &phrases, const jtalk::VoiceSettings &settings);

    // Time from the last speak until its first sound left the mixer; negative
    // while nothing has been heard yet.
    std::chrono::nanoseconds firstAudioLatency() const;
    // The phrases of the line under way (empty when silent).
    QStringList phrasesUnderWay() const;

    struct Feed;
    struct Utterance;

    void startNextPhrase();
    void phraseDone(quint64 id, QProcess *p);
    void feedPhrase(int index, const QByteArray &wave);
    void endOfSpeech(quint64 id);
    void fail();
    void release();

    static void effect(int channel, void *stream, int len, void *udata);
    static void effectDone(int channel, void *udata);

    jtalk::Installation m_inst;
    jtalk::VoiceSettings m_settings;
    int m_status = Idle;
    int m_channel = -1;
    qint64 m_speakNs = 0;
    std::atomic<qint64> m_firstAudioNs{-1};
    quint64 m_nextId = 1;
    std::unique_ptr<Utterance> m_utt;
    std::unique_ptr<Feed> m_feed;
    QProcess *m_check = nullptr;
};

// The program's engine maker: Open JTalk, or none when it is not installed.
class JTalkSpeechMaker final : public SpeechEngineMaker {
public:
    std::unique_ptr<SpeechEngine> make() override { return JTalkSpeech::create(); }
};
