// The announcements' state and routines with test doubles of the speech
// engine and of the sound device: loading, the moves with their sounds and
// steps, what they tell the console, failures, readings.
#include "SoundDeviceRecorder.h"
#include "SpeechRecorder.h"
#include "platform/Cp932.h"
#include "sound/AnnouncementsAccess.h"
#include "sound/mdlM_Tape.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// A folder of announcement files and sounds, the announcements, and one log
// of what was played, spoken and told, in order: "sound <channel> <file>
// <1 when to the end>", the engine's calls, "can speak <0|1>", "lines <0|1>".
struct Rig {
    explicit Rig(bool available = true, const QString &os = u"Debian GNU/Linux 12 (bookworm)"_qs)
        : speech(available), tape(sound, speech, os)
    {
        for (const char *name : {"always.wav", "one.wav", "two.wav", "three.wav"})
            write(QLatin1String(name), "RIFF"); // only to exist: the device is a double
        auto log = speech.log;
        sound.onCall = [this, log](const QString &call) {
            if (call.startsWith(u"play "))
                log->calls << u"sound "_qs + sound.played.last();
        };
        QObject::connect(&tape, &Announcements::speechAvailableChanged,
                         [log](bool on) { log->calls << u"can speak %1"_qs.arg(on); });
        QObject::connect(&tape, &Announcements::linesLoaded, [log](bool ok) { log->calls << u"lines %1"_qs.arg(ok); });
        tape.InitSpeech();
    }
    QString folder() const { return dir.path() + u'/'; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        f.write(bytes);
    }
    // Writes "<route>tp.csv" from UTF-8 lines and loads it; what the load
    // told (the log before it is dropped).
    QStringList load(const QString &route, const QString &text)
    {
        write(route + u"tp.csv"_qs, cp932::encode(text));
        take();
        tape.LoadTapeData(folder(), route);
        return take();
    }
    QStringList take()
    {
        const QStringList c = speech.log->calls;
        speech.log->calls.clear();
        return c;
    }
    // The sound page's pre-announcement options as the dialog stores them,
    // with the rig's sounds.
    SoundOptionInfo byFlag(bool sync = true) const
    {
        SoundOptionInfo o;
        o.preAlways = 0;
        o.preByFlag = -1;
        o.preSync = sync ? -1 : 0;
        o.preAsync = sync ? 0 : -1;
        o.preSound = dir.filePath(u"always.wav"_qs);
        o.preSoundFor = {dir.filePath(u"one.wav"_qs), dir.filePath(u"two.wav"_qs), dir.filePath(u"three.wav"_qs)};
        return o;
    }
    SoundOptionInfo always(bool sync = true) const
    {
        SoundOptionInfo o = byFlag(sync);
        o.preAlways = -1;
        o.preByFlag = 0;
        return o;
    }
    int lineCount() const { return AnnouncementsAccess::lineCount(tape); }
    QString lineText(int n) const { return AnnouncementsAccess::lineText(tape, n); }

    QTemporaryDir dir;
    SoundDeviceRecorder sound;
    SpeechRecorderMaker speech;
    Announcements tape;
};

const QString kThree = u"次は、一丁目です。,0,1\r\n次は、二丁目です。,1,2\r\n終点、三丁目です。,1,3\r\n"_qs;

// One valid record ("xx…x,0,0" and CR LF) of exactly `bytes` bytes.
QByteArray recordOfBytes(qsizetype bytes)
{
    return QByteArray(bytes - 6, 'x') + ",0,0\r\n";
}

// What a path holds, without opening anything but a regular file: a FIFO
// or a folder by its kind, a file by its bytes' hash.
QString whatIsAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return u"nothing"_qs;
    if (S_ISFIFO(st.st_mode))
        return u"fifo"_qs;
    if (S_ISDIR(st.st_mode))
        return u"folder"_qs;
    QFile f(path);
    if (!S_ISREG(st.st_mode) || !f.open(QIODevice::ReadOnly))
        return u"other"_qs;
    return u"file "_qs + QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

} // namespace

