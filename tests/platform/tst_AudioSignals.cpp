#include "platform/AudioDevice.h"

#include <QCoreApplication>
#include <QTest>

#include <signal.h>

class TestAudioSignals : public QObject {
    Q_OBJECT
private slots:
    void openingAudioLeavesTheSignalsAlone();
};

namespace {

void (*handlerOf(int sig))(int)
{
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    return sa.sa_handler;
}

} // namespace

// Ctrl+C, kill and a logout end the program as before its first sound.
void TestAudioSignals::openingAudioLeavesTheSignalsAlone()
{
    // As in the program (Qt Test has handlers of its own, which SDL leaves).
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    QVERIFY(audio::open());
    QVERIFY(handlerOf(SIGINT) == SIG_DFL);
    QVERIFY(handlerOf(SIGTERM) == SIG_DFL);
    audio::close();
}

QTEST_MAIN(TestAudioSignals)
#include "tst_AudioSignals.moc"
