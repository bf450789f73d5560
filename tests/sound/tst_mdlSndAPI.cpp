// The command strings the sound channels send, in their order, for each kind
// of path; the commands go to a recording double.
#include "platform/SoundCommands.h"
#include "sound/mdlSndAPI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class RecordingDevice : public SoundCommandDevice {
public:
    RecordingDevice() { setSoundCommandDevice(this); }
    ~RecordingDevice() override { setSoundCommandDevice(nullptr); }
    int send(const QString &command) override
    {
        sent << command;
        if (onSend)
            onSend(command);
        return command.startsWith(QLatin1String("open ")) ? openResult : 0;
    }
    QStringList sent;
    int openResult = 0;
    std::function<void(const QString &)> onSend;
};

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
    void commands_data();
    void commands();
    void closeAllInOrder();
    void syncWaitsAfterTheSound();
    void holdKeepsTimers();

private:
    QTemporaryDir m_dir;
};

void tst_mdlSndAPI::commands_data()
{
    QTest::addColumn<QString>("file");  // created in the folder unless "missing"
    QTest::addColumn<QString>("channel");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("openResult");
    QTest::addColumn<QStringList>("expected"); // %1 stands for the path

    const QString open1 = QStringLiteral("open \"%1\" type waveaudio alias tst_sound_mdlSndAPIS1 wait");
    QTest::newRow("wav, async") << "a.wav" << "S1" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS1", open1, "stop tst_sound_mdlSndAPIS1",
                       "play tst_sound_mdlSndAPIS1 from 0"};
    QTest::newRow(".Wav plays as wave audio") << "b.Wav" << "S1" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS1", open1, "stop tst_sound_mdlSndAPIS1",
                       "play tst_sound_mdlSndAPIS1 from 0"};
    QTest::newRow("mp3 on S2, sync") << "c.mp3" << "S2" << true << 0
        << QStringList{"close tst_sound_mdlSndAPIS2",
                       "open \"%1\" type mpegvideo alias tst_sound_mdlSndAPIS2 wait",
                       "play tst_sound_mdlSndAPIS2 from 0 wait"};
    QTest::newRow("MID on S3") << "d.MID" << "S3" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS3",
                       "open \"%1\" type sequencer alias tst_sound_mdlSndAPIS3 wait",
                       "stop tst_sound_mdlSndAPIS3", "play tst_sound_mdlSndAPIS3 from 0"};
    QTest::newRow("a quoted path stays a path") << "e\" type sequencer alias x wait.wav" << "S1" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS1", open1, "stop tst_sound_mdlSndAPIS1",
                       "play tst_sound_mdlSndAPIS1 from 0"};
    // The channel is closed before the ending is looked at.
    QTest::newRow(".wave is not played") << "f.wave" << "S1" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS1"};
    QTest::newRow(".mpeg is not played") << "g.mpeg" << "S2" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS2"};
    QTest::newRow("trailing space") << "h.wav " << "S1" << false << 0
        << QStringList{"close tst_sound_mdlSndAPIS1"};
    QTest::newRow("refused open plays nothing") << "i.wav" << "S1" << true << 275
        << QStringList{"close tst_sound_mdlSndAPIS1", open1};
    // Neither opens nor closes the channel's earlier device.
    QTest::newRow("missing file") << "missing" << "S1" << false << 0 << QStringList{};
    QTest::newRow("empty path") << "" << "S1" << true << 0 << QStringList{};
}

void tst_mdlSndAPI::commands()
{
    QFETCH(QString, file);
    QFETCH(QString, channel);
    QFETCH(bool, sync);
    QFETCH(int, openResult);
    QFETCH(QStringList, expected);
    QString path;
    if (file == QLatin1String("missing")) {
        path = m_dir.filePath(QStringLiteral("nothing.wav"));
    } else if (!file.isEmpty()) {
        path = m_dir.filePath(file);
        touch(path);
    }
    for (QString &e : expected)
        e.replace(QLatin1String("%1"), path);
    RecordingDevice dev;
    dev.openResult = openResult;
    PlaySoundFile(path, channel, sync, 0);
    QCOMPARE(dev.sent, expected);
}

void tst_mdlSndAPI::closeAllInOrder()
{
    RecordingDevice dev;
    CloseSoundChannels();
    QCOMPARE(dev.sent, (QStringList{"close tst_sound_mdlSndAPIS1", "close tst_sound_mdlSndAPIS2",
                                    "close tst_sound_mdlSndAPIS3", "close tst_sound_mdlSndAPIS4"}));
}

void tst_mdlSndAPI::syncWaitsAfterTheSound()
{
    const QString path = m_dir.filePath(QStringLiteral("w.wav"));
    touch(path);
    RecordingDevice dev;
    QElapsedTimer sincePlay;
    dev.onSend = [&](const QString &c) {
        if (c.startsWith(QLatin1String("play ")))
            sincePlay.start();
    };
    PlaySoundFile(path, QStringLiteral("S2"), true, 500);
    QVERIFY(sincePlay.isValid());
    const qint64 waited = sincePlay.elapsed();
    QVERIFY2(waited >= 490 && waited < 5000, qPrintable(QString::number(waited)));

    // Asynchronous plays do not wait, whatever waitMs says.
    QElapsedTimer t;
    t.start();
    PlaySoundFile(path, QStringLiteral("S2"), false, 500);
    QVERIFY2(t.elapsed() < 400, qPrintable(QString::number(t.elapsed())));
}

void tst_mdlSndAPI::holdKeepsTimers()
{
    const QString path = m_dir.filePath(QStringLiteral("h.wav"));
    touch(path);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    RecordingDevice dev;
    PlaySoundFile(path, QStringLiteral("S2"), true, 300);
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
}

QTEST_MAIN(tst_mdlSndAPI)
#include "tst_mdlSndAPI.moc"
