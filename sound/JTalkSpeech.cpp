#include "sound/JTalkSpeech.h"

#include "platform/AudioDevice.h"
#include "sound/SpeechSettingsDialog.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

#include "platform/SdlLibrary.h"

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <deque>
#include <utility>
#include <mutex>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QByteArray kChannelName = QByteArrayLiteral("speech");
// A wave of one phrase: 48 kHz 16-bit mono, about 10 MB a minute.
constexpr qint64 kWaveMaxBytes = 64 * 1024 * 1024;
constexpr int kVoiceCheckDelayMs = 300;
constexpr size_t kSynthesesAtOnce = 2;
// Silence kept at the joints: together about the pause the engine makes at a
// comma or a full stop inside one sentence; little before the first sound
// and after the last.
constexpr int kFirstLeadMs = 20;
constexpr int kLeadMs = 150;
constexpr int kTailMs = 300;
constexpr int kLastTailMs = 100;
// Where a long phrase was cut between two words: about the engine's own gap
// between words, so that the joint is not heard as a pause.
constexpr int kCutLeadMs = 20;
constexpr int kCutTailMs = 40;
// The engine's peaks are about -7 dBFS; at half volume the speech sits near
// the sound channels (a quarter each) and all of them together stay clear
// of clipping in practice.
constexpr int kVolume = MIX_MAX_VOLUME / 2;

// The mixer plays this silence on the channel for as long as the speech
// lasts; the effect replaces it with the phrases.
Mix_Chunk *carrier()
{
    static Uint8 zeros[8192] = {};
    static Mix_Chunk *chunk = nullptr;
    if (!chunk)
        chunk = sdl::api().Mix_QuickLoad_RAW(zeros, sizeof zeros);
    return chunk;
}

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Shared with SDL's audio thread; everything in it is under the mutex except
// the constant fields. Never call into the mixer while holding the mutex: the
// effect runs with the mixer's lock held and then takes this one.
struct JTalkSpeech::Feed {
    quint64 id = 0;
    JTalkSpeech *owner = nullptr;
    bool s16 = true;
    std::atomic<qint64> *firstAudioNs = nullptr;

    std::mutex m;
    std::deque<QByteArray> blocks;
    qsizetype offset = 0;
    bool complete = false; // no more blocks will come
    bool endPosted = false;
};

struct JTalkSpeech::Utterance {
    quint64 id = 0;
    QStringList phrases;
    jtalk::VoiceSettings settings;
    QString voice;
    int next = 0;     // the next phrase to synthesize
    int produced = 0; // phrases that gave sound
    // Syntheses under way or done and not yet fed, in the phrases' order.
    struct Pending {
        int index = 0;
        QProcess *process = nullptr; // nullptr once it has ended
        bool ok = false;
        QByteArray wave;
    };
    std::deque<Pending> pending;
};

namespace {

// One synthesis, not started yet: the text goes in on standard input and the wave comes back
// on standard output, so nothing is left in the temporary folder however the
// program ends; the child is killed when the program dies, a signal included.
QProcess *synthesis(QObject *owner, const jtalk::Installation &inst, const jtalk::VoiceSettings &settings,
                    const QString &voice, bool keepErrors = false)
{
    auto *p = new QProcess(owner);
    p->setProgram(inst.program);
    p->setArguments(jtalk::arguments(inst, settings, voice, QStringLiteral("/dev/stdout"), QString()));
    if (!keepErrors)
        p->setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = ::getpid();
    p->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the program died before the line above
            ::_exit(127);
    });
    // A wave past the bound is not read on: the process is ended.
    QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p] {
        if (p->bytesAvailable() > kWaveMaxBytes)
            p->kill();
    });
    return p;
}

// Starts it, after its owner has connected to it (a failed start is told
// at once).
void run(QProcess *p, const QString &text)
{
    p->start();
    if (p->state() == QProcess::NotRunning)
        return;
    p->write(text.toUtf8() + '\n');
    p->closeWriteChannel();
}

} // namespace

