// What the Open JTalk engine really plays, read back from SDL's disk driver:
// a line is heard, lasts as long as such a line does, its phrases join
// without long holes, and a stop silences it. Skipped where Open JTalk is
// not installed.
#include "platform/AudioDevice.h"
#include "sound/AnnouncementsAccess.h"
#include "sound/JTalkSpeech.h"
#include "sound/JTalkSpeechAccess.h"
#include "sound/mdlM_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QApplication>

#include <QtTest>

#include <SDL_audio.h>

#include <QUuid>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Loudness {
    double firstS = -1;    // first loud 10 ms window
    double lastS = -1;     // end of the last loud window
    double longestHoleS = 0; // longest quiet run between loud windows
    int loudWindows = 0;
    int pauses = 0; // quiet runs between loud windows of over 0.25 s
};

// s16le stereo (or mono) at the device rate, from byte offset `from`; times from there.
Loudness measure(const QByteArray &raw, int rate, qsizetype from = 0, int channels = 2)
{
    Loudness l;
    const auto *s = reinterpret_cast<const int16_t *>(raw.constData());
    const qsizetype frames = raw.size() / (2 * channels);
    const qsizetype win = rate / 100;
    double lastLoudEnd = -1;
    const qsizetype first = from / (2 * channels);
    for (qsizetype f = first; f + win <= frames; f += win) {
        double sum = 0;
        for (qsizetype i = f * channels; i < (f + win) * channels; ++i)
            sum += double(s[i]) * s[i];
        const double rms = std::sqrt(sum / double(channels * win));
        if (rms < 300)
            continue;
        const double t = double(f - first) / rate;
        if (l.firstS < 0)
            l.firstS = t;
        else
            l.longestHoleS = std::max(l.longestHoleS, t - lastLoudEnd);
        if (l.firstS < t && t - lastLoudEnd > 0.25)
            ++l.pauses;
        lastLoudEnd = t + double(win) / rate;
        l.lastS = lastLoudEnd;
        ++l.loudWindows;
    }
    return l;
}

QString g_output;

// Processes still running whose environment holds the mark.
QStringList markedProcesses(const QString &mark)
{
    QStringList found;
    const QByteArray needle = "FAREBOARD_TEST_MARK=" + mark.toLatin1();
    for (const QString &pid : QDir(u"/proc"_qs).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile f(u"/proc/"_qs + pid + u"/environ"_qs);
        if (f.open(QIODevice::ReadOnly) && f.readAll().split('\0').contains(needle))
            found << pid;
    }
    return found;
}

// Starts this executable in one of its child roles, with a temporary folder
// and a mark of its own, and waits until it says it is speaking.
struct Child {
    QTemporaryDir tmp;
    QTemporaryDir runtime; // else Qt makes its runtime folder in tmp
    QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcess process;
    QByteArray out;

    bool start(const QString &role)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SDL_AUDIODRIVER"_qs, u"dummy"_qs);
        env.insert(u"TMPDIR"_qs, tmp.path());
        env.insert(u"XDG_RUNTIME_DIR"_qs, runtime.path());
        env.insert(u"FAREBOARD_TEST_MARK"_qs, mark);
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(), {role});
        QElapsedTimer t;
        t.start();
        while (!out.contains("speaking") && t.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(100);
            out += process.readAllStandardOutput();
        }
        return out.contains("speaking");
    }
    QStringList leftInTmp() const
    {
        return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

} // namespace

class tst_JTalkAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { audio::close(); }
    void lineIsHeardWhole();
    void stopSilences();
    void longLineWithoutMarksFlows();
    void sampleLineAfterItsSound();
    void exitWhileSpeaking();
    void endedWhileSynthesizing_data();
    void endedWhileSynthesizing();

private:
    QByteArray output() const;
    // Until the device has written `ms` more of the mix (a loaded machine writes late).
    void waitForOutput(int ms) const;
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

void tst_JTalkAudio::waitForOutput(int ms) const
{
    const qsizetype until = output().size() + qsizetype(audio::format().frequency) * 4 * ms / 1000;
    QTRY_VERIFY_WITH_TIMEOUT(output().size() >= until, 10000 + ms);
}