class tst_mdlM_Tape : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startUp_data();
    void startUp();
    void unusableEngineIsTold();
    void vistaReadsNoFile();
    void loadEnablesAndNamesTheFileByNumber();

    void forwardFromTheStart();
    void backAtTheFirstLine();
    void forwardAtTheLastLine();
    void alwaysSoundForwardFlagSoundBack();
    void ideographicCommasFlagsOneTwo();
    void everyLineThenStay();
    void noSoundForOtherFlags();
    void asynchronousSound();
    void failedSpeakIsStopped();

    void failuresSilenceTheGroup_data();
    void failuresSilenceTheGroup();
    void readings();
    void aFileOf256KBIsRead();
    void linesNotRecordsAreCounted();
    void stopSettingsRelease();
    void fileExists();
    void sampleAnnouncements_data();
    void sampleAnnouncements();
};

void tst_mdlM_Tape::startUp_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("engine made") << true;
    QTest::newRow("no engine") << false;
}

// The start tells whether it can speak; a file loaded is told either way
// (the console enables its buttons only when it can speak).
void tst_mdlM_Tape::startUp()
{
    QFETCH(bool, available);
    Rig rig(available);
    QCOMPARE(rig.tape.SpeechAvailable(), available);
    QCOMPARE(rig.take(), QStringList{u"can speak %1"_qs.arg(available)});
    QCOMPARE(rig.load(u"1"_qs, kThree), QStringList{u"lines 1"_qs});
    QCOMPARE(rig.lineCount(), 3);
}

// The engine finds after the start that it cannot speak (a broken voice):
// that is told once, and it stays so, a route's file loaded later included.
void tst_mdlM_Tape::unusableEngineIsTold()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    QVERIFY(rig.speech.log->engine);
    emit rig.speech.log->engine->unusable(u"open_jtalk: the voice does not load"_qs);
    QCOMPARE(rig.take(), QStringList{u"can speak 0"_qs});
    QVERIFY(!rig.tape.SpeechAvailable());
    rig.load(u"2"_qs, kThree);
    QVERIFY(!rig.tape.SpeechAvailable());
}

void tst_mdlM_Tape::vistaReadsNoFile()
{
    Rig rig(true, u"Windows Vista"_qs);
    QCOMPARE(rig.take(), QStringList{u"can speak 0"_qs}); // no engine made
    QVERIFY(!rig.speech.log->engine);
    QVERIFY(!rig.tape.SpeechAvailable());
    QCOMPARE(rig.load(u"2"_qs, u"a,0,0\r\n"_qs), QStringList{}); // nothing read, nothing told
    QCOMPARE(rig.lineCount(), 0);
}

void tst_mdlM_Tape::loadEnablesAndNamesTheFileByNumber()
{
    Rig rig;
    QCOMPARE(TapeFilePath(u"/d/"_qs, u"0012"_qs), u"/d/12tp.csv"_qs);
    QCOMPARE(TapeFilePath(u"/d"_qs, u"00000"_qs), u"/d/0tp.csv"_qs);
    QCOMPARE(TapeFilePath(QString(), QString()), u"0tp.csv"_qs);
    rig.write(u"12tp.csv"_qs, cp932::encode(kThree));
    rig.take();
    rig.tape.LoadTapeData(rig.folder(), u"0012"_qs);
    QCOMPARE(rig.lineCount(), 3);
    QCOMPARE(rig.tape.tapeIndex(), 0);
    QCOMPARE(rig.lineText(2), u"次は、二丁目です。"_qs);
    QCOMPARE(rig.take(), QStringList{u"lines 1"_qs});
    // Without the separator, as the folder setting may come.
    rig.tape.LoadTapeData(rig.dir.path(), u"12"_qs);
    QCOMPARE(rig.lineCount(), 3);
    QCOMPARE(rig.take(), QStringList{u"lines 1"_qs});
}

void tst_mdlM_Tape::forwardFromTheStart()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    QVERIFY(!rig.tape.TapeNextClick(rig.byFlag()));
    QCOMPARE(rig.tape.tapeIndex(), 1);
    QCOMPARE(rig.take(), (QStringList{u"sound S3 one.wav 1"_qs, u"stop"_qs, u"speak 次は、一丁目です。"_qs}));
    QVERIFY(rig.tape.TapeNextClick(rig.byFlag())); // line 2 steps
    QCOMPARE(rig.take(), (QStringList{u"sound S3 two.wav 1"_qs, u"stop"_qs, u"speak 次は、二丁目です。"_qs}));
}

