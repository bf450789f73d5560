#pragma once
// Time as the program waits on it: timers and waits that hold input back.
// Application hands the real one down in Services; tests hand a fake clock
// that moves only when they say (tests/TestServices.h), so what waits for
// seconds runs at once and always in the same order.
#include <QElapsedTimer>
#include <QObject>

#include <memory>

// A single-shot timer: start() (again) makes it fire once, `ms` from now.
class SchedulerTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual std::unique_ptr<SchedulerTimer> makeTimer() = 0;
    // Waits `ms` milliseconds (0 or less: one pass), painting and running
    // timers, holding clicks and keys back (platform/HeldInput.h).
    virtual void wait(int ms) = 0;
    // Milliseconds on a steady clock from a fixed start: what the timers count.
    virtual qint64 elapsedMs() const = 0;
};

// The event loop's own timers and waits, on the steady clock.
class EventLoopScheduler : public Scheduler {
public:
    EventLoopScheduler();
    std::unique_ptr<SchedulerTimer> makeTimer() override;
    void wait(int ms) override;
    qint64 elapsedMs() const override;

private:
    QElapsedTimer m_start;
};
