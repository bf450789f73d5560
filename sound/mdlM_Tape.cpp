#include "sound/mdlM_Tape.h"

#include "model/FileNames.h"
#include "platform/RegularFile.h"
#include "platform/SpeechEngine.h"
#include "sound/mdlSndAPI.h"

#include <cstdio>

Announcements::Announcements(SoundDevice &sound, SpeechEngineMaker &speech, QString osInfo)
    : m_sound(sound), m_speech(speech), m_osInfo(std::move(osInfo))
{
}

Announcements::~Announcements() = default;

// The original turned speech off on one system by its name.
bool Announcements::onVista() const
{
    return m_osInfo == QLatin1String("Windows Vista");
}

bool Announcements::InitSpeech()
{
    m_engine.reset();
    if (!onVista())
        m_engine = m_speech.make();
    m_speechAvailable = m_engine != nullptr;
    if (m_engine)
        connect(m_engine.get(), &SpeechEngine::unusable, this, &Announcements::speechUnusable);
    emit speechAvailableChanged(m_speechAvailable);
    return m_speechAvailable;
}

// The engine found it cannot speak after all: the group says so and stays off.
void Announcements::speechUnusable(const QString &reason)
{
    std::fprintf(stderr, "fareboard: speech unavailable: %s\n", qPrintable(reason));
    m_speechAvailable = false;
    emit speechAvailableChanged(false);
}

const AnnouncementLine *Announcements::line(int n) const
{
    if (n < 1 || n > m_lineCount || size_t(n) > m_lines.size())
        return nullptr;
    return &m_lines[size_t(n - 1)];
}

// The flag-chosen sound, or nullptr when the flag chooses none.
const QString *Announcements::flagSound(const SoundOptionInfo &o, int n) const
{
    const int16_t flag = GetTapeSoundFlag(n);
    return flag >= 1 && flag <= 3 ? &o.preSoundFor[size_t(flag - 1)] : nullptr;
}

void Announcements::playSound(const QString &path, SoundChannel channel, bool sync)
{
    PlaySoundFile(m_sound, path, channel, sync, 0);
}

void Announcements::loadReadings(const QString &folder)
{
    m_readings = Readings();
    const FileRead r = readRegularFile(folder + readingsFileName(), kReadingsMaxBytes);
    if (r.status != FileRead::Status::Ok)
        return;
    int bad = 0;
    if (auto parsed = Readings::parse(r.bytes, &bad))
        m_readings = std::move(*parsed);
    else
        qWarning("readings.csv: line %d is not \"written form,reading in kana\"; no reading applies", bad);
}

QString TapeFilePath(const QString &folder, const QString &routeText)
{
    return withTrailingSeparator(folder) + announcementFileName(routeFileNumber(routeText));
}

void Announcements::LoadTapeData(const QString &folder, const QString &routeText)
{
    if (onVista())
        return;
    const QString path = TapeFilePath(folder, routeText);
    m_lineCount = 0;
    m_tapeIndex = 0;
    const FileRead file = readRegularFile(path, kTapeFileMaxBytes);
    TapeFile parsed;
    const bool read = file.status == FileRead::Status::Ok;
    if (read)
        parsed = parseTapeFile(file.bytes);
    if (!read || parsed.status != TapeFile::Status::Ok) {
        // A half-read file is not spoken: the list stays empty.
        m_lines.clear();
        emit linesLoaded(false);
        return;
    }
    m_lines = std::move(parsed.lines);
    m_lineCount = parsed.lineCount;
    loadReadings(withTrailingSeparator(folder));
    m_tapeIndex = 0;
    emit linesLoaded(true);
}

void Announcements::TapeForward(const SoundOptionInfo &o)
{
    ++m_tapeIndex;
    if (m_tapeIndex > m_lineCount) {
        m_tapeIndex = m_lineCount;
        return;
    }
    const QString *sound = o.preAlways == kSelected ? &o.preSound : flagSound(o, m_tapeIndex);
    if (sound)
        playSound(*sound, SoundChannel::S3, o.preSync == kSelected);
    SpeakTapeLine(m_tapeIndex);
}

void Announcements::TapeBackward(const SoundOptionInfo &o)
{
    --m_tapeIndex;
    if (m_tapeIndex < 1) {
        m_tapeIndex = 1;
        return;
    }
    // Stepping back always goes by the line's flag.
    if (const QString *sound = flagSound(o, m_tapeIndex))
        playSound(*sound, SoundChannel::S2, o.preSync == kSelected);
    SpeakTapeLine(m_tapeIndex);
}

bool Announcements::TapeNextClick(const SoundOptionInfo &o)
{
    TapeForward(o);
    return GetTapeStepFlag(m_tapeIndex) == 1;
}

bool Announcements::TapeBackClick(const SoundOptionInfo &o)
{
    TapeBackward(o);
    return GetTapeStepFlag(m_tapeIndex) == 1;
}

void Announcements::SpeakTapeLine(int n)
{
    if (!m_engine)
        return;
    m_engine->stop();
    const AnnouncementLine *l = line(n);
    m_engine->speakLine(m_readings.put(l ? l->text : QString()));
    if (m_engine->status() == SpeechEngine::Failed)
        m_engine->stop();
}

int16_t Announcements::GetTapeStepFlag(int n) const
{
    const AnnouncementLine *l = line(n);
    return l ? l->stepFlag : 0;
}

int16_t Announcements::GetTapeSoundFlag(int n) const
{
    const AnnouncementLine *l = line(n);
    return l ? l->soundFlag : 0;
}

void Announcements::StopSpeech()
{
    if (m_engine)
        m_engine->stop();
}

bool Announcements::SpeechSpeaking() const
{
    return m_engine && m_engine->status() == SpeechEngine::Speaking;
}

void Announcements::ShowSpeechSettings(QWidget *owner)
{
    if (m_engine)
        m_engine->settingsDialog(owner, QStringLiteral("音声の調節"));
}

void Announcements::ReleaseSpeech()
{
    m_engine.reset();
}

bool FileExists(const QString &path)
{
    return regularFileExists(path);
}
