/*
 * Reads a timetable into seconds for each stop and decides when an automatic run moves on. The
 * caller brings the clock: start sets the first due time, poll names the action once it has
 * passed, and done takes the stop reached and sets the next. Nothing here waits or steps by
 * itself. Without a usable timetable the fixed interval applies.
 */
#include "route/AutoRun.h"

#include "model/FileNames.h"
#include "platform/RegularFile.h"

#include <algorithm>

namespace {

// "HH:MM:SS": two or more hour digits (up to 99), minutes and seconds 00..59.
std::optional<int> parseTime(const QByteArray &t)
{
    const QList<QByteArray> parts = t.split(':');
    if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 || parts[2].size() != 2)
        return std::nullopt;
    int v[3];
    // Checked digit by digit because toInt would also accept a sign, as in "+5".
    for (int i = 0; i < 3; ++i) {
        for (char c : parts[i])
            if (c < '0' || c > '9')
                return std::nullopt;
        v[i] = parts[i].toInt();
    }
    if (v[1] > 59 || v[2] > 59)
        return std::nullopt;
    // 08:15:30 gives 28800 + 900 + 30 = 29730.
    return v[0] * 3600 + v[1] * 60 + v[2];
}

} // namespace

QString timetablePath(const QString &fareFolder, const QString &routeText)
{
    return withTrailingSeparator(fareFolder) + routeFileNumber(routeText) + QStringLiteral("tt.csv");
}

std::optional<Timetable> parseTimetable(const QByteArray &bytes, int recordCount)
{
    if (bytes.isEmpty() || recordCount <= 0)
        return std::nullopt;
    QByteArray all = bytes;
    // Just one final newline is allowed for; a further blank line makes the count differ and
    // rejects the file.
    if (all.endsWith('\n'))
        all.chop(1);
    const QList<QByteArray> lines = all.split('\n');
    if (lines.size() != recordCount)
        return std::nullopt;
    Timetable t;
    t.reserve(size_t(recordCount));
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const QList<QByteArray> f = line.split(',');
        if (f.size() != 2)
            return std::nullopt;
        const std::optional<int> arrival = parseTime(f[0]);
        const std::optional<int> departure = parseTime(f[1]);
        // Equal times pass, falling ones reject the whole table, so the stays computed later are
        // not negative. A run past midnight counts on: 24:10:00 after 23:55:00.
        if (!arrival || !departure || *departure < *arrival || (!t.empty() && *arrival < t.back().departure))
            return std::nullopt;
        t.push_back(StopTimes{*arrival, *departure});
    }
    return t;
}

std::optional<Timetable> loadTimetable(const QString &path, int recordCount)
{
    const FileRead r = readRegularFile(path, kTimetableMaxBytes);
    if (r.status != FileRead::Status::Ok)
        return std::nullopt;
    return parseTimetable(r.bytes, recordCount);
}

void AutoRun::start(qint64 nowMs, int currentStop, int stopCount, std::optional<Timetable> timetable,
                    const Settings &settings)
{
    m_settings = settings;
    m_stopCount = stopCount;
    // stayMs indexes the table by stop, so it is kept only with one entry per stop.
    m_timetable = timetable && int(timetable->size()) == stopCount ? std::move(timetable) : std::nullopt;
    m_state = State::Running;
    schedule(nowMs, currentStop);
    // Started at the last stop without repeat: nothing to run.
    if (m_currentStop >= m_stopCount - 1 && !m_settings.repeat)
        stop();
}

void AutoRun::stop()
{
    m_state = State::Off;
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
    // The stay starts over in full; time waited before the pause is not credited.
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

// A due action is not marked as given: each poll returns it again, so call done before polling
// anew.
AutoRun::Action AutoRun::poll(qint64 nowMs, bool speaking) const
{
    if (m_state != State::Running || nowMs < m_dueAt || speaking)
        return Action::None;
    return m_currentStop >= m_stopCount - 1 ? Action::Restart : Action::Step;
}

void AutoRun::done(qint64 nowMs, int currentStop)
{
    if (m_state != State::Running)
        return;
    if (currentStop == m_currentStop) {
        // An announcement without a step: the next line follows as soon as
        // this one has been spoken, as an operator presses 送り again.
        m_dueAt = nowMs;
        return;
    }
    schedule(nowMs, currentStop);
    if (m_currentStop >= m_stopCount - 1 && !m_settings.repeat)
        stop();
}

void AutoRun::schedule(qint64 nowMs, int currentStop)
{
    // The inner max keeps clamp's upper bound from falling below 0 when there are no stops.
    m_currentStop = std::clamp(currentStop, 0, std::max(0, m_stopCount - 1));
    m_dueAt = nowMs + stayMs(m_currentStop);
}
