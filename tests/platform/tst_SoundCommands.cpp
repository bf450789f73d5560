// The sound command interpreter: its grammar, the results the channels rely
// on, and the files it refuses before decoding them.
#include "SoundDeviceRecorder.h"
#include "platform/AudioDevice.h"
#include "platform/DecodeBudgetAccess.h"
#include "platform/SoundCommands.h"
#include "tools/soundgen/SoundGen.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace soundcmd;

// Lets QTest carry the optional as a table column. The macro has to stand outside any namespace,
// hence the full name.
Q_DECLARE_METATYPE(std::optional<soundcmd::Command>)

namespace {

// The expected result of an open command. Each open row that parses ends in "wait", so the flag is
// fixed here.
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

// A MIDI file from its header fields and its chunks, written out byte by byte.
QByteArray midi(int format, int tracks, int division, const QList<QByteArray> &chunks)
{
    // High byte first, as MIDI files store numbers: 480 becomes 01 e0.
    auto be16 = [](int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xff); };
    // The explicit length 8 is needed because the literal holds zero bytes. The track count is
    // written as given and not taken from the chunks, so a row can make the header disagree with
    // them.
    QByteArray b = QByteArray("MThd\0\0\0\x06", 8) + be16(format) + be16(tracks) + be16(division);
    for (const QByteArray &c : chunks)
        b += c;
    return b;
}

// The length field tells the body's real size unless claimed is 0 or more; then it says that
// instead, while the body stays as it is. This is how rows build chunks that lie about their
// length. The id must have at least four characters.
QByteArray chunk(const char *id, const QByteArray &body, int claimed = -1)
{
    const quint32 n = claimed < 0 ? quint32(body.size()) : quint32(claimed);
    QByteArray b(id, 4);
    for (int shift : {24, 16, 8, 0})
        b += char(n >> shift & 0xff);
    return b + body;
}

// Takes numbers instead of a string literal, so zero bytes need no explicit length and a hex
// escape cannot swallow the digits after it.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int c : v)
        b += char(c);
    return b;
}

// One quarter note of middle C (480 ticks at 480 a quarter), then the track's end.
const QByteArray kNote = bytes({0x00, 0x90, 0x3c, 0x64, 0x83, 0x60, 0x80, 0x3c, 0x40});
// Kept apart from kNote so that rows can chain notes, as in kNote + kNote + kEnd, or put a damaged
// end in its place.
const QByteArray kEnd = bytes({0x00, 0xff, 0x2f, 0x00});

// The expected result of a command on an alias already open; path and type keep their defaults.
Command onAlias(Verb verb, const QString &alias, bool wait = false)
{
    Command c;
    c.verb = verb;
    c.alias = alias;
    c.wait = wait;
    return c;
}

} // namespace

// One mixer serves all the slots and rows, so what a test leaves open is still open in the next.
// Tests that open {a} successfully therefore close it again, or the next open would find the alias
// taken. interpreterMakesTypedCalls() stays clear of this by using a recorder of its own.
class tst_SoundCommands : public QObject {
    Q_OBJECT
private slots:
    void grammar_data();
    void grammar();
    void results();
    void refusedFiles_data();
    void refusedFiles();
    void midiStructure_data();
    void midiStructure();
    void midiThatRanAwayIsRefused();
    void decodeStaysWithinItsBudget();
    void interpreterMakesTypedCalls_data();
    void interpreterMakesTypedCalls();
    void mpegGoesToTheDecoderWithoutItsTags();

private:
    // A command to the mixer; {a}, {A} and {r} stand for the aliases of S1,
    // S1 in upper case and S2.
    int send(QString text)
    {
        // The replacements are case-sensitive, which keeps {a} and {A} apart.
        text.replace(QLatin1String("{a}"), channelAlias(SoundChannel::S1));
        text.replace(QLatin1String("{A}"), channelAlias(SoundChannel::S1).toUpper());
        text.replace(QLatin1String("{r}"), channelAlias(SoundChannel::S2));
        return sendSoundCommand(m_mixer, text);
    }
    // Creates or overwrites a file in the temporary folder and returns its path. A failure ends
    // the program through qFatal, since QVERIFY returns without a value and cannot be used in a
    // function that returns one. The file is closed on return, so the caller can open it straight
    // away.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Declared before the mixer, so it is destroyed after it: the files outlast the device that
    // may have them open.
    QTemporaryDir m_dir;
    MixerSoundDevice m_mixer;
};

