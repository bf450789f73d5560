#pragma once
// Spoken stop announcements: the announcement list of the route, the moves
// "送り"/"戻し" with their pre-announcement sounds, and the speech engine.
// The console owns the group grpM_Tape and hands it in; the module enables
// it and its four buttons (found by their names) as the announcements allow.
#include "model/Options.h"
#include "platform/SoundCommands.h"
#include "sound/TapeFile.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QWidget;

// What the module calls outside itself; an empty member uses the program's own.
struct TapeSeams {
    std::function<void(const QString &path, SoundChannel channel, bool sync, int waitMs)> playSound;
    std::function<QString()> osInfo;
};
void setTapeSeams(TapeSeams seams);

// Start-up: creates the engine; the group reads "音合使用可" (enabled, its
// buttons disabled until a file is loaded) or "音合使用不可" (disabled).
// Returns SpeechAvailable. The pre-announcement sounds go to `sound`.
bool InitSpeech(SoundDevice &sound, QGroupBox *group = nullptr);
bool SpeechAvailable();

// Route setting: reads "<folder><route number>tp.csv" (routeText as entered,
// "0012" reads 12tp.csv) and the readings file "readings.csv" of the folder.
// Any failure disables the group and leaves no lines; nothing is shown.
void LoadTapeData(const QString &folder, const QString &routeText);
QString TapeFilePath(const QString &folder, const QString &routeText);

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
int16_t GetTapeStepFlag(int n); // 0 outside 1..lineCount
int16_t GetTapeSoundFlag(int n);
void StopSpeech();
// True while a line is being spoken.
bool SpeechSpeaking();
// "音声の調節", the engine's own dialog.
void ShowSpeechSettings(QWidget *owner);
// Shut-down, after the sound channels are closed: drops the engine.
void ReleaseSpeech();

// True for an existing regular file: the announcements and the backlight's
// user panels both ask this before opening a file.
bool FileExists(const QString &path);

// The list's state.
int TapeIndex();
int TapeLineCount();
QString TapeLineText(int n); // empty outside 1..lineCount
