#include "follow/FollowLogic.h"

#include <limits>

namespace follow {
namespace {

bool cancelled(const feed::Trip &t)
{
    return t.relation == feed::TripRelation::Canceled || t.relation == feed::TripRelation::Deleted;
}

// Whether the entity's trip and vehicle are the ones asked for.
bool chosen(const feed::Trip &trip, const QByteArray &vehicle, const Selection &s, const QByteArray &locked,
            const RouteTrips &trips)
{
    if (!s.vehicle.isEmpty())
        return vehicle == s.vehicle;
    if (!s.trip.isEmpty())
        return trip.tripId == s.trip;
    if (!locked.isEmpty())
        return trip.tripId == locked;
    return trips.trip(trip.tripId) != nullptr;
}

int departure(const RouteTrips &trips, const QByteArray &trip)
{
    const RouteTrips::Trip *t = trips.trip(trip);
    return t ? t->departure : std::numeric_limits<int>::max();
}

int recordOf(const RouteTrips &trips, const std::optional<int> &sequence, const QByteArray &stopId)
{
    if (sequence) {
        if (const int r = trips.recordOfSequence(*sequence); r >= 0)
            return r;
    }
    return stopId.isEmpty() ? -1 : trips.recordOfStop(stopId);
}

} // namespace

Reading locate(const RouteTrips &trips, const feed::Message &m, const Selection &s, const QByteArray &locked,
               qint64 now)
{
    Reading r;
    const qint64 header = m.timestamp.value_or(now);
    if (header < now - kStaleSeconds) {
        r.fault = Fault::Stale;
        return r;
    }
    if (header > now + kClockAheadSeconds) {
        r.fault = Fault::ClockAhead;
        return r;
    }
    // The locked trip when it is still there, else the earliest departing.
    const feed::Entity *best = nullptr;
    bool lockedSeen = false;
    for (const feed::Entity &e : m.entities)
        if (e.vehicle && !e.deleted && !locked.isEmpty() && e.vehicle->trip.tripId == locked)
            lockedSeen = true;
    const QByteArray lock = lockedSeen ? locked : QByteArray();
    for (const feed::Entity &e : m.entities) {
        if (e.deleted || !e.vehicle || !chosen(e.vehicle->trip, e.vehicle->vehicleId, s, lock, trips))
            continue;
        if (!best || departure(trips, e.vehicle->trip.tripId) < departure(trips, best->vehicle->trip.tripId))
            best = &e;
    }
    if (best) {
        const feed::VehiclePosition &v = *best->vehicle;
        if (cancelled(v.trip)) {
            r.fault = Fault::Cancelled;
            return r;
        }
        const int record = trips.trip(v.trip.tripId) ? recordOf(trips, v.stopSequence, v.stopId) : -1;
        if (record < 0) {
            r.fault = Fault::NotOnRoute;
            return r;
        }
        r.where = Where{record, v.status, v.trip.tripId, v.vehicleId, v.timestamp.value_or(header), false};
        return r;
    }
    // No position: the trip update's first stop still to come.
    for (const feed::Entity &e : m.entities) {
        if (e.deleted || !e.tripUpdate || !chosen(e.tripUpdate->trip, e.tripUpdate->vehicleId, s, lock, trips))
            continue;
        const feed::TripUpdate &u = *e.tripUpdate;
        if (cancelled(u.trip)) {
            r.fault = Fault::Cancelled;
            return r;
        }
        if (!trips.trip(u.trip.tripId)) {
            r.fault = Fault::NotOnRoute;
            return r;
        }
        for (const feed::StopTimeUpdate &st : u.stops) {
            const std::optional<qint64> at = st.arrival ? st.arrival : st.departure;
            if (st.skipped || st.noData || !at || *at < header)
                continue;
            const int record = recordOf(trips, st.stopSequence, st.stopId);
            if (record < 0)
                continue;
            r.where = Where{record, feed::StopStatus::InTransitTo, u.trip.tripId, u.vehicleId,
                            u.timestamp.value_or(header), true};
            return r;
        }
    }
    r.fault = Fault::NoVehicle;
    return r;
}

} // namespace follow