void tst_SoundCommands::grammar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Command>>("expected");
    using W = DeviceType;
    // An empty optional of the column's exact type, which the table's << operator requires.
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
    // Runs of spaces count as one separator, and those at either end are dropped.
    QTest::newRow("close, spaces around") << "  close   progS4 " << std::optional(onAlias(Verb::Close, "progS4"));

    QTest::newRow("empty") << "" << none;
    QTest::newRow("unknown verb") << "seek progS1 to start" << none;
    // Without an alias the command is refused rather than taken to mean every open sound.
    QTest::newRow("close all is not sent") << "close" << none;
    QTest::newRow("extra word") << "stop progS1 now" << none;
    // Zero is the one start position the grammar knows.
    QTest::newRow("play from elsewhere") << "play progS1 from 10" << none;
    QTest::newRow("play without from") << "play progS1" << none;
    QTest::newRow("play notify") << "play progS1 from 0 notify" << none;
    QTest::newRow("open without quotes") << "open x.wav type waveaudio alias a wait" << none;
    // The first and the last quote are the same character here, so they enclose no path.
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
    // Comes before the dereference: once it has passed, a filled got means a filled expected too.
    QCOMPARE(got.has_value(), expected.has_value());
    if (got)
        QVERIFY(*got == *expected);
}

