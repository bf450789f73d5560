// A long run of the sound side as heavy use has it: every round plays the
// three sample sounds on their channels (two decoded again each time, as the
// program does at every key) and speaks a sample line until it ends. Prints
// the resident memory and the heap in use every few rounds, so that growth
// with use shows.
//
//   soak_sound [rounds] [samples folder]   (default 300, build/samples)
//   SOAK_NO_SPEECH=1 / SOAK_NO_SOUNDS=1 leave the one or the other out.
#include "platform/AudioDevice.h"
#include "sound/JTalkSpeech.h"
#include "sound/mdlSndAPI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace {

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.size() > 1 ? v[1].toDouble() * 4096 / 1048576 : -1;
}

struct Heap {
    double inUseMb = 0; // allocated and not freed
    double heldMb = 0;  // taken from the system by malloc, in use or not
};

Heap heap()
{
    const struct mallinfo2 m = mallinfo2();
    return {double(m.uordblks + m.hblkhd) / 1048576, double(m.arena + m.hblkhd) / 1048576};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER"))
        qputenv("SDL_AUDIODRIVER", "dummy");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    const QString samples = argc > 2 ? QString::fromLocal8Bit(argv[2]) + u'/'
                                     : QStringLiteral(FAREBOARD_BINARY_DIR "/samples/");
    MixerSoundDevice device;
    std::unique_ptr<JTalkSpeech> speech = JTalkSpeech::create();
    const QStringList lines = {QStringLiteral("次は、市役所前です。お降りの方は、ボタンを押してお知らせください。"),
                               QStringLiteral("ご乗車ありがとうございます。このバスは、駅前経由、中央病院行きです。")};
    QElapsedTimer t;
    t.start();
    const bool sounds = !qEnvironmentVariableIsSet("SOAK_NO_SOUNDS");
    if (qEnvironmentVariableIsSet("SOAK_NO_SPEECH"))
        speech.reset();
    std::printf("round  seconds  resident MB  heap in use MB  heap held MB\n");
    for (int r = 0; r <= rounds; ++r) {
        if (r % 20 == 0) {
            const Heap h = heap();
            std::printf("%5d  %7.0f  %11.1f  %14.1f  %12.1f\n", r, t.elapsed() / 1000.0, residentMb(), h.inUseMb,
                        h.heldMb);
            std::fflush(stdout);
        }
        if (r == rounds)
            break;
        if (sounds) {
            PlaySoundFile(device, samples + QStringLiteral("key.wav"), SoundChannel::S1, false, 0);
            PlaySoundFile(device, samples + QStringLiteral("chime.wav"), SoundChannel::S1, false, 0);
            PlaySoundFile(device, samples + QStringLiteral("jingle.mid"), SoundChannel::S2, false, 0);
        }
        if (speech) {
            speech->speak(lines[r % lines.size()]);
            QElapsedTimer s;
            s.start();
            while (speech->status() == SpeechEngine::Speaking && s.elapsed() < 30000)
                QTest::qWait(20);
        } else {
            QTest::qWait(200);
        }
    }
    CloseSoundChannels(device);
    speech.reset();
    audio::close();
    return 0;
}
