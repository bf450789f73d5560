// What the channels really put out, through SDL's disk driver: every sound
// type is heard, a channel cuts its own sound but not another's, a
// synchronous play lasts as long as its sound, and a MIDI file being decoded
// does not stop what another channel plays.
#include "platform/AudioDevice.h"
#include "sound/mdlSndAPI.h"
#include "tools/soundgen/SoundGen.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kRate = 44100;

// Stereo at the device's own rate, so the mixer keeps the values as they are.
QByteArray level(int value, double seconds)
{
    return soundgen::waveFile(std::vector<int16_t>(size_t(seconds * kRate) * 2, int16_t(value)), kRate, 2);
}

using SteadyClock = std::chrono::steady_clock;

// When each block of the mix was put out (on SDL's audio thread), and whether
// it held sound; read once the tap is detached.
class BlockTimes final : public audio::MixTap {
public:
    BlockTimes() { m_blocks.resize(100000); }
    void mixed(const uint8_t *stream, int bytes) override
    {
        const int n = m_count.load(std::memory_order_relaxed);
        if (n >= int(m_blocks.size()))
            return;
        bool loud = false;
        for (int i = 0; i + 1 < bytes && !loud; i += 2)
            loud = stream[i] || stream[i + 1];
        m_blocks[size_t(n)] = {SteadyClock::now(), loud};
        m_count.store(n + 1, std::memory_order_release);
    }
    bool heard() const
    {
        const int n = m_count.load(std::memory_order_acquire);
        return n > 0 && m_blocks[size_t(n - 1)].loud;
    }
    // The longest time in [from, to] without a block that held sound.
    SteadyClock::duration longestSilence(SteadyClock::time_point from, SteadyClock::time_point to) const
    {
        SteadyClock::time_point last = from;
        SteadyClock::duration longest{};
        const int n = m_count.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) {
            const Block &b = m_blocks[size_t(i)];
            if (b.at <= from || b.at >= to || !b.loud)
                continue;
            longest = std::max(longest, b.at - last);
            last = b.at;
        }
        return std::max(longest, to - last);
    }

private:
    struct Block {
        SteadyClock::time_point at;
        bool loud = false;
    };
    std::vector<Block> m_blocks;
    std::atomic<int> m_count{0};
};

} // namespace

class tst_SoundOutput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTypeIsHeard_data();
    void everyTypeIsHeard();
    void aChannelCutsOnlyItsOwnSound();
    void syncPlayLastsTheSoundThenTheWait();
    void fourChannelsTogetherDoNotClip();
    void aToneGoesOnWhileMidiDecodes();
    void cleanupTestCase();

private:
    QString write(const QString &name, const QByteArray &bytes);
    qint64 outputSize() const { return QFileInfo(m_out).size(); }
    // The samples written since a byte offset of the output.
    std::vector<int16_t> outputSince(qint64 offset) const;
    void waitForSilence();

    QTemporaryDir m_dir;
    QString m_out;
    MixerSoundDevice m_device;
};

void tst_SoundOutput::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_out = m_dir.filePath(QStringLiteral("out.raw"));
    // Before the device opens at the first sound; in real time.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_out));
    qunsetenv("SDL_DISKAUDIODELAY");
}

void tst_SoundOutput::cleanupTestCase()
{
    CloseSoundChannels(m_device);
}

QString tst_SoundOutput::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

std::vector<int16_t> tst_SoundOutput::outputSince(qint64 offset) const
{
    QFile f(m_out);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset & ~qint64(3)))
        return {};
    const QByteArray b = f.readAll();
    std::vector<int16_t> s(size_t(b.size() / 2));
    if (!s.empty()) // nothing written yet: memcpy must not see a null buffer
        std::memcpy(s.data(), b.constData(), s.size() * 2);
    return s;
}

