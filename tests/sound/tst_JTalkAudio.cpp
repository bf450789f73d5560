// What the Open JTalk engine really plays, read back from SDL's disk driver:
// a line is heard, lasts as long as such a line does, its phrases join
// without long holes, and a stop silences it. Skipped where Open JTalk is
// not installed.
#include "platform/AudioDevice.h"
#include "sound/JTalkSpeech.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

#include <QtTest>

#include <SDL_audio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Loudness {
    double firstS = -1;    // first loud 10 ms window
    double lastS = -1;     // end of the last loud window
    double longestHoleS = 0; // longest quiet run between loud windows
    int loudWindows = 0;
};

// s16le stereo at the device rate, from byte offset `from`; times from there.
Loudness measure(const QByteArray &raw, int rate, qsizetype from = 0)
{
    Loudness l;
    const auto *s = reinterpret_cast<const int16_t *>(raw.constData());
    const qsizetype frames = raw.size() / 4;
    const qsizetype win = rate / 100;
    double lastLoudEnd = -1;
    for (qsizetype f = from / 4; f + win <= frames; f += win) {
        double sum = 0;
        for (qsizetype i = f; i < f + win; ++i)
            sum += double(s[2 * i]) * s[2 * i] + double(s[2 * i + 1]) * s[2 * i + 1];
        const double rms = std::sqrt(sum / double(2 * win));
        if (rms < 300)
            continue;
        const double t = double(f - from / 4) / rate;
        if (l.firstS < 0)
            l.firstS = t;
        else
            l.longestHoleS = std::max(l.longestHoleS, t - lastLoudEnd);
        lastLoudEnd = t + double(win) / rate;
        l.lastS = lastLoudEnd;
        ++l.loudWindows;
    }
    return l;
}

QString g_output;

} // namespace

class tst_JTalkAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { audio::close(); }
    void lineIsHeardWhole();
    void stopSilences();
    void sampleLineAfterItsSound();
    void exitWhileSpeaking();

private:
    QByteArray output() const;
    jtalk::Installation m_inst;
};

void tst_JTalkAudio::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_inst = jtalk::findInstallation();
    if (!m_inst.ok())
        QSKIP(qPrintable(u"Open JTalk is not installed (missing: "_qs + m_inst.missing.join(u' ') + u')'));
    QVERIFY(audio::open());
    QCOMPARE(audio::format().format, uint16_t(AUDIO_S16LSB));
    QCOMPARE(audio::format().channels, 2);
}

QByteArray tst_JTalkAudio::output() const
{
    QFile f(g_output);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void tst_JTalkAudio::lineIsHeardWhole()
{
    const int rate = audio::format().frequency;
    const qsizetype start = output().size();
    JTalkSpeech e(m_inst, {});
    // Three phrases; said at once the engine makes about 2.5 s of sound.
    e.speak(u"次は、市役所前です。お降りの方はお知らせください。"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Idle), 30000);
    QTest::qWait(300); // the last buffers reach the file
    const Loudness l = measure(output(), rate, start);
    QVERIFY2(l.loudWindows > 100, qPrintable(QString::number(l.loudWindows))); // over a second of sound
    const double spoken = l.lastS - l.firstS;
    QVERIFY2(spoken > 2.5 && spoken < 7.0, qPrintable(QString::number(spoken)));
    // The joints keep a pause like the engine's own at a comma (about 0.45 s),
    // not the two seconds of silence two separate waves would bring.
    QVERIFY2(l.longestHoleS > 0.2 && l.longestHoleS < 0.8, qPrintable(QString::number(l.longestHoleS)));
}

void tst_JTalkAudio::stopSilences()
{
    const int rate = audio::format().frequency;
    JTalkSpeech e(m_inst, {});
    e.speak(u"ご乗車ありがとうございます。このバスは、駅前、市役所前を経由して、中央病院まで参ります。"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(e.firstAudioLatency().count() >= 0, 10000);
    QTest::qWait(600);
    e.stop();
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
    const qsizetype atStop = output().size();
    QTest::qWait(1500);
    const QByteArray raw = output();
    QVERIFY(raw.size() > atStop + rate); // the device went on writing
    // What was written before the stop was speech; after the buffers in
    // flight (100 ms), only silence.
    const Loudness before = measure(raw.left(atStop), rate, qMax<qsizetype>(0, atStop - 4 * rate / 2));
    QVERIFY(before.loudWindows > 10);
    const Loudness after = measure(raw, rate, atStop + 4 * rate / 10);
    QCOMPARE(after.loudWindows, 0);
}

// Route 1 of the samples as a user meets it: "送り" plays the line's chime
// to its end, then the first line is spoken.
void tst_JTalkAudio::sampleLineAfterItsSound()
{
    const int rate = audio::format().frequency;
    const QString samples = QStringLiteral(FAREBOARD_BINARY_DIR "/samples/");
    QGroupBox group;
    for (const char *name : {"cmdTapeNext", "cmdTapeBack", "cmdTapeStop", "cmdTapeSet"})
        (new QPushButton(&group))->setObjectName(QLatin1String(name));
    QVERIFY(InitSpeech(&group));
    LoadTapeData(samples, QStringLiteral("1"));
    QCOMPARE(TapeLineCount(), 10);
    PreSoundOptions o;
    o.always = true;
    o.sync = true;
    o.alwaysSound = samples + QStringLiteral("chime.wav"); // 1.75 s
    const qsizetype start = output().size();
    QElapsedTimer t;
    t.start();
    QVERIFY(!TapeNextClick(o)); // the greeting does not step
    QVERIFY2(t.elapsed() >= 1700, qPrintable(QString::number(t.elapsed()))); // the chime played to its end first
    QTest::qWait(2500);
    StopSpeech();
    QTest::qWait(300);
    const Loudness l = measure(output(), rate, start);
    // The chime from the start, then speech up to the stop: loud most of the time.
    QVERIFY2(l.firstS < 0.3, qPrintable(QString::number(l.firstS)));
    QVERIFY2(l.lastS > 3.5, qPrintable(QString::number(l.lastS)));
    QVERIFY2(l.loudWindows > 250, qPrintable(QString::number(l.loudWindows)));
    CloseSoundChannels();
    ReleaseSpeech();
}

// exit() while a line is spoken (Qt does so when the X server goes away):
// the process ends with that status, not in a crash of the teardown.
void tst_JTalkAudio::exitWhileSpeaking()
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"SDL_AUDIODRIVER"_qs, u"dummy"_qs);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {u"--exit-while-speaking"_qs});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 3);
    QVERIFY2(child.readAllStandardOutput().contains("speaking"), "the child did not get to speak");
}

int exitWhileSpeaking(int argc, char **argv)
{
    QApplication app(argc, argv);
    QGroupBox group;
    for (const char *name : {"cmdTapeNext", "cmdTapeBack", "cmdTapeStop", "cmdTapeSet"})
        (new QPushButton(&group))->setObjectName(QLatin1String(name));
    InitSpeech(&group);
    LoadTapeData(QStringLiteral(FAREBOARD_BINARY_DIR "/samples/"), QStringLiteral("1"));
    TapeNextClick(PreSoundOptions{});
    QTest::qWait(800);
    std::printf("speaking\n");
    std::fflush(stdout);
    std::exit(3);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--exit-while-speaking") == 0)
        return exitWhileSpeaking(argc, argv);
    // This executable's own device: the mix is written to a file, in real time.
    QTemporaryDir dir;
    g_output = dir.filePath(QStringLiteral("speech.raw"));
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(g_output));
    QApplication app(argc, argv);
    tst_JTalkAudio t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_JTalkAudio.moc"
