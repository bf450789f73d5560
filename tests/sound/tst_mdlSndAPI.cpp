// What the sound channels ask of the device, in their order, for each kind
// of path: their command strings go through the interpreter to a double
// that records the calls they became.
#include "FakeScheduler.h"
#include "SoundDeviceRecorder.h"
#include "sound/mdlSndAPI.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test keeps table cells as QVariant, so the enum has to be a registered metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(SoundChannel)

namespace {

// Creates the file with a single byte, so that the path exists when the player looks at it. A
// failed open is recorded as a test failure, but QVERIFY returns from this helper only.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

class tst_mdlSndAPI : public QObject {
    Q_OBJECT
private slots:
    // Qt Test fills the table from the slot ending in _data and then runs the slot of the same
    // name once for each row.
    void commands_data();
    void commands();
    void closeAllInOrder();
    void syncWaitsAfterTheSound();
    void holdKeepsTimers();
    void programRenamed_data();
    void programRenamed();

private:
    // One folder serves all the tests here and is removed together with the test object. Files
    // stay in it between rows, so a name meant to be missing must not be created by another row.
    QTemporaryDir m_dir;
};

void tst_mdlSndAPI::commands_data()
{
    QTest::addColumn<QString>("file");  // created in the folder unless "missing"
    QTest::addColumn<SoundChannel>("channel");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("openResult");
    QTest::addColumn<QStringList>("expected"); // %1 stands for the path

    const QString open1 = QStringLiteral("open S1 %1 waveaudio");
    using C = SoundChannel;
    // An asynchronous play goes through close, open, stop and play. Closing comes first because
    // the alias may still belong to an earlier sound.
    QTest::newRow("wav, async") << "a.wav" << C::S1 << false << 0
        << QStringList{"close S1", open1, "stop S1", "play S1"};
    QTest::newRow(".Wav plays as wave audio") << "b.Wav" << C::S1 << false << 0
        << QStringList{"close S1", open1, "stop S1", "play S1"};
    // A synchronous play has no stop before it, and the play itself lasts to the end of the sound.
    QTest::newRow("mp3 on S2, sync") << "c.mp3" << C::S2 << true << 0
        << QStringList{"close S2", "open S2 %1 mpegvideo", "play S2 to the end"};
    QTest::newRow("MID on S3") << "d.MID" << C::S3 << false << 0
        << QStringList{"close S3", "open S3 %1 sequencer", "stop S3", "play S3"};
    QTest::newRow("S4") << "d.wav" << C::S4 << false << 0
        << QStringList{"close S4", "open S4 %1 waveaudio", "stop S4", "play S4"};
    QTest::newRow("a quoted path stays a path") << "e\" type sequencer alias x wait.wav" << C::S1 << false << 0
        << QStringList{"close S1", open1, "stop S1", "play S1"};
    // The channel is closed before the ending is looked at.
    QTest::newRow(".wave is not played") << "f.wave" << C::S1 << false << 0 << QStringList{"close S1"};
    QTest::newRow(".mpeg is not played") << "g.mpeg" << C::S2 << false << 0 << QStringList{"close S2"};
    // The space belongs to the ending, so ".wav " does not count as ".wav" and nothing is opened.
    QTest::newRow("trailing space") << "h.wav " << C::S1 << false << 0 << QStringList{"close S1"};
    // Any nonzero result stands for a refusal here. The sequence ends at the open, although the
    // row asks for a synchronous play.
    QTest::newRow("refused open plays nothing") << "i.wav" << C::S1 << true << 275
        << QStringList{"close S1", open1};
    // Neither opens nor closes the channel's earlier device.
    QTest::newRow("missing file") << "missing" << C::S1 << false << 0 << QStringList{};
    QTest::newRow("empty path") << "" << C::S1 << true << 0 << QStringList{};
}

void tst_mdlSndAPI::commands()
{
    QFETCH(QString, file);
    QFETCH(SoundChannel, channel);
    QFETCH(bool, sync);
    QFETCH(int, openResult);
    QFETCH(QStringList, expected);
    QString path;
    // The word "missing" becomes a path that is never created, while an empty name leaves the path
    // itself empty. The two rows thus reach the player by different inputs.
    if (file == QLatin1String("missing")) {
        path = m_dir.filePath(QStringLiteral("nothing.wav"));
    } else if (!file.isEmpty()) {
        path = m_dir.filePath(file);
        touch(path);
    }
    for (QString &e : expected)
        e.replace(QLatin1String("%1"), path);
    SoundDeviceRecorder dev;
    // The result must be set before the play, since the recorder hands it back during the open.
    dev.openResult = openResult;
    PlaySoundFile(dev, path, channel, sync, 0);
    QCOMPARE(dev.calls, expected);
}

void tst_mdlSndAPI::closeAllInOrder()
{
    SoundDeviceRecorder dev;
    CloseSoundChannels(dev);
    QCOMPARE(dev.calls, (QStringList{"close S1", "close S2", "close S3", "close S4"}));
}

void tst_mdlSndAPI::syncWaitsAfterTheSound()
{
    const QString path = m_dir.filePath(QStringLiteral("w.wav"));
    touch(path);
    SoundDeviceRecorder dev;
    FakeScheduler time;
    qint64 playedAt = -1;
    dev.onCall = [&](const QString &c) {
        if (c.startsWith(QLatin1String("play ")))
            playedAt = time.now();
    };
    PlaySoundFile(dev, path, SoundChannel::S2, true, 500, &time);
    // The wait comes after the play, once, for as long as asked.
    QCOMPARE(playedAt, 0);
    QCOMPARE(time.waits, 1);
    QCOMPARE(time.waited, 500);

    // Asynchronous plays do not wait, whatever waitMs says.
    PlaySoundFile(dev, path, SoundChannel::S2, false, 500, &time);
    QCOMPARE(time.waits, 1);
    QCOMPARE(time.waited, 500);
}

void tst_mdlSndAPI::holdKeepsTimers()
{
    const QString path = m_dir.filePath(QStringLiteral("h.wav"));
    touch(path);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // Due at every turn of the event loop: the wait turns it more than once
    // (a wait that slept would give none, one that ran it once a single one).
    timer.start(0);
    SoundDeviceRecorder dev;
    PlaySoundFile(dev, path, SoundChannel::S2, true, 300);
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
}

void tst_mdlSndAPI::programRenamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a space") << "fare board";
    QTest::newRow("spaces and an extension") << " fare  board .exe";
    QTest::newRow("an ideographic space") << QStringLiteral("運賃\u3000表示");
    QTest::newRow("a double quote") << "fare\"board";
    QTest::newRow("spaces only") << "   ";
}

// The aliases are made from the program's file name: renamed, this very
// executable still turns every path of the table above into its calls.
void tst_mdlSndAPI::programRenamed()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString copy = dir.filePath(name);
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Only these two tests are named, so the child does not run programRenamed and start copies of
    // itself without end.
    child.start(copy, {QStringLiteral("commands"), QStringLiteral("closeAllInOrder")});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray out = child.readAll();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
    // A clean exit alone would not show that the table was run, so one of its rows is looked for
    // by its tag.
    QVERIFY2(out.contains("PASS   : tst_mdlSndAPI::commands(wav, async)"), out.constData());
}

QTEST_MAIN(tst_mdlSndAPI)
#include "tst_mdlSndAPI.moc"