// Until the output has put out a block of silence after the channels closed
// (a loaded machine writes late).
void tst_SoundOutput::waitForSilence()
{
    CloseSoundChannels(m_device);
    if (!audio::isOpen())
        return; // before the first sound: no output yet
    const qint64 closed = outputSize();
    constexpr qint64 kBlockBytes = 1024 * 4;
    auto silentBlock = [&] {
        const qint64 size = outputSize();
        if (size < closed + kBlockBytes)
            return false;
        const std::vector<int16_t> tail = outputSince(size - kBlockBytes);
        return std::all_of(tail.begin(), tail.end(), [](int16_t v) { return v == 0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(silentBlock(), 10000);
}

void tst_SoundOutput::everyTypeIsHeard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("wave") << "tone.wav"
                          << soundgen::waveFile(soundgen::tone(440, 0.3, 8000, 0, 22050), 22050, 1);
    QTest::newRow("MPEG audio") << "tone.mp3" << soundgen::mpegFile(0.3);
    QTest::newRow("MIDI") << "tune.mid" << soundgen::jingle();
}

void tst_SoundOutput::everyTypeIsHeard()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = write(name, bytes);
    waitForSilence();
    const qint64 from = outputSize();
    PlaySoundFile(m_device, path, SoundChannel::S1, true, 0);
    // The last blocks may reach the file after the play has returned.
    int peak = 0;
    size_t samples = 0;
    auto heard = [&] {
        const std::vector<int16_t> out = outputSince(from);
        samples = out.size();
        for (int16_t s : out)
            peak = std::max(peak, std::abs(int(s)));
        return peak > 200;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(heard(), qPrintable(QStringLiteral("peak %1 over %2 samples").arg(peak).arg(samples)),
                              10000);
}

void tst_SoundOutput::aChannelCutsOnlyItsOwnSound()
{
    // Steady levels, scaled by the channel volume: sums show overlaps.
    // Long enough that a loaded machine still starts the second sound in time.
    const QString a = write(QStringLiteral("a.wav"), level(4000, 2.0));
    const QString b = write(QStringLiteral("b.wav"), level(8000, 0.3));
    const QString c = write(QStringLiteral("c.wav"), level(16000, 0.3));
    auto levels = [](const std::vector<int16_t> &out) {
        QList<int> seen; // distinct levels in order of appearance, to the nearest 100
        for (int16_t s : out) {
            const int v = (s + 50) / 100 * 100;
            if (v != 0 && (seen.isEmpty() || seen.last() != v))
                seen << v;
        }
        return seen;
    };

    // The waits are on the output itself, which a loaded machine writes
    // late: until the first sound is heard, then until the output has run
    // past where that sound would end.
    const qint64 pastItsEnd = qint64(2.2 * kRate) * 4;

    waitForSilence();
    qint64 from = outputSize();
    PlaySoundFile(m_device, a, SoundChannel::S2, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!levels(outputSince(from)).isEmpty(), 10000);
    qint64 heard = outputSize();
    PlaySoundFile(m_device, b, SoundChannel::S2, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(outputSize() >= heard + pastItsEnd, 20000);
    const QList<int> cut = levels(outputSince(from));
    QVERIFY2(!cut.isEmpty(), "silent");
    const int la = cut.first();
    QVERIFY2(la > 0, qPrintable(QString::number(la)));
    // a, then b alone; a never comes back.
    QCOMPARE(cut, (QList<int>{la, 2 * la}));

    waitForSilence();
    from = outputSize();
    PlaySoundFile(m_device, a, SoundChannel::S2, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!levels(outputSince(from)).isEmpty(), 10000);
    heard = outputSize();
    PlaySoundFile(m_device, c, SoundChannel::S1, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(outputSize() >= heard + pastItsEnd, 20000);
    // a, a with c, a again.
    QCOMPARE(levels(outputSince(from)), (QList<int>{la, 5 * la, la}));
}

void tst_SoundOutput::syncPlayLastsTheSoundThenTheWait()
{
    const QString path = write(QStringLiteral("half.wav"), level(2000, 0.5));
    waitForSilence();
    QElapsedTimer t;
    t.start();
    PlaySoundFile(m_device, path, SoundChannel::S2, true, 0);
    const qint64 plain = t.elapsed();
    // Generous upper bounds: a loaded machine may be slow, never early.
    QVERIFY2(plain >= 450 && plain < 3000, qPrintable(QString::number(plain)));

    t.restart();
    PlaySoundFile(m_device, path, SoundChannel::S2, true, 500);
    const qint64 withWait = t.elapsed();
    QVERIFY2(withWait >= 950 && withWait < 4000, qPrintable(QString::number(withWait)));
}

void tst_SoundOutput::fourChannelsTogetherDoNotClip()
{
    const QString loud = write(QStringLiteral("loud.wav"), level(32767, 2.0));
    waitForSilence();
    const qint64 from = outputSize();
    // The first alone until it is heard, then the other three; read once
    // the output has run well into their time together.
    PlaySoundFile(m_device, loud, SoundChannel::S1, false, 0);
    auto heard = [&] {
        const std::vector<int16_t> out = outputSince(from);
        return std::any_of(out.begin(), out.end(), [](int16_t v) { return v != 0; });
    };
    QTRY_VERIFY_WITH_TIMEOUT(heard(), 10000);
    for (SoundChannel ch : {SoundChannel::S2, SoundChannel::S3, SoundChannel::S4})
        PlaySoundFile(m_device, loud, ch, false, 0);
    const qint64 together = outputSize() + qint64(0.5 * kRate) * 4;
    QTRY_VERIFY_WITH_TIMEOUT(outputSize() >= together, 20000);
    const std::vector<int16_t> out = outputSince(from);
    QVERIFY(!out.empty());
    // The first sound alone, then all four: the sum of four, not full scale cut off.
    int alone = 0, peak = 0;
    for (int16_t s : out) {
        if (!alone && s > 0)
            alone = s;
        peak = std::max(peak, int(s));
    }
    QVERIFY2(alone > 1000, qPrintable(QString::number(alone)));
    QVERIFY2(std::abs(peak - 4 * alone) <= 8, qPrintable(QStringLiteral("%1 alone, %2 together").arg(alone).arg(peak)));
}

// Rendering a MIDI file takes a while; a sound already playing on another
// channel is mixed all the while (a device would otherwise run dry: a gap).
void tst_SoundOutput::aToneGoesOnWhileMidiDecodes()
{
    // Four minutes of twelve-note chords: most of a second or more to render.
    std::vector<soundgen::Note> notes;
    for (uint32_t beat = 0; beat < 480; ++beat)
        for (int key : {36, 43, 48, 52, 55, 60, 64, 67, 72, 76, 79, 84})
            notes.push_back({key + int(beat % 5), 90, beat * 480, 460});
    const QString tune = write(QStringLiteral("long.mid"), soundgen::midiFile(notes, 0));
    const QString tone = write(QStringLiteral("steady.wav"), level(3000, 60.0));
    waitForSilence();

    BlockTimes blocks;
    audio::DeviceMix mix;
    QVERIFY(mix.attach(blocks));
    PlaySoundFile(m_device, tone, SoundChannel::S1, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(blocks.heard(), 10000);
    const SteadyClock::time_point from = SteadyClock::now();
    PlaySoundFile(m_device, tune, SoundChannel::S2, false, 0); // returns once decoded and playing
    const SteadyClock::time_point to = SteadyClock::now();
    mix.detach();
    CloseSoundChannels(m_device);

    using std::chrono::milliseconds;
    const auto decodeMs = std::chrono::duration_cast<milliseconds>(to - from).count();
    const auto silentMs = std::chrono::duration_cast<milliseconds>(blocks.longestSilence(from, to)).count();
    qInfo("decode %lld ms, longest without the tone %lld ms", qlonglong(decodeMs), qlonglong(silentMs));
    // Held by the rendering, the mix stops for nearly all of the decode; else
    // it comes every 23 ms, late by what a busy machine delays a thread.
    QVERIFY2(silentMs < std::max<qint64>(250, decodeMs / 3),
             qPrintable(QStringLiteral("%1 ms without the tone in a decode of %2 ms").arg(silentMs).arg(decodeMs)));
}

QTEST_MAIN(tst_SoundOutput)
#include "tst_SoundOutput.moc"