void tst_SoundCommands::results()
{
    const QString wav = write(QStringLiteral("ok.wav"),
                              soundgen::waveFile(soundgen::tone(440, 0.2, 4000, 0, 22050), 22050, 1));
    const QString mid = write(QStringLiteral("ok.mid"), soundgen::jingle());
    const QString mp3 = write(QStringLiteral("ok.mp3"), soundgen::mpegFile(0.2));
    const QString openWav = QStringLiteral("open \"%1\" type waveaudio alias {a} wait").arg(wav);

    QVERIFY(send(QStringLiteral("play {a} from 0")) != 0); // nothing open
    QVERIFY(send(QStringLiteral("close {a}")) != 0);
    QCOMPARE(send(openWav), 0);
    QVERIFY(send(openWav) != 0); // the alias is taken
    QCOMPARE(send(QStringLiteral("stop {A}")), 0); // aliases ignore case
    QCOMPARE(send(QStringLiteral("play {a} from 0")), 0);
    QVERIFY(send(QStringLiteral("play {a}")) != 0);
    QVERIFY(send(QStringLiteral("rewind {a}")) != 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
    QVERIFY(send(QStringLiteral("stop {a}")) != 0);

    // A data chunk that ends inside a frame plays its whole frames (the
    // block size of one sample lets the loader keep the half frame).
    const QString ragged = write(QStringLiteral("ragged.wav"),
                                 soundgen::waveFile({100, -100, 200, -200, 300, -300, 400}, 44100, 2)
                                     .replace(32, 2, QByteArray("\x02\x00", 2)));
    QCOMPARE(send(QStringLiteral("open \"%1\" type waveaudio alias {a} wait").arg(ragged)), 0);
    QCOMPARE(send(QStringLiteral("play {a} from 0")), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);

    QCOMPARE(send(QStringLiteral("open \"%1\" type sequencer alias {a} wait").arg(mid)), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
    QCOMPARE(send(QStringLiteral("open \"%1\" type mpegvideo alias {a} wait").arg(mp3)), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
    // The type must match the content.
    QCOMPARE(send(QStringLiteral("open \"%1\" type sequencer alias {a} wait").arg(wav)), int(WrongType));
    QCOMPARE(send(QStringLiteral("open \"%1\" type waveaudio alias {a} wait").arg(mid)), int(WrongType));
    QCOMPARE(send(QStringLiteral("open \"%1\" type waveaudio alias {a} wait").arg(mp3)), int(WrongType));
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
    // Half a stereo frame is no sound; with a block size of one sample the
    // loader kept it, and it opened and then refused to play.
    QTest::newRow("wave of half a stereo frame")
        << "half.wav" << soundgen::waveFile({100}, 44100, 2).replace(32, 2, QByteArray("\x02\x00", 2))
        << "waveaudio" << int(CannotDecode);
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
    // Clears what an earlier run of the row left, or mkfifo would fail on an existing name and
    // "missing" would not be missing.
    QFile::remove(path);
    if (bytes == "dir") {
        QVERIFY(QDir().mkpath(path));
    } else if (bytes == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); // opening must not wait for a writer
    } else if (bytes == "big") {
        // The header is genuine, so the size is the only ground for refusing the file.
        QByteArray head = soundgen::waveFile({0, 0}, 44100, 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(head);
        QVERIFY(f.resize(67108865)); // a valid wave, sparse, one byte past 64 MB
    } else if (bytes != "missing") {
        write(name, bytes);
    }
    // Both arguments go in with one call, so a percent sign in the path is not taken for a
    // placeholder.
    const int got = send(QStringLiteral("open \"%1\" type %2 alias {r} wait").arg(path, type));
    QCOMPARE(got, result);
    // A refused open must not leave the alias in use: there is nothing to play afterwards.
    QVERIFY(send(QStringLiteral("play {r} from 0")) != 0);
}

// The length a MIDI file plays for, or none where the renderer could read
// the file otherwise than this reader (then it is not decoded at all).
void tst_SoundCommands::midiStructure_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<double>("seconds"); // -1: refused

    const QByteArray tempo120 = bytes({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20}); // 500000 us
    const QByteArray tempo60 = bytes({0x00, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40});  // 1000000 us
    // 480 ticks at 480 a quarter make one quarter, and a quarter lasts 500000 us unless the file
    // says otherwise: 0.5 seconds.
    QTest::newRow("one note at the default tempo") << midi(0, 1, 480, {chunk("MTrk", kNote + kEnd)}) << 0.5;
    QTest::newRow("one note at 60 a minute") << midi(0, 1, 480, {chunk("MTrk", tempo60 + kNote + kEnd)}) << 1.0;
    // Format 1 tracks sound together, format 2 one after another.
    QTest::newRow("format 1, two tracks")
        << midi(1, 2, 480, {chunk("MTrk", tempo120 + kEnd), chunk("MTrk", kNote + kNote + kEnd)}) << 1.0;
    // The lengths add up, 0.5 + 1.0 = 1.5. In the format 1 row above the longest track decides:
    // the tempo track takes no time, the two notes 1.0.
    QTest::newRow("format 2, two tracks")
        << midi(2, 2, 480, {chunk("MTrk", kNote + kEnd), chunk("MTrk", kNote + kNote + kEnd)}) << 1.5;
    // The renderer skips what follows the end inside a chunk, and chunks after the tracks.
    QTest::newRow("junk after the end, a chunk after the tracks")
        << midi(0, 1, 480, {chunk("MTrk", kNote + kEnd + "junk"), chunk("XTRA", "zz")}) << 0.5;
    // With a division of 1 each tick is a whole quarter of 0.5 seconds, and the note lasts 4
    // ticks. This coarse a tick is still accepted; the row "a tick of a second" is not.
    QTest::newRow("a tick of half a second") << midi(0, 1, 1, {chunk("MTrk", bytes({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,
                                                                   0x00, 0x90, 0x3c, 0x64, 0x04, 0x80, 0x3c, 0x40}) + kEnd)})
                                             << 2.0;

    // What the fuzzer found: a tempo event of 39 bytes, of which the
    // renderer reads three and the rest as events (hours of them).
    QTest::newRow("tempo event of four bytes")
        << midi(0, 1, 480, {chunk("MTrk", bytes({0x00, 0xff, 0x51, 0x04, 0x07, 0xa1, 0x20, 0x00}) + kNote + kEnd)}) << -1.0;
    QTest::newRow("tempo event of two bytes")
        << midi(0, 1, 480, {chunk("MTrk", bytes({0x00, 0xff, 0x51, 0x02, 0x07, 0xa1}) + kNote + kEnd)}) << -1.0;
    // With no time per tick, the estimate would come out as 0 however many ticks followed.
    QTest::newRow("tempo of zero")
        << midi(0, 1, 480, {chunk("MTrk", bytes({0x00, 0xff, 0x51, 0x03, 0x00, 0x00, 0x00}) + kNote + kEnd)}) << -1.0;
    QTest::newRow("a tick of a second")
        << midi(0, 1, 1, {chunk("MTrk", tempo60 + kNote + kEnd)}) << -1.0;
    // The chunk claims 2098 bytes and holds 9 + 4 = 13.
    QTest::newRow("track longer than the file")
        << midi(0, 1, 480, {chunk("MTrk", kNote + kEnd, 2098)}) << -1.0;
    // The claim of 9 + 2 = 11 bytes cuts the end event in half, though its other half is there in
    // the file.
    QTest::newRow("end of track past its chunk")
        << midi(0, 1, 480, {chunk("MTrk", kNote + kEnd, kNote.size() + 2)}) << -1.0;
    // The event claims 0x7f = 127 bytes, and only five are left: the letter and the end event.
    QTest::newRow("text event past its track")
        << midi(0, 1, 480, {chunk("MTrk", kNote + bytes({0x00, 0xff, 0x01, 0x7f, 'a'}) + kEnd)}) << -1.0;
    QTest::newRow("system exclusive past its track")
        << midi(0, 1, 480, {chunk("MTrk", kNote + bytes({0x00, 0xf0, 0x40, 0x01}) + kEnd)}) << -1.0;
    QTest::newRow("end of track with a length")
        << midi(0, 1, 480, {chunk("MTrk", kNote + bytes({0x00, 0xff, 0x2f, 0x01, 0x00}))}) << -1.0;
    // The top bit marks a status byte, so 0xe4 cannot be the note's velocity.
    QTest::newRow("data byte with its top bit")
        << midi(0, 1, 480, {chunk("MTrk", bytes({0x00, 0x90, 0x3c, 0xe4}) + kEnd)}) << -1.0;
    QTest::newRow("fewer tracks than the header says")
        << midi(1, 2, 480, {chunk("MTrk", kNote + kEnd)}) << -1.0;
    // Other chunks are accepted after the tracks, as a row above shows, but not in front of them.
    QTest::newRow("another chunk before the track")
        << midi(0, 1, 480, {chunk("XTRA", "zz"), chunk("MTrk", kNote + kEnd)}) << -1.0;
    QTest::newRow("format 0 with two tracks")
        << midi(0, 2, 480, {chunk("MTrk", kNote + kEnd), chunk("MTrk", kNote + kEnd)}) << -1.0;
    QTest::newRow("format 3") << midi(3, 1, 480, {chunk("MTrk", kNote + kEnd)}) << -1.0;
    // A division with its top bit set counts frames of a second instead of ticks a quarter, so the
    // tempo arithmetic does not apply.
    QTest::newRow("SMPTE time") << midi(0, 1, 0xe250, {chunk("MTrk", kNote + kEnd)}) << -1.0;
    QTest::newRow("no tracks") << midi(1, 0, 480, {}) << -1.0;
}

void tst_SoundCommands::midiStructure()
{
    QFETCH(QByteArray, file);
    QFETCH(double, seconds);
    // Holds for the refused rows too: the type is recognised from the start of the file, and it is
    // the structure that is turned down afterwards.
    QVERIFY(contentMatches(DeviceType::Sequencer, file));
    const std::optional<double> got = estimatedSeconds(DeviceType::Sequencer, file);
    if (seconds < 0) {
        // On failure the message shows the length that was wrongly accepted.
        QVERIFY2(!got, qPrintable(QString::number(got.value_or(0))));
        return;
    }
    QVERIFY(got);
    // QCOMPARE compares doubles with a tolerance, so rounding in the sum does no harm.
    QCOMPARE(*got, seconds);
    // What this reader accepts the renderer plays.
    const QString path = write(QStringLiteral("ok.mid"), file);
    QCOMPARE(send(QStringLiteral("open \"%1\" type sequencer alias {a} wait").arg(path)), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
}

// The 133- and 401-byte files with which the renderer took 330 MB a second
// until the machine ran out of memory.
void tst_SoundCommands::midiThatRanAwayIsRefused()
{
    for (const char *name : {"midi-tempo-event-past-its-length", "midi-tempo-events-past-their-length-401"}) {
        QFile f(QStringLiteral(FAREBOARD_SOURCE_DIR "/fuzz/regressions/soundcommands/") + QLatin1String(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll().mid(1); // the fuzzer's first byte picks MIDI
        QVERIFY(file.startsWith("MThd"));
        // The refusal is checked at both levels: the estimate gives no length, and the open
        // command through the mixer answers CannotDecode.
        QVERIFY(!estimatedSeconds(DeviceType::Sequencer, file));
        const QString path = write(QStringLiteral("bomb.mid"), file);
        QCOMPARE(send(QStringLiteral("open \"%1\" type sequencer alias {a} wait").arg(path)),
                 int(CannotDecode));
    }
}

// Whatever the checks let through, the renderer stops at its budget of
// memory or of time, and nothing of the sound is kept.
void tst_SoundCommands::decodeStaysWithinItsBudget()
{
    // A minute of sound: 10.6 MB in the device's format, twice over while
    // the renderer's pieces are copied into one.
    std::vector<soundgen::Note> notes;
    // Each note takes 960 ticks, two quarters or one second, and starts where the one before ends.
    for (uint32_t i = 0; i < 60; ++i)
        notes.push_back({60, 100, i * 960, 960});
    const QString path = write(QStringLiteral("minute.mid"), soundgen::midiFile(notes, 0));
    const QString openIt = QStringLiteral("open \"%1\" type sequencer alias {a} wait").arg(path);
    // 8 << 20 is 8388608 bytes, less than the 10.6 MB of the finished sound, so the memory budget
    // must stop the renderer.
    DecodeBudgetAccess::set(8 << 20, 0);
    QCOMPARE(send(openIt), int(CannotDecode));
    // Now the time budget alone is tight.
    DecodeBudgetAccess::set(0, 1);
    QCOMPARE(send(openIt), int(CannotDecode));
    // With both at zero the same file opens. That shows the two refusals came from the budgets,
    // and that they left the alias free.
    DecodeBudgetAccess::set(0, 0);
    QCOMPARE(send(openIt), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
}

// Each string becomes one call on its channel, or none; the device's answer
// comes back.
void tst_SoundCommands::interpreterMakesTypedCalls_data()
{
    QTest::addColumn<QString>("text"); // {S1}..{S4}: that channel's alias
    QTest::addColumn<QString>("call"); // empty: none
    QTest::addColumn<int>("result");

    QTest::newRow("open") << "open \"/s/a b.wav\" type waveaudio alias {S1} wait" << "open S1 /s/a b.wav waveaudio" << 0;
    QTest::newRow("open midi on S4") << "open \"x.mid\" type sequencer alias {S4} wait" << "open S4 x.mid sequencer" << 0;
    QTest::newRow("play") << "play {S2} from 0" << "play S2" << 0;
    QTest::newRow("play to the end") << "play {S3} from 0 wait" << "play S3 to the end" << 0;
    QTest::newRow("stop") << "stop {S3}" << "stop S3" << 0;
    QTest::newRow("close") << "close {S4}" << "close S4" << 0;
    QTest::newRow("the alias in other case") << "stop {s1}" << "stop S1" << 0;
    // An alias is the program's name followed by the channel's, so the channel's part alone
    // matches nothing.
    QTest::newRow("the channel's name alone") << "stop S1" << "" << int(NoSuchAlias);
    QTest::newRow("another channel number") << "stop {S5}" << "" << int(NoSuchAlias);
    QTest::newRow("another alias") << "open \"x.wav\" type waveaudio alias many1 wait" << "" << int(NoSuchAlias);
    // parse() gives nothing for this command and the next alike; the interpreter still tells a
    // known verb used wrongly from a verb it does not know.
    QTest::newRow("malformed") << "play {S1} from 1" << "" << int(Malformed);
    QTest::newRow("unknown verb") << "seek {S1} to start" << "" << int(UnknownCommand);
}

void tst_SoundCommands::interpreterMakesTypedCalls()
{
    QFETCH(QString, text);
    QFETCH(QString, call);
    QFETCH(int, result);
    // The aliases are put together here and not taken from channelAlias(), so the test also pins
    // down how they are formed.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Goes to 5, one past the last channel, so that {S5} becomes a well-formed alias that belongs
    // to no channel.
    for (int n = 1; n <= 5; ++n) {
        text.replace(QStringLiteral("{S%1}").arg(n), exe + QStringLiteral("S%1").arg(n));
        // Upper-case program name and lower-case channel letter: both parts of the alias have to
        // be matched without regard to case.
        text.replace(QStringLiteral("{s%1}").arg(n), exe.toUpper() + QStringLiteral("s%1").arg(n));
    }
    SoundDeviceRecorder device;
    QCOMPARE(sendSoundCommand(device, text), result);
    // Compares the whole list, so a second call or a call on a refused command fails as well. It
    // has to come before the repeated open below, which adds to the list.
    QCOMPARE(device.calls, call.isEmpty() ? QStringList() : QStringList{call});
    // A refusal of the device is the command's answer.
    if (!call.isEmpty() && call.startsWith(QLatin1String("open"))) {
        device.openResult = int(NoFile);
        QCOMPARE(sendSoundCommand(device, text), int(NoFile));
    }
}

void tst_SoundCommands::mpegGoesToTheDecoderWithoutItsTags()
{
    const QByteArray clean = soundgen::mpegFile(0.05); // a tag of padding, then frames
    // Cuts off the 20-byte tag, leaving the bare frames to compare with.
    const QByteArray frames = clean.mid(20);
    // A tag whose frame claims more than the tag holds, a tag inside it, and
    // tags at the end: the mixer's own tag reader read past its buffer on such.
    QByteArray broken("ID3\x03\x00\x00\x00\x00\x00\x0aID3\x03\x0a\x00\x00\x00\x00\x00TALB\x00\x00\xf8\x00", 28);
    broken += frames;
    // The sizes are those of real tags at the end of a file: 8 + 24 = 32 bytes for an APE footer,
    // 3 + 125 = 128 for an ID3v1 tag.
    broken += QByteArray("APETAGEX") + QByteArray(24, '\x01') + QByteArray("TAG") + QByteArray(125, 'x');
    const QByteArray fed = mpegFramesOnly(broken);
    // The result has three parts: the same 20-byte tag of padding that the generator writes, the
    // frames unchanged, and 128 zero bytes where an ID3v1 tag would be looked for.
    QCOMPARE(fed.left(20), clean.left(20));
    QCOMPARE(fed.mid(20, frames.size()), frames);
    QCOMPARE(fed.mid(20 + frames.size()), QByteArray(128, '\0'));
    // Without a single frame the result is empty, not a tag with nothing behind it.
    QVERIFY(mpegFramesOnly(QByteArray(300, 'x')).isEmpty());

    const QString path = write(QStringLiteral("tagged.mp3"), broken);
    QCOMPARE(send(QStringLiteral("open \"%1\" type mpegvideo alias {a} wait").arg(path)), 0);
    QCOMPARE(send(QStringLiteral("close {a}")), 0);
}

// Creates the application object before the slots run; applicationFilePath() needs one.
QTEST_MAIN(tst_SoundCommands)
#include "tst_SoundCommands.moc"
