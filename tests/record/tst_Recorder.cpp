// The recorder on a small window that changes colour as a sound plays: the
// file ffmpeg makes, picture and sound in step, and the faults that stop a
// recording (no encoder, a place that cannot be written, a full disk, an
// encoder that fails) without stopping the program.
#include "GuiLateness.h"
#include "MediaProbe.h"
#include "TestServices.h"
#include "platform/AudioDevice.h"
#include "record/EncoderFeed.h"
#include "record/FrameBuffer.h"
#include "record/Recorder.h"

#include <QDir>
#include <QRegularExpression>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <SDL_mixer.h>

#include <functional>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed so that default file names can be compared exactly: this time gives
// fareboard-20261220-210409.mp4.
const FixedClock kClock(QDateTime(QDate(2026, 12, 20), QTime(21, 4, 9)));

// A window of one colour, or of noise (which no encoder can make small).
class Board : public QWidget {
public:
    // frames is built from the widget before resize() runs and before colour and noise have their
    // values, because members are initialised in the order they are declared.
    explicit Board(QSize size) : frames(*this) { resize(size); }
    WidgetFrames frames;
    // The tests change this without calling update() or showing the window, so a new colour
    // appears only when the widget is next rendered for the recording.
    QColor colour = Qt::black;
    bool noise = false;

protected:
    // Noise is drawn afresh on each paint, so two frames in a row have nothing in common that an
    // encoder could reuse.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!noise) {
            p.fillRect(rect(), colour);
            return;
        }
        QImage img(size(), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<quint32 *>(img.scanLine(y));
            // RGB32 keeps 32 bits a pixel with the top byte at 0xff, so the random value fills
            // only the three colour bytes.
            for (int x = 0; x < img.width(); ++x)
                line[x] = QRandomGenerator::global()->generate() | 0xff000000u;
        }
        p.drawImage(0, 0, img);
    }
};

// A short loud tone on a mixer channel of its own, in the device's format.
class Beep {
public:
    // The device is opened before its format is asked for, since the tone is built for the rate
    // and channel count in use.
    Beep()
    {
        audio::open();
        const audio::DeviceFormat f = audio::format();
        // A tenth of a second: 4410 sample frames at 44100 Hz, which in stereo makes 4410 × 2 × 2
        // = 17640 bytes.
        const int frames = f.frequency / 10;
        // The 2 is the size of a 16-bit sample. The tone is written as int16_t, so it relies on
        // the device being open in a 16-bit format.
        m_pcm.resize(frames * f.channels * 2);
        auto *s = reinterpret_cast<int16_t *>(m_pcm.data());
        // A square wave. i / channels is the sample frame, so all channels get the same value, and
        // the sign flips every 25 frames: 50 frames a period, 882 Hz at 44100.
        for (int i = 0; i < frames * f.channels; ++i)
            s[i] = (i / f.channels / 25) % 2 ? 12000 : -12000;
        // SDL_mixer does not copy the samples here; the chunk points into m_pcm, which must not be
        // resized or freed while the chunk exists.
        m_chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(m_pcm.data()), Uint32(m_pcm.size()));
    }
    // Runs before m_pcm is destroyed. Mix_FreeChunk also halts a channel still playing the chunk,
    // so the mixer does not read freed samples.
    ~Beep() { Mix_FreeChunk(m_chunk); }
    void play() { Mix_PlayChannel(audio::channel("recorder-test"), m_chunk, 0); }

private:
    QByteArray m_pcm;
    Mix_Chunk *m_chunk = nullptr;
};

// False when the program does not start, runs longer than ten seconds, crashes or exits with a
// code other than 0.
bool runs(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A small file system mounted for the test, when the machine lets us.
struct SmallDisk {
    // Mounting needs root. Otherwise mounted stays false, and each test decides whether to skip or
    // to reach the same state in another way.
    explicit SmallDisk(const QString &options)
    {
        if (::geteuid() == 0 && dir.isValid())
            mounted = runs(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                     options, QStringLiteral("fareboard-test"), dir.path()});
    }
    // The body runs before dir is destroyed, so the file system is gone by the time QTemporaryDir
    // removes the folder; a mount point cannot be removed.
    ~SmallDisk()
    {
        if (mounted)
            runs(QStringLiteral("umount"), {dir.path()});
    }
    QTemporaryDir dir;
    bool mounted = false;
};

