// The shared audio device: channels by name, and the end-of-sound notice
// arriving on the GUI thread.
#include "platform/AudioDevice.h"

#include <QtTest>

#include <SDL_mixer.h>

#include <cstring>

class tst_AudioDevice : public QObject {
    Q_OBJECT
private slots:
    void channelsByName();
    void endOfSoundReachesTheGuiThread();
    void cleanupTestCase() { audio::close(); }
};

void tst_AudioDevice::channelsByName()
{
    QVERIFY(audio::open());
    const int a = audio::channel("fareboard_S1");
    const int b = audio::channel("speech");
    QVERIFY(a >= 0 && b >= 0);
    QVERIFY(a != b);
    QCOMPARE(audio::channel("fareboard_S1"), a);
    QVERIFY(Mix_AllocateChannels(-1) > qMax(a, b));
}

void tst_AudioDevice::endOfSoundReachesTheGuiThread()
{
    QVERIFY(audio::open());
    const audio::DeviceFormat f = audio::format();
    QVERIFY(f.frequency > 0 && f.channels > 0);
    // 50 ms of a quiet square wave in the device's own format.
    const int frames = f.frequency / 20;
    QByteArray pcm(frames * f.channels * 2, '\0');
    auto *s = reinterpret_cast<int16_t *>(pcm.data());
    for (int i = 0; i < frames * f.channels; ++i)
        s[i] = (i / 40) % 2 ? 2000 : -2000;
    Mix_Chunk *chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8 *>(pcm.data()), Uint32(pcm.size()));
    QVERIFY(chunk);

    const int ch = audio::channel("test");
    Qt::HANDLE finishedOn = nullptr;
    bool finished = false;
    audio::setFinishedHandler(ch, [&] {
        finished = true;
        finishedOn = QThread::currentThreadId();
    });
    QCOMPARE(Mix_PlayChannel(ch, chunk, 0), ch);
    QTRY_VERIFY_WITH_TIMEOUT(finished, 5000);
    QCOMPARE(finishedOn, QThread::currentThreadId());
    audio::setFinishedHandler(ch, nullptr);
    Mix_FreeChunk(chunk);
}

QTEST_MAIN(tst_AudioDevice)
#include "tst_AudioDevice.moc"
