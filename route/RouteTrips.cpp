#include "route/RouteTrips.h"

#include "platform/RegularFile.h"

#include <QList>

#include <algorithm>
#include <cstdio>

namespace {

std::optional<RouteTrips> refuse(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return std::nullopt;
}

// "H:MM:SS" (hours of any length up to 3 digits).
std::optional<int> parseTime(const QByteArray &t)
{
    const QList<QByteArray> p = t.split(':');
    if (p.size() != 3 || p[0].isEmpty() || p[0].size() > 3 || p[1].size() != 2 || p[2].size() != 2)
        return std::nullopt;
    int v[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (char c : p[i])
            if (c < '0' || c > '9')
                return std::nullopt;
        v[i] = p[i].toInt();
    }
    if (v[1] > 59 || v[2] > 59)
        return std::nullopt;
    return v[0] * 3600 + v[1] * 60 + v[2];
}

QByteArray timeText(int s)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    return buf;
}

bool writable(const QByteArray &f)
{
    return !f.contains(',') && !f.contains('"') && !f.contains('\n') && !f.contains('\r');
}

} // namespace

int RouteTrips::recordOfSequence(int sequence) const
{
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i].sequence == sequence)
            return int(i);
    return -1;
}

int RouteTrips::recordOfStop(const QByteArray &stopId, int from) const
{
    for (size_t i = size_t(std::max(from, 0)); i < stops.size(); ++i)
        if (stops[i].id == stopId)
            return int(i);
    return -1;
}

const RouteTrips::Trip *RouteTrips::trip(const QByteArray &id) const
{
    for (const Trip &t : trips)
        if (t.id == id)
            return &t;
    return nullptr;
}

QByteArray writeRouteTrips(const RouteTrips &trips, QString *why)
{
    QByteArray out;
    for (const RouteTrips::Trip &t : trips.trips) {
        if (!writable(t.id) || !writable(t.service) || t.id.isEmpty()) {
            if (why)
                *why = QStringLiteral("trip id \"%1\" or its service id holds a comma, a quote or a line end")
                           .arg(QString::fromUtf8(t.id));
            return {};
        }
        QByteArray days;
        for (int d = 0; d < 7; ++d)
            days += (t.days >> d & 1) ? '1' : '0';
        out += "trip," + t.id + ',' + t.service + ',' + days + ',' + timeText(t.departure) + ','
               + timeText(t.arrival) + '\n';
    }
    for (const RouteTrips::Stop &s : trips.stops) {
        if (!writable(s.id) || s.id.isEmpty()) {
            if (why)
                *why = QStringLiteral("stop id \"%1\" is empty or holds a comma, a quote or a line end")
                           .arg(QString::fromUtf8(s.id));
            return {};
        }
        out += "stop," + s.id + ',' + QByteArray::number(s.sequence) + '\n';
    }
    return out;
}

std::optional<RouteTrips> parseRouteTrips(const QByteArray &bytes, int recordCount, QString *why)
{
    QByteArray all = bytes;
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    if (all.endsWith('\n'))
        all.chop(1);
    if (all.isEmpty())
        return refuse(why, QStringLiteral("the file is empty"));
    RouteTrips r;
    const QList<QByteArray> lines = all.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        const QString at = QStringLiteral("line %1: ").arg(n + 1);
        if (line.contains('"') || line.contains('\r'))
            return refuse(why, at + QStringLiteral("a quote or a carriage return inside the line"));
        const QList<QByteArray> f = line.split(',');
        if (f[0] == "trip") {
            if (!r.stops.empty())
                return refuse(why, at + QStringLiteral("a trip line after the stop lines"));
            if (f.size() != 6 || f[1].isEmpty() || f[3].size() != 7)
                return refuse(why, at + QStringLiteral("not \"trip,id,service,days,departure,arrival\""));
            RouteTrips::Trip t{f[1], f[2], 0, 0, 0};
            for (int d = 0; d < 7; ++d) {
                if (f[3][d] != '0' && f[3][d] != '1')
                    return refuse(why, at + QStringLiteral("the days are seven 0 or 1, Monday first"));
                t.days |= (f[3][d] == '1') << d;
            }
            const std::optional<int> dep = parseTime(f[4]), arr = parseTime(f[5]);
            if (!dep || !arr || *arr < *dep)
                return refuse(why, at + QStringLiteral("the times are HH:MM:SS, the arrival not before the departure"));
            t.departure = *dep;
            t.arrival = *arr;
            r.trips.push_back(std::move(t));
        } else if (f[0] == "stop") {
            bool ok = false;
            const int seq = f.size() == 3 ? f[2].toInt(&ok) : 0;
            if (f.size() != 3 || f[1].isEmpty() || !ok || seq < 0)
                return refuse(why, at + QStringLiteral("not \"stop,stop id,stop sequence\""));
            if (!r.stops.empty() && seq <= r.stops.back().sequence)
                return refuse(why, at + QStringLiteral("the stop sequence does not rise"));
            r.stops.push_back({f[1], seq});
        } else {
            return refuse(why, at + QStringLiteral("neither a trip nor a stop line"));
        }
    }
    if (r.trips.empty())
        return refuse(why, QStringLiteral("no trip line"));
    if (int(r.stops.size()) != recordCount)
        return refuse(why, QStringLiteral("%1 stop lines for the %2 stops of the route")
                               .arg(r.stops.size()).arg(recordCount));
    return r;
}

std::optional<RouteTrips> loadRouteTrips(const QString &path, int recordCount, QString *why)
{
    if (why)
        why->clear();
    const FileRead r = readRegularFile(path, kRouteTripsMaxBytes);
    if (r.status == FileRead::Status::Missing)
        return refuse(why, QStringLiteral("%1: no such file; import the route again with qm3 import-gtfs "
                                          "to follow a live feed").arg(path));
    if (r.status == FileRead::Status::TooLarge)
        return refuse(why, QStringLiteral("%1: %2 bytes, more than a trips file may have (%3)")
                               .arg(path).arg(r.size).arg(kRouteTripsMaxBytes));
    if (r.status != FileRead::Status::Ok)
        return refuse(why, QStringLiteral("%1: %2").arg(path, r.problem()));
    QString fault;
    std::optional<RouteTrips> t = parseRouteTrips(r.bytes, recordCount, &fault);
    if (!t && why)
        *why = path + QStringLiteral(": ") + fault;
    return t;
}
