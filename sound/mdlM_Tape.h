#pragma once
// Spoken stop announcements: the announcement list of the route, the moves
// "送り"/"戻し" with their pre-announcement sounds, and the speech engine.
// The program owns one Announcements, as it owns the stop table, and hands it
// to the console; it tells the console whether it can speak by its signals,
// and the console enables its group grpM_Tape and the group's buttons.
#include "model/Options.h"
#include "platform/SoundCommands.h"
#include "platform/TestingAccess.h"
#include "sound/Readings.h"
#include "sound/TapeFile.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class SpeechEngine;
class SpeechEngineMaker;

class Announcements : public QObject {
    Q_OBJECT
public:
    // The pre-announcement sounds go to `sound`; the engine is made by
    // `speech` at InitSpeech. osInfo is the system's name as the resource
    // library gives it: on "Windows Vista" there are no announcements.
    Announcements(SoundDevice &sound, SpeechEngineMaker &speech, QString osInfo);
    ~Announcements() override;

    // Start-up: makes the engine and tells speechAvailableChanged. Returns SpeechAvailable.
    bool InitSpeech();
    bool SpeechAvailable() const { return m_speechAvailable; }

    // Route setting: reads "<folder><route number>tp.csv" (routeText as entered,
    // "0012" reads 12tp.csv) and the readings file "readings.csv" of the folder,
    // then tells linesLoaded. Any failure leaves no lines; nothing is shown.
    void LoadTapeData(const QString &folder, const QString &routeText);

    // The pre-announcement sounds follow the options' preAlways/preByFlag,
    // preSync/preAsync, preSound and preSoundFor.
    void TapeForward(const SoundOptionInfo &options);
    void TapeBackward(const SoundOptionInfo &options);
    // The Click handlers of "送り" and "戻し" up to the flag test: true when the
    // route then steps (the line's step flag is 1, also when the move stopped
    // at the end of the list).
    bool TapeNextClick(const SoundOptionInfo &options);
    bool TapeBackClick(const SoundOptionInfo &options);

    void SpeakTapeLine(int n);
    int16_t GetTapeStepFlag(int n) const; // 0 outside 1..lineCount
    int16_t GetTapeSoundFlag(int n) const;
    void StopSpeech();
    // True while a line is being spoken.
    bool SpeechSpeaking() const;
    // "音声の調節", the engine's own dialog.
    void ShowSpeechSettings(QWidget *owner);
    // Shut-down, after the sound channels are closed: drops the engine.
    void ReleaseSpeech();

    // The number of the line last moved to (0 after a load).
    int tapeIndex() const { return m_tapeIndex; }
    int lineCount() const { return m_lineCount; }
    // The readings of the folder read at the last route setting.
    const Readings &readings() const { return m_readings; }

signals:
    // Whether it can speak: at InitSpeech, and when the engine turns out not
    // to speak after all (then false for the rest of the run).
    void speechAvailableChanged(bool available);
    // A route's lines were read (true) or could not be (false).
    void linesLoaded(bool loaded);

private:
    template <class> friend struct testing::Access; // tests only

    const AnnouncementLine *line(int n) const;
    const QString *flagSound(const SoundOptionInfo &o, int n) const;
    void playSound(const QString &path, SoundChannel channel, bool sync);
    void loadReadings(const QString &folder);
    void speechUnusable(const QString &reason);
    bool onVista() const;

    SoundDevice &m_sound;
    SpeechEngineMaker &m_speech;
    const QString m_osInfo;
    std::vector<AnnouncementLine> m_lines; // m_lines[0] is line 1
    int m_lineCount = 0;
    int m_tapeIndex = 0;
    bool m_speechAvailable = false;
    std::unique_ptr<SpeechEngine> m_engine;
    Readings m_readings;
};

QString TapeFilePath(const QString &folder, const QString &routeText);

// True for an existing regular file: the backlight asks this before it opens
// a user panel picture.
bool FileExists(const QString &path);
