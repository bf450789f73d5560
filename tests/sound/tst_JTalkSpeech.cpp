// The Open JTalk engine: phrases, silence at the joints, the voice settings
// file, the arguments, the settings dialog, and the engine itself on SDL's
// dummy driver (skipped where Open JTalk is not installed).
#include "TestOutput.h"
#include "WhenModal.h"
#include "platform/AudioDevice.h"
#include "sound/JTalkSetup.h"
#include "sound/JTalkSpeech.h"
#include "sound/JTalkSpeechAccess.h"
#include "sound/Readings.h"
#include "sound/SpeechSettingsDialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using jtalk::VoiceSettings;

class tst_JTalkSpeech : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { audio::close(); }

    void phrases_data();
    void phrases();
    void longPhraseIsCut();
    void readingsAreNeverCut_data();
    void readingsAreNeverCut();
    void trimKeepsTheSoundAndSomeSilence();
    void trimAllSilence();

    void voiceSettingsFile_data();
    void voiceSettingsFile();
    void voiceSettingsRoundTrip();
    void voiceSettingsLiveInTheTestFolder();
    void arguments();
    void chooseVoice();

    void dialogShowsAndReturnsSettings();
    void dialogListensWithWhatItShows();
    void engineDialogListensAndKeeps_data();
    void engineDialogListensAndKeeps();

    void speaksToTheEndAndCleansUp();
    void stopEndsAtOnce();
    void newSpeakEndsTheOneBefore();
    void failingProcessReportsFailure_data();
    void failingProcessReportsFailure();
    void nothingToSay();
    void voiceIsTriedAtStart_data();
    void voiceIsTriedAtStart();

private:
    QStringList tempFiles() const;
    jtalk::Installation m_inst;
    QTemporaryDir m_tmp;
};

void tst_JTalkSpeech::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    // Our temporary files go into a folder of this test only.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    QCOMPARE(QDir::tempPath(), m_tmp.path());
    m_inst = jtalk::findInstallation();
}

// Everything in the test's own temporary folder: the engine writes nothing there.
QStringList tst_JTalkSpeech::tempFiles() const
{
    return QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

void tst_JTalkSpeech::phrases_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("comma and full stop") << u"次は、市役所前です。"_qs << QStringList{u"次は、"_qs, u"市役所前です。"_qs};
    QTest::newRow("no mark") << u"ご乗車ありがとうございます"_qs << QStringList{u"ご乗車ありがとうございます"_qs};
    QTest::newRow("brackets stay with their mark")
        << u"「次は、駅前。」です"_qs << QStringList{u"「次は、"_qs, u"駅前。」"_qs, u"です"_qs};
    QTest::newRow("a run of marks is one cut")
        << u"止まります！？次"_qs << QStringList{u"止まります！？"_qs, u"次"_qs};
    QTest::newRow("half-width marks") << u"Stop! Next?"_qs << QStringList{u"Stop!"_qs, u"Next?"_qs};
    QTest::newRow("only marks") << u"、。　"_qs << QStringList{};
    QTest::newRow("a symbol alone is left out") << u"♪、次は"_qs << QStringList{u"次は"_qs};
    // The engine reads one line only: a line end must not cut the rest off.
    QTest::newRow("line end inside") << u"一つ目\r\n二つ目"_qs << QStringList{u"一つ目  二つ目"_qs};
    QTest::newRow("empty") << QString() << QStringList{};

    // Long phrases are cut where a reader would breathe: the first of the
    // line within 20 characters, the later ones within 36.
    QTest::newRow("sample greeting without its marks: after the particle before a kanji")
        << u"毎度ご乗車ありがとうございますこのバスは大沢温泉スキー場行きです"_qs
        << QStringList{u"毎度ご乗車ありがとうございますこのバスは"_qs, u"大沢温泉スキー場行きです"_qs};
    QTest::newRow("sample line without its marks: the first cut soonest, the next one latest")
        << u"次は市役所前ですお降りの方はボタンを押してお知らせください"_qs
        << QStringList{u"次は市役所前ですお降りの方は"_qs, u"ボタンを押してお知らせください"_qs};
    QTest::newRow("sample warning without its marks: never after の")
        << u"この先道路工事のため揺れますのでご注意ください"_qs
        << QStringList{u"この先道路工事のため"_qs, u"揺れますのでご注意ください"_qs};
    QTest::newRow("a run of stop names: after a name's end, each phrase at most twice the one before")
        << u"このバスは駅前通り本町市役所前大手町県庁前城南中学校前南町二丁目南町四丁目新川橋田中町総合運動公園東原団地を経由します"_qs
        << QStringList{u"このバスは駅前通り"_qs, u"本町市役所前大手町県庁前城南中学校前"_qs,
                       u"南町二丁目南町四丁目新川橋田中町総合運動公園東原団地を経由します"_qs};
    QTest::newRow("spaces") << u"Next stop is City Hall please press the button to get off"_qs
                            << QStringList{u"Next stop"_qs, u"is City Hall"_qs, u"please press the button"_qs,
                                           u"to get off"_qs};
    QTest::newRow("after a symbol") << u"ご乗車ありがとうございます・このバスは中央病院行きです"_qs
                                    << QStringList{u"ご乗車ありがとうございます・"_qs, u"このバスは中央病院行きです"_qs};
    QTest::newRow("after a closing bracket") << u"このバスは「中央病院」行きです駅前で乗り換えできます"_qs
                                             << QStringList{u"このバスは「中央病院」"_qs, u"行きです駅前で乗り換えできます"_qs};
    QTest::newRow("before an opening bracket") << u"毎度ご乗車ありがとうございます「中央病院」行きです"_qs
                                               << QStringList{u"毎度ご乗車ありがとうございます"_qs, u"「中央病院」行きです"_qs};
    QTest::newRow("sample lines with their marks stay as they are")
        << u"ご乗車ありがとうございます。このバスは、駅前、市役所前を経由して、中央病院まで参ります。"_qs
        << QStringList{u"ご乗車ありがとうございます。"_qs, u"このバスは、"_qs, u"駅前、"_qs, u"市役所前を経由して、"_qs,
                       u"中央病院まで参ります。"_qs};
}

