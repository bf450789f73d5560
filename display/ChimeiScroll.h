#pragma once
// Motion of a scrolling stop name, following elapsed time.
//
// The display this imitates moved its canvas by Speed / 200 pixels per pass of
// a loop that never slept, so its speed was whatever the machine managed. Here
// the pass rate is fixed and the position is worked out from the time that has
// passed: the visible speed is kScrollPassesPerSecond x Speed / 200 pixels per
// second whatever the frame rate, and nothing waits or loops inside the call
// that sets the text.
//
// Positions are whole numbers of sub-pixels, so that the moment the canvas
// reaches its next pixel is exact: with a fraction held in floating point
// (0.72 as 0.7199...) the timer woke a millisecond early, moved nothing and
// waited a whole frame more.
#include <QtGlobal>
#include <cstdint>
#include <numeric>

// Passes per second of the scroll. With the panel's default Speed of 5 a name
// moves 40 pixels (a little over one character) per second.
inline constexpr qint64 kScrollPassesPerSecond = 1600;

// A pass moves Speed / 200 pixels: per millisecond, Speed x passes / 200000.
// In sub-pixels of 1 / kScrollSubPixels that is Speed x kScrollSubPerMsPerSpeed.
inline constexpr qint64 kScrollSubPixels = 200 * 1000 / std::gcd(kScrollPassesPerSecond, qint64(200 * 1000));
inline constexpr qint64 kScrollSubPerMsPerSpeed = kScrollPassesPerSecond / std::gcd(kScrollPassesPerSecond, qint64(200 * 1000));

// Visible speed in pixels per second for a Speed value.
inline constexpr double scrollPixelsPerSecond(int speed)
{
    return double(kScrollPassesPerSecond) * speed / 200.0;
}

class ChimeiScroll {
public:
    enum class Phase {
        Stopped,  // no scroll
        Entering, // pause below the view before the name first enters
        Moving,   // moving up through the view and beyond it
        Wrapped,  // pause below the view after a wrap
    };

    // Starts a scroll at `now` (milliseconds): the canvas waits below the view
    // for `waitMs`.
    void start(qint64 now, int viewportHeight, int32_t waitMs);
    void stop();

    // Brings the motion up to `now`. `speed` is read as it stands (a Speed of 0
    // becomes 1 when the first pause ends, as the caller's property does);
    // `waitMs` is the pause for a wrap that happens on the way.
    void advance(qint64 now, int16_t &speed, int32_t waitMs, int viewportHeight, int canvasHeight);

    Phase phase() const { return m_phase; }
    bool running() const { return m_phase != Phase::Stopped; }
    // Canvas top in whole pixels; the fraction stays in pos().
    int top() const { return m_top; }
    double pos() const { return double(m_pos) / double(kScrollSubPixels); }
    int wraps() const { return m_wraps; }

    // When the next visible change is due (the end of a pause, or the first
    // millisecond at which the canvas top reaches its next whole pixel or the
    // wrap), but not before `earliest`; -1 when nothing will change (Speed 0
    // while moving).
    qint64 nextChange(qint64 earliest, int speed) const;

private:
    void setPos(qint64 sub);

    // pos at `now` of a stretch of motion at one speed, worked out from the
    // stretch's start so that it does not depend on how often it is asked.
    qint64 posAt(qint64 now) const;
    // First millisecond of the stretch at which pos is below `sub`.
    qint64 firstBelow(qint64 sub) const;
    void beginStretch(qint64 at, int speed);

    Phase m_phase = Phase::Stopped;
    qint64 m_since = 0;    // start of the pause, or the time pos was worked out for
    qint64 m_stretchStart = 0;
    qint64 m_stretchPos = 0;
    int m_stretchSpeed = 0;
    qint64 m_waitEnd = 0;  // end of the pause
    qint64 m_pos = 0;      // in sub-pixels
    int m_top = 0;
    int m_wraps = 0;
};
