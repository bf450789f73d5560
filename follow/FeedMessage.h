#pragma once
// A GTFS-Realtime feed message as following reads it: plain values, decoded
// from the protocol buffer bytes (FeedDecode) or built by the tests and the
// replay maker (FeedEncode).
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace feed {

enum class StopStatus { IncomingAt = 0, StoppedAt = 1, InTransitTo = 2 };
enum class TripRelation { Scheduled = 0, Added = 1, Unscheduled = 2, Canceled = 3, Replacement = 5,
                          Duplicated = 6, Deleted = 7 };

struct Trip {
    QByteArray tripId, routeId, startDate;
    std::optional<int> directionId;
    TripRelation relation = TripRelation::Scheduled;
};

struct VehiclePosition {
    Trip trip;
    QByteArray vehicleId;
    std::optional<int> stopSequence;
    QByteArray stopId;
    StopStatus status = StopStatus::InTransitTo; // the standard's default
    std::optional<qint64> timestamp;
};

struct StopTimeUpdate {
    std::optional<int> stopSequence;
    QByteArray stopId;
    std::optional<qint64> arrival, departure; // POSIX seconds, when given as times
    bool skipped = false;
    bool noData = false;
};

struct TripUpdate {
    Trip trip;
    QByteArray vehicleId;
    std::vector<StopTimeUpdate> stops;
    std::optional<qint64> timestamp;
};

struct Entity {
    QByteArray id;
    bool deleted = false;
    std::optional<VehiclePosition> vehicle;
    std::optional<TripUpdate> tripUpdate;
};

struct Message {
    QByteArray version;
    bool differential = false;
    std::optional<qint64> timestamp; // the header's, POSIX seconds
    std::vector<Entity> entities;
};

// A response body larger than this is refused unread.
constexpr qint64 kMaxFeedBytes = 8 * 1024 * 1024;

// The message, or nullopt with `why` (English) when the bytes are no feed
// message: not protocol buffers, a required field missing, too large.
std::optional<Message> decode(const QByteArray &bytes, QString *why = nullptr);
// The bytes of a message (what the tests serve and the replay maker writes).
QByteArray encode(const Message &message);

} // namespace feed
