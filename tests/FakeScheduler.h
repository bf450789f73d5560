#pragma once
// A fake clock for the program's timers and waits: time moves only when a
// test advances it or the program waits, and the timers due on the way fire
// in the order they are due (those due at one moment in the order they were
// started). A wait counts as holding input back, as the real one does.
#include "platform/HeldInput.h"
#include "platform/Scheduler.h"

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

class FakeScheduler : public Scheduler {
public:
    // `moveClock` (if any) moves on with the fake time.
    explicit FakeScheduler(std::function<void(qint64 ms)> moveClock = {}) : m_moveClock(std::move(moveClock)) {}
    ~FakeScheduler() override
    {
        for (Timer *t : m_timers)
            t->m_owner = nullptr;
    }

    std::unique_ptr<SchedulerTimer> makeTimer() override { return std::make_unique<Timer>(*this); }
    void wait(int ms) override
    {
        HoldingInputScope holding;
        ++waits;
        waited += std::max(ms, 0);
        advance(std::max(ms, 0));
    }

    // Moves time on by `ms`, firing every timer that falls due meanwhile.
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            Timer *next = nullptr;
            for (Timer *t : m_timers)
                if (t->m_active && t->m_due <= target
                    && (!next || t->m_due < next->m_due || (t->m_due == next->m_due && t->m_order < next->m_order)))
                    next = t;
            if (!next)
                break;
            moveTo(next->m_due);
            next->m_active = false;
            emit next->timeout();
        }
        moveTo(target);
    }
    // When the next timer is due, from now; -1 when none runs.
    qint64 nextDueIn() const
    {
        qint64 best = std::numeric_limits<qint64>::max();
        for (const Timer *t : m_timers)
            if (t->m_active)
                best = std::min(best, t->m_due);
        return best == std::numeric_limits<qint64>::max() ? -1 : best - m_now;
    }
    // Runs `f` once, `ms` of fake time from now.
    void singleShot(int ms, std::function<void()> f)
    {
        auto timer = std::make_unique<Timer>(*this);
        QObject::connect(timer.get(), &SchedulerTimer::timeout, timer.get(), std::move(f));
        timer->start(ms);
        m_shots.push_back(std::move(timer));
    }
    qint64 now() const { return m_now; }
    qint64 elapsedMs() const override { return m_now; }

    int waits = 0;      // how many waits the program made
    qint64 waited = 0;  // and how long they were, together

private:
    class Timer : public SchedulerTimer {
    public:
        explicit Timer(FakeScheduler &owner) : m_owner(&owner) { owner.m_timers.push_back(this); }
        ~Timer() override
        {
            if (m_owner)
                std::erase(m_owner->m_timers, this);
        }
        void start(int ms) override
        {
            if (!m_owner)
                return;
            m_due = m_owner->m_now + std::max(ms, 0);
            m_order = ++m_owner->m_started;
            m_active = true;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }

        FakeScheduler *m_owner;
        qint64 m_due = 0;
        qint64 m_order = 0;
        bool m_active = false;
    };

    void moveTo(qint64 t)
    {
        if (t <= m_now)
            return;
        const qint64 step = t - m_now;
        m_now = t;
        if (m_moveClock)
            m_moveClock(step);
    }

    std::function<void(qint64)> m_moveClock;
    std::vector<Timer *> m_timers;
    std::vector<std::unique_ptr<Timer>> m_shots;
    qint64 m_now = 0;
    qint64 m_started = 0;
};