void tst_mdlM_Tape::backAtTheFirstLine()
{
    Rig rig;
    rig.load(u"1"_qs, u"始発です。,1,1\r\n次は、二丁目です。,0,2\r\n"_qs);
    // Right after a load "戻し" says nothing, stays at line 1 and still steps.
    QVERIFY(rig.tape.TapeBackClick(rig.byFlag()));
    QCOMPARE(rig.tape.tapeIndex(), 1);
    QCOMPARE(rig.take(), QStringList{});
    QVERIFY(rig.tape.TapeBackClick(rig.byFlag()));
    QCOMPARE(rig.tape.tapeIndex(), 1);
    QCOMPARE(rig.take(), QStringList{});
    // From line 2 back to line 1: its flag-chosen sound on S2, then its text.
    rig.tape.TapeNextClick(rig.byFlag());
    rig.take();
    QVERIFY(rig.tape.TapeBackClick(rig.byFlag()));
    QCOMPARE(rig.tape.tapeIndex(), 1);
    QCOMPARE(rig.take(), (QStringList{u"sound S2 one.wav 1"_qs, u"stop"_qs, u"speak 始発です。"_qs}));
}

void tst_mdlM_Tape::forwardAtTheLastLine()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    for (int i = 0; i < 3; ++i)
        rig.tape.TapeNextClick(rig.byFlag());
    rig.take();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(rig.tape.TapeNextClick(rig.byFlag())); // the last line steps on every press
        QCOMPARE(rig.tape.tapeIndex(), 3);
    }
    QCOMPARE(rig.take(), QStringList{}); // neither sound nor speech
}

void tst_mdlM_Tape::alwaysSoundForwardFlagSoundBack()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    rig.tape.TapeNextClick(rig.always());
    rig.tape.TapeNextClick(rig.always());
    QCOMPARE(rig.take(), (QStringList{u"sound S3 always.wav 1"_qs, u"stop"_qs, u"speak 次は、一丁目です。"_qs,
                                      u"sound S3 always.wav 1"_qs, u"stop"_qs, u"speak 次は、二丁目です。"_qs}));
    rig.tape.TapeBackClick(rig.always());
    QCOMPARE(rig.take(), (QStringList{u"sound S2 one.wav 1"_qs, u"stop"_qs, u"speak 次は、一丁目です。"_qs}));
    // "Always" with no file set plays nothing; the line is spoken.
    SoundOptionInfo none = rig.always();
    none.preSound.clear();
    rig.tape.TapeNextClick(none);
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak 次は、二丁目です。"_qs}));
}

void tst_mdlM_Tape::ideographicCommasFlagsOneTwo()
{
    Rig rig;
    rig.load(u"1"_qs, u"次は、市役所前、市役所前です。,1,2\r\n"_qs);
    QVERIFY(rig.tape.TapeNextClick(rig.byFlag()));
    QCOMPARE(rig.take(), (QStringList{u"sound S3 two.wav 1"_qs, u"stop"_qs,
                                      u"speak 次は、市役所前、市役所前です。"_qs}));
}

void tst_mdlM_Tape::everyLineThenStay()
{
    Rig rig;
    rig.load(u"5"_qs, u"a,0,0\r\nb,0,0\r\nc,0,0\r\nd,0,0\r\ne,0,0\r\n"_qs);
    for (int i = 0; i < 4; ++i)
        rig.tape.TapeNextClick(rig.byFlag());
    rig.load(u"2"_qs, u"一,0,0\r\n二,0,0\r\n"_qs);
    rig.take();
    for (int i = 0; i < 4; ++i)
        rig.tape.TapeNextClick(rig.byFlag());
    QCOMPARE(rig.tape.tapeIndex(), 2);
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak 一"_qs, u"stop"_qs, u"speak 二"_qs}));
}

void tst_mdlM_Tape::noSoundForOtherFlags()
{
    Rig rig;
    rig.load(u"1"_qs, u"a,0,0\r\nb,0,4\r\nc,0,-1\r\nd,0,3\r\n"_qs);
    for (int i = 0; i < 4; ++i)
        rig.tape.TapeNextClick(rig.byFlag());
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak a"_qs, u"stop"_qs, u"speak b"_qs, u"stop"_qs, u"speak c"_qs,
                                      u"sound S3 three.wav 1"_qs, u"stop"_qs, u"speak d"_qs}));
    QCOMPARE(rig.tape.GetTapeSoundFlag(4), int16_t(3));
    QCOMPARE(rig.tape.GetTapeSoundFlag(0), int16_t(0));
    QCOMPARE(rig.tape.GetTapeSoundFlag(5), int16_t(0));
    QCOMPARE(rig.tape.GetTapeStepFlag(-1), int16_t(0));
}