void tst_JTalkSpeech::phrases()
{
    QFETCH(QString, text);
    QFETCH(QStringList, phrases);
    QCOMPARE(jtalk::splitPhrases(text), phrases);
    // A joint keeps its pause only where the line has a mark.
    QVERIFY(jtalk::endsAtMark(u"駅前。」"_qs) && jtalk::endsAtMark(u"はい！？"_qs));
    QVERIFY(!jtalk::endsAtMark(u"このバスは"_qs) && !jtalk::endsAtMark(u"」"_qs));
}

void tst_JTalkSpeech::longPhraseIsCut()
{
    // Nowhere natural to cut: the first 20 characters, then 36 at a time.
    const QString text = QString(250, QChar(u'あ'));
    const QStringList p = jtalk::splitPhrases(text);
    QList<qsizetype> sizes;
    for (const QString &s : p)
        sizes << s.size();
    QCOMPARE(sizes, (QList<qsizetype>{20, 36, 36, 36, 36, 36, 36, 14}));
    QCOMPARE(p.join(QString()), text);
    // Not inside a surrogate pair.
    QString pairs;
    for (int i = 0; i < 80; ++i)
        pairs += QString::fromUcs4(U"𠮷", 1);
    for (const QString &s : jtalk::splitPhrases(pairs))
        QVERIFY(!s.front().isLowSurrogate() && !s.back().isHighSurrogate());
    // A line of a whole file's length is spoken only in its beginning.
    const QStringList huge = jtalk::splitPhrases(QString(100000, QChar(u'あ')) + u"。"_qs);
    QCOMPARE(huge.join(QString()).size(), jtalk::kSpokenMaxChars);
}