std::unique_ptr<JTalkSpeech> JTalkSpeech::create()
{
    jtalk::Installation inst = jtalk::findInstallation();
    if (!inst.ok()) {
        std::fprintf(stderr, "fareboard: speech unavailable; missing packages: %s\n",
                     qPrintable(inst.missing.join(QLatin1Char(' '))));
        return nullptr;
    }
    auto engine = std::make_unique<JTalkSpeech>(std::move(inst), jtalk::loadVoiceSettings());
    // After the windows' first paint: the check costs a process start.
    QTimer::singleShot(kVoiceCheckDelayMs, engine.get(), &JTalkSpeech::checkVoice);
    return engine;
}

void JTalkSpeech::checkVoice()
{
    if (m_check)
        return;
    const QString voice = jtalk::chooseVoice(m_settings, m_inst);
    m_check = synthesis(this, m_inst, m_settings, voice, true);
    auto done = [this, voice] {
        QProcess *p = m_check;
        if (!p)
            return;
        m_check = nullptr;
        const bool started = p->error() != QProcess::FailedToStart;
        const bool ok = started && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0
                     && p->readAllStandardOutput().startsWith("RIFF");
        QString why;
        if (!ok) {
            const QString said = QString::fromLocal8Bit(p->readAllStandardError()).trimmed().section(u'\n', -1);
            why = !started                                    ? QStringLiteral("%1 does not start").arg(m_inst.program)
                : p->exitStatus() != QProcess::NormalExit ? QStringLiteral("open_jtalk crashed")
                : !said.isEmpty()                          ? QStringLiteral("open_jtalk: ") + said
                                                           : QStringLiteral("open_jtalk made no sound");
        }
        p->disconnect(this);
        p->deleteLater();
        if (!ok)
            emit unusable(QStringLiteral("%1 (voice %2)").arg(why, voice));
    };
    connect(m_check, &QProcess::finished, this, done);
    connect(m_check, &QProcess::errorOccurred, this, [done](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            done();
    }, Qt::QueuedConnection);
    run(m_check, QStringLiteral("あ"));
}

JTalkSpeech::JTalkSpeech(jtalk::Installation inst, jtalk::VoiceSettings settings)
    : m_inst(std::move(inst)), m_settings(std::move(settings))
{
}

JTalkSpeech::~JTalkSpeech()
{
    release();
    if (m_check) {
        m_check->disconnect(this);
        m_check->kill();
        m_check->waitForFinished(1000);
    }
}

void JTalkSpeech::speak(const QString &text)
{
    speakWith(text, m_settings);
}

void JTalkSpeech::speakLine(const SpeechText &line)
{
    speakPhrases(jtalk::splitPhrases(line), m_settings);
}

void JTalkSpeech::speakWith(const QString &text, const jtalk::VoiceSettings &settings)
{
    speakPhrases(jtalk::splitPhrases(text), settings);
}

void JTalkSpeech::speakPhrases(const QStringList &phrases, const jtalk::VoiceSettings &settings)
{
    release();
    m_status = Idle;
    m_speakNs = nowNs();
    m_firstAudioNs = -1;

    if (phrases.isEmpty())
        return;
    const QString voice = jtalk::chooseVoice(settings, m_inst);
    if (!m_inst.ok() || voice.isEmpty()) {
        m_status = Failed;
        return;
    }
    const int ch = audio::channel(kChannelName);
    Mix_Chunk *silence = ch >= 0 ? carrier() : nullptr;
    if (!silence) {
        m_status = Failed;
        return;
    }

    const quint64 id = m_nextId++;
    m_feed = std::make_unique<Feed>();
    m_feed->id = id;
    m_feed->owner = this;
    m_feed->s16 = audio::format().format == AUDIO_S16SYS;
    m_feed->firstAudioNs = &m_firstAudioNs;
    m_channel = ch;
    sdl::api().Mix_HaltChannel(ch);
    sdl::api().Mix_Volume(ch, kVolume);
    if (!sdl::api().Mix_RegisterEffect(ch, &JTalkSpeech::effect, &JTalkSpeech::effectDone, m_feed.get())
        || sdl::api().PlayChannel(ch, silence, -1) != ch) {
        sdl::api().Mix_HaltChannel(ch);
        sdl::api().Mix_UnregisterAllEffects(ch);
        m_feed.reset();
        m_status = Failed;
        return;
    }

    m_utt = std::make_unique<Utterance>();
    m_utt->id = id;
    m_utt->phrases = phrases;
    m_utt->settings = settings;
    m_utt->voice = voice;
    m_status = Speaking;
    startNextPhrase();
}