// Hidden is asked for as well, so that a partial file whose name begins with a dot is not missed.
QStringList partFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// Writes a shell script that stands in for ffmpeg and ignores its arguments. It lives in `dir`, so
// it exists only as long as that folder. Failure ends the program through qFatal, because QVERIFY
// returns without a value and cannot be used here.
QString fakeEncoder(const QTemporaryDir &dir, const QByteArray &script)
{
    const QString path = dir.filePath(QStringLiteral("fake-ffmpeg"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + script) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // Closing flushes the text, and Linux refuses to execute a file that is still open for
    // writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// A mix that the test plays by hand: 16-bit stereo at 44.1 kHz, its tap
// called when the test says, attach and detach in a log.
class HandMix : public audio::MixSource {
public:
    // Needs no sound device: the format is the same on each machine, and mix() counts on its 2
    // channels of 2 bytes.
    bool open(audio::DeviceFormat &f) override
    {
        f = {44100, AUDIO_S16SYS, 2};
        return true;
    }
    // Only one tap is kept; it is borrowed, not owned, and is used until detach() clears it.
    bool attach(audio::MixTap &tap) override
    {
        log << QStringLiteral("attach");
        m_tap = &tap;
        return true;
    }
    void detach() override
    {
        log << QStringLiteral("detach");
        m_tap = nullptr;
    }
    // One block of silence of `frames` sample frames, if a tap listens.
    void mix(int frames)
    {
        // Four bytes a sample frame, so 1024 frames make a block of 4096 bytes. Zero is silence in
        // signed 16-bit sound.
        const std::vector<uint8_t> block(size_t(frames) * 4);
        if (m_tap)
            m_tap->mixed(block.data(), int(block.size()));
    }
    QStringList log;

private:
    // Null before attach() and after detach(), when mix() reaches nobody.
    audio::MixTap *m_tap = nullptr;
};

} // namespace

class tst_Recorder : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase() { audio::close(); }
    void plainValues_data();
    void plainValues();
    void picturesAndSoundInStep_data();
    void picturesAndSoundInStep();
    void aWindowResizedWhileRecordingIsFittedIn();
    void aFileReplacedThroughALinkKeepsTheLinkAndItsMode();
    void aLongRideStaysInStep();
    void withoutFfmpegNothingStarts_data();
    void withoutFfmpegNothingStarts();
    void placesThatCannotBeWrittenAreRefused_data();
    void placesThatCannotBeWrittenAreRefused();
    void aFailingDiskOrEncoderStopsOnlyTheRecording_data();
    void aFailingDiskOrEncoderStopsOnlyTheRecording();
    void theMixItIsGivenIsHeardUntilTheEnd();
    void sizesCausesAndKeptFiles();
    void theFrameFollowsWhatWasRepainted();
    void aStalledEncoderHoldsAFewPicturesAndLetsThemGo();
    void anEncoderEndingBeforeItsFirstFragmentLeavesNoFile_data();
    void anEncoderEndingBeforeItsFirstFragmentLeavesNoFile();
    void picturesCoverTheSoundUpToTheStop();
};

// In each row the encoded size is the frame with odd sides rounded up to even: 789 × 367 becomes
// 790 × 368, while 1578 × 734 stays.
void tst_Recorder::plainValues_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("webm");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("encoded");
    QTest::newRow("mp4, the panel's odd size") << "ride.mp4" << false << QSize(789, 367) << QSize(790, 368);
    QTest::newRow("webm, any case") << "/v/ride.WebM" << true << QSize(1578, 734) << QSize(1578, 734);
    // A name without a suffix is encoded like an mp4.
    QTest::newRow("no suffix") << "ride" << false << QSize(3, 2) << QSize(4, 2);
    QTest::newRow("webm only as the suffix") << "ride.webm.mkv" << false << QSize(2, 3) << QSize(2, 4);
}

void tst_Recorder::plainValues()
{
    QFETCH(QString, path);
    QFETCH(bool, webm);
    QFETCH(QSize, frame);
    QFETCH(QSize, encoded);
    QCOMPARE(recording::containerFor(path) == recording::Container::WebM, webm);
    QCOMPARE(recording::encodedSize(frame), encoded);
    const QStringList args = recording::encoderArguments({frame, 25, 48000, 2}, recording::containerFor(path), path);
    QCOMPARE(args.last(), path); // one argument, whatever it holds
    QVERIFY(args.contains(webm ? QStringLiteral("libvpx-vp9") : QStringLiteral("libx264")));
    QVERIFY(args.contains(QStringLiteral("%1x%2").arg(frame.width()).arg(frame.height())));
    // A key frame every two seconds, at 25 frames a second.
    QCOMPARE(args.value(args.indexOf(QStringLiteral("-g")) + 1), QStringLiteral("50"));
    QCOMPARE(recording::encoderArguments({frame, 12, 48000, 2}, recording::containerFor(path), path)
                 .value(args.indexOf(QStringLiteral("-g")) + 1),
             QStringLiteral("24"));

    // The frame clock: a frame begins every 1/fps of the samples.
    QCOMPARE(recording::framesDue(0, 44100, 30), 1);
    QCOMPARE(recording::framesDue(1469, 44100, 30), 1);
    QCOMPARE(recording::framesDue(1470, 44100, 30), 2);
    QCOMPARE(recording::framesDue(44100 * 600, 44100, 30), 18001);
    QCOMPARE(recording::defaultFileName(QDateTime(QDate(2026, 12, 20), QTime(9, 5, 7))),
             QStringLiteral("fareboard-20261220-090507.mp4"));
}