void tst_mdlM_Tape::asynchronousSound()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    rig.tape.TapeNextClick(rig.always(false));
    rig.tape.TapeNextClick(rig.byFlag(false));
    rig.tape.TapeBackClick(rig.byFlag(false));
    const QStringList c = rig.take();
    QCOMPARE(c.filter(u"sound"_qs), (QStringList{u"sound S3 always.wav 0"_qs, u"sound S3 two.wav 0"_qs,
                                                 u"sound S2 one.wav 0"_qs}));
}

void tst_mdlM_Tape::failedSpeakIsStopped()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    rig.speech.log->status = SpeechEngine::Failed;
    QVERIFY(!rig.tape.TapeNextClick(rig.byFlag()));
    QCOMPARE(rig.take(), (QStringList{u"sound S3 one.wav 1"_qs, u"stop"_qs, u"speak 次は、一丁目です。"_qs,
                                      u"stop"_qs}));
    QCOMPARE(rig.tape.tapeIndex(), 1);
}

void tst_mdlM_Tape::failuresSilenceTheGroup_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << u"missing"_qs;
    QTest::newRow("a folder of that name") << u"folder"_qs;
    QTest::newRow("a FIFO") << u"fifo"_qs;
    QTest::newRow("too large") << u"large"_qs;
    QTest::newRow("a bad flag") << u"a,x,0\r\n"_qs;
    QTest::newRow("no lines") << QString();
    QTest::newRow("more records than lines") << u"a,0,0,b,0,0\r\n"_qs;
    QTest::newRow("cut short") << u"a,1\r\n"_qs;
}

void tst_mdlM_Tape::failuresSilenceTheGroup()
{
    QFETCH(QString, kind);
    Rig rig;
    rig.load(u"1"_qs, kThree);
    rig.tape.TapeNextClick(rig.byFlag());
    const QString path = rig.dir.filePath(u"7tp.csv"_qs);
    if (kind == u"folder")
        QVERIFY(QDir().mkdir(path));
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // opening it must not block
    else if (kind == u"large")
        rig.write(u"7tp.csv"_qs, recordOfBytes(262145)); // valid, one byte past 256 KB
    else if (kind != u"missing")
        rig.write(u"7tp.csv"_qs, cp932::encode(kind));
    const QString before = whatIsAt(path);
    rig.take();
    rig.tape.LoadTapeData(rig.folder(), u"7"_qs);
    // No box (the announcements have none to show): the failure is told
    // as no lines, which turns the console's group off, and the file stays.
    QCOMPARE(rig.take(), QStringList{u"lines 0"_qs});
    QCOMPARE(rig.lineCount(), 0);
    QCOMPARE(rig.tape.tapeIndex(), 0);
    QCOMPARE(whatIsAt(path), before);
    // Nothing of the earlier route or of the broken file is spoken.
    QVERIFY(!rig.tape.TapeNextClick(rig.byFlag()));
    QVERIFY(!rig.tape.TapeBackClick(rig.byFlag()));
    QCOMPARE(rig.take(), QStringList{});
}

void tst_mdlM_Tape::aFileOf256KBIsRead()
{
    // 262,144 bytes is the largest file taken (one more is refused above).
    Rig rig;
    rig.write(u"7tp.csv"_qs, recordOfBytes(262144));
    rig.take();
    rig.tape.LoadTapeData(rig.folder(), u"7"_qs);
    QCOMPARE(rig.take(), QStringList{u"lines 1"_qs});
    QCOMPARE(rig.lineCount(), 1);
    QCOMPARE(rig.lineText(1).size(), 262144 - 6);
}

void tst_mdlM_Tape::linesNotRecordsAreCounted()
{
    // A record over two lines: three lines, two records; the list has the
    // lines' length, the last one empty.
    Rig rig;
    QCOMPARE(rig.load(u"1"_qs, u"次は、\r\n0,0\r\n終点です。,0,0\r\n"_qs), QStringList{u"lines 1"_qs});
    QCOMPARE(rig.lineCount(), 3);
    QCOMPARE(rig.lineText(2), u"終点です。"_qs);
    QCOMPARE(rig.lineText(3), QString());
}

