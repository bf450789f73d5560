// Announcements: time from speak until the first audible sample of the
// finished mix (after the channel's volume and the mixer, what the device
// plays, heard through a tap on it), for lines as the samples have them,
// against Open JTalk's own time for the line's first phrase and for the whole
// line at once; and what the engine's look-up adds to the start-up.
//
//   bench_speech [runs]     (default 7; SDL's dummy driver unless one is set)
#include "platform/AudioDevice.h"
#include "sound/JTalkSetup.h"

#include <SDL_audio.h>
#include "sound/JTalkSpeech.h"
#include "tests/sound/JTalkSpeechAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Minimum, median and maximum.
struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// The first block of the finished mix with a sample above the silence level,
// once armed.
class FirstAudible final : public audio::MixTap {
public:
    void arm() { m_heardNs = -1, m_armed = true; }
    qint64 heardNs() const { return m_heardNs.load(); }
    void mixed(const uint8_t *stream, int bytes) override
    {
        if (!m_armed.load() || m_heardNs.load() >= 0 || !m_s16)
            return;
        const auto *s = reinterpret_cast<const int16_t *>(stream);
        for (int i = 0; i < bytes / 2; ++i)
            if (std::abs(int(s[i])) > jtalk::kSilenceLevel) {
                m_heardNs = nowNs();
                m_armed = false;
                return;
            }
    }
    bool m_s16 = true;

private:
    std::atomic<bool> m_armed{false};
    std::atomic<qint64> m_heardNs{-1};
};

QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ') : QByteArray("unknown");
}

// One open_jtalk run over the whole line, as without phrases: the wave must
// be complete before it can play.
double wholeLineMs(const jtalk::Installation &inst, const QString &line)
{
    QTemporaryFile text, wave;
    if (!text.open() || !wave.open())
        return -1;
    text.write(line.toUtf8() + '\n');
    text.close();
    wave.close();
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(inst.program, jtalk::arguments(inst, {}, inst.voices.value(0), wave.fileName(), text.fileName()));
    p.waitForFinished(30000);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QElapsedTimer look;
    look.start();
    const jtalk::Installation inst = jtalk::findInstallation();
    const double lookMs = double(look.nsecsElapsed()) / 1e6;
    if (!inst.ok()) {
        std::printf("Open JTalk is not installed (missing: %s)\n", qPrintable(inst.missing.join(u' ')));
        return 1;
    }
    audio::DeviceMix mix;
    audio::DeviceFormat format;
    FirstAudible tap;
    if (!mix.open(format) || !mix.attach(tap)) {
        std::printf("the audio device does not open\n");
        return 1;
    }
    tap.m_s16 = format.format == AUDIO_S16SYS;
    std::printf("finding the engine (start-up): %.1f ms\n", lookMs);

    const QString lines[] = {
        QStringLiteral("次は、本町一丁目です。お降りの方は、ボタンを押してお知らせください。"),
        QStringLiteral("毎度ご乗車ありがとうございます。このバスは、本町一丁目、市役所前経由、北高校前行きです。"),
        QStringLiteral("バスが止まってから、席をお立ちください。"),
        // 200 characters without a mark: cut where a reader would breathe.
        QStringLiteral("毎度ご乗車ありがとうございますこのバスは駅前通り本町市役所前大手町県庁前城南中学校前南町二丁目"
                       "南町四丁目新川橋田中町総合運動公園東原団地上野下野宮前八幡神社前岩井を経由して大沢温泉スキー場まで"
                       "参りますお降りの方はお近くのボタンを押してお知らせくださいバスが止まってから席をお立ちください"
                       "走行中は危険ですので席をお立ちにならないようお願いいたします次は駅前通りです"),
    };
    JTalkSpeech engine(inst, {});
    for (const QString &line : lines) {
        std::vector<double> first, firstPhrase, whole, ratio;
        const QString phrase = jtalk::splitPhrases(line).value(0);
        for (int i = 0; i < runs; ++i) {
            tap.arm();
            const qint64 spoken = nowNs();
            engine.speak(line);
            QElapsedTimer wait;
            wait.start();
            while (tap.heardNs() < 0 && engine.status() == SpeechEngine::Speaking && wait.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 heard = tap.heardNs();
            engine.stop();
            const double phraseMs = wholeLineMs(inst, phrase);
            if (heard >= 0) {
                first.push_back(double(heard - spoken) / 1e6);
                ratio.push_back(first.back() / phraseMs);
            }
            firstPhrase.push_back(phraseMs);
            whole.push_back(wholeLineMs(inst, line));
        }
        const Spread f = spread(first), p = spread(firstPhrase), w = spread(whole), r = spread(ratio);
        std::printf("%d characters: first audible sample of the mix after %.0f ms [%.0f-%.0f] (%zu of %d heard); "
                    "Open JTalk makes the first phrase (%d characters) in %.0f ms [%.0f-%.0f]: %.2f x [%.2f-%.2f]; "
                    "the whole line at once in %.0f ms [%.0f-%.0f]\n",
                    int(line.size()), f.median, f.min, f.max, first.size(), runs, int(phrase.size()), p.median,
                    p.min, p.max, r.median, r.min, r.max, w.median, w.min, w.max);
    }
    std::printf("(minimum-maximum in brackets; load average %s)\n", loadAverage().constData());
    mix.detach();
    audio::close();
    return 0;
}
