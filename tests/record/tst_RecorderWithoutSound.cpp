// The recorder where no audio device opens at all: the pictures run on the
// wall clock and the sound track is silence of the same length.
#include "MediaProbe.h"
#include "TestServices.h"
#include "platform/AudioDevice.h"
#include "record/Recorder.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const FixedClock kClock;
} // namespace

class tst_RecorderWithoutSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Before anything opens the device: a driver that is not there.
        qputenv("SDL_AUDIODRIVER", "fareboard-no-such-driver");
    }
    void silenceOnTheWallClock();
};

void tst_RecorderWithoutSound::silenceOnTheWallClock()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QVERIFY(!audio::open());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ride.mp4"));
    QWidget board;
    board.resize(64, 32);
    WidgetFrames frames(board);
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QElapsedTimer wall;
    wall.start();
    QVERIFY(recorder.start(frames, file));
    QTest::qWait(1500);
    recorder.stop();
    const double seconds = wall.elapsed() / 1000.0;
    QVERIFY(done.wait(20000));
    const media::Streams s = media::probe(file);
    QCOMPARE(s.audio, QStringLiteral("aac"));
    QVERIFY2(qAbs(s.duration - seconds) < 0.2, qPrintable(QStringLiteral("%1 of %2").arg(s.duration).arg(seconds)));
    const std::vector<int16_t> sound = media::decodeAudio(file);
    QVERIFY(qAbs(double(sound.size()) / 44100 - seconds) < 0.2);
    QVERIFY(std::all_of(sound.begin(), sound.end(), [](int16_t v) { return v == 0; }));
    QVERIFY(qAbs(double(media::decodeFrames(file, {64, 32}).size()) - seconds * 30) < 6);
}

QTEST_MAIN(tst_RecorderWithoutSound)
#include "tst_RecorderWithoutSound.moc"