void tst_JTalkAudio::lineIsHeardWhole()
{
    const int rate = audio::format().frequency;
    const qsizetype start = output().size();
    JTalkSpeech e(m_inst, {});
    // Three phrases; said at once the engine makes about 2.5 s of sound.
    e.speak(u"次は、市役所前です。お降りの方はお知らせください。"_qs);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Idle), 30000);
    waitForOutput(300); // the last buffers reach the file
    const Loudness l = measure(output(), rate, start);
    QVERIFY2(l.loudWindows > 100, qPrintable(QString::number(l.loudWindows))); // over a second of sound
    const double spoken = l.lastS - l.firstS;
    QVERIFY2(spoken > 2.5 && spoken < 7.0, qPrintable(QString::number(spoken)));
    // The joints keep a pause like the engine's own at a comma (about 0.45 s),
    // not the two seconds of silence two separate waves would bring.
    QVERIFY2(l.longestHoleS > 0.2 && l.longestHoleS < 0.8, qPrintable(QString::number(l.longestHoleS)));
}

// A line without marks is cut into phrases where a reader would breathe:
// the joints are no longer than the engine's own gaps between words, and
// no phrase waits for the next to be made.
void tst_JTalkAudio::longLineWithoutMarksFlows()
{
    const int rate = audio::format().frequency;
    const qsizetype start = output().size();
    JTalkSpeech e(m_inst, {});
    const QString line = u"このバスは駅前通り本町市役所前大手町県庁前城南中学校前南町二丁目南町四丁目"
                         u"新川橋田中町総合運動公園東原団地を経由して大沢温泉スキー場まで参ります"_qs;
    QVERIFY(jtalk::splitPhrases(line).size() >= 3);
    e.speak(line);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Idle), 30000);
    waitForOutput(300);
    const Loudness l = measure(output(), rate, start);
    QVERIFY2(l.lastS - l.firstS > 6.0, qPrintable(QString::number(l.lastS - l.firstS)));
    // The reference: the engine's own pauses in the line made at once
    // (it pauses once, for about half a second, inside this one).
    QProcess whole;
    whole.start(m_inst.program, jtalk::arguments(m_inst, {}, m_inst.voices.value(0), u"/dev/stdout"_qs, QString()));
    whole.write(line.toUtf8() + '\n');
    whole.closeWriteChannel();
    QVERIFY(whole.waitForFinished(30000));
    const QByteArray wave = whole.readAllStandardOutput();
    QVERIFY(wave.startsWith("RIFF") && wave.size() > 44);
    const Loudness once = measure(wave.mid(44), 48000, 0, 1);
    QVERIFY2(l.pauses <= once.pauses, qPrintable(u"%1 pauses against %2"_qs.arg(l.pauses).arg(once.pauses)));
    QVERIFY2(l.longestHoleS < once.longestHoleS + 0.15,
             qPrintable(u"%1 s against %2 s"_qs.arg(l.longestHoleS).arg(once.longestHoleS)));
}

