// The program's scheduler on the event loop: a timer fires once per start,
// a later start replaces the earlier one, a stopped one stays quiet; a wait
// lets timers run and counts as holding input back while it lasts; the clock
// it counts on never goes back.
#include "platform/HeldInput.h"
#include "platform/Scheduler.h"

#include <QSignalSpy>
#include <QTest>

class TestScheduler : public QObject {
    Q_OBJECT
private slots:
    void timerFiresOncePerStart();
    void waitRunsTimersAndHoldsInput();
};

void TestScheduler::timerFiresOncePerStart()
{
    EventLoopScheduler scheduler;
    const std::unique_ptr<SchedulerTimer> timer = scheduler.makeTimer();
    QSignalSpy fired(timer.get(), &SchedulerTimer::timeout);
    QVERIFY(!timer->isActive());
    timer->start(5000);
    timer->start(10); // the new start replaces the first
    QVERIFY(timer->isActive());
    QVERIFY(fired.wait(10000));
    QCOMPARE(fired.size(), 1);
    QVERIFY(!timer->isActive()); // single shot

    // Stopped before it is due: nothing, also once a later timer has fired.
    timer->start(10);
    timer->stop();
    const std::unique_ptr<SchedulerTimer> later = scheduler.makeTimer();
    QSignalSpy laterFired(later.get(), &SchedulerTimer::timeout);
    later->start(30);
    QVERIFY(laterFired.wait(10000));
    QCOMPARE(fired.size(), 1);
}

void TestScheduler::waitRunsTimersAndHoldsInput()
{
    EventLoopScheduler scheduler;
    const qint64 before = scheduler.elapsedMs();
    const std::unique_ptr<SchedulerTimer> timer = scheduler.makeTimer();
    bool heldInside = false;
    int fired = 0;
    connect(timer.get(), &SchedulerTimer::timeout, this, [&] {
        ++fired;
        heldInside = holdingInput();
    });
    timer->start(0);
    QVERIFY(!holdingInput());
    scheduler.wait(50);
    QCOMPARE(fired, 1);
    QVERIFY(heldInside);
    QVERIFY(!holdingInput());
    QVERIFY(scheduler.elapsedMs() >= before + 50);
}

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_Scheduler.moc"