void tst_JTalkSpeech::readingsAreNeverCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("readings"); // "written=reading"
    QTest::addColumn<QStringList>("phrases");
    // Stop lines of a real feed with its readings: the reading and its です
    // stay one phrase (they were cut after 12 characters, inside the words).
    QTest::newRow("白鳥台入口") << u"次は、白鳥台入口です。"_qs << QStringList{u"白鳥台入口=ハクチョウダイイリグチ"_qs}
                           << QStringList{u"次は、"_qs, u"ハクチョウダイイリグチです。"_qs};
    QTest::newRow("若草小学校前") << u"次は、若草小学校前です。"_qs << QStringList{u"若草小学校前=ワカクサショウガッコウマエ"_qs}
                            << QStringList{u"次は、"_qs, u"ワカクサショウガッコウマエです。"_qs};
    QTest::newRow("ＪＸＴＧエネルギー前")
        << u"次は、ＪＸＴＧエネルギー前です。"_qs << QStringList{u"ＪＸＴＧエネルギー前=ジェイエックスティージーエネルギーマエ"_qs}
        << QStringList{u"次は、"_qs, u"ジェイエックスティージーエネルギーマエです。"_qs};
    // The same katakana written in the line itself: nowhere natural to cut
    // and within the bound of a later phrase, so whole too.
    QTest::newRow("katakana as written") << u"次は、ハクチョウダイイリグチです。"_qs << QStringList{}
                                         << QStringList{u"次は、"_qs, u"ハクチョウダイイリグチです。"_qs};
    // A long first phrase is cut between two words with readings, where the
    // written text has its place, never inside either.
    QTest::newRow("two names in a row")
        << u"総合運動公園前中央市民病院前経由"_qs
        << QStringList{u"総合運動公園前=ソウゴウウンドウコウエンマエ"_qs, u"中央市民病院前=チュウオウシミンビョウインマエ"_qs}
        << QStringList{u"ソウゴウウンドウコウエンマエ"_qs, u"チュウオウシミンビョウインマエ経由"_qs};
    // A reading longer than the first phrase's bound stays whole; the cut
    // comes after it.
    QTest::newRow("a reading longer than the bound")
        << u"長い名前の停留所前行き"_qs << QStringList{u"長い名前の停留所前=ナガイナマエノテイリュウジョマエトイウトテモナガイナマエ"_qs}
        << QStringList{u"ナガイナマエノテイリュウジョマエトイウトテモナガイナマエ"_qs, u"行き"_qs};
    // A polite prefix stays with its word: before お知らせ, not after お.
    QTest::newRow("お知らせ after a reading")
        << u"お降りの方はお近くのボタンでお知らせくださいね"_qs << QStringList{u"お降り=オオリ"_qs}
        << QStringList{u"オオリの方は"_qs, u"お近くのボタンで"_qs, u"お知らせくださいね"_qs};
}

void tst_JTalkSpeech::readingsAreNeverCut()
{
    QFETCH(QString, text);
    QFETCH(QStringList, readings);
    QFETCH(QStringList, phrases);
    Readings r;
    for (const QString &e : readings)
        r.add(e.section(u'=', 0, 0), e.section(u'=', 1));
    QCOMPARE(jtalk::splitPhrases(r.put(text)), phrases);
}

void tst_JTalkSpeech::trimKeepsTheSoundAndSomeSilence()
{
    // Stereo: 1000 frames of noise-level silence, 500 loud frames, 2000 silent.
    std::vector<int16_t> s(2 * 3500, 0);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(i % 7) - 3 - 40; // the engine's quiet noise
    for (size_t f = 1000; f < 1500; ++f)
        s[2 * f + 1] = int16_t(f % 2 ? 9000 : -9000); // right channel only
    const jtalk::Span span = jtalk::trimSilence(s.data(), qsizetype(s.size()), 2, 100, 300);
    QCOMPARE(span.first, qsizetype(2 * 900));
    QCOMPARE(span.last, qsizetype(2 * 1800));
    // Less silence around than asked for: the ends of the buffer.
    const jtalk::Span wide = jtalk::trimSilence(s.data(), qsizetype(s.size()), 2, 5000, 5000);
    QCOMPARE(wide.first, qsizetype(0));
    QCOMPARE(wide.last, qsizetype(s.size()));
}

void tst_JTalkSpeech::trimAllSilence()
{
    std::vector<int16_t> s(1000, 50);
    const jtalk::Span span = jtalk::trimSilence(s.data(), qsizetype(s.size()), 1, 10, 10);
    QCOMPARE(span.last - span.first, qsizetype(0));
}