void tst_Recorder::picturesAndSoundInStep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("videoCodec");
    QTest::addColumn<QString>("audioCodec");
    QTest::addColumn<int>("fps");
    QTest::newRow("mp4") << "ride.mp4" << "h264" << "aac" << 30;
    // 25 frames a second here, so that the rate asked for is checked as well as the one used when
    // none is given.
    QTest::newRow("webm") << "ride.webm" << "vp9" << "opus" << 25;
}

void tst_Recorder::picturesAndSoundInStep()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QFETCH(QString, name);
    QFETCH(QString, videoCodec);
    QFETCH(QString, audioCodec);
    QFETCH(int, fps);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    // Both sides are odd, so the file has to come out one pixel larger each way, at 162 × 92.
    Board board({161, 91});
    Beep beep;
    // Declared before the recorder that refers to it, and so destroyed after it.
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(recorder.start(board.frames, file, fps));
    QVERIFY(recorder.isRecording());

    // Two steps: the picture changes and a sound starts at the same moment.
    GuiLateness late;
    // Taken as each step is made; used at the end to ask how late the window's thread was running
    // around that moment.
    qint64 steppedAt[2] = {};
    // The timers fire only once done.wait() below runs the event loop. With the board as context,
    // they are dropped if the test leaves early and the board is destroyed.
    QTimer::singleShot(700, &board, [&] {
        board.colour = Qt::red;
        beep.play();
        steppedAt[0] = late.now();
    });
    QTimer::singleShot(1500, &board, [&] {
        board.colour = Qt::blue;
        beep.play();
        steppedAt[1] = late.now();
    });
    // Sets the length that the file's duration is compared with, and leaves 0.8 s of recording
    // after the second step.
    QTimer::singleShot(2300, &recorder, &Recorder::stop);
    QVERIFY(done.wait(30000));
    // The message is built only if there is a failure, because first() may not be called on an
    // empty list.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().first().toString()));
    QCOMPARE(done.first().first().toString(), file);
    QVERIFY(partFiles(dir.path()).isEmpty());

    const media::Streams s = media::probe(file);
    QVERIFY(s.read);
    QCOMPARE(s.video, videoCodec);
    QCOMPARE(s.audio, audioCodec);
    QCOMPARE(QSize(s.width, s.height), QSize(162, 92));
    QCOMPARE(s.frameRate, QStringLiteral("%1/1").arg(fps));
    QVERIFY2(qAbs(s.duration - 2.3) < 0.25, qPrintable(QString::number(s.duration)));

    const std::vector<int16_t> sound = media::decodeAudio(file);
    // 3000 is a quarter of the beep's level of 12000, and 4410 samples at 44100 Hz are the length
    // of one beep.
    const std::vector<int64_t> beeps = media::onsets(sound, 3000, 4410);
    QCOMPARE(beeps.size(), size_t(2));
    const std::vector<QImage> frames = media::decodeFrames(file, {162, 92});
    QVERIFY(frames.size() > size_t(fps * 2));
    // Both streams start at 0 as a player plays them (WebM moves both by
    // the few milliseconds Opus decoders leave out).
    QVERIFY2(qAbs(s.videoStart) < 0.01 && qAbs(s.audioStart) < 0.01,
             qPrintable(QStringLiteral("%1 %2").arg(s.videoStart).arg(s.audioStart)));
    // Index of the first frame whose middle pixel passes the test, or -1 if none does. The middle
    // is well away from the padding at the edges.
    auto firstFrame = [&](auto test) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (test(frames[i].pixelColor(80, 45)))
                return int64_t(i);
        return int64_t(-1);
    };
    // Bounds instead of exact colours, because the encoding is lossy. The black at the start
    // passes neither test.
    const int64_t red = firstFrame([](QColor c) { return c.red() > 200 && c.blue() < 60; });
    const int64_t blue = firstFrame([](QColor c) { return c.blue() > 200 && c.red() < 60; });
    for (int k = 0; k < 2; ++k) {
        const int64_t frame = k == 0 ? red : blue;
        // Both streams start at 0, as a player plays them.
        const double soundFrame = double(beeps[size_t(k)]) * fps / 44100;
        // The window's thread held up by other work moves a picture by as much.
        const qint64 heldUp = late.around(steppedAt[k], steppedAt[k]);
        qInfo("picture changed at frame %lld, its sound at frame %.2f (thread late by %lld ms)", qlonglong(frame),
              soundFrame, qlonglong(heldUp));
        // A beep at sample 30870 (0.7 s) falls at frame 21 when there are 30 a second, so the
        // picture may change from frame 20 to 22. If the thread was held up by 100 ms, three more
        // frames are allowed.
        QVERIFY2(frame >= 0 && qAbs(double(frame) - soundFrame) <= 1.0 + double(heldUp) * fps / 1000,
                 qPrintable(QStringLiteral("picture at frame %1, sound at frame %2").arg(frame).arg(soundFrame)));
    }
}

