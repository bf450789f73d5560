#pragma once
// What the Open JTalk engine needs around the synthesis: where the program,
// the dictionary and the voices are, the engine's own voice settings file,
// cutting a line into phrases, and the silence at the ends of a phrase.
#include "platform/SpeechEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace jtalk {

struct Installation {
    QString program;        // open_jtalk
    QString dictionary;     // folder holding sys.dic
    QStringList voices;     // .htsvoice files, the preferred one first
    QStringList missing;    // Debian packages that would supply what is not found
    bool ok() const { return missing.isEmpty(); }
};

// Looks in PATH, the dictionary folders of the Debian packages and the
// hts-voice folders of the system's data folders.
Installation findInstallation();
// The folders searched for voices.
QStringList voiceFolders();

struct VoiceSettings {
    QString voice;        // a .htsvoice file; empty: the installation's first
    double speed = 1.0;   // -r, larger is faster
    double volume = 0.0;  // -g, dB
    double pitch = 0.0;   // -fm, semitones
    bool operator==(const VoiceSettings &) const = default;
};

constexpr double kSpeedMin = 0.5, kSpeedMax = 2.0;
constexpr double kVolumeMin = -20.0, kVolumeMax = 10.0;
constexpr double kPitchMin = -12.0, kPitchMax = 12.0;
constexpr qint64 kVoiceSettingsMaxBytes = 4096;

// "key=value" lines (voice, speed, volume, pitch), UTF-8. Unknown keys are
// skipped; numbers are clamped to their ranges; nullopt when a line or a
// number is malformed, and then the defaults apply.
QByteArray writeVoiceSettings(const VoiceSettings &s);
std::optional<VoiceSettings> parseVoiceSettings(const QByteArray &bytes);

// "fareboard/speech.conf" in the user's configuration folder.
QString voiceSettingsPath();
VoiceSettings loadVoiceSettings();
bool saveVoiceSettings(const VoiceSettings &s);

// The voice to use: the settings' own when it is still a voice file of the
// installation's kind, else the installation's first.
QString chooseVoice(const VoiceSettings &s, const Installation &inst);

// The arguments of one synthesis; the text is read from textFile, or from
// standard input when it is empty.
QStringList arguments(const Installation &inst, const VoiceSettings &s, const QString &voice,
                      const QString &waveFile, const QString &textFile);

// A line cut after each run of sentence marks (。、！？ and their kin) into
// phrases that are spoken one after another; line ends and control
// characters become spaces (the engine reads one line only); phrases with
// nothing to read are left out. The engine's time grows faster than the
// text (10 characters 0.16 s, 30 characters 0.4 s, 50 characters 1.7 s), so
// a long phrase is cut again at its most natural place (at a space or a
// symbol, after a particle before a kanji or katakana, at a change of
// script): the line's first phrase within kFirstPhraseMaxChars, so that the
// first sound comes soon, a later one within twice the phrase before it and
// kPhraseMaxChars, so that it is made well before the one before has played;
// a later phrase with no natural place in it stays whole up to
// kPhraseMaxChars. The places are chosen on the written text and a word
// with a reading is never cut (it may make its phrase longer, as a whole);
// lengths count what is spoken, the readings in. Only the first
// kSpokenMaxChars spoken characters of a line are spoken.
constexpr int kFirstPhraseMinChars = 6, kFirstPhraseMaxChars = 20;
constexpr int kPhraseMinChars = 12, kPhraseMaxChars = 36;
constexpr int kSpokenMaxChars = 2000;
QStringList splitPhrases(const SpeechText &line);
QStringList splitPhrases(const QString &text);
// Whether a phrase ends at a sentence mark (then the joint after it keeps a
// pause) rather than where a long one was cut (then it is kept short).
bool endsAtMark(const QString &phrase);

// A sample above this (in magnitude) is sound: the engine's silence is noise
// below about 60, speech starts well above.
constexpr int kSilenceLevel = 200;

// Interleaved 16-bit audio: the sample range [first, last) that holds the
// sound, with the silence at each end cut down to at most keepLeadFrames and
// keepTailFrames frames. Empty when everything is silence.
struct Span {
    qsizetype first = 0; // in samples, a multiple of the channel count
    qsizetype last = 0;
};
Span trimSilence(const int16_t *samples, qsizetype count, int channels, qsizetype keepLeadFrames,
                 qsizetype keepTailFrames);

} // namespace jtalk
