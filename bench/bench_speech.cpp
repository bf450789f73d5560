// Announcements: time from speak until the first sound leaves the mixer, for
// lines as the samples have them, against what one synthesis of the whole
// line would take before anything could play; and what the engine's look-up
// adds to the start-up.
//
//   bench_speech [runs]     (default 7; SDL's dummy driver unless one is set)
#include "platform/AudioDevice.h"
#include "sound/JTalkSpeech.h"
#include "tests/sound/JTalkSpeechAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    audio::open();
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
        std::vector<double> first, whole;
        for (int i = 0; i < runs; ++i) {
            engine.speak(line);
            QElapsedTimer wait;
            wait.start();
            while (JTalkSpeechAccess::firstAudioLatency(engine).count() < 0 && engine.status() == SpeechEngine::Speaking
                   && wait.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            first.push_back(double(JTalkSpeechAccess::firstAudioLatency(engine).count()) / 1e6);
            engine.stop();
            whole.push_back(wholeLineMs(inst, line));
        }
        std::printf("%d characters: first sound after %.0f ms (median of %d, worst %.0f); "
                    "the whole line at once takes %.0f ms to make, and starts with 380 ms of silence\n",
                    int(line.size()), median(first), runs, *std::max_element(first.begin(), first.end()),
                    median(whole));
    }
    audio::close();
    return 0;
}
