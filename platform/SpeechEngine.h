#pragma once
// The speech engine of the announcements: speak, stop, status and its own
// settings dialog. The program's engine is Open JTalk (sound/JTalkSpeech);
// the announcements make theirs through the SpeechEngineMaker handed to them.
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

class SpeechEngine : public QObject {
    Q_OBJECT
public:
    enum Status { Failed = -1, Idle = 0, Speaking = 1 };

    virtual ~SpeechEngine() = default;
    // Starts speaking and returns at once; ends what was being spoken.
    virtual void speak(const QString &text) = 0;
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
