#include "display/ChimeiScroll.h"

#include <cmath>

void ChimeiScroll::setPos(double pos)
{
    m_pos = pos;
    m_top = int(std::floor(pos));
}

void ChimeiScroll::start(qint64 now, int viewportHeight, int32_t waitMs)
{
    m_phase = Phase::Entering;
    m_since = now;
    // A negative pause would be an endless sleep; it counts as none.
    m_waitEnd = now + std::max<int32_t>(waitMs, 0);
    m_wraps = 0;
    setPos(viewportHeight);
}

void ChimeiScroll::stop()
{
    m_phase = Phase::Stopped;
}

void ChimeiScroll::advance(qint64 now, int16_t &speed, int32_t waitMs, int viewportHeight,
                           int canvasHeight)
{
    // Each round finishes one pause or one crossing of the view; a late call
    // catches up through as many as fit, but never more than a bounded number.
    for (int round = 0; round < 10000 && m_phase != Phase::Stopped; ++round) {
        if (m_phase == Phase::Entering || m_phase == Phase::Wrapped) {
            if (now < m_waitEnd)
                return;
            if (m_phase == Phase::Entering && speed == 0)
                speed = 1;
            m_phase = Phase::Moving;
            m_since = m_waitEnd;
            setPos(viewportHeight);
            continue;
        }
        // Moving.
        const double v = scrollPixelsPerSecond(speed); // pixels per second
        if (now <= m_since || v == 0) {
            m_since = std::max(m_since, now);
            return;
        }
        // The wrap comes when the whole-pixel top reaches -(viewport + canvas):
        // the name has left the view and gone on by one more viewport height.
        const double wrapTop = -double(viewportHeight) - canvasHeight;
        const double next = m_pos - v * double(now - m_since) / 1000.0;
        if (v > 0 && std::floor(next) <= wrapTop) {
            // pos at which floor(pos) first reaches wrapTop: just below wrapTop + 1.
            const double travel = m_pos - (wrapTop + 1.0);
            const qint64 at = m_since + std::max<qint64>(0, qint64(std::ceil(travel * 1000.0 / v)));
            ++m_wraps;
            m_phase = Phase::Wrapped;
            m_since = std::min(at, now);
            m_waitEnd = m_since + std::max<int32_t>(waitMs, 0);
            setPos(viewportHeight);
            continue;
        }
        setPos(next);
        m_since = now;
        return;
    }
}

qint64 ChimeiScroll::nextChange(qint64 earliest, int speed) const
{
    switch (m_phase) {
    case Phase::Stopped:
        return -1;
    case Phase::Entering:
    case Phase::Wrapped:
        return std::max(earliest, m_waitEnd);
    case Phase::Moving:
        break;
    }
    const double v = scrollPixelsPerSecond(speed);
    if (v == 0)
        return -1;
    // Distance to the next whole pixel in the direction of travel.
    double dist = v > 0 ? m_pos - std::floor(m_pos) : std::floor(m_pos) + 1.0 - m_pos;
    if (dist <= 0)
        dist = 1e-9;
    const qint64 due = m_since + qint64(std::floor(dist * 1000.0 / std::abs(v))) + 1;
    return std::max(earliest, due);
}
