#include "sound/mdlM_Tape.h"

#include "model/FileNames.h"
#include "platform/RegularFile.h"
#include "reslib/OsInfo.h"
#include "sound/Readings.h"
#include "sound/mdlSndAPI.h"
#include "sound/SpeechEngine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char *const kButtons[] = {"cmdTapeNext", "cmdTapeBack", "cmdTapeStop", "cmdTapeSet"};

struct TapeState {
    std::vector<AnnouncementLine> lines; // lines[0] is line 1
    int lineCount = 0;
    int tapeIndex = 0;
    bool speechAvailable = false;
    std::unique_ptr<SpeechEngine> engine;
    QPointer<QGroupBox> group;
    Readings readings;
    SoundDevice *sound = nullptr;
    TapeSeams seams;
};

// Never destroyed: after exit() (the X server gone, say) the engine must not
// be torn down while the audio device's own state is already destroyed and
// its thread still runs. The orderly ends release it: the shut-down, and the
// application object's end.
TapeState &state()
{
    static TapeState *s = new TapeState;
    return *s;
}

QString osInfo()
{
    const TapeSeams &s = state().seams;
    return s.osInfo ? s.osInfo() : GetOsInfo();
}

void playSound(const QString &path, SoundChannel channel, bool sync)
{
    const TapeState &s = state();
    if (s.seams.playSound)
        s.seams.playSound(path, channel, sync, 0);
    else if (s.sound)
        PlaySoundFile(*s.sound, path, channel, sync, 0);
}

void setGroupEnabled(bool on)
{
    if (QGroupBox *g = state().group)
        g->setEnabled(on);
}

void setButtonsEnabled(bool on)
{
    if (QGroupBox *g = state().group)
        for (const char *name : kButtons)
            if (auto *b = g->findChild<QPushButton *>(QString::fromLatin1(name)))
                b->setEnabled(on);
}

const AnnouncementLine *line(int n)
{
    const TapeState &s = state();
    if (n < 1 || n > s.lineCount || size_t(n) > s.lines.size())
        return nullptr;
    return &s.lines[size_t(n - 1)];
}

// The flag-chosen sound, or nullptr when the flag chooses none.
const QString *flagSound(const SoundOptionInfo &o, int n)
{
    const int16_t flag = GetTapeSoundFlag(n);
    return flag >= 1 && flag <= 3 ? &o.preSoundFor[size_t(flag - 1)] : nullptr;
}

void loadReadings(const QString &folder)
{
    TapeState &s = state();
    s.readings = Readings();
    const FileRead r = readRegularFile(folder + QStringLiteral("readings.csv"), kReadingsMaxBytes);
    if (r.status != FileRead::Status::Ok)
        return;
    int bad = 0;
    if (auto parsed = Readings::parse(r.bytes, &bad))
        s.readings = std::move(*parsed);
    else
        qWarning("readings.csv: line %d is not \"written form,reading in kana\"; no reading applies", bad);
}

// The engine found it cannot speak after all: the group says so and stays off.
void speechUnusable(const QString &reason)
{
    std::fprintf(stderr, "fareboard: speech unavailable: %s\n", qPrintable(reason));
    TapeState &s = state();
    s.speechAvailable = false;
    if (s.group)
        s.group->setTitle(QStringLiteral("音合使用不可"));
    setGroupEnabled(false);
    setButtonsEnabled(false);
}

} // namespace

void setTapeSeams(TapeSeams seams)
{
    state().seams = std::move(seams);
}

