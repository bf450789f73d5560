#include "display/ChimeiScroll.h"

#include <algorithm>

namespace {

// Division rounded towards minus infinity (the canvas top of a negative pos).
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

void ChimeiScroll::setPos(qint64 sub)
{
    m_pos = sub;
    m_top = int(floorDiv(sub, kScrollSubPixels));
}

void ChimeiScroll::beginStretch(qint64 at, int speed)
{
    m_stretchStart = at;
    m_stretchPos = m_pos;
    m_stretchSpeed = speed;
}

qint64 ChimeiScroll::posAt(qint64 now) const
{
    return m_stretchPos - qint64(m_stretchSpeed) * kScrollSubPerMsPerSpeed * (now - m_stretchStart);
}

qint64 ChimeiScroll::firstBelow(qint64 sub) const
{
    // Moving up at rate r: the first t with stretchPos - r (t - start) < sub.
    const qint64 r = qint64(m_stretchSpeed) * kScrollSubPerMsPerSpeed;
    const qint64 travel = m_stretchPos - sub;
    return m_stretchStart + (travel < 0 ? 0 : travel / r + 1);
}

void ChimeiScroll::start(qint64 now, int viewportHeight, int32_t waitMs)
{
    m_phase = Phase::Entering;
    m_since = now;
    // A negative pause would be an endless sleep; it counts as none.
    m_waitEnd = now + std::max<int32_t>(waitMs, 0);
    m_wraps = 0;
    setPos(qint64(viewportHeight) * kScrollSubPixels);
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
            setPos(qint64(viewportHeight) * kScrollSubPixels);
            beginStretch(m_since, speed);
            continue;
        }
        // Moving. A new Speed counts from the last time the position was worked out.
        if (speed != m_stretchSpeed)
            beginStretch(m_since, speed);
        if (now <= m_since || speed == 0) {
            m_since = std::max(m_since, now);
            return;
        }
        // The wrap comes when the whole-pixel top reaches -(viewport + canvas):
        // the name has left the view and gone on by one more viewport height.
        const qint64 wrapTop = -qint64(viewportHeight) - canvasHeight;
        const qint64 next = posAt(now);
        if (speed > 0 && floorDiv(next, kScrollSubPixels) <= wrapTop) {
            const qint64 at = firstBelow((wrapTop + 1) * kScrollSubPixels);
            ++m_wraps;
            m_phase = Phase::Wrapped;
            m_since = std::min(at, now);
            m_waitEnd = m_since + std::max<int32_t>(waitMs, 0);
            setPos(qint64(viewportHeight) * kScrollSubPixels);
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
    if (speed == 0)
        return -1;
    // A Speed set since the last pass counts from then, as advance() takes it.
    ChimeiScroll s = *this;
    if (speed != s.m_stretchSpeed)
        s.beginStretch(s.m_since, speed);
    qint64 due;
    if (speed > 0) {
        // The first millisecond at which the top is a pixel higher.
        due = s.firstBelow(qint64(m_top) * kScrollSubPixels);
    } else {
        // Moving down: the first at which pos reaches the next pixel below.
        const qint64 r = -qint64(speed) * kScrollSubPerMsPerSpeed;
        const qint64 travel = qint64(m_top + 1) * kScrollSubPixels - s.m_stretchPos;
        due = s.m_stretchStart + (travel <= 0 ? 0 : (travel + r - 1) / r);
    }
    return std::max({earliest, due, m_since + 1});
}
