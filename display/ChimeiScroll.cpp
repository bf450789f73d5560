#include "display/ChimeiScroll.h"

#include <cmath>

void ChimeiScroll::setPos(double pos)
{
    m_pos = pos;
    m_top = int(std::floor(pos));
}

void ChimeiScroll::beginStretch(qint64 at, int speed)
{
    m_stretchStart = at;
    m_stretchPos = m_pos;
    m_stretchSpeed = speed;
}

double ChimeiScroll::posAt(qint64 now) const
{
    // Passes x Speed / 200 pixels; the product stays an exact integer.
    const double moved = kScrollPassesPerSecond * m_stretchSpeed * double(now - m_stretchStart);
    return m_stretchPos - moved / (200.0 * 1000.0);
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
            beginStretch(m_since, speed);
            continue;
        }
        // Moving. A new Speed counts from the last time the position was worked out.
        if (speed != m_stretchSpeed)
            beginStretch(m_since, speed);
        const double v = scrollPixelsPerSecond(speed); // pixels per second
        if (now <= m_since || v == 0) {
            m_since = std::max(m_since, now);
            return;
        }
        // The wrap comes when the whole-pixel top reaches -(viewport + canvas):
        // the name has left the view and gone on by one more viewport height.
        const double wrapTop = -double(viewportHeight) - canvasHeight;
        const double next = posAt(now);
        if (v > 0 && std::floor(next) <= wrapTop) {
            // The first millisecond at which pos is below wrapTop + 1.
            const double travel = m_stretchPos - (wrapTop + 1.0);
            const qint64 at = m_stretchStart
                + std::max<qint64>(0, qint64(std::floor(travel * 1000.0 / v)) + 1);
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
