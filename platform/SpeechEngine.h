#pragma once
// The speech engine of the announcements: speak, stop, status and its own
// settings dialog. The program's engine is Open JTalk (sound/JTalkSpeech);
// the announcements make theirs through the SpeechEngineMaker handed to them.
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

// A line to speak as written, with the readings put in for some of its words
// (kana from the user's readings file). An engine that cuts a line into
// phrases cuts it where the written text allows and never inside a reading.
struct SpeechText {
    struct Reading {
        qsizetype at = 0, length = 0; // the written form's place in text
        QString kana;
    };
    QString text;
    std::vector<Reading> readings; // in order, none overlapping another

    // The text with the readings in place of their written forms.
    QString spoken() const
    {
        QString out;
        qsizetype i = 0;
        for (const Reading &r : readings) {
            out += QStringView(text).mid(i, r.at - i);
            out += r.kana;
            i = r.at + r.length;
        }
        out += QStringView(text).mid(i);
        return out;
    }
};

class SpeechEngine : public QObject {
    Q_OBJECT
public:
    enum Status { Failed = -1, Idle = 0, Speaking = 1 };

    virtual ~SpeechEngine() = default;
    // Starts speaking and returns at once; ends what was being spoken.
    virtual void speak(const QString &text) = 0;
    // The same for a line with readings; by default the text with the
    // readings in, spoken as it is.
    virtual void speakLine(const SpeechText &line) { speak(line.spoken()); }
    // Silences the engine at once; harmless when silent.
    virtual void stop() = 0;
    // Speaking, Idle, or Failed when the last speak could not be spoken.
    virtual int status() const = 0;
    // The engine's voice settings as a modal dialog.
    virtual void settingsDialog(QWidget *owner, const QString &title) = 0;

signals:
    // The engine found after its start that it cannot speak (its voice does
    // not load, say): why, in one line.
    void unusable(const QString &reason);
};

// Makes the engine when the announcements start.
class SpeechEngineMaker {
public:
    virtual ~SpeechEngineMaker() = default;
    // nullptr when none can be made here.
    virtual std::unique_ptr<SpeechEngine> make() = 0;
};