void tst_Recorder::aWindowResizedWhileRecordingIsFittedIn()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ride.mp4"));
    Board board({100, 50});
    board.colour = Qt::red;
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QVERIFY(recorder.start(board.frames, file));
    QTest::qWait(400);
    // Twice the size, and wider: fitted in, centred on black.
    board.resize(300, 100);
    board.colour = Qt::blue;
    QTest::qWait(400);
    recorder.stop();
    QVERIFY(done.wait(20000));
    const media::Streams s = media::probe(file);
    // The size of the file is the one the window had at the start; the later resize does not
    // change it.
    QCOMPARE(QSize(s.width, s.height), QSize(100, 50));
    const std::vector<QImage> frames = media::decodeFrames(file, {100, 50});
    // About 0.8 s was recorded, some 24 frames at 30 a second, which leaves room for a slow
    // machine.
    QVERIFY(frames.size() > 15);
    const QImage &last = frames.back();
    QVERIFY(last.pixelColor(50, 25).blue() > 200);
    // That leaves about eight black rows above and below the picture, so row 4 lies in the bar
    // while row 25 shows the window.
    QVERIFY(last.pixelColor(50, 4).blue() < 60); // 300 × 100 fits as 100 × 33
    // Before the resize the window fills the frame, so the same row 4 is red there.
    QVERIFY(frames.front().pixelColor(50, 4).red() > 200);
}

void tst_Recorder::aFileReplacedThroughALinkKeepsTheLinkAndItsMode()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.mp4"));
    const QString link = dir.filePath(QStringLiteral("ride.mp4"));
    {
        QFile f(real);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the old ride");
    }
    // Group may read and others may not: a mode to be recognised on the new file afterwards.
    QVERIFY(QFile::setPermissions(real, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::link(real, link));
    Board board({64, 32});
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QVERIFY(recorder.start(board.frames, link));
    // Until the end the old file stays as it was.
    QTest::qWait(300);
    // The 12 bytes of "the old ride": the recording in progress must not have touched the file it
    // will replace.
    QCOMPARE(QFileInfo(real).size(), qint64(12));
    recorder.stop();
    QVERIFY(done.wait(20000));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(media::probe(link).video, QStringLiteral("h264"));
    // Qt reports the rights of the owner and of the current user separately. The test made the
    // file and so is both, which is why ReadUser and WriteUser are expected too. The mask leaves
    // only the read, write and execute bits.
    QCOMPARE(QFileInfo(real).permissions() & 0x7777,
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
                 | QFileDevice::ReadGroup);
    QVERIFY(partFiles(dir.path()).isEmpty());
}

void tst_Recorder::aLongRideStaysInStep()
{
    // FAREBOARD_RECORDING_STEPS=40 FAREBOARD_RECORDING_STEP_MS=15000: ten minutes.
    const int steps = qEnvironmentVariableIntValue("FAREBOARD_RECORDING_STEPS");
    const int stepMs = qEnvironmentVariableIntValue("FAREBOARD_RECORDING_STEP_MS");
    // An unset or unreadable variable reads as 0, so the ride runs only if both are given.
    if (steps <= 0 || stepMs <= 0)
        QSKIP("a long ride only when FAREBOARD_RECORDING_STEPS and FAREBOARD_RECORDING_STEP_MS say how long");
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ride.mp4"));
    Board board({161, 91});
    Beep beep;
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QVERIFY(recorder.start(board.frames, file));
    GuiLateness late;
    std::vector<qint64> heldUp;
    for (int k = 0; k < steps; ++k) {
        // The wait comes before the step, so even the first step has black frames ahead of it.
        // With the 200 ms below, steps are about 15.2 s apart for a setting of 15000.
        QTest::qWait(stepMs);
        const qint64 at = late.now();
        // Red first, then blue in turn, so that each step is a visible change.
        board.colour = k % 2 ? Qt::blue : Qt::red;
        beep.play();
        QTest::qWait(200);
        heldUp.push_back(late.around(at, at));
    }
    // Gives the last step's picture and sound time to be recorded before the stop.
    QTest::qWait(500);
    recorder.stop();
    QVERIFY(done.wait(60000));
    const std::vector<int64_t> beeps = media::onsets(media::decodeAudio(file), 3000, 4410);
    QCOMPARE(beeps.size(), size_t(steps));
    std::vector<int64_t> changed;
    int64_t index = 0;
    // Frames are handled one at a time instead of collected in a vector: ten minutes would be some
    // 18000 images.
    QVERIFY(media::forEachFrame(file, {162, 92}, [&](const QImage &f) {
        const QColor c = f.pixelColor(80, 45);
        // The number of changes found so far tells which colour comes next: red after an even
        // number, blue after an odd one.
        const bool want = changed.size() % 2 ? c.blue() > 200 && c.red() < 60 : c.red() > 200 && c.blue() < 60;
        if (changed.size() < size_t(steps) && want)
            changed.push_back(index);
        ++index;
    }));
    QCOMPARE(changed.size(), size_t(steps));
    QString offsets;
    // first takes the offset of the first step and last ends with that of the final one, so their
    // difference is the drift over the ride.
    double first = 0, last = 0, worst = 0;
    bool inStep = true;
    for (int k = 0; k < steps; ++k) {
        // In frames, positive when the picture is late. A beep at sample 661500 falls at frame
        // 450, so a change at frame 451 is 1.00 off.
        const double off = double(changed[size_t(k)]) - double(beeps[size_t(k)]) * 30 / 44100;
        (k == 0 ? first : last) = off;
        worst = std::max(worst, std::abs(off));
        offsets += QStringLiteral(" %1").arg(off, 0, 'f', 2);
        // Gathered here and checked after the loop, so that the figures of the whole ride are
        // printed even when a step is out.
        inStep = inStep && std::abs(off) <= 1.0 + double(heldUp[size_t(k)]) * 30 / 1000;
    }
    qInfo("%d steps, %.1f s of sound; picture minus sound, frames:%s; worst %.2f, drift first to last %.2f", steps,
          double(recorder.samplesRecorded()) / 44100, qPrintable(offsets), worst, last - first);
    QVERIFY(inStep);
}

