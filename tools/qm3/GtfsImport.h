#pragma once
// qm3 import-gtfs: the stops and fares of one stop pattern of a GTFS(-JP)
// feed as a route's fare data file (or its CSV form).
#include "route/FareFile.h"
#include "tools/qm3/GtfsAnnounce.h"
#include "tools/qm3/GtfsFeed.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace gtfs {

struct Stop {
    QByteArray id;
    QString name;      // the parent station's name when it has one
    QByteArray zone;   // the parent station's zone when it has none itself
    int station = -1;  // the index of its parent station, else its own
};

struct Route {
    QByteArray id;
    QString shortName, longName, agency;
    QString via; // via_stop of GTFS-JP's routes_jp.txt, when given
};

// One stop of a trip: no pickup means nobody may board there.
struct Visit {
    int stop = 0;
    bool noPickup = false;
    bool noDropOff = false;
    bool operator==(const Visit &) const = default;
};

// Seconds from the start of the service day (GTFS times may pass 24:00);
// -1 where the feed gives none.
struct StopTime {
    int arrival = -1, departure = -1;
    bool operator==(const StopTime &) const = default;
};

// Trips of one route and direction that call at the same stops alike.
struct Pattern {
    int route = 0;
    QByteArray direction;   // direction_id as written, may be empty
    std::vector<Visit> visits;
    std::vector<QByteArray> trips;
    std::vector<QByteArray> services;          // service_id, per trip
    std::vector<QString> headsigns;            // trip_headsign, per trip
    std::vector<QString> vias;                 // via_stop of the trip's jp_pattern_id (pattern_jp.txt)
    std::vector<std::vector<StopTime>> times;  // per trip, per visit
    std::vector<int> sequences;                // stop_sequence per visit, of its first trip
    int number = 0;         // 1.. within its route, as --list shows it
};

struct Feed {
    std::vector<Stop> stops;
    std::vector<Route> routes;
    std::vector<Pattern> patterns;   // by route, then number
    QHash<QByteArray, int> routeIndex, tripPattern;
    // Prices in yen by route_id, origin_id, destination_id joined by NUL;
    // empty is any. Distinct prices, lowest first: a loop that passes a zone
    // twice has two rules for one pair.
    QHash<QByteArray, std::vector<int>> fareRules;
    int rulesWithContains = 0;       // fare_rules with contains_id, not used
    int badTimes = 0;                // stop times not H:MM:SS, taken as none
    QStringList damagedIds;          // "file:line: column value" a spreadsheet made
    int damagedIdCount = 0;
    // Days of a service (bit 0 Monday .. bit 6 Sunday) and its dates
    // (yyyymmdd) from calendar.txt; dates added and removed by
    // calendar_dates.txt.
    struct Service {
        int days = 0;
        QByteArray start, end;
        std::vector<QDate> added, removed;
    };
    QHash<QByteArray, Service> services;
    QByteArray feedStart, feedEnd;   // feed_info.txt, when given
    Translations translations;       // from translations.txt, when the feed has one
};

// Reads the feed's stops, routes, trips and stop times, and with fares also
// fare_attributes and fare_rules. False with a message naming the file and
// line.
bool loadFeed(FeedSource &source, bool fares, Feed &feed, QString &error);

struct Imported {
    std::vector<StopRecord> records;
    int tickets = 0;
    int minFare = 0, maxFare = 0;    // over the fares found
    std::vector<int> pairsByKind;    // per lookup kind, see kindText()
    int missingCells = 0;
    QStringList missingPairs;        // distinct zone pairs, in stop order
    // Zone pairs with more than one price, and the first few as text with
    // their prices; cells where every candidate was below the fare the
    // ticket showed at the stop before.
    int ambiguousPairs = 0;
    QStringList ambiguousListed;
    int fallingCells = 0;
    QString error;                   // set when the pattern cannot be written
};

// The pattern's trips with their service days and its stops' ids and
// sequences, as the trips file holds them; empty with `why` when an id
// cannot be written.
QByteArray routeTrips(const Feed &feed, const Pattern &pattern, QString &why);

// The records of a pattern. A missing fare is an error unless missingFare is
// given, which then fills those cells.
Imported importPattern(const Feed &feed, const Pattern &pattern, const int16_t *missingFare);

// Warnings about the feed as a whole: its validity dates against today,
// ids a spreadsheet damaged, times in another form.
QStringList feedWarnings(const Feed &feed, const QDate &today);

// Warnings about one imported pattern: stops visited twice, a last stop
// that lets people board.
QStringList patternWarnings(const Feed &feed, const Pattern &pattern);

// Readings the feed gives for the pattern's stops that are not used or look
// wrong: not kana, or not ending as the written name does. Names in `skip`
// (read otherwise) are left out.
QStringList readingWarnings(const Feed &feed, const Pattern &pattern, const QStringList &skip = {});

// "07:05–18:05, Mon–Fri": the first and last departure of the pattern's
// trips and the days its services run.
QString patternTimes(const Feed &feed, const Pattern &pattern);

// Where the trip of the pattern goes, for its departure announcement: the
// trip's headsign ("港ターミナル", also "県庁前経由 港ターミナル行"), else
// the last stop; by the feed's via stop (pattern_jp.txt for the trip's
// jp_pattern_id, else routes_jp.txt for its route) when the trip passes
// it, and a loop, which ends where it starts, by its middle stop. The
// names are the records' (as written into the fare data file).
Journey journey(const Feed &feed, const Pattern &pattern, int trip, const std::vector<StopRecord> &records);

// The trip of a pattern whose running times (every time after its first
// departure) the most trips share; ties go to the earliest. -1 without trips.
int typicalTrip(const Pattern &pattern);

// The timetable of one trip of the pattern: a line "HH:MM:SS,HH:MM:SS"
// (arrival, departure) per visit, LF ended. Times the feed leaves out between
// two given ones are spread evenly. Empty with why set when the first or the
// last stop has no time or the times go backwards.
QByteArray timetable(const Pattern &pattern, int trip, QString &why);

// "rules of route R50 by origin and destination zone" ...
QString kindText(int kind, const QByteArray &routeId);

} // namespace gtfs

namespace qm3 {

// The import-gtfs command; args follow the command name. Same streams and
// exit status as qm3::run().
int importGtfs(const QStringList &args, QByteArray &out, QByteArray &err);

QString importGtfsUsage();

} // namespace qm3
