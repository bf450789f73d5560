#pragma once
// Motion of a scrolling stop name, following elapsed time.
//
// The display this imitates moved its canvas by Speed / 200 pixels per pass of
// a loop that never slept, so its speed was whatever the machine managed. Here
// the pass rate is fixed and the position is worked out from the time that has
// passed: the visible speed is kScrollPassesPerSecond x Speed / 200 pixels per
// second whatever the frame rate, and nothing waits or loops inside the call
// that sets the text.
#include <QtGlobal>
#include <cstdint>

// Passes per second of the scroll. With the panel's default Speed of 5 a name
// moves 40 pixels (a little over one character) per second.
inline constexpr double kScrollPassesPerSecond = 1600.0;

// Visible speed in pixels per second for a Speed value.
inline constexpr double scrollPixelsPerSecond(int speed)
{
    return kScrollPassesPerSecond * speed / 200.0;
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
    double pos() const { return m_pos; }
    int wraps() const { return m_wraps; }

    // When the next visible change is due (the end of a pause, or the moment
    // the canvas top reaches its next whole pixel or the wrap), but not before
    // `earliest`; -1 when nothing will change (Speed 0 while moving).
    qint64 nextChange(qint64 earliest, int speed) const;

private:
    void setPos(double pos);

    Phase m_phase = Phase::Stopped;
    qint64 m_since = 0;    // start of the pause, or the time pos was worked out for
    qint64 m_waitEnd = 0;  // end of the pause
    double m_pos = 0;
    int m_top = 0;
    int m_wraps = 0;
};