void tst_JTalkSpeech::voiceSettingsFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("voice");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("pitch");
    QTest::newRow("all") << QByteArray("voice=/v/a.htsvoice\nspeed=1.25\nvolume=-3\npitch=2.5\n") << true
                         << u"/v/a.htsvoice"_qs << 1.25 << -3.0 << 2.5;
    QTest::newRow("empty: defaults") << QByteArray() << true << QString() << 1.0 << 0.0 << 0.0;
    QTest::newRow("spaces, comments, CR LF, unknown key")
        << QByteArray("# mine\r\n speed = 0.8 \r\ncolour=blue\r\n") << true << QString() << 0.8 << 0.0 << 0.0;
    QTest::newRow("clamped") << QByteArray("speed=9\nvolume=-99\npitch=40\n") << true << QString() << 2.0 << -20.0
                             << 12.0;
    QTest::newRow("not a number") << QByteArray("speed=fast\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("infinity") << QByteArray("pitch=inf\n") << false << QString() << 0.0 << 0.0 << 0.0;
    // Only the plain form the file is written in, to the hundredths it keeps.
    QTest::newRow("exponent") << QByteArray("volume=-5E-50\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("plus sign") << QByteArray("speed=+1\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("hexadecimal") << QByteArray("pitch=0x1\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("point without digits") << QByteArray("pitch=1.\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("thousandths rounded, no negative zero")
        << QByteArray("speed=1.005\nvolume=-0.004\npitch=-0\n") << true << QString() << 1.0 << 0.0 << 0.0;
    QTest::newRow("no equals sign") << QByteArray("speed 1\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("control character in the voice")
        << QByteArray("voice=/v/a\x01.htsvoice\n") << false << QString() << 0.0 << 0.0 << 0.0;
    QTest::newRow("not UTF-8") << QByteArray("voice=/v/\xff.htsvoice\n") << false << QString() << 0.0 << 0.0 << 0.0;
}

void tst_JTalkSpeech::voiceSettingsFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    const auto s = jtalk::parseVoiceSettings(bytes);
    QCOMPARE(s.has_value(), ok);
    if (!ok)
        return;
    QTEST(s->voice, "voice");
    QTEST(s->speed, "speed");
    QTEST(s->volume, "volume");
    QTEST(s->pitch, "pitch");
}

void tst_JTalkSpeech::voiceSettingsRoundTrip()
{
    const VoiceSettings s{u"/usr/share/hts-voice/声/v.htsvoice"_qs, 1.35, -6.0, -1.5};
    QCOMPARE(jtalk::parseVoiceSettings(jtalk::writeVoiceSettings(s)), std::optional<VoiceSettings>(s));
    // What was read is written the same way every time after.
    for (const char *text : {"volume=-0.004\n", "speed=1.005\n", "pitch=-0\n", "volume=-3.999\n"}) {
        const auto read = jtalk::parseVoiceSettings(text);
        QVERIFY2(read, text);
        const QByteArray image = jtalk::writeVoiceSettings(*read);
        QVERIFY2(!image.contains("-0.00"), image.constData());
        QCOMPARE(jtalk::writeVoiceSettings(*jtalk::parseVoiceSettings(image)), image);
    }
}

void tst_JTalkSpeech::voiceSettingsLiveInTheTestFolder()
{
    const QString path = jtalk::voiceSettingsPath();
    QVERIFY2(path.contains(QLatin1String("qttest")), qPrintable(path)); // never the user's real folder
    QVERIFY(path.endsWith(QLatin1String("fareboard/speech.conf")));
    QFile::remove(path);
    QCOMPARE(jtalk::loadVoiceSettings(), VoiceSettings{});
    const VoiceSettings s{QString(), 1.5, 3.0, -2.0};
    QVERIFY(jtalk::saveVoiceSettings(s));
    QCOMPARE(jtalk::loadVoiceSettings(), s);
    // A broken file gives the defaults, a directory in its place too.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("speed=\n");
    f.close();
    QCOMPARE(jtalk::loadVoiceSettings(), VoiceSettings{});
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(jtalk::loadVoiceSettings(), VoiceSettings{});
    QVERIFY(QDir(path).removeRecursively());
}

void tst_JTalkSpeech::arguments()
{
    jtalk::Installation inst;
    inst.program = u"/usr/bin/open_jtalk"_qs;
    inst.dictionary = u"/dic"_qs;
    const VoiceSettings s{QString(), 1.2, -4.5, 3.0};
    QCOMPARE(jtalk::arguments(inst, s, u"/v/a.htsvoice"_qs, u"/tmp/o.wav"_qs, u"/tmp/i.txt"_qs),
             (QStringList{u"-x"_qs, u"/dic"_qs, u"-m"_qs, u"/v/a.htsvoice"_qs, u"-r"_qs, u"1.20"_qs, u"-g"_qs,
                          u"-4.50"_qs, u"-fm"_qs, u"3.00"_qs, u"-ow"_qs, u"/tmp/o.wav"_qs, u"/tmp/i.txt"_qs}));
    // Without a text file the text comes on standard input.
    QCOMPARE(jtalk::arguments(inst, s, u"/v/a.htsvoice"_qs, u"/dev/stdout"_qs, QString()).mid(10),
             (QStringList{u"-ow"_qs, u"/dev/stdout"_qs}));
    // Out-of-range values set by hand never reach the engine.
    const VoiceSettings wild{QString(), 50.0, 100.0, -100.0};
    const QStringList a = jtalk::arguments(inst, wild, u"/v"_qs, u"/o"_qs, u"/i"_qs);
    QCOMPARE(a.mid(4, 6), (QStringList{u"-r"_qs, u"2.00"_qs, u"-g"_qs, u"10.00"_qs, u"-fm"_qs, u"-12.00"_qs}));
}

void tst_JTalkSpeech::chooseVoice()
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(u"mine.htsvoice"_qs);
    const QString other = dir.filePath(u"other.txt"_qs);
    for (const QString &p : {mine, other}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    jtalk::Installation inst;
    inst.voices = {u"/usr/share/hts-voice/x/x.htsvoice"_qs};
    QCOMPARE(jtalk::chooseVoice({mine}, inst), mine);
    QCOMPARE(jtalk::chooseVoice({other}, inst), inst.voices[0]);              // not a voice file
    QCOMPARE(jtalk::chooseVoice({dir.path()}, inst), inst.voices[0]);         // a folder
    QCOMPARE(jtalk::chooseVoice({u"gone.htsvoice"_qs}, inst), inst.voices[0]); // relative, missing
    QCOMPARE(jtalk::chooseVoice({}, inst), inst.voices[0]);
}

void tst_JTalkSpeech::dialogShowsAndReturnsSettings()
{
    const QStringList voices{u"/v/one.htsvoice"_qs, u"/v/two.htsvoice"_qs};
    SpeechSettingsDialog dlg(nullptr, u"音声の調節"_qs, voices, {u"/v/two.htsvoice"_qs, 1.5, -2.0, 1.0});
    QCOMPARE(dlg.windowTitle(), u"音声の調節"_qs);
    auto *voice = dlg.findChild<QComboBox *>(u"cboVoice"_qs);
    QVERIFY(voice);
    QCOMPARE(voice->count(), 2);
    QCOMPARE(voice->currentText(), u"two"_qs);
    QCOMPARE(dlg.settings(), (VoiceSettings{u"/v/two.htsvoice"_qs, 1.5, -2.0, 1.0}));
    dlg.findChild<QDoubleSpinBox *>(u"spnSpeed"_qs)->setValue(5.0); // beyond the range
    dlg.findChild<QDoubleSpinBox *>(u"spnPitch"_qs)->setValue(-3.5);
    voice->setCurrentIndex(0);
    QCOMPARE(dlg.settings(), (VoiceSettings{u"/v/one.htsvoice"_qs, 2.0, -2.0, -3.5}));
    // For a person to look at.
    dlg.grab().save(testOutputDir() + QStringLiteral("/speech-settings.png"));
    // A voice that is no longer installed: the first one.
    SpeechSettingsDialog gone(nullptr, u"t"_qs, voices, {u"/v/gone.htsvoice"_qs, 1.0, 0.0, 0.0});
    QCOMPARE(gone.settings().voice, voices[0]);
}

void tst_JTalkSpeech::dialogListensWithWhatItShows()
{
    SpeechSettingsDialog dlg(nullptr, u"音声の調節"_qs, {u"/v/one.htsvoice"_qs}, {});
    std::vector<VoiceSettings> heard;
    QObject::connect(&dlg, &SpeechSettingsDialog::auditionRequested, [&](const VoiceSettings &s) { heard.push_back(s); });
    dlg.findChild<QDoubleSpinBox *>(u"spnVolume"_qs)->setValue(-6.0);
    auto *listen = dlg.findChild<QPushButton *>(u"cmdListen"_qs);
    QVERIFY(listen);
    QCOMPARE(listen->text(), u"試聴"_qs);
    listen->click();
    QCOMPARE(heard.size(), size_t(1));
    QCOMPARE(heard[0], (VoiceSettings{u"/v/one.htsvoice"_qs, 1.0, -6.0, 0.0}));
    QVERIFY(!dlg.isVisible()); // listening does not close it
}

void tst_JTalkSpeech::engineDialogListensAndKeeps_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK keeps") << true;
    QTest::newRow("キャンセル drops") << false;
}

// "調整" as the user meets it: the engine's dialog, "試聴" speaking with what
// it shows, OK keeping it in the engine and its file.
void tst_JTalkSpeech::engineDialogListensAndKeeps()
{
    QFETCH(bool, ok);
    jtalk::Installation inst = m_inst;
    if (!inst.ok()) { // the dialog still works; only the listening cannot be heard
        inst.program = u"/bin/false"_qs;
        inst.dictionary = u"/d"_qs;
        inst.voices = {u"/v/one.htsvoice"_qs};
        inst.missing.clear();
    }
    QFile::remove(jtalk::voiceSettingsPath());
    JTalkSpeech e(inst, {});
    int statusWhileListening = -2;
    whenModal([&](QWidget *m) {
        auto *dlg = qobject_cast<SpeechSettingsDialog *>(m);
        QVERIFY(dlg);
        QCOMPARE(dlg->windowTitle(), u"音声の調節"_qs);
        dlg->findChild<QDoubleSpinBox *>(u"spnSpeed"_qs)->setValue(1.5);
        dlg->findChild<QPushButton *>(u"cmdListen"_qs)->click();
        statusWhileListening = e.status();
        dlg->findChild<QPushButton *>(ok ? u"cmdOK"_qs : u"cmdCancel"_qs)->click();
    });
    e.settingsDialog(nullptr, u"音声の調節"_qs);
    QVERIFY(statusWhileListening != -2);
    if (m_inst.ok())
        QCOMPARE(statusWhileListening, int(SpeechEngine::Speaking));
    QCOMPARE(e.status() == SpeechEngine::Speaking, false); // closing the dialog ends the listening
    QCOMPARE(JTalkSpeechAccess::settings(e).speed, ok ? 1.5 : 1.0);
    QCOMPARE(jtalk::loadVoiceSettings().speed, ok ? 1.5 : 1.0);
    QCOMPARE(tempFiles(), QStringList());
}

void tst_JTalkSpeech::speaksToTheEndAndCleansUp()
{
    if (!m_inst.ok())
        QSKIP(qPrintable(u"Open JTalk is not installed (missing: "_qs + m_inst.missing.join(u' ') + u')'));
    JTalkSpeech e(m_inst, {});
    e.speak(u"次は、駅前です。"_qs);
    QCOMPARE(e.status(), int(SpeechEngine::Speaking));
    QCOMPARE(tempFiles(), QStringList()); // the text and the wave go through pipes
    QTRY_VERIFY_WITH_TIMEOUT(JTalkSpeechAccess::firstAudioLatency(e).count() >= 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Idle), 20000);
    QCOMPARE(tempFiles(), QStringList());
}