void tst_Recorder::withoutFfmpegNothingStarts_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("a path that is not there") << "/nonexistent/ffmpeg";
    QTest::newRow("a name not on PATH") << "fareboard-no-such-encoder";
    // A folder exists and usually has its execute bit set, yet it cannot be run as a program.
    QTest::newRow("a folder") << "/tmp";
}

void tst_Recorder::withoutFfmpegNothingStarts()
{
    QFETCH(QString, program);
    QTemporaryDir dir;
    audio::DeviceMix mix;
    // The second value is the folder that defaultPath() puts its file name in.
    Recorder recorder(mix, kClock, {program, dir.path()});
    QVERIFY(!recorder.available());
    QVERIFY2(recorder.unavailableReason().contains(u"ffmpeg パッケージ"),
             qPrintable(recorder.unavailableReason()));
    QCOMPARE(recorder.defaultPath(), dir.path() + QLatin1String("/fareboard-20261220-210409.mp4")); // the clock's now
    Board board({40, 20});
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(!recorder.start(board.frames, dir.filePath(QStringLiteral("x.mp4"))));
    // Checked without running the event loop: the signal comes during start() itself.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(), recorder.unavailableReason());
    QVERIFY(!recorder.isBusy());
    // A refused start leaves nothing behind, not even a partial file.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void tst_Recorder::placesThatCannotBeWrittenAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    QTest::newRow("folder missing") << "missing" << "フォルダーに書き込めません";
    QTest::newRow("folder read-only") << "read-only" << "フォルダーに書き込めません";
    QTest::newRow("a folder of that name") << "folder" << "通常のファイルではありません";
    QTest::newRow("a FIFO of that name") << "fifo" << "通常のファイルではありません";
    QTest::newRow("a link to nothing") << "link" << "通常のファイルではありません";
}

void tst_Recorder::placesThatCannotBeWrittenAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // Tried for each row, though only the read-only row uses it.
    SmallDisk readOnly(QStringLiteral("ro,size=64k"));
    QString file = dir.filePath(QStringLiteral("ride.mp4"));
    if (kind == QLatin1String("missing")) {
        file = dir.filePath(QStringLiteral("no/such/folder/ride.mp4"));
    } else if (kind == QLatin1String("read-only")) {
        if (readOnly.mounted) {
            file = readOnly.dir.filePath(QStringLiteral("ride.mp4"));
        } else {
            // Root may write whatever the permission bits say, so taking them away would prove
            // nothing.
            if (::geteuid() == 0)
                QSKIP("running as root without a read-only mount: every folder is writable");
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ride.mp4")));
    } else if (kind == QLatin1String("fifo")) {
        // Nobody reads this FIFO, so a plain open for writing would block; the refusal has to come
        // without that.
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        // The target does not exist; the last check makes sure that it was not created through the
        // link.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere.mp4")), file));
    }
    audio::DeviceMix mix;
    // A program that exists, so that the refusal comes from the place and not from a missing
    // encoder.
    Recorder recorder(mix, kClock, {QStringLiteral("/bin/true"), {}});
    Board board({40, 20});
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(!recorder.start(board.frames, file));
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().first().toString().contains(says), qPrintable(failed.first().first().toString()));
    QVERIFY(!recorder.isBusy());
    // Write permission is given back so that the temporary folder can be removed at the end.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(partFiles(dir.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere.mp4"))));
}

void tst_Recorder::aFailingDiskOrEncoderStopsOnlyTheRecording_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("disk full") << "full";
    QTest::newRow("encoder fails") << "fails";
    QTest::newRow("encoder stalls") << "stalls";
}

