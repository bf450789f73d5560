#include "route/AutoRun.h"

#include <algorithm>

void AutoRun::start(qint64 nowMs, int currentStop, int stopCount, std::optional<Timetable> timetable,
                    const Settings &settings)
{
    m_settings = settings;
    m_stopCount = stopCount;
    m_timetable = timetable && int(timetable->size()) == stopCount ? std::move(timetable) : std::nullopt;
    m_state = State::Running;
    m_arrival = false;
    schedule(nowMs, currentStop);
    // Started at the last stop without repeat: nothing to run.
    if (m_currentStop >= m_stopCount - 1 && !m_settings.repeat)
        stop();
}

void AutoRun::stop()
{
    m_state = State::Off;
    m_arrival = false;
}

void AutoRun::pause()
{
    if (m_state == State::Running)
        m_state = State::Paused;
}

void AutoRun::resume(qint64 nowMs, int currentStop)
{
    if (m_state != State::Paused)
        return;
    m_state = State::Running;
    // Held while the arrival was due and still at the last stop: it is due again.
    if (m_arrival && currentStop >= m_stopCount - 1) {
        m_dueAt = nowMs + arrivalMs();
        return;
    }
    m_arrival = false;
    schedule(nowMs, currentStop);
    if (m_currentStop >= m_stopCount - 1 && !m_settings.repeat)
        stop();
}

std::optional<qint64> AutoRun::dueAt() const
{
    if (m_state != State::Running)
        return std::nullopt;
    return m_dueAt;
}

qint64 AutoRun::stayMs(int stop) const
{
    const qint64 interval = qint64(m_settings.intervalSeconds) * 1000;
    // The dwell at the end before the run starts again: the fixed interval.
    if (stop >= m_stopCount - 1 || !m_timetable)
        return interval;
    const int speed = std::max(1, m_settings.speed);
    const Timetable &t = *m_timetable;
    // From departure to departure: 08:00:00 and 08:02:00 at speed 4 give 120 * 1000 / 4 = 30000
    // ms. The return above keeps stop + 1 inside the table.
    return qint64(t[size_t(stop) + 1].departure - t[size_t(stop)].departure) * 1000 / speed;
}

qint64 AutoRun::arrivalMs() const
{
    const int last = m_stopCount - 1;
    if (!m_timetable || last < 1)
        return qint64(m_settings.intervalSeconds) * 1000;
    const Timetable &t = *m_timetable;
    return qint64(t[size_t(last)].arrival - t[size_t(last) - 1].departure) * 1000 / std::max(1, m_settings.speed);
}

AutoRun::Action AutoRun::poll(qint64 nowMs, bool speaking) const
{
    if (m_state != State::Running || nowMs < m_dueAt || speaking)
        return Action::None;
    if (m_arrival)
        return Action::Announce;
    return m_currentStop >= m_stopCount - 1 ? Action::Restart : Action::Step;
}

void AutoRun::done(qint64 nowMs, int currentStop, bool arrivalLine)
{
    if (m_state != State::Running)
        return;
    if (m_arrival) {
        // The arrival has been announced: the end, or the dwell before the restart.
        m_arrival = false;
        m_dueAt = nowMs + stayMs(m_currentStop);
        if (!m_settings.repeat)
            stop();
        return;
    }
    if (currentStop == m_currentStop) {
        // An announcement without a step: the next line follows as soon as
        // this one has been spoken, as an operator presses 送り again.
        m_dueAt = nowMs;
        return;
    }
    schedule(nowMs, currentStop);
    if (m_currentStop >= m_stopCount - 1 && arrivalLine && m_stopCount > 1) {
        m_arrival = true;
        m_dueAt = nowMs + arrivalMs();
        return;
    }
    if (m_currentStop >= m_stopCount - 1 && !m_settings.repeat)
        stop();
}

void AutoRun::schedule(qint64 nowMs, int currentStop)
{
    // The inner max keeps clamp's upper bound from falling below 0 when there are no stops.
    m_currentStop = std::clamp(currentStop, 0, std::max(0, m_stopCount - 1));
    m_dueAt = nowMs + stayMs(m_currentStop);
}
