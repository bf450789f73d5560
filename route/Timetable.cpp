#include "route/Timetable.h"

#include "model/FileNames.h"
#include "platform/RegularFile.h"

#include <QList>

#include <algorithm>

namespace {

enum class TimeFault { None, Form, Range };

// "HH:MM:SS": two hour digits (up to 99), minutes and seconds 00..59.
std::optional<int> parseTime(const QByteArray &t, TimeFault &fault)
{
    fault = TimeFault::Form;
    const QList<QByteArray> parts = t.split(':');
    if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 || parts[2].size() != 2)
        return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        for (char c : parts[i])
            if (c < '0' || c > '9')
                return std::nullopt;
        v[i] = parts[i].toInt();
    }
    fault = TimeFault::Range;
    if (v[1] > 59 || v[2] > 59)
        return std::nullopt;
    fault = TimeFault::None;
    return v[0] * 3600 + v[1] * 60 + v[2];
}

QString timeText(int seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<Timetable> refuse(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

} // namespace

QString timetablePath(const QString &fareFolder, const QString &routeText)
{
    return withTrailingSeparator(fareFolder) + timetableFileName(routeFileNumber(routeText));
}

std::optional<Timetable> parseTimetable(const QByteArray &bytes, int recordCount, QString *why)
{
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    if (all.isEmpty())
        return refuse(why, QStringLiteral("the file is empty"));
    if (recordCount <= 0)
        return refuse(why, QStringLiteral("the route has no stops"));
    if (all.endsWith('\n'))
        all.chop(1);
    const QList<QByteArray> lines = all.split('\n');
    Timetable t;
    t.reserve(size_t(std::min<qsizetype>(lines.size(), recordCount)));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString at = QStringLiteral("line %1: ").arg(n + 1);
        if (line.isEmpty())
            return refuse(why, at + QStringLiteral("the line is empty"));
        const QList<QByteArray> f = line.split(',');
        if (f.size() != 2)
            return refuse(why, at + QStringLiteral("not \"HH:MM:SS,HH:MM:SS\" (arrival, departure)"));
        TimeFault fa = TimeFault::None, fd = TimeFault::None;
        const std::optional<int> arrival = parseTime(f[0], fa);
        const std::optional<int> departure = parseTime(f[1], fd);
        if (fa == TimeFault::Form || fd == TimeFault::Form)
            return refuse(why, at + QStringLiteral("not \"HH:MM:SS,HH:MM:SS\" (arrival, departure)"));
        if (!arrival || !departure)
            return refuse(why, at + QStringLiteral("minutes and seconds run from 00 to 59"));
        if (*departure < *arrival)
            return refuse(why, at + QStringLiteral("the departure %1 is before the arrival %2")
                                        .arg(timeText(*departure), timeText(*arrival)));
        if (!t.empty() && *arrival < t.back().departure)
            return refuse(why, at + QStringLiteral("the arrival %1 is before the departure %2 of line %3")
                                        .arg(timeText(*arrival), timeText(t.back().departure)).arg(n));
        t.push_back(StopTimes{*arrival, *departure});
    }
    if (int(t.size()) != recordCount)
        return refuse(why, QStringLiteral("%1 for the %2 stops of the route (one line a stop)")
                               .arg(t.size() == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(t.size()))
                               .arg(recordCount));
    return t;
}

std::optional<Timetable> loadTimetable(const QString &path, int recordCount, QString *why)
{
    if (why)
        why->clear();
    const FileRead r = readRegularFile(path, kTimetableMaxBytes);
    if (r.status == FileRead::Status::Missing)
        return std::nullopt;
    if (r.status == FileRead::Status::TooLarge)
        return refuse(why, QStringLiteral("%1: %2 bytes, more than a timetable may have (%3)")
                               .arg(path).arg(r.size).arg(kTimetableMaxBytes));
    if (r.status != FileRead::Status::Ok)
        return refuse(why, QStringLiteral("%1: %2").arg(path, r.problem()));
    QString fault;
    std::optional<Timetable> t = parseTimetable(r.bytes, recordCount, &fault);
    if (!t && why)
        *why = path + QStringLiteral(": ") + fault;
    return t;
}

std::optional<QByteArray> writeTimetable(const Timetable &t)
{
    QByteArray out;
    for (const StopTimes &s : t) {
        if (s.arrival < 0 || s.departure < 0 || s.arrival >= 100 * 3600 || s.departure >= 100 * 3600)
            return std::nullopt;
        out += timeText(s.arrival).toLatin1() + ',' + timeText(s.departure).toLatin1() + '\n';
    }
    return out;
}
