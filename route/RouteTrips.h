#pragma once
// The trips of a route as a live feed names them: written by qm3 import-gtfs
// beside the fare data file ("<n>trips.csv", UTF-8), read to find the route's
// vehicle again in a GTFS-Realtime feed.
//
//   trip,<trip_id>,<service_id>,<days>,<first departure>,<last arrival>
//   stop,<stop_id>,<stop_sequence>
//
// days: seven 0/1 from Monday to Sunday (0000000 when the feed's calendar
// does not say); times HH:MM:SS from midnight of the service day (past 24
// hours allowed). One stop line per record of the fare data file, in order.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct RouteTrips {
    struct Trip {
        QByteArray id, service;
        int days = 0;          // bit 0 Monday .. bit 6 Sunday
        int departure = 0;     // seconds
        int arrival = 0;
        bool operator==(const Trip &) const = default;
    };
    struct Stop {
        QByteArray id;
        int sequence = 0;
        bool operator==(const Stop &) const = default;
    };
    std::vector<Trip> trips;
    std::vector<Stop> stops;

    // The record (0-based) with this stop_sequence, else -1.
    int recordOfSequence(int sequence) const;
    // The first record at or after `from` with this stop id, else -1.
    int recordOfStop(const QByteArray &stopId, int from = 0) const;
    // The trip with this id, else null.
    const Trip *trip(const QByteArray &id) const;
};

constexpr qint64 kRouteTripsMaxBytes = 4 * 1024 * 1024;

// What the import writes (a field holding a comma, a quote or a line end
// cannot be written: empty then, with `why`).
QByteArray writeRouteTrips(const RouteTrips &trips, QString *why = nullptr);
// Refused (nullopt, `why` says which line and why) when a line does not
// match, when there is no trip, or the stop lines differ from `recordCount`.
std::optional<RouteTrips> parseRouteTrips(const QByteArray &bytes, int recordCount, QString *why = nullptr);
// Read as a regular file within the bound. A missing file says the route
// was imported before trips were kept: import it again.
std::optional<RouteTrips> loadRouteTrips(const QString &path, int recordCount, QString *why = nullptr);
