// The sound command interpreter: its grammar, the results the channels rely
// on, and the files it refuses before decoding them.
#include "platform/SoundCommands.h"
#include "tools/soundgen/SoundGen.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace soundcmd;

Q_DECLARE_METATYPE(std::optional<soundcmd::Command>)

namespace {

Command open(const QString &path, DeviceType type, const QString &alias)
{
    Command c;
    c.verb = Verb::Open;
    c.path = path;
    c.type = type;
    c.alias = alias;
    c.wait = true;
    return c;
}

Command onAlias(Verb verb, const QString &alias, bool wait = false)
{
    Command c;
    c.verb = verb;
    c.alias = alias;
    c.wait = wait;
    return c;
}

} // namespace

class tst_SoundCommands : public QObject {
    Q_OBJECT
private slots:
    void grammar_data();
    void grammar();
    void results();
    void refusedFiles_data();
    void refusedFiles();
    void aliasesAreBounded();
    void mpegGoesToTheDecoderWithoutItsTags();
    void cleanupTestCase() { mixerSoundCommands().send(QStringLiteral("close a")); }

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QTemporaryDir m_dir;
};

void tst_SoundCommands::grammar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Command>>("expected");
    using W = DeviceType;
    auto none = std::optional<Command>();
    QTest::newRow("open wave") << "open \"/s/a b.wav\" type waveaudio alias progS1 wait"
                               << std::optional(open("/s/a b.wav", W::WaveAudio, "progS1"));
    QTest::newRow("open mpeg") << "open \"x.mp3\" type mpegvideo alias progS2 wait"
                               << std::optional(open("x.mp3", W::MpegVideo, "progS2"));
    QTest::newRow("open midi, keywords in any case") << "OPEN \"x.mid\" Type SEQUENCER Alias progS3 Wait"
                                                     << std::optional(open("x.mid", W::Sequencer, "progS3"));
    // The path runs to the last quote: words inside it stay path.
    QTest::newRow("quotes inside the path") << "open \"a\" type sequencer alias z wait\".wav\" type waveaudio alias s wait"
                                            << std::optional(open("a\" type sequencer alias z wait\".wav", W::WaveAudio, "s"));
    QTest::newRow("play") << "play progS1 from 0" << std::optional(onAlias(Verb::Play, "progS1"));
    QTest::newRow("play wait") << "play progS1 from 0 wait" << std::optional(onAlias(Verb::Play, "progS1", true));
    QTest::newRow("stop") << "stop progS1" << std::optional(onAlias(Verb::Stop, "progS1"));
    QTest::newRow("close, spaces around") << "  close   progS4 " << std::optional(onAlias(Verb::Close, "progS4"));

    QTest::newRow("empty") << "" << none;
    QTest::newRow("unknown verb") << "seek progS1 to start" << none;
    QTest::newRow("close all is not sent") << "close" << none;
    QTest::newRow("extra word") << "stop progS1 now" << none;
    QTest::newRow("play from elsewhere") << "play progS1 from 10" << none;
    QTest::newRow("play without from") << "play progS1" << none;
    QTest::newRow("play notify") << "play progS1 from 0 notify" << none;
    QTest::newRow("open without quotes") << "open x.wav type waveaudio alias a wait" << none;
    QTest::newRow("open, one quote") << "open \"x.wav type waveaudio alias a wait" << none;
    QTest::newRow("open, empty path") << "open \"\" type waveaudio alias a wait" << none;
    QTest::newRow("open, other type") << "open \"x.avi\" type avivideo alias a wait" << none;
    QTest::newRow("open without alias") << "open \"x.wav\" type waveaudio wait" << none;
    QTest::newRow("open, trailing word") << "open \"x.wav\" type waveaudio alias a wait shareable" << none;
}

void tst_SoundCommands::grammar()
{
    QFETCH(QString, text);
    QFETCH(std::optional<Command>, expected);
    const std::optional<Command> got = parse(text);
    QCOMPARE(got.has_value(), expected.has_value());
    if (got)
        QVERIFY(*got == *expected);
}