void JTalkSpeech::startNextPhrase()
{
    Utterance &u = *m_utt;
    // Two at a time: on a busy machine the next but one is made while the
    // next one is, so that a slow synthesis does not become a pause.
    while (u.pending.size() < kSynthesesAtOnce && u.next < u.phrases.size()) {
        QProcess *p = synthesis(this, m_inst, u.settings, u.voice);
        const int index = u.next++;
        const quint64 id = u.id;
        connect(p, &QProcess::finished, this, [this, id, p] { phraseDone(id, p); });
        // Queued, and only while the process lives: a start that fails at once
        // must not run the next phrase from inside this one's start.
        connect(p, &QProcess::errorOccurred, p, [this, id, p](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                phraseDone(id, p);
        }, Qt::QueuedConnection);
        u.pending.push_back({index, p, false, {}});
        run(p, u.phrases[index]);
        if (!m_utt || m_utt->id != id)
            return;
    }
    if (!u.pending.empty())
        return;

    // Everything is synthesized: the feed ends when what it holds has played.
    {
        std::lock_guard lock(m_feed->m);
        m_feed->complete = true;
    }
    if (u.produced == 0)
        fail();
}

void JTalkSpeech::phraseDone(quint64 id, QProcess *p)
{
    if (!m_utt || m_utt->id != id)
        return;
    Utterance &u = *m_utt;
    auto it = std::find_if(u.pending.begin(), u.pending.end(),
                           [p](const Utterance::Pending &q) { return q.process == p; });
    if (it == u.pending.end())
        return;
    it->process = nullptr;
    it->ok = p->error() != QProcess::FailedToStart && p->exitStatus() == QProcess::NormalExit
          && p->exitCode() == 0;
    if (it->ok)
        it->wave = p->readAllStandardOutput();
    p->disconnect(this);
    p->deleteLater(); // we are inside its signal

    // Feed what has ended, in order.
    while (!u.pending.empty() && !u.pending.front().process) {
        const Utterance::Pending done = std::move(u.pending.front());
        u.pending.pop_front();
        if (done.ok && done.wave.size() <= kWaveMaxBytes)
            feedPhrase(done.index, done.wave);
    }
    startNextPhrase();
}

void JTalkSpeech::feedPhrase(int index, const QByteArray &wav)
{
    Utterance &u = *m_utt;
    SDL_RWops *rw = sdl::api().SDL_RWFromConstMem(wav.constData(), int(wav.size()));
    Mix_Chunk *chunk = rw ? sdl::api().Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        return;
    const audio::DeviceFormat fmt = audio::format();
    QByteArray pcm;
    if (m_feed->s16) {
        const auto *s = reinterpret_cast<const int16_t *>(chunk->abuf);
        const int rate = fmt.frequency;
        const bool first = u.produced == 0;
        const bool last = index == u.phrases.size() - 1;
        const bool cutHere = !jtalk::endsAtMark(u.phrases[index]);
        const bool afterCut = index > 0 && !jtalk::endsAtMark(u.phrases[index - 1]);
        const jtalk::Span span = jtalk::trimSilence(
            s, qsizetype(chunk->alen / 2), fmt.channels,
            qsizetype(rate) * (first ? kFirstLeadMs : afterCut ? kCutLeadMs : kLeadMs) / 1000,
            qsizetype(rate) * (last ? kLastTailMs : cutHere ? kCutTailMs : kTailMs) / 1000);
        pcm = QByteArray(reinterpret_cast<const char *>(s + span.first), (span.last - span.first) * 2);
    } else {
        pcm = QByteArray(reinterpret_cast<const char *>(chunk->abuf), qsizetype(chunk->alen));
    }
    sdl::api().Mix_FreeChunk(chunk);
    if (!pcm.isEmpty()) {
        std::lock_guard lock(m_feed->m);
        m_feed->blocks.push_back(std::move(pcm));
    }
    ++u.produced;
}