void tst_JTalkSpeech::stopEndsAtOnce()
{
    if (!m_inst.ok())
        QSKIP("Open JTalk is not installed");
    JTalkSpeech e(m_inst, {});
    e.speak(u"次は、市役所前です。お降りの方は、ボタンを押してお知らせください。"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(JTalkSpeechAccess::firstAudioLatency(e).count() >= 0, 10000);
    QVERIFY(!e.findChildren<QProcess *>().isEmpty()); // later phrases are still being made
    e.stop();
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
    QCOMPARE(tempFiles(), QStringList());
    QVERIFY(e.findChildren<QProcess *>().isEmpty()); // the synthesis was ended
    e.stop(); // harmless when silent
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
}

void tst_JTalkSpeech::newSpeakEndsTheOneBefore()
{
    if (!m_inst.ok())
        QSKIP("Open JTalk is not installed");
    JTalkSpeech e(m_inst, {});
    e.speak(u"次は、市役所前です。お降りの方は、ボタンを押してお知らせください。"_qs);
    e.speak(u"はい。"_qs);
    QCOMPARE(e.status(), int(SpeechEngine::Speaking));
    // The long line is let go at once: only the short one is made and heard.
    QCOMPARE(JTalkSpeechAccess::phrases(e), QStringList{u"はい。"_qs});
    QCOMPARE(e.findChildren<QProcess *>().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(JTalkSpeechAccess::firstAudioLatency(e).count() >= 0, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Idle), 20000);
    QCOMPARE(tempFiles(), QStringList());
}

void tst_JTalkSpeech::failingProcessReportsFailure_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("exits with an error") << u"/bin/false"_qs;
    QTest::newRow("cannot be started") << m_tmp.filePath(u"no-such-program"_qs);
}

