#pragma once
// Where the followed bus is on the route, from one feed message: plain logic
// on the route's trips (route/RouteTrips.h) and the decoded message.
#include "follow/FeedMessage.h"
#include "route/RouteTrips.h"

#include <QByteArray>

#include <optional>

namespace follow {

// A feed header older than this (seconds) is stale; one further ahead of
// the machine's clock than this, a clock that disagrees.
constexpr qint64 kStaleSeconds = 180;
constexpr qint64 kClockAheadSeconds = 300;

enum class Fault {
    None,
    Stale,        // the header's time is older than kStaleSeconds
    ClockAhead,   // the header's time is ahead of the machine's clock
    NoVehicle,    // no vehicle on the route's trips (or the one named is gone)
    Cancelled,    // the trip is cancelled (CANCELED / DELETED)
    NotOnRoute,   // the vehicle named runs another trip (the other direction, another route) or is off the route's stops
};

struct Selection {
    QByteArray trip, vehicle; // named on the command line, else empty
};

struct Where {
    int record = -1;          // 0-based record of the fare data file: the stop the bus is at or heads for
    feed::StopStatus status = feed::StopStatus::InTransitTo;
    QByteArray trip, vehicle;
    qint64 timestamp = 0;     // the position's time (the vehicle's, else the header's), POSIX seconds
    bool fromTripUpdate = false;
};

struct Reading {
    std::optional<Where> where;
    Fault fault = Fault::None;
};

// `locked`: the trip followed so far (kept while it is in the feed);
// `nowSeconds`: the machine's (or the replay's) time.
Reading locate(const RouteTrips &trips, const feed::Message &message, const Selection &selection,
               const QByteArray &locked, qint64 nowSeconds);

} // namespace follow