void JTalkSpeech::endOfSpeech(quint64 id)
{
    if (!m_feed || m_feed->id != id)
        return;
    release();
    if (m_status == Speaking)
        m_status = Idle;
}

void JTalkSpeech::fail()
{
    release();
    m_status = Failed;
}

void JTalkSpeech::stop()
{
    release();
    if (m_status == Speaking)
        m_status = Idle;
}

void JTalkSpeech::release()
{
    if (m_utt) {
        for (Utterance::Pending &q : m_utt->pending) {
            if (QProcess *p = std::exchange(q.process, nullptr)) {
                p->disconnect(this);
                p->kill();
                p->waitForFinished(1000);
                delete p;
            }
        }
        m_utt.reset();
    }
    if (m_feed) {
        // The device may have been closed (and the channels renumbered) since:
        // then the effect is gone already.
        if (audio::isOpen() && audio::channel(kChannelName) == m_channel)
            sdl::api().Mix_HaltChannel(m_channel);
        m_feed.reset();
    }
}

void JTalkSpeech::effect(int, void *stream, int len, void *udata)
{
    auto *f = static_cast<Feed *>(udata);
    auto *out = static_cast<char *>(stream);
    int written = 0;
    bool post = false;
    {
        std::lock_guard lock(f->m);
        while (written < len && !f->blocks.empty()) {
            const QByteArray &b = f->blocks.front();
            const qsizetype n = std::min<qsizetype>(len - written, b.size() - f->offset);
            std::memcpy(out + written, b.constData() + f->offset, size_t(n));
            written += int(n);
            f->offset += n;
            if (f->offset == b.size()) {
                f->blocks.pop_front();
                f->offset = 0;
            }
        }
        if (f->blocks.empty() && f->complete && !f->endPosted) {
            f->endPosted = true;
            post = true;
        }
    }
    if (written < len)
        std::memset(out + written, 0, size_t(len - written));
    if (written > 0 && f->firstAudioNs->load() < 0) {
        bool heard = !f->s16;
        const auto *s = reinterpret_cast<const int16_t *>(out);
        for (int i = 0; !heard && i < written / 2; ++i)
            heard = std::abs(int(s[i])) > jtalk::kSilenceLevel;
        if (heard)
            f->firstAudioNs->store(nowNs());
    }
    if (post) {
        JTalkSpeech *owner = f->owner;
        const quint64 id = f->id;
        QMetaObject::invokeMethod(owner, [owner, id] { owner->endOfSpeech(id); }, Qt::QueuedConnection);
    }
}

void JTalkSpeech::effectDone(int, void *udata)
{
    // The channel was halted: by us (then the feed is replaced already when
    // this arrives), or by the device closing under the speech.
    auto *f = static_cast<Feed *>(udata);
    JTalkSpeech *owner = f->owner;
    const quint64 id = f->id;
    QMetaObject::invokeMethod(owner, [owner, id] { owner->endOfSpeech(id); }, Qt::QueuedConnection);
}

QStringList JTalkSpeech::phrasesUnderWay() const
{
    return m_utt ? m_utt->phrases : QStringList();
}

std::chrono::nanoseconds JTalkSpeech::firstAudioLatency() const
{
    const qint64 heard = m_firstAudioNs.load();
    return std::chrono::nanoseconds(heard < 0 ? -1 : heard - m_speakNs);
}

void JTalkSpeech::settingsDialog(QWidget *owner, const QString &title)
{
    SpeechSettingsDialog dlg(owner, title, m_inst.voices, m_settings);
    connect(&dlg, &SpeechSettingsDialog::auditionRequested, this, [this](const jtalk::VoiceSettings &s) {
        speakWith(QString::fromUtf8(SpeechSettingsDialog::kAuditionText), s);
    });
    const bool accepted = dlg.exec() == QDialog::Accepted;
    stop();
    if (accepted) {
        m_settings = dlg.settings();
        jtalk::saveVoiceSettings(m_settings);
    }
}