void tst_Recorder::aFailingDiskOrEncoderStopsOnlyTheRecording()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    SmallDisk disk(QStringLiteral("size=600k"));
    RecorderServices services;
    QString folder = dir.path();
    if (kind == QLatin1String("full")) {
        if (!media::toolsThere())
            QSKIP("ffmpeg is not installed (Debian package ffmpeg)");
        if (!disk.mounted)
            QSKIP("cannot mount a small tmpfs here (needs root); the failing encoder rows stand in");
        folder = disk.dir.path();
    } else if (kind == QLatin1String("fails")) {
        // Reads a little, then reports what ffmpeg reports on a full disk.
        services.ffmpeg = fakeEncoder(dir, "head -c 200000 >\"$0.read\"\n"
                                           "echo 'ride.mp4: No space left on device' >&2\nexit 1\n");
    } else {
        // Never reads: the window and the sound must not wait for it.
        services.ffmpeg = fakeEncoder(dir, "sleep 600\n");
    }
    const QString file = QDir(folder).filePath(QStringLiteral("ride.mp4"));
    Board board({320, 180});
    board.noise = true;
    audio::DeviceMix mix;
    Recorder recorder(mix, kClock, services);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QSignalSpy done(&recorder, &Recorder::finished);
    // The program's own timer keeps its pace through it all.
    int ticks = 0;
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++ticks; });
    clock.start(10);
    QVERIFY(recorder.start(board.frames, file));
    if (kind == QLatin1String("stalls")) {
        // The queues fill, nothing blocks: the timer goes on firing (a
        // blocked thread would stop it, and the wait would run out) and so
        // does the sound's clock; stopping ends the encoder at last.
        QTRY_VERIFY_WITH_TIMEOUT(ticks > 75, 60000);
        QVERIFY(recorder.isRecording());
        const int64_t mixed = recorder.samplesRecorded();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.samplesRecorded() > mixed, 60000);
        recorder.stopAndWait(500);
    } else {
        QVERIFY(failed.wait(20000));
    }
    // The program's timer still fires once the recording has ended.
    const int before = ticks;
    QTRY_VERIFY_WITH_TIMEOUT(ticks > before, 60000);
    QVERIFY(!recorder.isBusy());
    QVERIFY(done.isEmpty() || kind == QLatin1String("stalls"));
    if (kind != QLatin1String("stalls")) {
        const QString message = failed.first().first().toString();
        QVERIFY2(message.startsWith(QStringLiteral("録画を停止しました")), qPrintable(message));
        // Told as a full disk, in the program's words (not the pipe it broke).
        QVERIFY2(message.contains(QStringLiteral("ディスクがいっぱいです")), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("No space")) && !message.contains(QLatin1String("pipe")),
                 qPrintable(message));
    }
    if (kind == QLatin1String("full")) {
        // What fitted plays: the fragments before the disk filled.
        QVERIFY2(failed.first().first().toString().contains(file), qPrintable(failed.first().first().toString()));
        const media::Streams s = media::probe(file);
        QVERIFY(s.read);
        QCOMPARE(s.video, QStringLiteral("h264"));
        QVERIFY(s.duration > 0);
        QVERIFY(media::decodeFrames(file, {320, 180}).size() > 0);
    }
    // And the next recording starts as usual.
    QVERIFY(partFiles(folder).isEmpty() || kind == QLatin1String("stalls"));
}

// The recording hears the mix it was given, from its start to its end, and
// lets it go when it ends.
void tst_Recorder::theMixItIsGivenIsHeardUntilTheEnd()
{
    QTemporaryDir dir;
    RecorderServices services;
    services.ffmpeg = fakeEncoder(dir, "sleep 600\n"); // never reads: nothing waits for it
    HandMix mix;
    Board board({40, 20});
    // Declared after the mix and the board, so it is destroyed first, while both still exist.
    Recorder recorder(mix, kClock, services);
    mix.mix(1024); // before the start: not heard
    QVERIFY(recorder.start(board.frames, dir.filePath(QStringLiteral("ride.mp4"))));
    QCOMPARE(mix.log, QStringList{QStringLiteral("attach")});
    for (int i = 0; i < 10; ++i)
        mix.mix(1024);
    // Counted in sample frames, not in bytes or single channels: ten blocks of 1024 are 10240. The
    // block mixed before the start is not among them.
    QCOMPARE(recorder.samplesRecorded(), int64_t(10 * 1024));
    recorder.stopAndWait(500);
    // Exactly one attach and one detach, in that order: the mix is let go once and not taken
    // again.
    QCOMPARE(mix.log, (QStringList{QStringLiteral("attach"), QStringLiteral("detach")}));
    mix.mix(1024); // after the end: not heard
    QCOMPARE(recorder.samplesRecorded(), int64_t(10 * 1024));
}

