// feedreplay: a recorded feed made from a route's timetable, for following
// without a network: one GTFS-Realtime message every 30 s (STOPPED_AT while
// the trip stands at a stop, INCOMING_AT in the last 30 s before one,
// IN_TRANSIT_TO between), as files <POSIX seconds>.pb in a folder.
#include "follow/FeedMessage.h"
#include "platform/FileWrite.h"
#include "route/AutoRun.h"
#include "route/RouteTrips.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTimeZone>

#include <cstdio>

namespace {

constexpr int kStepSeconds = 30;

int usage()
{
    std::fputs("usage: feedreplay TRIPS.csv TIMETABLE.csv OUTDIR TRIP_ID YYYY-MM-DD\n"
               "  Writes OUTDIR/<POSIX seconds>.pb, one vehicle position of TRIP_ID every 30 s\n"
               "  on that service day (times in Japan Standard Time), from TIMETABLE.csv\n"
               "  (Ntt.csv) and the stops of TRIPS.csv (Ntrips.csv) of qm3 import-gtfs.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 6)
        return usage();
    const QDate day = QDate::fromString(a[5], Qt::ISODate);
    if (!day.isValid())
        return usage();
    QString why;
    // The record count is the timetable's line count; the trips file must agree.
    std::optional<Timetable> times;
    for (int n = 1; n <= 301 && !times; ++n)
        times = loadTimetable(a[2], n, nullptr);
    if (!times) {
        loadTimetable(a[2], 1, &why);
        std::fprintf(stderr, "feedreplay: %s\n", qPrintable(why.isEmpty() ? a[2] + ": no timetable" : why));
        return 1;
    }
    const std::optional<RouteTrips> trips = loadRouteTrips(a[1], int(times->size()), &why);
    if (!trips) {
        std::fprintf(stderr, "feedreplay: %s\n", qPrintable(why));
        return 1;
    }
    const QByteArray tripId = a[4].toUtf8();
    if (!trips->trip(tripId)) {
        std::fprintf(stderr, "feedreplay: %s: no trip %s\n", qPrintable(a[1]), tripId.constData());
        return 1;
    }
    if (!QDir().mkpath(a[3])) {
        std::fprintf(stderr, "feedreplay: %s: cannot make the folder\n", qPrintable(a[3]));
        return 1;
    }
    const qint64 midnight = QDateTime(day, QTime(0, 0), QTimeZone(9 * 3600)).toSecsSinceEpoch();
    const Timetable &t = *times;
    const int from = t.front().departure - 2 * kStepSeconds, to = t.back().arrival + kStepSeconds;
    int written = 0;
    for (int s = from; s <= to; s += kStepSeconds) {
        size_t i = 0; // the stop the bus stands at or heads for
        while (i + 1 < t.size() && s > t[i].departure)
            ++i;
        feed::VehiclePosition v;
        v.trip.tripId = tripId;
        v.vehicleId = "sample-bus";
        v.stopSequence = trips->stops[i].sequence;
        v.stopId = trips->stops[i].id;
        v.status = s >= t[i].arrival || i == 0 ? feed::StopStatus::StoppedAt
                   : t[i].arrival - s <= kStepSeconds ? feed::StopStatus::IncomingAt
                                                       : feed::StopStatus::InTransitTo;
        v.timestamp = midnight + s;
        feed::Message m;
        m.timestamp = midnight + s;
        m.entities.push_back({"sample-bus", false, v, std::nullopt});
        const QString path = QDir(a[3]).filePath(QString::number(midnight + s) + QStringLiteral(".pb"));
        if (const FileWriteResult w = writeFileReplacing(path, feed::encode(m)); !w.ok()) {
            std::fprintf(stderr, "feedreplay: %s\n", qPrintable(w.message));
            return 1;
        }
        ++written;
    }
    std::printf("%s: %d messages of trip %s\n", qPrintable(a[3]), written, tripId.constData());
    return 0;
}