void tst_SoundCommands::results()
{
    SoundCommandDevice &dev = mixerSoundCommands();
    const QString wav = write(QStringLiteral("ok.wav"),
                              soundgen::waveFile(soundgen::tone(440, 0.2, 4000, 0, 22050), 22050, 1));
    const QString mid = write(QStringLiteral("ok.mid"), soundgen::jingle());
    const QString mp3 = write(QStringLiteral("ok.mp3"), soundgen::mpegFile(0.2));
    const QString openWav = QStringLiteral("open \"%1\" type waveaudio alias a wait").arg(wav);

    QVERIFY(dev.send(QStringLiteral("play a from 0")) != 0); // nothing open
    QVERIFY(dev.send(QStringLiteral("close a")) != 0);
    QCOMPARE(dev.send(openWav), 0);
    QVERIFY(dev.send(openWav) != 0); // the alias is taken
    QCOMPARE(dev.send(QStringLiteral("stop A")), 0); // aliases ignore case
    QCOMPARE(dev.send(QStringLiteral("play a from 0")), 0);
    QVERIFY(dev.send(QStringLiteral("play a")) != 0);
    QVERIFY(dev.send(QStringLiteral("rewind a")) != 0);
    QCOMPARE(dev.send(QStringLiteral("close a")), 0);
    QVERIFY(dev.send(QStringLiteral("stop a")) != 0);

    QCOMPARE(dev.send(QStringLiteral("open \"%1\" type sequencer alias a wait").arg(mid)), 0);
    QCOMPARE(dev.send(QStringLiteral("close a")), 0);
    QCOMPARE(dev.send(QStringLiteral("open \"%1\" type mpegvideo alias a wait").arg(mp3)), 0);
    QCOMPARE(dev.send(QStringLiteral("close a")), 0);
    // The type must match the content.
    QCOMPARE(dev.send(QStringLiteral("open \"%1\" type sequencer alias a wait").arg(wav)), int(WrongType));
    QCOMPARE(dev.send(QStringLiteral("open \"%1\" type waveaudio alias a wait").arg(mid)), int(WrongType));
    QCOMPARE(dev.send(QStringLiteral("open \"%1\" type waveaudio alias a wait").arg(mp3)), int(WrongType));
}

void tst_SoundCommands::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("result");

    const QByteArray wav = soundgen::waveFile(soundgen::tone(440, 0.2, 4000, 0, 22050), 22050, 1);
    QTest::newRow("empty wave") << "empty.wav" << QByteArray() << "waveaudio" << int(WrongType);
    QTest::newRow("empty midi") << "empty.mid" << QByteArray() << "sequencer" << int(WrongType);
    QTest::newRow("garbage wave") << "junk.wav" << QByteArray(5000, '\x5a') << "waveaudio" << int(WrongType);
    QTest::newRow("garbage mp3") << "junk.mp3" << QByteArray(5000, '\x5a') << "mpegvideo" << int(WrongType);
    QTest::newRow("wave header, no data") << "head.wav" << wav.left(36) << "waveaudio" << int(CannotDecode);
    // The loader would allocate the claimed length before reading.
    QTest::newRow("wave data longer than the file")
        << "long-data.wav" << QByteArray(wav).replace(40, 4, "\x00\x00\x00\xf0") << "waveaudio"
        << int(CannotDecode);
    QTest::newRow("wave, bad format") << "fmt.wav" << QByteArray(wav).replace(20, 2, "\x55\x55") << "waveaudio"
                                      << int(CannotDecode);
    QTest::newRow("midi header only") << "head.mid" << soundgen::jingle().left(14) << "sequencer"
                                      << int(CannotDecode);
    QTest::newRow("mp3 tag only") << "tag.mp3" << soundgen::mpegFile(0.1).left(20) << "mpegvideo"
                                  << int(WrongType);
    // Small files that would decode to hours are refused before decoding.
    QTest::newRow("wave at 10 Hz") << "slow.wav"
                                   << soundgen::waveFile(std::vector<int16_t>(20000, 100), 10, 1)
                                   << "waveaudio" << int(TooLong);
    QTest::newRow("midi note of an hour") << "long.mid"
                                          << soundgen::midiFile({{60, 100, 0, 480 * 2 * 3600}}, 0)
                                          << "sequencer" << int(TooLong);
    QTest::newRow("midi at the slowest tempo") << "slow.mid"
                                               << soundgen::midiFile({{60, 100, 0, 480 * 60}}, 0, 0xffffff)
                                               << "sequencer" << int(TooLong);
    // Read differently by the renderer, which then ran out of memory.
    const QByteArray track("\x00\xc0\x09\xff\xff\xff\xff\xff\x03\x90\x3c\x64\x00\xff\x2f\x00", 16);
    QTest::newRow("midi delta of five bytes")
        << "delta.mid"
        << QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk\0\0\0\x10", 22) + track << "sequencer"
        << int(CannotDecode);
    QTest::newRow("midi stray system message")
        << "stray.mid"
        << QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xe0MTrk\0\0\0\x06\x00\xf4\x48\x00\xff\x2f", 28)
        << "sequencer" << int(CannotDecode);
    // The renderer reads past the chunk for the end of the track.
    QTest::newRow("midi track without its end")
        << "noend.mid" << QByteArray(soundgen::jingle()).replace("\xff\x2f\x00", "\xff\x01\x00") << "sequencer"
        << int(CannotDecode);
    // A decoder resyncing through junk may find frames of its own there.
    QTest::newRow("mp3 frame, then much junk")
        << "junk-after.mp3" << soundgen::mpegFile(0.01) + QByteArray(200000, '\0') << "mpegvideo" << int(TooLong);
    QTest::newRow("a folder") << "dir.wav" << QByteArray("dir") << "waveaudio" << int(NoFile);
    QTest::newRow("a pipe") << "pipe.wav" << QByteArray("pipe") << "waveaudio" << int(NoFile);
    QTest::newRow("over 64 MB") << "big.wav" << QByteArray("big") << "waveaudio" << int(FileTooLarge);
    QTest::newRow("missing") << "missing.wav" << QByteArray("missing") << "waveaudio" << int(NoFile);
}