void tst_mdlM_Tape::readings()
{
    Rig rig;
    rig.write(u"readings.csv"_qs, QByteArray("お降り,オオリ\n駅前,エキマエ\n"));
    rig.load(u"1"_qs, u"駅前です。お降りの方は、お知らせください。,0,0\r\n"_qs);
    rig.tape.TapeNextClick(rig.byFlag());
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak エキマエです。オオリの方は、お知らせください。"_qs}));
    QCOMPARE(rig.lineText(1), u"駅前です。お降りの方は、お知らせください。"_qs); // the text itself stays
    // The engine gets the written line with the readings' places, to cut it
    // between words only.
    QVERIFY(!rig.speech.log->lines.empty());
    const SpeechText &given = rig.speech.log->lines.back();
    QCOMPARE(given.text, u"駅前です。お降りの方は、お知らせください。"_qs);
    QCOMPARE(given.readings.size(), size_t(2));
    QCOMPARE(given.readings[0].at, qsizetype(0));
    QCOMPARE(given.readings[0].length, qsizetype(2));
    QCOMPARE(given.readings[1].at, qsizetype(5));
    QCOMPARE(given.readings[1].kana, u"オオリ"_qs);
    // A broken readings file: none apply, the announcements still work.
    rig.write(u"readings.csv"_qs, QByteArray("お降り\n"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"readings.csv: line 1 "_qs));
    QCOMPARE(rig.load(u"1"_qs, u"お降りの方は,0,0\r\n"_qs), QStringList{u"lines 1"_qs});
    rig.tape.TapeNextClick(rig.byFlag());
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak お降りの方は"_qs}));
}

void tst_mdlM_Tape::stopSettingsRelease()
{
    Rig rig;
    rig.load(u"1"_qs, kThree);
    rig.tape.StopSpeech();
    QWidget owner;
    rig.tape.ShowSpeechSettings(&owner);
    QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"settings 音声の調節"_qs}));
    QCOMPARE(rig.speech.log->settingsOwner, &owner);
    rig.tape.ReleaseSpeech();
    rig.tape.TapeNextClick(rig.byFlag());
    rig.tape.StopSpeech();
    rig.tape.ShowSpeechSettings(&owner);
    QCOMPARE(rig.take(), QStringList{u"sound S3 one.wav 1"_qs}); // no engine left to speak
}

void tst_mdlM_Tape::fileExists()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"a.wav"_qs);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(FileExists(file));
    QVERIFY(!FileExists(dir.path()));
    QVERIFY(!FileExists(dir.filePath(u"b.wav"_qs)));
    QVERIFY(!FileExists(QString()));
}

void tst_mdlM_Tape::sampleAnnouncements_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("stops");
    QTest::newRow("1") << u"1"_qs << 8;
    QTest::newRow("12") << u"12"_qs << 46;
    QTest::newRow("305") << u"305"_qs << 12;
}

// The built samples load, and their step lines walk the route from its first
// stop to its last.
void tst_mdlM_Tape::sampleAnnouncements()
{
    QFETCH(QString, route);
    QFETCH(int, stops);
    Rig rig;
    const QString folder = QStringLiteral(FAREBOARD_BINARY_DIR "/samples/");
    const QByteArray bytes = [&] {
        QFile f(TapeFilePath(folder, route));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(bytes.endsWith("\r\n") && !bytes.contains("\r\n\r\n"));
    rig.take();
    rig.tape.LoadTapeData(folder, route);
    QCOMPARE(rig.take(), QStringList{u"lines 1"_qs});
    int steps = 0;
    QSet<int> sounds;
    for (int n = 1; n <= rig.lineCount(); ++n) {
        steps += rig.tape.GetTapeStepFlag(n) == 1;
        sounds.insert(rig.tape.GetTapeSoundFlag(n));
        QVERIFY(rig.lineText(n).startsWith(u"次は、"_qs) == (rig.tape.GetTapeStepFlag(n) == 1));
    }
    QCOMPARE(steps, stops - 1);
    QVERIFY(sounds.contains(1) && sounds.contains(2) && sounds.contains(3));
    // The readings file beside them is taken: 下野 (route 12) is read シモノ.
    if (route == u"12") {
        for (int n = 1; n <= rig.lineCount(); ++n)
            if (rig.lineText(n) == u"次は、下野です。")
                rig.tape.SpeakTapeLine(n);
        QCOMPARE(rig.take(), (QStringList{u"stop"_qs, u"speak 次は、シモノです。"_qs}));
    }
}

QTEST_MAIN(tst_mdlM_Tape)
#include "tst_mdlM_Tape.moc"