void tst_JTalkSpeech::failingProcessReportsFailure()
{
    QFETCH(QString, program);
    jtalk::Installation inst;
    inst.program = program;
    inst.dictionary = u"/nonexistent"_qs;
    inst.voices = {u"/nonexistent/v.htsvoice"_qs};
    JTalkSpeech e(inst, {});
    e.speak(u"次は、駅前です。"_qs);
    QVERIFY(e.status() != SpeechEngine::Idle);
    QTRY_COMPARE_WITH_TIMEOUT(e.status(), int(SpeechEngine::Failed), 5000);
    QCOMPARE(tempFiles(), QStringList());
    // Stop keeps the failure for whoever reads it; the next speak starts afresh.
    e.stop();
    QCOMPARE(e.status(), int(SpeechEngine::Failed));
    e.speak(QString());
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
}

void tst_JTalkSpeech::nothingToSay()
{
    jtalk::Installation inst;
    inst.program = u"/bin/false"_qs;
    inst.dictionary = u"/d"_qs;
    inst.voices = {u"/v.htsvoice"_qs};
    JTalkSpeech e(inst, {});
    e.speak(u"、、。"_qs);
    QCOMPARE(e.status(), int(SpeechEngine::Idle));
    QCOMPARE(tempFiles(), QStringList());
}