void tst_SoundCommands::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(int, result);
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (bytes == "dir") {
        QVERIFY(QDir().mkpath(path));
    } else if (bytes == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // opening must not wait for a writer
    } else if (bytes == "big") {
        QByteArray head = soundgen::waveFile({0, 0}, 44100, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head);
        QVERIFY(f.resize(kMaxFileBytes + 1)); // sparse
    } else if (bytes != "missing") {
        write(name, bytes);
    }
    const int got = mixerSoundCommands().send(QStringLiteral("open \"%1\" type %2 alias r wait").arg(path, type));
    QCOMPARE(got, result);
    QVERIFY(mixerSoundCommands().send(QStringLiteral("play r from 0")) != 0);
}

void tst_SoundCommands::aliasesAreBounded()
{
    const QString wav = write(QStringLiteral("many.wav"),
                              soundgen::waveFile(soundgen::tone(440, 0.05, 4000, 0, 22050), 22050, 1));
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
        const QString a = QStringLiteral("many%1").arg(i);
        if (mixerSoundCommands().send(QStringLiteral("open \"%1\" type waveaudio alias %2 wait").arg(wav, a)) != 0)
            ++refused;
        mixerSoundCommands().send(QStringLiteral("close ") + a);
    }
    QVERIFY(refused > 0 && refused < 40);
}

void tst_SoundCommands::mpegGoesToTheDecoderWithoutItsTags()
{
    const QByteArray clean = soundgen::mpegFile(0.05); // a tag of padding, then frames
    const QByteArray frames = clean.mid(20);
    // A tag whose frame claims more than the tag holds, a tag inside it, and
    // tags at the end: the mixer's own tag reader read past its buffer on such.
    QByteArray broken("ID3\x03\x00\x00\x00\x00\x00\x0aID3\x03\x0a\x00\x00\x00\x00\x00TALB\x00\x00\xf8\x00", 28);
    broken += frames;
    broken += QByteArray("APETAGEX") + QByteArray(24, '\x01') + QByteArray("TAG") + QByteArray(125, 'x');
    const QByteArray fed = mpegFramesOnly(broken);
    QCOMPARE(fed.left(20), clean.left(20));
    QCOMPARE(fed.mid(20, frames.size()), frames);
    QCOMPARE(fed.mid(20 + frames.size()), QByteArray(128, '\0'));
    QVERIFY(mpegFramesOnly(QByteArray(300, 'x')).isEmpty());

    const QString path = write(QStringLiteral("tagged.mp3"), broken);
    // "a": an alias known already (the test of the bound used up the rest).
    QCOMPARE(mixerSoundCommands().send(QStringLiteral("open \"%1\" type mpegvideo alias a wait").arg(path)), 0);
    QCOMPARE(mixerSoundCommands().send(QStringLiteral("close a")), 0);
}

QTEST_MAIN(tst_SoundCommands)
#include "tst_SoundCommands.moc"