void tst_Recorder::sizesCausesAndKeptFiles()
{
    // A board is recorded at least twice its design size, in whole times.
    const struct {
        double drawn;
        bool fullColour;
        int times;
    } sizes[] = {
        {1.0, false, 2}, {1.25, false, 2}, {1.5, false, 2}, {2.0, false, 1}, {2.43, false, 1},
        {1.0, true, 1},  {0, false, 1}, // full colour planes, or no design size: as drawn
    };
    for (const auto &c : sizes)
        QCOMPARE(recording::enlargement(c.drawn, c.fullColour), c.times);
    const QStringList full = recording::encoderArguments({{1578, 734}, 30, 44100, 2, recording::SampleFormat::S16, true},
                                                         recording::Container::Mp4, QStringLiteral("x.mp4"));
    QVERIFY2(full.join(u' ').contains(QLatin1String("format=yuv444p")), qPrintable(full.join(u' ')));

    // Causes in the program's words: no English left in them but the encoder's name.
    for (int error : {ENOSPC, EDQUOT, EFBIG, ENAMETOOLONG, EACCES, EROFS, ENOENT, EIO, EPIPE, ENOMEM, EXDEV}) {
        const QString text = recording::causeText(error);
        QVERIFY2(!QString(text).remove(QLatin1String("ffmpeg")).contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))),
                 qPrintable(text));
    }
    QCOMPARE(recording::causeText(ENOSPC), QStringLiteral("ディスクがいっぱいです"));
    QCOMPARE(recording::causeText(ENAMETOOLONG), QStringLiteral("ファイル名が長すぎます"));
    QCOMPARE(recording::encoderCause("frame=  10\n[out#0/mp4] Error writing trailer: No space left on device\n"),
             QStringLiteral("ディスクがいっぱいです"));
    QCOMPARE(recording::encoderCause("x.mp4: File name too long\n"), QStringLiteral("ファイル名が長すぎます"));
    QCOMPARE(recording::encoderCause("No space left on device\nConversion failed!\n"), QString()); // the last line counts
    QCOMPARE(recording::encoderCause(""), QString());

    // A file holds pictures once it has its first fragment (MP4) or cluster (WebM).
    const QByteArray ftyp("\0\0\0\x1c" "ftypisom\0\0\x02\0isomiso2mp41", 28);
    const QByteArray moov = QByteArray("\0\0\0\x08moov", 8);
    const QByteArray moof = QByteArray("\0\0\0\x08moof", 8);
    const QByteArray ebml("\x1a\x45\xdf\xa3\x9f\x42\x86\x81\x01", 9);
    const QByteArray cluster("\x1f\x43\xb6\x75\x01\xff", 6);
    const struct {
        QByteArray head;
        qint64 size;
        recording::Container container;
        bool holds;
    } files[] = {
        {ftyp, 28, recording::Container::Mp4, false},
        {ftyp + moov, 36, recording::Container::Mp4, false},
        {ftyp + moov + moof, 44, recording::Container::Mp4, true},
        {ftyp, 5 << 20, recording::Container::Mp4, true}, // larger than looked at
        {ebml, 9, recording::Container::WebM, false},
        {ebml + cluster, 15, recording::Container::WebM, true},
        {{}, 0, recording::Container::Mp4, false},
    };
    for (const auto &f : files)
        QCOMPARE(recording::holdsPictures(f.head, f.size, f.container), f.holds);
}

// A shown window: the frame is redrawn only where it (or a child) repainted,
// and is then the same as the window drawn whole; a frame in which nothing
// was repainted is the same image again, not drawn.
void tst_Recorder::theFrameFollowsWhatWasRepainted()
{
    QWidget top;
    top.resize(120, 60);
    top.setAutoFillBackground(true);
    top.setPalette(QPalette(Qt::darkGreen));
    std::vector<QWidget *> tiles;
    for (int i = 0; i < 3; ++i) {
        auto *t = new QWidget(&top);
        t->setGeometry(10 + 35 * i, 10, 30, 30);
        t->setAutoFillBackground(true);
        t->setPalette(QPalette(Qt::gray));
        tiles.push_back(t);
    }
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    WidgetFrames frames(top);
    FrameBuffer buffer(frames, top.size() * 2, 2);
    auto whole = [&] {
        QImage image(top.size() * 2, QImage::Format_RGB32);
        QPainter p(&image);
        p.scale(2, 2);
        frames.draw(p, QRect(QPoint(), top.size()));
        return image;
    };
    // (Drawing it whole here is a repaint too, which the next frame takes in.)
    QImage last = buffer.frame();
    QCOMPARE(last, whole());
    QCOMPARE(last.pixelColor(2 * 20, 2 * 20), QColor(Qt::gray));

    const std::function<void()> changes[] = {
        [&] { tiles[1]->setPalette(QPalette(Qt::yellow)); },
        [&] { tiles[0]->move(10, 25); },
        [&] { tiles[2]->hide(); },
        [&] {
            auto *t = new QWidget(&top);
            t->setGeometry(90, 40, 20, 15);
            t->setAutoFillBackground(true);
            t->setPalette(QPalette(Qt::red));
            t->show();
        },
        [&] { top.setPalette(QPalette(Qt::blue)); },
    };
    int k = 0;
    for (const auto &change : changes) {
        // Nothing repainted: the same image, not drawn again.
        last = buffer.frame();
        const int64_t drawn = buffer.redrawn();
        QCOMPARE(buffer.frame().cacheKey(), last.cacheKey());
        QCOMPARE(buffer.redrawn(), drawn);
        change();
        QTest::qWait(0); // the repaints the change asks for happen
        const QImage next = buffer.frame();
        QVERIFY2(next == whole(), qPrintable(QStringLiteral("change %1").arg(k)));
        QVERIFY(next.cacheKey() != last.cacheKey());
        // A frame handed on (still waiting for the encoder) is not drawn over.
        QVERIFY(last != next);
        last = next;
        ++k;
    }
    QCOMPARE(last.pixelColor(2 * 100, 2 * 45), QColor(Qt::red));
    QCOMPARE(last.pixelColor(2 * 60, 2 * 20), QColor(Qt::yellow));
}