bool InitSpeech(SoundDevice &sound, QGroupBox *group)
{
    static bool releaseAtEnd = false;
    if (!releaseAtEnd && QCoreApplication::instance()) {
        qAddPostRoutine(ReleaseSpeech);
        releaseAtEnd = true;
    }
    TapeState &s = state();
    s.group = group;
    s.sound = &sound;
    s.engine.reset();
    s.speechAvailable = false;
    // The original turned speech off on one system by its name.
    if (osInfo() != QLatin1String("Windows Vista"))
        s.engine = createSpeechEngine();
    s.speechAvailable = s.engine != nullptr;
    if (s.engine)
        QObject::connect(s.engine.get(), &SpeechEngine::unusable, s.engine.get(), &speechUnusable);
    if (group)
        group->setTitle(s.speechAvailable ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
    setGroupEnabled(s.speechAvailable);
    setButtonsEnabled(false);
    return s.speechAvailable;
}

bool SpeechAvailable()
{
    return state().speechAvailable;
}

QString TapeFilePath(const QString &folder, const QString &routeText)
{
    return withTrailingSeparator(folder) + routeFileNumber(routeText) + QStringLiteral("tp.csv");
}

void LoadTapeData(const QString &folder, const QString &routeText)
{
    if (osInfo() == QLatin1String("Windows Vista"))
        return;
    TapeState &s = state();
    const QString path = TapeFilePath(folder, routeText);
    s.lineCount = 0;
    s.tapeIndex = 0;
    const FileRead file = readRegularFile(path, kTapeFileMaxBytes);
    TapeFile parsed;
    const bool read = file.status == FileRead::Status::Ok;
    if (read)
        parsed = parseTapeFile(file.bytes);
    if (!read || parsed.status != TapeFile::Status::Ok) {
        // A half-read file is not spoken: the list stays empty.
        s.lines.clear();
        setGroupEnabled(false);
        return;
    }
    s.lines = std::move(parsed.lines);
    s.lineCount = parsed.lineCount;
    loadReadings(withTrailingSeparator(folder));
    if (s.speechAvailable) {
        setGroupEnabled(true);
        setButtonsEnabled(true);
    }
    s.tapeIndex = 0;
}

void TapeForward(const SoundOptionInfo &o)
{
    TapeState &s = state();
    ++s.tapeIndex;
    if (s.tapeIndex > s.lineCount) {
        s.tapeIndex = s.lineCount;
        return;
    }
    const QString *sound = o.preAlways == kSelected ? &o.preSound : flagSound(o, s.tapeIndex);
    if (sound)
        playSound(*sound, SoundChannel::S3, o.preSync == kSelected);
    SpeakTapeLine(s.tapeIndex);
}

void TapeBackward(const SoundOptionInfo &o)
{
    TapeState &s = state();
    --s.tapeIndex;
    if (s.tapeIndex < 1) {
        s.tapeIndex = 1;
        return;
    }
    // Stepping back always goes by the line's flag.
    if (const QString *sound = flagSound(o, s.tapeIndex))
        playSound(*sound, SoundChannel::S2, o.preSync == kSelected);
    SpeakTapeLine(s.tapeIndex);
}

bool TapeNextClick(const SoundOptionInfo &o)
{
    TapeForward(o);
    return GetTapeStepFlag(state().tapeIndex) == 1;
}

bool TapeBackClick(const SoundOptionInfo &o)
{
    TapeBackward(o);
    return GetTapeStepFlag(state().tapeIndex) == 1;
}

void SpeakTapeLine(int n)
{
    TapeState &s = state();
    if (!s.engine)
        return;
    s.engine->stop();
    const AnnouncementLine *l = line(n);
    s.engine->speak(s.readings.apply(l ? l->text : QString()));
    if (s.engine->status() == SpeechEngine::Failed)
        s.engine->stop();
}

int16_t GetTapeStepFlag(int n)
{
    const AnnouncementLine *l = line(n);
    return l ? l->stepFlag : 0;
}

int16_t GetTapeSoundFlag(int n)
{
    const AnnouncementLine *l = line(n);
    return l ? l->soundFlag : 0;
}

void StopSpeech()
{
    if (SpeechEngine *e = state().engine.get())
        e->stop();
}

bool SpeechSpeaking()
{
    const SpeechEngine *e = state().engine.get();
    return e && e->status() == SpeechEngine::Speaking;
}

void ShowSpeechSettings(QWidget *owner)
{
    if (SpeechEngine *e = state().engine.get())
        e->settingsDialog(owner, QStringLiteral("音声の調節"));
}

void ReleaseSpeech()
{
    state().engine.reset();
}

bool FileExists(const QString &path)
{
    return regularFileExists(path);
}

int TapeIndex()
{
    return state().tapeIndex;
}

int TapeLineCount()
{
    return state().lineCount;
}

QString TapeLineText(int n)
{
    const AnnouncementLine *l = line(n);
    return l ? l->text : QString();
}