void tst_JTalkAudio::stopSilences()
{
    const int rate = audio::format().frequency;
    JTalkSpeech e(m_inst, {});
    e.speak(u"ご乗車ありがとうございます。このバスは、駅前、市役所前を経由して、中央病院まで参ります。"_qs);
    // Stopped once the last half second written is speech.
    auto speaking = [&] {
        const QByteArray raw = output();
        return measure(raw, rate, qMax<qsizetype>(0, raw.size() - 4 * rate / 2)).loudWindows > 10;
    };
    QTRY_VERIFY_WITH_TIMEOUT(speaking(), 20000);
    e.stop();
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
    const qsizetype atStop = output().size();
    waitForOutput(1500);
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
    MixerSoundDevice sound;
    JTalkSpeechMaker speech;
    Announcements tape(sound, speech, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    QVERIFY(tape.InitSpeech());
    tape.LoadTapeData(samples, QStringLiteral("1"));
    QCOMPARE(AnnouncementsAccess::lineCount(tape), 10);
    SoundOptionInfo o; // the start values: the one sound, before the speech
    o.preSound = samples + QStringLiteral("chime.wav"); // 1.75 s
    const qsizetype start = output().size();
    QVERIFY(!tape.TapeNextClick(o)); // the greeting does not step
    // The chime played to its end first: the mixer has put out its 1.75 s
    // (less a device buffer) before the click returns.
    const qsizetype played = (output().size() - start) / 4;
    QVERIFY2(played >= rate * 16 / 10, qPrintable(QString::number(double(played) / rate)));
    // Until 2.5 s of it are loud, however long the synthesis takes under load.
    QTRY_VERIFY_WITH_TIMEOUT(measure(output(), rate, start).loudWindows > 250, 30000);
    tape.StopSpeech();
    waitForOutput(300);
    const Loudness l = measure(output(), rate, start);
    // The chime from the start, then speech up to the stop: loud most of the time.
    QVERIFY2(l.firstS < 0.3, qPrintable(QString::number(l.firstS)));
    QVERIFY2(l.lastS > 3.5, qPrintable(QString::number(l.lastS)));
    QVERIFY2(l.loudWindows > 250, qPrintable(QString::number(l.loudWindows)));
    CloseSoundChannels(sound);
    tape.ReleaseSpeech();
}

// exit() while a line is spoken (Qt does so when the X server goes away):
// the process ends with that status, not in a crash of the teardown.
void tst_JTalkAudio::exitWhileSpeaking()
{
    Child child;
    QVERIFY2(child.start(u"--exit-while-speaking"_qs), "the child did not get to speak");
    QVERIFY(child.process.waitForFinished(30000));
    QCOMPARE(child.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.process.exitCode(), 3);
    QCOMPARE(child.leftInTmp(), QStringList());
    QTRY_COMPARE_WITH_TIMEOUT(markedProcesses(child.mark), QStringList(), 3000);
}

void tst_JTalkAudio::endedWhileSynthesizing_data()
{
    QTest::addColumn<int>("signal"); // 0: exit()
    QTest::newRow("exit") << 0;
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// However the program ends while a phrase is being made, it leaves nothing
// in the temporary folder and no open_jtalk running.
void tst_JTalkAudio::endedWhileSynthesizing()
{
    QFETCH(int, signal);
    Child child;
    QVERIFY2(child.start(signal ? u"--synthesize"_qs : u"--synthesize-then-exit"_qs),
             "the child did not get to a synthesis");
    if (signal) {
        QVERIFY(markedProcesses(child.mark).size() >= 2); // the child and its open_jtalk
        QCOMPARE(::kill(pid_t(child.process.processId()), signal), 0);
    }
    QVERIFY(child.process.waitForFinished(10000));
    if (signal) {
        QCOMPARE(child.process.exitStatus(), QProcess::CrashExit); // ended by the signal itself
    } else {
        QCOMPARE(child.process.exitCode(), 3);
    }
    QCOMPARE(child.leftInTmp(), QStringList());
    // At once: the synthesis under way would take a second or more to end
    // by itself.
    QTRY_COMPARE_WITH_TIMEOUT(markedProcesses(child.mark), QStringList(), 300);
}

// Speaks a long line without marks and says so while its synthesis runs;
// then ends with exit(3) or waits to be ended.
int synthesize(int argc, char **argv, bool thenExit)
{
    QApplication app(argc, argv);
    JTalkSpeech e(jtalk::findInstallation(), {});
    QString line;
    for (int i = 0; i < 8; ++i)
        line += u"市役所前大手町県庁前城南中学校前"_qs;
    e.speak(line);
    // The first phrase plays; the next, longer one is being made.
    QElapsedTimer t;
    t.start();
    while (JTalkSpeechAccess::firstAudioLatency(e).count() < 0 && t.elapsed() < 20000)
        QTest::qWait(5);
    if (e.findChildren<QProcess *>().isEmpty())
        return 2;
    std::printf("speaking\n");
    std::fflush(stdout);
    if (thenExit)
        std::exit(3);
    QTest::qWait(30000);
    return 4;
}

// Open JTalk's engine, kept in sight.
class KeptSpeechMaker final : public SpeechEngineMaker {
public:
    std::unique_ptr<SpeechEngine> make() override
    {
        auto e = JTalkSpeech::create();
        made = e.get();
        return e;
    }
    JTalkSpeech *made = nullptr;
};

int exitWhileSpeaking(int argc, char **argv)
{
    QApplication app(argc, argv);
    MixerSoundDevice sound;
    KeptSpeechMaker speech;
    Announcements tape(sound, speech, QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    tape.InitSpeech();
    tape.LoadTapeData(QStringLiteral(FAREBOARD_BINARY_DIR "/samples/"), QStringLiteral("1"));
    tape.TapeNextClick(SoundOptionInfo{});
    // Until the line's first sound has left the mixer.
    QElapsedTimer t;
    t.start();
    while ((!speech.made || JTalkSpeechAccess::firstAudioLatency(*speech.made).count() < 0) && t.elapsed() < 20000)
        QTest::qWait(5);
    std::printf("speaking\n");
    std::fflush(stdout);
    std::exit(3);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--exit-while-speaking") == 0)
        return exitWhileSpeaking(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--synthesize") == 0)
        return synthesize(argc, argv, false);
    if (argc > 1 && qstrcmp(argv[1], "--synthesize-then-exit") == 0)
        return synthesize(argc, argv, true);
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
