#include "platform/Scheduler.h"

#include "platform/HeldInput.h"

#include <QTimer>

#include <algorithm>

namespace {

class EventLoopTimer : public SchedulerTimer {
public:
    EventLoopTimer()
    {
        m_timer.setSingleShot(true);
        // A coarse timer may fire up to 5 % early.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &SchedulerTimer::timeout);
    }
    void start(int ms) override { m_timer.start(std::max(ms, 0)); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

EventLoopScheduler::EventLoopScheduler()
{
    m_start.start();
}

qint64 EventLoopScheduler::elapsedMs() const
{
    return m_start.elapsed();
}

std::unique_ptr<SchedulerTimer> EventLoopScheduler::makeTimer()
{
    return std::make_unique<EventLoopTimer>();
}

void EventLoopScheduler::wait(int ms)
{
    waitHoldingInput(ms);
}
