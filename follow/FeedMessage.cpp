#include "follow/FeedMessage.h"

#include "gtfs-realtime.pb.h"

#include <limits>

namespace feed {
namespace {

namespace rt = transit_realtime;

QByteArray bytes(const std::string &s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string str(const QByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

// Times past what a qint64 of seconds can say are taken as not given.
std::optional<qint64> seconds(bool has, quint64 v)
{
    if (!has || v > quint64(std::numeric_limits<qint64>::max() / 1000))
        return std::nullopt;
    return qint64(v);
}

Trip trip(const rt::TripDescriptor &d)
{
    Trip t;
    t.tripId = bytes(d.trip_id());
    t.routeId = bytes(d.route_id());
    t.startDate = bytes(d.start_date());
    if (d.has_direction_id() && d.direction_id() <= 1)
        t.directionId = int(d.direction_id());
    t.relation = TripRelation(int(d.schedule_relationship()));
    return t;
}

std::optional<int> sequence(bool has, quint32 v)
{
    if (!has || v > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(v);
}

void fill(rt::TripDescriptor &d, const Trip &t)
{
    if (!t.tripId.isEmpty())
        d.set_trip_id(str(t.tripId));
    if (!t.routeId.isEmpty())
        d.set_route_id(str(t.routeId));
    if (!t.startDate.isEmpty())
        d.set_start_date(str(t.startDate));
    if (t.directionId)
        d.set_direction_id(quint32(*t.directionId));
    if (t.relation != TripRelation::Scheduled)
        d.set_schedule_relationship(rt::TripDescriptor::ScheduleRelationship(int(t.relation)));
}

} // namespace

std::optional<Message> decode(const QByteArray &body, QString *why)
{
    auto refuse = [why](const QString &text) -> std::optional<Message> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (body.size() > kMaxFeedBytes)
        return refuse(QStringLiteral("%1 bytes, more than a feed message may have (%2)").arg(body.size()).arg(kMaxFeedBytes));
    if (body.isEmpty())
        return refuse(QStringLiteral("the answer is empty"));
    rt::FeedMessage m;
    // Parsed partially and checked after, so that the library logs nothing.
    if (!m.ParsePartialFromArray(body.constData(), int(body.size())) || !m.IsInitialized())
        return refuse(QStringLiteral("not a GTFS-Realtime feed message (protocol buffers)"));
    Message out;
    out.version = bytes(m.header().gtfs_realtime_version());
    out.differential = m.header().incrementality() == rt::FeedHeader::DIFFERENTIAL;
    out.timestamp = seconds(m.header().has_timestamp(), m.header().timestamp());
    out.entities.reserve(size_t(m.entity_size()));
    for (const rt::FeedEntity &e : m.entity()) {
        Entity en;
        en.id = bytes(e.id());
        en.deleted = e.is_deleted();
        if (e.has_vehicle()) {
            const rt::VehiclePosition &v = e.vehicle();
            VehiclePosition p;
            if (v.has_trip())
                p.trip = trip(v.trip());
            p.vehicleId = bytes(v.vehicle().id());
            p.stopSequence = sequence(v.has_current_stop_sequence(), v.current_stop_sequence());
            p.stopId = bytes(v.stop_id());
            p.status = StopStatus(int(v.current_status()));
            p.timestamp = seconds(v.has_timestamp(), v.timestamp());
            en.vehicle = std::move(p);
        }
        if (e.has_trip_update()) {
            const rt::TripUpdate &u = e.trip_update();
            TripUpdate t;
            t.trip = trip(u.trip());
            t.vehicleId = bytes(u.vehicle().id());
            t.timestamp = seconds(u.has_timestamp(), u.timestamp());
            for (const rt::TripUpdate::StopTimeUpdate &s : u.stop_time_update()) {
                StopTimeUpdate su;
                su.stopSequence = sequence(s.has_stop_sequence(), s.stop_sequence());
                su.stopId = bytes(s.stop_id());
                if (s.has_arrival() && s.arrival().has_time() && s.arrival().time() >= 0)
                    su.arrival = s.arrival().time();
                if (s.has_departure() && s.departure().has_time() && s.departure().time() >= 0)
                    su.departure = s.departure().time();
                su.skipped = s.schedule_relationship() == rt::TripUpdate::StopTimeUpdate::SKIPPED;
                su.noData = s.schedule_relationship() == rt::TripUpdate::StopTimeUpdate::NO_DATA;
                t.stops.push_back(std::move(su));
            }
            en.tripUpdate = std::move(t);
        }
        out.entities.push_back(std::move(en));
    }
    return out;
}

QByteArray encode(const Message &message)
{
    rt::FeedMessage m;
    m.mutable_header()->set_gtfs_realtime_version(message.version.isEmpty() ? "2.0" : str(message.version));
    if (message.differential)
        m.mutable_header()->set_incrementality(rt::FeedHeader::DIFFERENTIAL);
    if (message.timestamp)
        m.mutable_header()->set_timestamp(quint64(*message.timestamp));
    for (const Entity &en : message.entities) {
        rt::FeedEntity *e = m.add_entity();
        e->set_id(str(en.id));
        if (en.deleted)
            e->set_is_deleted(true);
        if (en.vehicle) {
            const VehiclePosition &p = *en.vehicle;
            rt::VehiclePosition *v = e->mutable_vehicle();
            fill(*v->mutable_trip(), p.trip);
            if (!p.vehicleId.isEmpty())
                v->mutable_vehicle()->set_id(str(p.vehicleId));
            if (p.stopSequence)
                v->set_current_stop_sequence(quint32(*p.stopSequence));
            if (!p.stopId.isEmpty())
                v->set_stop_id(str(p.stopId));
            v->set_current_status(rt::VehiclePosition::VehicleStopStatus(int(p.status)));
            if (p.timestamp)
                v->set_timestamp(quint64(*p.timestamp));
        }
        if (en.tripUpdate) {
            const TripUpdate &t = *en.tripUpdate;
            rt::TripUpdate *u = e->mutable_trip_update();
            fill(*u->mutable_trip(), t.trip);
            if (!t.vehicleId.isEmpty())
                u->mutable_vehicle()->set_id(str(t.vehicleId));
            if (t.timestamp)
                u->set_timestamp(quint64(*t.timestamp));
            for (const StopTimeUpdate &su : t.stops) {
                rt::TripUpdate::StopTimeUpdate *s = u->add_stop_time_update();
                if (su.stopSequence)
                    s->set_stop_sequence(quint32(*su.stopSequence));
                if (!su.stopId.isEmpty())
                    s->set_stop_id(str(su.stopId));
                if (su.arrival)
                    s->mutable_arrival()->set_time(*su.arrival);
                if (su.departure)
                    s->mutable_departure()->set_time(*su.departure);
                if (su.skipped)
                    s->set_schedule_relationship(rt::TripUpdate::StopTimeUpdate::SKIPPED);
                else if (su.noData)
                    s->set_schedule_relationship(rt::TripUpdate::StopTimeUpdate::NO_DATA);
            }
        }
    }
    std::string out;
    m.SerializeToString(&out);
    return bytes(out);
}

} // namespace feed
