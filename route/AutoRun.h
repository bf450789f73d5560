#pragma once
// The automatic run (自動運行): when the route steps by itself, from the
// route's timetable or a fixed interval. Plain logic on a clock the caller
// reads; the console does the steps and keeps the timer.
#include "route/AutoRunValues.h"
#include "route/Timetable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class AutoRun {
public:
    struct Settings {
        int intervalSeconds = autorun::kIntervalDefaultSeconds;
        int speed = 1;       // one of the speed factors; divides timetable times
        bool repeat = false; // at the last stop: wait, set the route again, go on
    };
    enum class Action {
        None,    // nothing now
        Step,    // one stop forward, as the operator would
        Restart, // the route setting again, from the start section
        Announce, // the arrival at the last stop: its announcement, no step
    };

    // Starts at `currentStop` (0-based) of `stopCount` stops; the first step
    // is due one stop's time from `nowMs`. A timetable must have stopCount lines.
    void start(qint64 nowMs, int currentStop, int stopCount, std::optional<Timetable> timetable,
               const Settings &settings);
    // Ends the run: nothing is due any more.
    void stop();
    // Holds the run; resume() goes on from `currentStop`, one stop's time from `nowMs`.
    void pause();
    void resume(qint64 nowMs, int currentStop);
    // Applies from the next stop on.
    void setSettings(const Settings &settings) { m_settings = settings; }

    bool running() const { return m_state != State::Off; }
    bool paused() const { return m_state == State::Paused; }
    bool timed() const { return m_timetable.has_value(); } // by the timetable
    // When the next action is due on the caller's clock, if one is.
    std::optional<qint64> dueAt() const;

    // What to do at `nowMs`; while `speaking` a due step waits for the speech
    // to end. After doing it, the caller reports where the route is now.
    Action poll(qint64 nowMs, bool speaking) const;
    // The step, the restart or the arrival's announcement is done at `nowMs`:
    // the route shows `currentStop`. At the last stop the run ends, unless it
    // repeats; when `arrivalLine` (an announcement without a step follows the
    // last stop's), that is due first, when the bus arrives there, and the
    // run ends (or dwells before the restart) after it. A step that did not
    // move (an announcement line without a step) makes the next one due at
    // once, once the speech has ended.
    void done(qint64 nowMs, int currentStop, bool arrivalLine = false);

    // Milliseconds the run stays at `stop` before the next step (or, at the
    // last stop with repeat, before the restart).
    qint64 stayMs(int stop) const;
    // Milliseconds from the step onto the last stop to the arrival there: by
    // the timetable, else the fixed interval.
    qint64 arrivalMs() const;

private:
    enum class State { Off, Running, Paused };
    void schedule(qint64 nowMs, int currentStop);

    State m_state = State::Off;
    Settings m_settings;
    std::optional<Timetable> m_timetable;
    int m_stopCount = 0;
    int m_currentStop = 0;
    qint64 m_dueAt = 0;
    bool m_arrival = false; // at the last stop, its arrival announcement due
};