// An encoder that reads nothing: a few different pictures wait, a picture
// repeated waits once, and what waits is let go when the feed is abandoned.
void tst_Recorder::aStalledEncoderHoldsAFewPicturesAndLetsThemGo()
{
    int video[2], sound[2];
    QCOMPARE(::pipe2(video, O_CLOEXEC), 0);
    QCOMPARE(::pipe2(sound, O_CLOEXEC), 0);
    {
        const QSize size(1000, 1000); // 4 MB a picture
        EncoderFeed feed(video[1], sound[1], size_t(size.width() * size.height() * 4), 1 << 16);
        QImage picture(size, QImage::Format_RGB32);
        for (int i = 0; i < 40; ++i) {
            picture.fill(QColor(i, 0, 0)); // a new picture each time (the one waiting is not drawn over)
            feed.pushFrames(picture, 1);
        }
        const size_t waiting = feed.picturesWaiting();
        QVERIFY2(waiting <= 6, qPrintable(QString::number(waiting))); // 24 MB of them at most
        for (int i = 0; i < 40; ++i)
            feed.pushFrames(picture, 1);
        QCOMPARE(feed.picturesWaiting(), waiting);
        // Every frame is still counted: shown as the last picture waiting.
        QVERIFY(feed.framesRepeated() >= 40 + 40 - int64_t(waiting) - 1);
        feed.abandon();
        QCOMPARE(feed.picturesWaiting(), size_t(0));
        feed.join();
    }
    ::close(video[0]);
    ::close(sound[0]);
}

void tst_Recorder::anEncoderEndingBeforeItsFirstFragmentLeavesNoFile_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("a new file") << false;
    QTest::newRow("a file replaced") << true;
}

void tst_Recorder::anEncoderEndingBeforeItsFirstFragmentLeavesNoFile()
{
    QFETCH(bool, replacing);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ride.mp4"));
    if (replacing) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the old ride");
    }
    RecorderServices services;
    // Writes MP4's 28-byte header into its output (the last argument), then is killed.
    services.ffmpeg = fakeEncoder(dir, "for a; do out=$a; done\n"
                                       "printf '\\000\\000\\000\\034ftypisom\\000\\000\\002\\000isomiso2mp41' > \"$out\"\n"
                                       "kill -9 $$\n");
    HandMix mix;
    Board board({40, 20});
    Recorder recorder(mix, kClock, services);
    QSignalSpy failed(&recorder, &Recorder::failed);
    QVERIFY(recorder.start(board.frames, file));
    QVERIFY(failed.wait(20000));
    const QString message = failed.first().first().toString();
    QVERIFY2(message.contains(QStringLiteral("録画できた部分はありません")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("次のファイル")), qPrintable(message));
    QVERIFY(!recorder.isBusy());
    QVERIFY(partFiles(dir.path()).isEmpty());
    if (replacing) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the old ride"));
    } else {
        QVERIFY(!QFileInfo::exists(file));
    }
}

// A second of sound mixed at once and the stop before the recorder's clock
// has looked at it: the pictures still reach the end of the sound.
void tst_Recorder::picturesCoverTheSoundUpToTheStop()
{
    if (!media::toolsThere())
        QSKIP("ffmpeg and ffprobe are not installed (Debian package ffmpeg)");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ride.mp4"));
    HandMix mix;
    Board board({40, 20});
    Recorder recorder(mix, kClock);
    QSignalSpy done(&recorder, &Recorder::finished);
    QVERIFY(recorder.start(board.frames, file, 30));
    for (int i = 0; i < 100; ++i)
        mix.mix(441);
    recorder.stop();
    QVERIFY(done.wait(30000));
    // From 0 s to 1 s a frame begins every 1/30 s: 31 of them.
    QCOMPARE(media::decodeFrames(file, {40, 20}).size(), size_t(31));
    const double soundSeconds = double(media::decodeAudio(file).size()) / 44100;
    QVERIFY2(qAbs(soundSeconds - 1.0) < 0.05, qPrintable(QString::number(soundSeconds)));
}

// Board is a widget and needs the QApplication that this macro creates.
QTEST_MAIN(tst_Recorder)
#include "tst_Recorder.moc"