void tst_JTalkSpeech::voiceIsTriedAtStart_data()
{
    QTest::addColumn<QByteArray>("voice"); // the voice file's bytes; empty: the installed voice
    QTest::addColumn<QString>("reason");   // a part of the reason; empty: usable
    QTest::newRow("installed voice") << QByteArray() << QString();
    QTest::newRow("empty voice file") << QByteArray("") << u"open_jtalk: Error: Dictionary or HTS voice cannot be loaded."_qs;
    QTest::newRow("voice file cut short") << QByteArray("cut") << u"cannot be loaded"_qs;
    // The engine crashes on this one.
    QTest::newRow("voice file of garbage") << QByteArray(5000, 'x') << u"open_jtalk"_qs;
}

// A voice named in the settings that exists but does not load leaves the
// engine without a voice: found by one syllable's synthesis, not left until
// the first announcement is silent.
void tst_JTalkSpeech::voiceIsTriedAtStart()
{
    if (!m_inst.ok())
        QSKIP("Open JTalk is not installed");
    QFETCH(QByteArray, voice);
    QFETCH(QString, reason);
    VoiceSettings s;
    QTemporaryDir dir;
    if (QTest::currentDataTag() != QLatin1String("installed voice")) {
        s.voice = dir.filePath(u"broken.htsvoice"_qs);
        if (voice == "cut") {
            QFile whole(m_inst.voices.value(0));
            QVERIFY(whole.open(QIODevice::ReadOnly));
            voice = whole.read(1000);
        }
        QFile f(s.voice);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(voice);
    }
    JTalkSpeech e(m_inst, s);
    QSignalSpy unusable(&e, &SpeechEngine::unusable);
    JTalkSpeechAccess::checkVoice(e);
    QTRY_VERIFY_WITH_TIMEOUT(e.findChildren<QProcess *>().isEmpty(), 10000);
    QTest::qWait(50); // a failed start is told queued
    if (reason.isEmpty()) {
        QCOMPARE(unusable.count(), 0);
        return;
    }
    QCOMPARE(unusable.count(), 1);
    const QString said = unusable.at(0).at(0).toString();
    QVERIFY2(said.contains(reason) && said.contains(s.voice), qPrintable(said));
}

QTEST_MAIN(tst_JTalkSpeech)
#include "tst_JTalkSpeech.moc"
