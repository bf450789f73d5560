#include "tools/qm3/GtfsImport.h"
#include "model/FileNames.h"

#include "platform/Cp932.h"
#include "platform/FileWrite.h"
#include "platform/FullWidth.h"
#include "platform/RegularFile.h"
#include "route/RouteTrips.h"
#include "route/Timetable.h"
#include "sound/Readings.h"
#include "sound/TapeFile.h"
#include "tools/qm3/GtfsCsv.h"
#include "tools/qm3/Qm3.h"
#include "tools/qm3/RouteCsv.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

namespace gtfs {
namespace {

constexpr int kMaxTickets = kDataColumns;   // one column per ticket number
constexpr int kLookupKinds = 8;
constexpr int kListedPairs = 5;

// A feed file split into its table, with messages that name file and line.
struct File {
    QString name;
    CsvTable table;
    bool present = false;

    QString at(qsizetype row) const { return QStringLiteral("%1:%2").arg(name).arg(table.line(row)); }
};

QString text(QByteArrayView v)
{
    return QString::fromUtf8(v);
}

bool utf8(QByteArrayView v, QString &out)
{
    QStringDecoder dec(QStringDecoder::Utf8);
    out = dec.decode(v);
    return !dec.hasError();
}

// Why bytes are no UTF-8 text (a NUL byte: a binary file), or empty.
QString textProblem(const QByteArray &bytes)
{
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QStringLiteral("line %1 holds a NUL byte: a binary file, not a table")
            .arg(bytes.left(nul).count('\n') + 1);
    QStringDecoder whole(QStringDecoder::Utf8);
    if (const QString all = whole.decode(bytes); !whole.hasError())
        return {};
    qsizetype from = 0;
    for (qint64 line = 1; from < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        QStringDecoder dec(QStringDecoder::Utf8);
        const QString decoded = dec.decode(QByteArrayView(bytes).sliced(from, end - from)); // decodes only when kept
        if (dec.hasError())
            return QStringLiteral("line %1 is not UTF-8 (GTFS files are UTF-8)").arg(line);
        from = end + 1;
    }
    return {};
}

// mustBeText: refused unless the bytes are UTF-8 text (for a file whose
// bad bytes would otherwise only show as values nobody can use).
bool loadFile(FeedSource &source, const QString &name, bool required, File &file, QString &error,
              bool mustBeText = false)
{
    file.name = name;
    QByteArray bytes;
    QString why;
    switch (source.read(name, bytes, why)) {
    case FeedSource::Read::Missing:
        if (required) {
            error = QStringLiteral("the feed has no %1").arg(name);
            return false;
        }
        return true;
    case FeedSource::Read::Failed:
        error = why;
        return false;
    case FeedSource::Read::Ok:
        break;
    }
    if (const QString bad = mustBeText ? textProblem(bytes) : QString(); !bad.isEmpty()) {
        error = QStringLiteral("%1: %2").arg(name, bad);
        return false;
    }
    if (!file.table.parse(bytes)) {
        error = QStringLiteral("%1:%2: %3").arg(name).arg(file.table.errorLine()).arg(file.table.error());
        return false;
    }
    file.present = true;
    return true;
}

bool columns(const File &file, std::initializer_list<const char *> names, std::vector<int> &idx,
             int required, QString &error)
{
    idx.clear();
    int i = 0;
    for (const char *n : names) {
        const int c = file.table.column(n);
        if (c < 0 && i < required) {
            error = QStringLiteral("%1: no column %2 in the header line").arg(file.name, QLatin1String(n));
            return false;
        }
        idx.push_back(c);
        ++i;
    }
    return true;
}

// A whole number from 0 to max.
bool count(QByteArrayView v, int max, int &out)
{
    if (v.isEmpty() || v.size() > 10)
        return false;
    qint64 n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > max)
        return false;
    out = int(n);
    return true;
}

// GTFS prices are decimal; yen have no fraction.
bool yen(QByteArrayView v, int &out)
{
    const qsizetype dot = v.indexOf('.');
    QByteArrayView whole = dot < 0 ? v : v.first(dot);
    if (dot >= 0) {
        const QByteArrayView frac = v.sliced(dot + 1);
        for (char c : frac)
            if (c != '0')
                return false;
    }
    return count(whole, std::numeric_limits<int16_t>::max(), out);
}

// "H:MM:SS" or "HH:MM:SS" in seconds; hours past 24 are the next day of the
// same service. -1 for an empty field, -2 for one in another form.
int seconds(QByteArrayView v)
{
    if (v.isEmpty())
        return -1;
    if (v.size() < 7 || v.size() > 8)
        return -2;
    const qsizetype h = v.size() - 6;
    if (v[h] != ':' || v[h + 3] != ':')
        return -2;
    int part[3] = {0, 0, 0};
    const qsizetype start[3] = {0, h + 1, h + 4}, len[3] = {h, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (qsizetype k = 0; k < len[i]; ++k) {
            const char c = v[start[i] + k];
            if (c < '0' || c > '9')
                return -2;
            part[i] = part[i] * 10 + (c - '0');
        }
    if (part[1] > 59 || part[2] > 59)
        return -2;
    return part[0] * 3600 + part[1] * 60 + part[2];
}

QByteArray ruleKey(QByteArrayView route, QByteArrayView origin, QByteArrayView dest)
{
    QByteArray k;
    k.append(route).append('\0').append(origin).append('\0').append(dest);
    return k;
}

// What makes two trips one pattern, as bytes: route, direction (its length
// first, so that no direction runs into the stops), then per visit the stop
// and the two flags.
QByteArray visitKey(const Pattern &p)
{
    QByteArray k;
    const auto put = [&k](qint32 v) { k.append(reinterpret_cast<const char *>(&v), sizeof v); };
    k.reserve(qsizetype(8 + p.direction.size() + 5 * p.visits.size()));
    put(p.route);
    put(qint32(p.direction.size()));
    k.append(p.direction);
    for (const Visit &v : p.visits) {
        put(v.stop);
        k.append(char((v.noPickup ? 1 : 0) | (v.noDropOff ? 2 : 0)));
    }
    return k;
}

// An id a spreadsheet rewrote: a long number in exponent form (7.01E+12) or
// a date made of a text like 4/1 or 2026-4-1.
bool damagedId(QByteArrayView v)
{
    static const QRegularExpression exponent(QStringLiteral("^[0-9](\\.[0-9]+)?[eE]\\+?[0-9]+$"));
    static const QRegularExpression date(QStringLiteral(
        "^([0-9]{4}[/-][0-9]{1,2}[/-][0-9]{1,2}|[0-9]{1,2}/[0-9]{1,2}(/[0-9]{2,4})?|[0-9]{1,2}月[0-9]{1,2}日|"
        "[0-9]{1,2}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)|(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-[0-9]{2})$"));
    if (v.isEmpty() || v.size() > 24)
        return false;
    const QString t = QString::fromUtf8(v);
    return exponent.match(t).hasMatch() || date.match(t).hasMatch();
}

void checkIds(const File &f, qsizetype row, std::initializer_list<std::pair<int, const char *>> cols, Feed &feed)
{
    for (const auto &[c, name] : cols) {
        const QByteArrayView v = f.table.field(row, c);
        if (!damagedId(v))
            continue;
        if (feed.damagedIds.size() < 5)
            feed.damagedIds << QStringLiteral("%1: %2 %3").arg(f.at(row), QLatin1String(name), text(v));
        ++feed.damagedIdCount;
    }
}

// A key for looking up a field in a hash without copying it.
QByteArray view(QByteArrayView v)
{
    return QByteArray::fromRawData(v.data(), v.size());
}

bool loadStops(FeedSource &source, Feed &feed, QHash<QByteArray, int> &index, QHash<QByteArray, QString> &nameOf,
               QString &error)
{
    File f;
    std::vector<int> c;
    if (!loadFile(source, QStringLiteral("stops.txt"), true, f, error)
        || !columns(f, {"stop_id", "stop_name", "zone_id", "parent_station"}, c, 2, error))
        return false;
    std::vector<QByteArray> parents;
    for (qsizetype r = 0; r < f.table.rows(); ++r) {
        Stop s;
        s.id = f.table.field(r, c[0]).toByteArray();
        if (s.id.isEmpty()) {
            error = f.at(r) + QStringLiteral(": the stop_id is empty");
            return false;
        }
        if (index.contains(s.id)) {
            error = f.at(r) + QStringLiteral(": stop_id %1 appears twice").arg(text(s.id));
            return false;
        }
        if (!utf8(f.table.field(r, c[1]), s.name)) {
            error = f.at(r) + QStringLiteral(": the stop_name is not valid UTF-8");
            return false;
        }
        s.zone = f.table.field(r, c[2]).toByteArray();
        checkIds(f, r, {{c[0], "stop_id"}, {c[2], "zone_id"}}, feed);
        nameOf.insert(s.id, s.name);
        index.insert(s.id, int(feed.stops.size()));
        feed.stops.push_back(std::move(s));
        parents.push_back(f.table.field(r, c[3]).toByteArray());
    }
    // Platforms carry their station's name; a station that is not in the
    // file leaves the platform's own.
    std::vector<Stop> resolved = feed.stops;
    for (size_t i = 0; i < feed.stops.size(); ++i) {
        resolved[i].station = int(i);
        const auto p = index.constFind(parents[i]);
        if (parents[i].isEmpty() || p == index.constEnd())
            continue;
        resolved[i].station = *p;
        const Stop &parent = feed.stops[size_t(*p)];
        if (!parent.name.isEmpty())
            resolved[i].name = parent.name;
        if (resolved[i].zone.isEmpty())
            resolved[i].zone = parent.zone;
    }
    feed.stops = std::move(resolved);
    return true;
}

bool loadRoutes(FeedSource &source, Feed &feed, QString &error)
{
    File agencies;
    std::vector<int> ac;
    if (!loadFile(source, QStringLiteral("agency.txt"), false, agencies, error))
        return false;
    QHash<QByteArray, QString> agencyName;
    if (agencies.present && columns(agencies, {"agency_id", "agency_name"}, ac, 0, error)) {
        for (qsizetype r = 0; r < agencies.table.rows(); ++r) {
            QString name;
            utf8(agencies.table.field(r, ac[1]), name);
            agencyName.insert(agencies.table.field(r, ac[0]).toByteArray(), name);
            checkIds(agencies, r, {{ac[0], "agency_id"}}, feed);
        }
    }

    File f;
    std::vector<int> c;
    if (!loadFile(source, QStringLiteral("routes.txt"), true, f, error)
        || !columns(f, {"route_id", "route_short_name", "route_long_name", "agency_id"}, c, 1, error))
        return false;
    for (qsizetype r = 0; r < f.table.rows(); ++r) {
        Route rt;
        rt.id = f.table.field(r, c[0]).toByteArray();
        if (rt.id.isEmpty()) {
            error = f.at(r) + QStringLiteral(": the route_id is empty");
            return false;
        }
        if (feed.routeIndex.contains(rt.id)) {
            error = f.at(r) + QStringLiteral(": route_id %1 appears twice").arg(text(rt.id));
            return false;
        }
        if (!utf8(f.table.field(r, c[1]), rt.shortName) || !utf8(f.table.field(r, c[2]), rt.longName)) {
            error = f.at(r) + QStringLiteral(": the route name is not valid UTF-8");
            return false;
        }
        const QByteArray agency = f.table.field(r, c[3]).toByteArray();
        checkIds(f, r, {{c[0], "route_id"}, {c[3], "agency_id"}}, feed);
        // A feed of one agency may leave agency_id out.
        rt.agency = agencyName.value(agency, agencyName.size() == 1 ? agencyName.begin().value() : text(agency));
        feed.routeIndex.insert(rt.id, int(feed.routes.size()));
        feed.routes.push_back(std::move(rt));
    }
    // GTFS-JP's route details: only the via stop is used, for the announcements.
    File jp;
    std::vector<int> jc;
    if (!loadFile(source, QStringLiteral("routes_jp.txt"), false, jp, error))
        return false;
    if (jp.present && columns(jp, {"route_id", "via_stop"}, jc, 0, error) && jc[0] >= 0 && jc[1] >= 0) {
        for (qsizetype r = 0; r < jp.table.rows(); ++r) {
            const auto at = feed.routeIndex.constFind(jp.table.field(r, jc[0]).toByteArray());
            QString via;
            if (at != feed.routeIndex.constEnd() && utf8(jp.table.field(r, jc[1]), via))
                feed.routes[size_t(*at)].via = via.trimmed();
        }
    }
    error.clear();
    return true;
}

bool loadPatterns(FeedSource &source, Feed &feed, const QHash<QByteArray, int> &stopIndex, QString &error)
{
    File trips;
    std::vector<int> tc;
    if (!loadFile(source, QStringLiteral("trips.txt"), true, trips, error)
        || !columns(trips, {"route_id", "trip_id", "direction_id", "service_id", "trip_headsign", "jp_pattern_id"}, tc,
                    2, error))
        return false;
    // GTFS-JP's stop patterns: only the via stop is used, for the announcements.
    QHash<QByteArray, QString> patternVia;
    File jp;
    std::vector<int> jc;
    if (!loadFile(source, QStringLiteral("pattern_jp.txt"), false, jp, error))
        return false;
    if (jp.present && columns(jp, {"jp_pattern_id", "via_stop"}, jc, 0, error) && jc[0] >= 0 && jc[1] >= 0) {
        for (qsizetype r = 0; r < jp.table.rows(); ++r) {
            QString via;
            if (utf8(jp.table.field(r, jc[1]), via))
                patternVia.insert(jp.table.field(r, jc[0]).toByteArray(), via.trimmed());
        }
    }
    error.clear();
    // 16 bytes rather than 20: a city feed has a million of them at once. A
    // stop index needs fewer bits than a feed file's bound gives rows.
    struct Call {
        int sequence;
        uint32_t stop : 30, noPickup : 1, noDropOff : 1;
        StopTime time;
        Visit visit() const { return {int(stop), noPickup != 0, noDropOff != 0}; }
    };
    struct TripInfo {
        QByteArray id;
        int route;
        QByteArray direction, service;
        QString headsign, via;
        std::vector<Call> calls;
    };
    std::vector<TripInfo> tripList;
    QHash<QByteArray, int> tripIndex;
    tripList.reserve(size_t(trips.table.rows()));
    for (qsizetype r = 0; r < trips.table.rows(); ++r) {
        const QByteArray route = trips.table.field(r, tc[0]).toByteArray();
        const QByteArray id = trips.table.field(r, tc[1]).toByteArray();
        const auto ri = feed.routeIndex.constFind(route);
        if (ri == feed.routeIndex.constEnd()) {
            error = trips.at(r) + QStringLiteral(": route_id %1 is not in routes.txt").arg(text(route));
            return false;
        }
        if (id.isEmpty() || tripIndex.contains(id)) {
            error = trips.at(r) + (id.isEmpty() ? QStringLiteral(": the trip_id is empty")
                                                : QStringLiteral(": trip_id %1 appears twice").arg(text(id)));
            return false;
        }
        tripIndex.insert(id, int(tripList.size()));
        checkIds(trips, r, {{tc[1], "trip_id"}, {tc[3], "service_id"}}, feed);
        QString headsign;
        utf8(trips.table.field(r, tc[4]), headsign);
        tripList.push_back({id, *ri, trips.table.field(r, tc[2]).toByteArray(),
                            trips.table.field(r, tc[3]).toByteArray(), headsign.trimmed(),
                            patternVia.value(trips.table.field(r, tc[5]).toByteArray()), {}});
    }
    trips = File();
    jp = File();

    // By far the largest file: streamed, one row held at a time.
    CsvStream times;
    const QString timesName = QStringLiteral("stop_times.txt");
    switch (times.open(source, timesName, error)) {
    case FeedSource::Read::Missing:
        error = QStringLiteral("the feed has no %1").arg(timesName);
        return false;
    case FeedSource::Read::Failed:
        return false;
    case FeedSource::Read::Ok:
        break;
    }
    std::vector<int> sc;
    {
        const char *const names[] = {"trip_id", "stop_id", "stop_sequence", "pickup_type", "drop_off_type",
                                     "arrival_time", "departure_time"};
        for (int i = 0; i < 7; ++i) {
            sc.push_back(times.column(names[i]));
            if (sc.back() < 0 && i < 3) {
                error = QStringLiteral("%1: no column %2 in the header line").arg(timesName, QLatin1String(names[i]));
                return false;
            }
        }
    }
    auto timesAt = [&times, &timesName] { return QStringLiteral("%1:%2").arg(timesName).arg(times.line()); };
    // A trip's rows mostly come together: gathered here and moved to the trip
    // at their exact size, so that its list keeps none of the slack of growing.
    std::vector<Call> run;
    int runTrip = -1;
    auto flush = [&] {
        if (runTrip < 0)
            return;
        std::vector<Call> &calls = tripList[size_t(runTrip)].calls;
        if (calls.empty())
            calls.reserve(run.size());
        calls.insert(calls.end(), run.begin(), run.end());
        run.clear();
    };
    while (times.next(error)) {
        const QByteArrayView trip = times.field(sc[0]);
        const QByteArrayView stop = times.field(sc[1]);
        const auto ti = tripIndex.constFind(view(trip));
        if (ti == tripIndex.constEnd()) {
            error = timesAt() + QStringLiteral(": trip_id %1 is not in trips.txt").arg(text(trip));
            return false;
        }
        const auto si = stopIndex.constFind(view(stop));
        if (si == stopIndex.constEnd()) {
            error = timesAt() + QStringLiteral(": stop_id %1 is not in stops.txt").arg(text(stop));
            return false;
        }
        int seq = 0, pickup = 0, dropOff = 0;
        if (!count(times.field(sc[2]), std::numeric_limits<int>::max(), seq)) {
            error = timesAt() + QStringLiteral(": stop_sequence \"%1\" is not a whole number")
                                    .arg(text(times.field(sc[2])));
            return false;
        }
        for (int k : {3, 4}) {
            const QByteArrayView v = times.field(sc[size_t(k)]);
            int &out = k == 3 ? pickup : dropOff;
            if (!v.isEmpty() && !count(v, 3, out)) {
                error = timesAt() + QStringLiteral(": %1 \"%2\" is not 0, 1, 2 or 3")
                                        .arg(QLatin1String(k == 3 ? "pickup_type" : "drop_off_type"), text(v));
                return false;
            }
        }
        StopTime at{seconds(times.field(sc[5])), seconds(times.field(sc[6]))};
        for (int *v : {&at.arrival, &at.departure})
            if (*v == -2) {
                ++feed.badTimes;
                *v = -1;
            }
        // A stop with one of the two times arrives and leaves at once.
        if (at.arrival < 0)
            at.arrival = at.departure;
        if (at.departure < 0)
            at.departure = at.arrival;
        if (*ti != runTrip) {
            flush();
            runTrip = *ti;
        }
        run.push_back({seq, uint32_t(*si), pickup == 1, dropOff == 1, at});
    }
    if (!error.isEmpty())
        return false;
    flush();
    std::vector<Call>().swap(run);

    QHash<QByteArray, int> byKey;
    for (TripInfo &t : tripList) {
        if (t.calls.empty())
            continue;
        std::stable_sort(t.calls.begin(), t.calls.end(),
                         [](const Call &a, const Call &b) { return a.sequence < b.sequence; });
        for (size_t i = 1; i < t.calls.size(); ++i) {
            if (t.calls[i].sequence == t.calls[i - 1].sequence) {
                error = QStringLiteral("stop_times.txt: trip %1 has stop_sequence %2 twice")
                            .arg(text(t.id), QString::number(t.calls[i].sequence));
                return false;
            }
        }
        Pattern p;
        p.route = t.route;
        p.direction = t.direction;
        std::vector<StopTime> at;
        at.reserve(t.calls.size());
        for (const Call &c : t.calls) {
            p.visits.push_back(c.visit());
            p.sequences.push_back(c.sequence);
            at.push_back(c.time);
        }
        std::vector<Call>().swap(t.calls); // what the pattern holds now
        const QByteArray key = visitKey(p);
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, int(feed.patterns.size()));
            feed.patterns.push_back(std::move(p));
        }
        Pattern &into = feed.patterns[size_t(*it)];
        into.trips.push_back(t.id);
        into.services.push_back(t.service);
        into.headsigns.push_back(t.headsign);
        into.vias.push_back(t.via);
        into.times.push_back(std::move(at));
    }
    // Per route: by direction, the most used first; ties keep the feed's order.
    std::stable_sort(feed.patterns.begin(), feed.patterns.end(), [](const Pattern &a, const Pattern &b) {
        if (a.route != b.route)
            return a.route < b.route;
        if (a.direction != b.direction)
            return a.direction < b.direction;
        return a.trips.size() > b.trips.size();
    });
    for (size_t i = 0; i < feed.patterns.size(); ++i) {
        Pattern &p = feed.patterns[i];
        p.number = i > 0 && feed.patterns[i - 1].route == p.route ? feed.patterns[i - 1].number + 1 : 1;
        for (const QByteArray &t : p.trips)
            feed.tripPattern.insert(t, int(i));
    }
    return true;
}

bool loadFares(FeedSource &source, Feed &feed, QString &error)
{
    File attrs;
    std::vector<int> ac;
    if (!loadFile(source, QStringLiteral("fare_attributes.txt"), true, attrs, error)
        || !columns(attrs, {"fare_id", "price", "currency_type"}, ac, 2, error))
        return false;
    QHash<QByteArray, int> price;
    for (qsizetype r = 0; r < attrs.table.rows(); ++r) {
        const QByteArray id = attrs.table.field(r, ac[0]).toByteArray();
        const QByteArrayView currency = attrs.table.field(r, ac[2]);
        if (!currency.isEmpty() && currency != QByteArrayView("JPY")) {
            error = attrs.at(r) + QStringLiteral(": currency_type %1; only JPY (yen) fares can be shown")
                                      .arg(text(currency));
            return false;
        }
        int yenPrice = 0;
        if (!yen(attrs.table.field(r, ac[1]), yenPrice)) {
            error = attrs.at(r) + QStringLiteral(": price \"%1\" is not a whole number of yen from 0 to %2")
                                      .arg(text(attrs.table.field(r, ac[1])))
                                      .arg(std::numeric_limits<int16_t>::max());
            return false;
        }
        if (price.contains(id)) {
            error = attrs.at(r) + QStringLiteral(": fare_id %1 appears twice").arg(text(id));
            return false;
        }
        price.insert(id, yenPrice);
    }

    File rules;
    std::vector<int> rc;
    if (!loadFile(source, QStringLiteral("fare_rules.txt"), true, rules, error)
        || !columns(rules, {"fare_id", "route_id", "origin_id", "destination_id", "contains_id"}, rc, 1, error))
        return false;
    for (qsizetype r = 0; r < rules.table.rows(); ++r) {
        const QByteArray id = rules.table.field(r, rc[0]).toByteArray();
        const auto p = price.constFind(id);
        if (p == price.constEnd()) {
            error = rules.at(r) + QStringLiteral(": fare_id %1 is not in fare_attributes.txt").arg(text(id));
            return false;
        }
        // Fares that depend on the zones passed through cannot be told from
        // boarding and alighting stops alone.
        if (!rules.table.field(r, rc[4]).isEmpty()) {
            ++feed.rulesWithContains;
            continue;
        }
        const QByteArray key = ruleKey(rules.table.field(r, rc[1]), rules.table.field(r, rc[2]),
                                       rules.table.field(r, rc[3]));
        // Several prices for one pair: which visit each means is decided
        // along the trip (importPattern).
        std::vector<int> &prices = feed.fareRules[key];
        const auto at = std::lower_bound(prices.begin(), prices.end(), *p);
        if (at == prices.end() || *at != *p)
            prices.insert(at, *p);
    }
    return true;
}

// The most specific rule first: this route before every route, both zones
// before one, one before none.
const std::vector<int> *findRule(const Feed &feed, const QByteArray &route, const QByteArray &origin,
                                 const QByteArray &dest, int &kind)
{
    for (kind = 0; kind < kLookupKinds; ++kind) {
        const bool byOrigin = (kind & 2) == 0, byDest = (kind & 1) == 0;
        if ((byOrigin && origin.isEmpty()) || (byDest && dest.isEmpty()))
            continue;
        const QByteArray key = ruleKey(kind < 4 ? QByteArrayView(route) : QByteArrayView(),
                                       byOrigin ? QByteArrayView(origin) : QByteArrayView(),
                                       byDest ? QByteArrayView(dest) : QByteArrayView());
        const auto it = feed.fareRules.constFind(key);
        if (it != feed.fareRules.constEnd())
            return &*it;
    }
    return nullptr;
}

QString zoneText(const Stop &s)
{
    return s.zone.isEmpty() ? QStringLiteral("%1 (no zone)").arg(s.name)
                            : QStringLiteral("%1 (zone %2)").arg(s.name, text(s.zone));
}

} // namespace

bool loadFeed(FeedSource &source, bool fares, Feed &feed, QString &error)
{
    feed = Feed();
    QHash<QByteArray, int> stopIndex;
    QHash<QByteArray, QString> nameOf;
    if (!loadStops(source, feed, stopIndex, nameOf, error) || !loadRoutes(source, feed, error)
        || !loadPatterns(source, feed, stopIndex, error) || (fares && !loadFares(source, feed, error)))
        return false;
    // Days and dates are for --list and the check: files that cannot be read
    // leave them out.
    File cal, dates, info;
    std::vector<int> cc;
    QString why;
    if (loadFile(source, QStringLiteral("calendar.txt"), false, cal, why) && cal.present
        && columns(cal, {"service_id", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday",
                         "start_date", "end_date"}, cc, 0, why)) {
        for (qsizetype r = 0; r < cal.table.rows(); ++r) {
            Feed::Service &sv = feed.services[cal.table.field(r, cc[0]).toByteArray()];
            for (int d = 0; d < 7; ++d)
                if (cal.table.field(r, cc[size_t(1 + d)]) == QByteArrayView("1"))
                    sv.days |= 1 << d;
            sv.start = cal.table.field(r, cc[8]).toByteArray();
            sv.end = cal.table.field(r, cc[9]).toByteArray();
        }
    }
    if (loadFile(source, QStringLiteral("calendar_dates.txt"), false, dates, why) && dates.present
        && columns(dates, {"service_id", "date", "exception_type"}, cc, 0, why)) {
        for (qsizetype r = 0; r < dates.table.rows(); ++r) {
            const QDate day = QDate::fromString(text(dates.table.field(r, cc[1])), QStringLiteral("yyyyMMdd"));
            const QByteArrayView type = dates.table.field(r, cc[2]);
            if (!day.isValid() || (type != QByteArrayView("1") && type != QByteArrayView("2")))
                continue;
            Feed::Service &sv = feed.services[dates.table.field(r, cc[0]).toByteArray()];
            (type == QByteArrayView("1") ? sv.added : sv.removed).push_back(day);
        }
    }
    if (loadFile(source, QStringLiteral("feed_info.txt"), false, info, why) && info.present && info.table.rows() > 0
        && columns(info, {"feed_start_date", "feed_end_date"}, cc, 0, why)) {
        feed.feedStart = info.table.field(0, cc[0]).toByteArray();
        feed.feedEnd = info.table.field(0, cc[1]).toByteArray();
    }
    why.clear();
    // Readings are a help, not a need: a bad file is reported, not fatal.
    File t;
    if (!loadFile(source, QStringLiteral("translations.txt"), false, t, why, true))
        feed.translations.problem = why;
    else if (t.present)
        feed.translations = readTranslations(t.table, nameOf);
    return true;
}

QString kindText(int kind, const QByteArray &routeId)
{
    static const char *const match[] = {"by origin and destination zone", "by origin zone only",
                                        "by destination zone only", "without zones"};
    const QString scope = kind < 4 ? QStringLiteral("rules of route %1").arg(text(routeId))
                                   : QStringLiteral("rules for every route");
    return scope + QLatin1Char(' ') + QLatin1String(match[kind & 3]);
}

QStringList feedWarnings(const Feed &feed, const QDate &today)
{
    QStringList w;
    // The dates the feed says it is good for, else those of its services.
    QByteArray start = feed.feedStart, end = feed.feedEnd;
    if (start.isEmpty() || end.isEmpty()) {
        for (const Feed::Service &s : feed.services) {
            if (!s.start.isEmpty() && (start.isEmpty() || s.start < start))
                start = s.start;
            if (!s.end.isEmpty() && (end.isEmpty() || s.end > end))
                end = s.end;
        }
    }
    const QDate from = QDate::fromString(QString::fromLatin1(start), QStringLiteral("yyyyMMdd"));
    const QDate to = QDate::fromString(QString::fromLatin1(end), QStringLiteral("yyyyMMdd"));
    const QString iso = QStringLiteral("yyyy-MM-dd");
    if (to.isValid() && today > to)
        w << QStringLiteral("the feed ran until %1 (today is %2): fares and times may have changed since; "
                            "the operator may publish a newer feed").arg(to.toString(iso), today.toString(iso));
    else if (from.isValid() && today < from)
        w << QStringLiteral("the feed starts on %1 (today is %2): until then the operator's current fares "
                            "may differ").arg(from.toString(iso), today.toString(iso));
    if (feed.damagedIdCount)
        w << QStringLiteral("%1 a spreadsheet may have rewritten (a number in exponent form, a date): %2%3; "
                            "ids are text, keep them as the operator wrote them")
                 .arg(feed.damagedIdCount == 1 ? QStringLiteral("1 id looks like one")
                                               : QStringLiteral("%1 ids look like ones").arg(feed.damagedIdCount),
                      feed.damagedIds.join(QStringLiteral("; ")),
                      feed.damagedIdCount > feed.damagedIds.size()
                          ? QStringLiteral(" and %1 more").arg(feed.damagedIdCount - feed.damagedIds.size())
                          : QString());
    if (feed.badTimes)
        w << QStringLiteral("%1 in stop_times.txt not in the form H:MM:SS, taken as not given")
                 .arg(feed.badTimes == 1 ? QStringLiteral("1 time") : QStringLiteral("%1 times").arg(feed.badTimes));
    return w;
}

QStringList patternWarnings(const Feed &feed, const Pattern &pattern)
{
    QStringList w;
    const size_t n = pattern.visits.size();
    // By station: the platforms of one station are one stop to the rider.
    QHash<int, std::vector<size_t>> at;
    std::vector<int> order;
    for (size_t s = 0; s < n; ++s) {
        const int station = feed.stops[size_t(pattern.visits[s].stop)].station;
        auto &v = at[station];
        if (v.empty())
            order.push_back(station);
        v.push_back(s + 1);
    }
    for (int stop : order) {
        const std::vector<size_t> &v = at[stop];
        if (v.size() < 2)
            continue;
        QStringList places;
        for (size_t s : v)
            places << QString::number(s);
        w << QStringLiteral("%1 is visited %2 times in one trip (stops %3): each visit is a record of its own")
                 .arg(feed.stops[size_t(pattern.visits[v.front() - 1].stop)].name)
                 .arg(v.size())
                 .arg(places.join(QStringLiteral(", ")));
    }
    if (n > 1 && !pattern.visits.back().noPickup)
        w << QStringLiteral("the last stop, %1, has pickup_type 0; it issues no ticket number (nobody boards at "
                            "the end of a trip to ride on)").arg(feed.stops[size_t(pattern.visits.back().stop)].name);
    return w;
}

QStringList readingWarnings(const Feed &feed, const Pattern &pattern, const QStringList &skip)
{
    QStringList w, seen;
    for (const Visit &v : pattern.visits) {
        const QString &name = feed.stops[size_t(v.stop)].name;
        if (seen.contains(name) || skip.contains(name))
            continue;
        seen << name;
        for (const auto &[bad, reading] : feed.translations.badReadings)
            if (bad == name)
                w << QStringLiteral("translations.txt reads %1 as %2, which is not kana; not used").arg(name, reading);
        const QString reading = feed.translations.byName.value(name).reading;
        if (const QString why = readingEndProblem(name, reading); !reading.isEmpty() && !why.isEmpty())
            w << QStringLiteral("translations.txt reads %1 as %2, but %3: check it (readings.csv takes a "
                                "reading of yours)").arg(name, reading, why);
    }
    return w;
}

namespace {

// "Mon–Fri", "Sat, Sun", "daily"; empty for none.
QString daysText(int days)
{
    if (days == 0x7F)
        return QStringLiteral("daily");
    static const char *const name[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QStringList runs;
    for (int d = 0; d < 7;) {
        if (!(days & (1 << d))) {
            ++d;
            continue;
        }
        int e = d;
        while (e + 1 < 7 && (days & (1 << (e + 1))))
            ++e;
        if (e - d >= 2)
            runs << QStringLiteral("%1–%2").arg(QLatin1String(name[d]), QLatin1String(name[e]));
        else
            for (int k = d; k <= e; ++k)
                runs << QLatin1String(name[k]);
        d = e + 1;
    }
    return runs.join(QStringLiteral(", "));
}

} // namespace

QString patternTimes(const Feed &feed, const Pattern &pattern)
{
    int first = -1, last = -1;
    for (const std::vector<StopTime> &t : pattern.times) {
        const int d = t.empty() ? -1 : t.front().departure;
        if (d < 0)
            continue;
        first = first < 0 ? d : std::min(first, d);
        last = std::max(last, d);
    }
    QStringList parts;
    if (first >= 0) {
        auto hm = [](int v) { return QStringLiteral("%1:%2").arg(v / 3600, 2, 10, QLatin1Char('0')).arg(v / 60 % 60, 2, 10, QLatin1Char('0')); };
        parts << (first == last ? QStringLiteral("departs %1").arg(hm(first))
                                : QStringLiteral("departs %1–%2").arg(hm(first), hm(last)));
    }
    // What a rider can use: the days of the week, and the dates only where
    // they change those (a holiday the service keeps or skips).
    int days = 0;
    bool known = false;
    std::set<QDate> added, removed;
    QSet<QByteArray> seen;
    for (const QByteArray &s : pattern.services) {
        if (seen.contains(s))
            continue;
        seen.insert(s);
        const auto it = feed.services.constFind(s);
        if (it == feed.services.constEnd())
            continue;
        known = true;
        days |= it->days;
        added.insert(it->added.begin(), it->added.end());
        removed.insert(it->removed.begin(), it->removed.end());
    }
    if (known) {
        auto bit = [](const QDate &d) { return 1 << (d.dayOfWeek() - 1); };
        auto dateList = [](const std::vector<QDate> &l) {
            QStringList t;
            for (size_t i = 0; i < l.size() && i < 3; ++i)
                t << l[i].toString(QStringLiteral("yyyy-MM-dd"));
            return t.join(QStringLiteral(", ")) + (l.size() > 3 ? QStringLiteral(" …") : QString());
        };
        auto count = [](size_t n) { return n == 1 ? QStringLiteral("1 date") : QStringLiteral("%1 dates").arg(n); };
        QString t;
        if (days == 0 && !added.empty()) {
            // Dates only: on which days they fall, and from when to when.
            int on = 0;
            for (const QDate &d : added)
                on |= bit(d);
            t = QStringLiteral("%1 from %2 to %3, on %4")
                    .arg(count(added.size()), added.begin()->toString(QStringLiteral("yyyy-MM-dd")),
                         added.rbegin()->toString(QStringLiteral("yyyy-MM-dd")), daysText(on));
        } else {
            std::vector<QDate> more, less;
            for (const QDate &d : added)
                if (!(days & bit(d)))
                    more.push_back(d);
            for (const QDate &d : removed)
                if ((days & bit(d)) && !added.count(d))
                    less.push_back(d);
            t = daysText(days);
            if (!more.empty())
                t += QStringLiteral(" and %1 (%2)")
                         .arg(more.size() == 1 ? QStringLiteral("1 more date")
                                               : QStringLiteral("%1 more dates").arg(more.size()),
                              dateList(more));
            if (!less.empty())
                t += QStringLiteral(" except %1 (%2)").arg(count(less.size()), dateList(less));
        }
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QStringLiteral(", "));
}

Journey journey(const Feed &feed, const Pattern &pattern, int trip, const std::vector<StopRecord> &records)
{
    Journey j;
    if (records.empty())
        return j;
    QString head = trip >= 0 && size_t(trip) < pattern.headsigns.size() ? pattern.headsigns[size_t(trip)] : QString();
    for (const char16_t *end : {u"行き", u"ゆき", u"行"})
        if (head.endsWith(QString::fromUtf16(end)))
            head.chop(qsizetype(std::char_traits<char16_t>::length(end)));
    const qsizetype by = head.indexOf(QStringLiteral("経由"));
    if (by > 0) {
        j.via = head.left(by).trimmed();
        j.destination = head.mid(by + 2).trimmed();
    } else {
        j.destination = head.trimmed();
    }
    // Words of another script than the announcement file's are not spoken.
    if (j.destination.isEmpty() || !cp932::representable(j.destination))
        j.destination = records.back().name;
    if (!cp932::representable(j.via))
        j.via.clear();
    const QString &first = records.front().name;
    if (j.via.isEmpty() && !pattern.visits.empty()) {
        const QString byPattern =
            trip >= 0 && size_t(trip) < pattern.vias.size() ? pattern.vias[size_t(trip)] : QString();
        const QString &given = byPattern.isEmpty() ? feed.routes[size_t(pattern.route)].via : byPattern;
        // A via stop of the feed counts when this trip passes it on the way.
        const bool isStop =
            std::any_of(feed.stops.begin(), feed.stops.end(), [&](const Stop &s) { return s.name == given; });
        const bool passes = std::any_of(records.begin() + 1, records.end() - 1,
                                        [&](const StopRecord &r) { return r.name == given; });
        if (!given.isEmpty() && cp932::representable(given) && (passes || !isStop))
            j.via = given;
    }
    const bool loop = feed.stops[size_t(pattern.visits.front().stop)].station
                   == feed.stops[size_t(pattern.visits.back().stop)].station;
    if (j.via.isEmpty() && loop && records.size() >= 3)
        j.via = records[records.size() / 2].name;
    if (j.via == j.destination || j.via == first)
        j.via.clear();
    return j;
}

int typicalTrip(const Pattern &pattern)
{
    // Running times as bytes: every time less the first departure.
    QHash<QByteArray, int> shared;
    std::vector<QByteArray> keys;
    keys.reserve(pattern.times.size());
    for (const std::vector<StopTime> &t : pattern.times) {
        QByteArray k;
        const int start = t.empty() ? -1 : t.front().departure;
        for (const StopTime &s : t)
            for (int v : {s.arrival, s.departure}) {
                const int d = v < 0 || start < 0 ? -1 : v - start;
                k.append(reinterpret_cast<const char *>(&d), sizeof d);
            }
        ++shared[k];
        keys.push_back(std::move(k));
    }
    auto firstDeparture = [&](size_t i) {
        const int d = pattern.times[i].empty() ? -1 : pattern.times[i].front().departure;
        return d < 0 ? std::numeric_limits<int>::max() : d;
    };
    int best = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (best >= 0) {
            const int n = shared.value(keys[i]), m = shared.value(keys[size_t(best)]);
            if (n < m || (n == m && firstDeparture(i) >= firstDeparture(size_t(best))))
                continue;
        }
        best = int(i);
    }
    return best;
}

QByteArray timetable(const Pattern &pattern, int trip, QString &why)
{
    if (trip < 0 || size_t(trip) >= pattern.times.size()) {
        why = QStringLiteral("the pattern has no such trip");
        return {};
    }
    std::vector<StopTime> t = pattern.times[size_t(trip)];
    const QString id = text(pattern.trips[size_t(trip)]);
    if (t.empty() || t.front().departure < 0 || t.back().arrival < 0) {
        why = QStringLiteral("trip %1 gives no time at its first or last stop").arg(id);
        return {};
    }
    // Stops without times between two with times: spread evenly.
    size_t known = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].arrival < 0)
            continue;
        const qint64 from = t[known].departure, to = t[i].arrival;
        for (size_t k = known + 1; k < i; ++k)
            t[k].arrival = t[k].departure = int(from + (to - from) * qint64(k - known) / qint64(i - known));
        known = i;
    }
    Timetable times;
    int before = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].arrival < before || t[i].departure < t[i].arrival) {
            why = QStringLiteral("the times of trip %1 go backwards at stop %2").arg(id).arg(i + 1);
            return {};
        }
        before = t[i].departure;
        times.push_back(StopTimes{t[i].arrival, t[i].departure});
    }
    const std::optional<QByteArray> out = writeTimetable(times);
    if (!out) {
        why = QStringLiteral("trip %1 runs past 99:59:59, which a timetable cannot hold").arg(id);
        return {};
    }
    return *out;
}

QByteArray routeTrips(const Feed &feed, const Pattern &pattern, QString &why)
{
    RouteTrips r;
    for (size_t i = 0; i < pattern.trips.size(); ++i) {
        const std::vector<StopTime> &t = pattern.times[i];
        const int dep = t.empty() ? -1 : t.front().departure, arr = t.empty() ? -1 : t.back().arrival;
        r.trips.push_back({pattern.trips[i], pattern.services[i], feed.services.value(pattern.services[i]).days,
                           std::max(dep, 0), std::max({arr, dep, 0})});
    }
    for (size_t v = 0; v < pattern.visits.size(); ++v)
        r.stops.push_back({feed.stops[size_t(pattern.visits[v].stop)].id,
                           v < pattern.sequences.size() ? pattern.sequences[v] : int(v + 1)});
    return writeRouteTrips(r, &why);
}

Imported importPattern(const Feed &feed, const Pattern &pattern, const int16_t *missingFare)
{
    Imported res;
    res.pairsByKind.assign(kLookupKinds, 0);
    const qsizetype n = qsizetype(pattern.visits.size());
    if (n > kStopRows) {
        res.error = QStringLiteral("the pattern has %1 stops; a fare data file holds at most %2").arg(n).arg(kStopRows);
        return res;
    }
    // Where nobody may board, no ticket is issued: the stop shows the number
    // of the stop before it.
    std::vector<int> issuer; // stop index of ticket number t + 1
    std::vector<int16_t> ticket(size_t(n), 0);
    // Nor at the last stop, whatever its pickup_type: nobody boards at the
    // end of a trip to ride on.
    for (qsizetype s = 0; s < n; ++s) {
        if (!pattern.visits[size_t(s)].noPickup && s + 1 < n)
            issuer.push_back(int(s));
        ticket[size_t(s)] = int16_t(std::min<size_t>(issuer.size(), kMaxTickets + 1));
    }
    res.tickets = int(issuer.size());
    if (res.tickets > kMaxTickets) {
        res.error = QStringLiteral("the pattern issues %1 ticket numbers; a fare data file holds at most %2")
                        .arg(res.tickets).arg(kMaxTickets);
        return res;
    }

    const QByteArray &routeId = feed.routes[size_t(pattern.route)].id;
    QHash<QByteArray, bool> missingSeen;
    int missingPairs = 0;
    bool anyFare = false;
    // The fare each ticket showed last along the trip, for the choice among
    // several prices of one pair.
    std::vector<int> lastFare(size_t(res.tickets), -1);
    QHash<const std::vector<int> *, bool> ambiguousSeen;
    res.records.resize(size_t(n));
    for (qsizetype s = 0; s < n; ++s) {
        StopRecord &rec = res.records[size_t(s)];
        const Stop &here = feed.stops[size_t(pattern.visits[size_t(s)].stop)];
        rec.name = here.name;
        rec.ticketNumber = ticket[size_t(s)];
        for (int t = 0; t < res.tickets && issuer[size_t(t)] < s; ++t) {
            const Stop &from = feed.stops[size_t(pattern.visits[size_t(issuer[size_t(t)])].stop)];
            int kind = 0;
            if (const std::vector<int> *prices = findRule(feed, routeId, from.zone, here.zone, kind)) {
                // GTFS cannot say which visit a rule means: take the smallest
                // price that keeps the ticket's fare from falling, else the
                // largest (the least fall).
                int price = prices->front();
                if (prices->size() > 1) {
                    const int floor = lastFare[size_t(t)];
                    const auto up = std::lower_bound(prices->begin(), prices->end(), floor);
                    if (up != prices->end()) {
                        price = *up;
                    } else {
                        price = prices->back();
                        ++res.fallingCells;
                    }
                    if (!ambiguousSeen.contains(prices)) {
                        ambiguousSeen.insert(prices, true);
                        ++res.ambiguousPairs;
                        if (res.ambiguousListed.size() < kListedPairs) {
                            QStringList yen;
                            for (int p : *prices)
                                yen << QString::number(p);
                            res.ambiguousListed << QStringLiteral("from %1 to %2: %3")
                                                       .arg(zoneText(from), zoneText(here),
                                                            yen.join(QStringLiteral(" or ")));
                        }
                    }
                }
                lastFare[size_t(t)] = price;
                rec.column[size_t(t)] = int16_t(price);
                res.minFare = anyFare ? std::min(res.minFare, price) : price;
                res.maxFare = anyFare ? std::max(res.maxFare, price) : price;
                anyFare = true;
                ++res.pairsByKind[size_t(kind)];
                continue;
            }
            // Nobody gets off here, so no fare is owed.
            if (pattern.visits[size_t(s)].noDropOff)
                continue;
            ++res.missingCells;
            if (missingFare)
                rec.column[size_t(t)] = *missingFare;
            const QByteArray pair = from.zone + '\0' + here.zone;
            if (!missingSeen.contains(pair)) {
                missingSeen.insert(pair, true);
                ++missingPairs;
                if (res.missingPairs.size() < kListedPairs)
                    res.missingPairs << QStringLiteral("from %1 to %2").arg(zoneText(from), zoneText(here));
            }
        }
    }
    if (res.missingCells > 0 && !missingFare) {
        res.error = QStringLiteral("no fare rule of route %1 or of every route for %2 zone pair%3: %4")
                        .arg(text(routeId), QString::number(missingPairs),
                             missingPairs == 1 ? QString() : QStringLiteral("s"),
                             res.missingPairs.join(QStringLiteral("; ")));
        if (missingPairs > res.missingPairs.size())
            res.error += QStringLiteral("; and %1 more").arg(missingPairs - res.missingPairs.size());
        res.error += QStringLiteral(" (--missing-fare=-1 writes -1 there instead)");
    }
    for (qsizetype s = 0; s < n && res.error.isEmpty(); ++s) {
        const QString why = routecsv::nameProblem(res.records[size_t(s)].name);
        if (!why.isEmpty())
            res.error = QStringLiteral("stop %1: %2").arg(s + 1).arg(why);
    }
    if (!res.error.isEmpty())
        res.records.clear();
    return res;
}

} // namespace gtfs

namespace qm3 {
namespace {

// Feed texts are downloaded data: no control character of theirs reaches
// the terminal.
void line(QByteArray &stream, const QString &text)
{
    stream.append(routecsv::withControlPictures(text).toUtf8());
    stream.append('\n');
}

struct Options {
    QString feed, out;
    bool list = false;
    QString route, direction, trip, routeNumber;
    int pattern = 0;
    bool missingFareGiven = false;
    int16_t missingFare = -1;
    bool fullWidth = false;
    bool announcements = false;
    QString announcementDir; // empty: the folder of the fare data file
    QString phrasesFile;     // empty: the built-in phrases
};

// Letters and digits full-width, as boards print them (３丁目, ＮＨＫ前);
// the rest as it is.
QString fullWidthAlnum(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            c = toFullWidth(QString(c)).front();
    return out;
}

// A character of one byte in code page 932: ASCII or half-width katakana.
bool hasHalfWidth(const QString &name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return (c.unicode() >= 0x20 && c.unicode() < 0x7F) || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
    });
}

// Returns 0 when the arguments are good, else the exit status (2).
int parseOptions(const QStringList &args, Options &o, QByteArray &err)
{
    auto usageError = [&err](const QString &why) {
        line(err, QStringLiteral("qm3: import-gtfs: ") + why);
        err.append("Usage: qm3 import-gtfs FEED --list [--route ID]\n"
                   "       qm3 import-gtfs FEED OUT (--route ID [--direction D] [--pattern N] | --trip ID)\n"
                   "           [--route-number N] [--missing-fare=-1] [--full-width]\n"
                   "           [--announcements[=DIR] [--phrases FILE]]\n"
                   "qm3 --help tells more.\n");
        return 2;
    };
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString a = args[i];
        QString value;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        static const QStringList valued{"--route", "--direction", "--trip", "--pattern", "--route-number",
                                        "--missing-fare", "--phrases"};
        const bool takesValue = valued.contains(eq > 0 ? a.left(eq) : a);
        if (takesValue && eq > 0) {
            value = a.mid(eq + 1);
            a.truncate(eq);
        } else if (takesValue) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("%1 needs a value").arg(a));
            value = args[++i];
        }
        if (a == QLatin1String("--list")) {
            o.list = true;
        } else if (a == QLatin1String("--full-width")) {
            o.fullWidth = true;
        } else if (a == QLatin1String("--announcements")) {
            o.announcements = true;
        } else if (a.startsWith(QLatin1String("--announcements="))) {
            o.announcements = true;
            o.announcementDir = a.mid(int(qstrlen("--announcements=")));
            if (o.announcementDir.isEmpty())
                return usageError(QStringLiteral("--announcements=DIR needs a folder"));
        } else if (a == QLatin1String("--phrases")) {
            if (value.isEmpty())
                return usageError(QStringLiteral("--phrases needs a file"));
            o.phrasesFile = value;
        } else if (a == QLatin1String("--route")) {
            o.route = value;
        } else if (a == QLatin1String("--direction")) {
            o.direction = value;
        } else if (a == QLatin1String("--trip")) {
            o.trip = value;
        } else if (a == QLatin1String("--pattern")) {
            bool ok = false;
            o.pattern = value.toInt(&ok);
            if (!ok || o.pattern < 1)
                return usageError(QStringLiteral("--pattern takes a number from 1, as --list shows"));
        } else if (a == QLatin1String("--route-number")) {
            bool ok = false;
            const uint n = value.toUInt(&ok);
            if (!ok || n > 99999 || value.startsWith(QLatin1Char('+')))
                return usageError(QStringLiteral("--route-number takes a route number from 0 to 99999"));
            o.routeNumber = QString::number(n);
        } else if (a == QLatin1String("--missing-fare")) {
            if (value != QLatin1String("-1"))
                return usageError(QStringLiteral("--missing-fare takes -1 (the panel shows it as it is)"));
            o.missingFareGiven = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usageError(QStringLiteral("unknown option %1").arg(a));
        } else {
            positional << a;
        }
    }
    if (positional.isEmpty())
        return usageError(QStringLiteral("no FEED given"));
    o.feed = positional[0];
    if (o.list) {
        if (positional.size() > 1)
            return usageError(QStringLiteral("--list writes no file, so it takes no OUT"));
        return 0;
    }
    if (positional.size() != 2)
        return usageError(positional.size() == 1 ? QStringLiteral("no OUT given")
                                                 : QStringLiteral("more than FEED and OUT given"));
    o.out = positional[1];
    if (!o.phrasesFile.isEmpty() && !o.announcements)
        return usageError(QStringLiteral("--phrases goes with --announcements"));
    if (o.route.isEmpty() == o.trip.isEmpty())
        return usageError(QStringLiteral("give --route ID or --trip ID (--list shows them)"));
    if (!o.trip.isEmpty() && (!o.direction.isEmpty() || o.pattern))
        return usageError(QStringLiteral("--trip picks the stops itself; --direction and --pattern go with --route"));
    if (o.routeNumber.isEmpty() && !isFareFileName(o.out)
        && !o.out.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return usageError(QStringLiteral("OUT ends in .qm3 (a fare data file) or .csv (its CSV form), "
                                         "or is a folder with --route-number N"));
    return 0;
}

QString tripsText(size_t n)
{
    return n == 1 ? QStringLiteral("1 trip") : QStringLiteral("%1 trips").arg(n);
}

QString patternText(const gtfs::Feed &feed, const gtfs::Pattern &p)
{
    return QStringLiteral("direction %1, %2 → %3, %4 stops, %5")
        .arg(p.direction.isEmpty() ? QStringLiteral("(none)") : QString::fromUtf8(p.direction),
             feed.stops[size_t(p.visits.front().stop)].name, feed.stops[size_t(p.visits.back().stop)].name)
        .arg(p.visits.size())
        .arg(tripsText(p.trips.size()));
}

QString routeText(const gtfs::Route &r)
{
    QStringList parts{QString::fromUtf8(r.id)};
    if (!r.shortName.isEmpty())
        parts << r.shortName;
    if (!r.longName.isEmpty())
        parts << r.longName;
    QString t = parts.join(QStringLiteral("  "));
    if (!r.agency.isEmpty())
        t += QStringLiteral("  (%1)").arg(r.agency);
    return t;
}

int list(const gtfs::Feed &feed, const QString &fareProblem, const Options &o, QByteArray &out, QByteArray &err)
{
    bool any = false;
    for (size_t r = 0; r < feed.routes.size(); ++r) {
        const gtfs::Route &route = feed.routes[r];
        if (!o.route.isEmpty() && QString::fromUtf8(route.id) != o.route)
            continue;
        any = true;
        line(out, QStringLiteral("route ") + routeText(route));
        bool hasPattern = false;
        for (const gtfs::Pattern &p : feed.patterns) {
            if (p.route != int(r))
                continue;
            hasPattern = true;
            const QString times = gtfs::patternTimes(feed, p);
            line(out, QStringLiteral("  pattern %1: %2%3")
                          .arg(p.number)
                          .arg(patternText(feed, p), times.isEmpty() ? QString() : QStringLiteral(", ") + times));
        }
        if (!hasPattern)
            line(out, QStringLiteral("  no trips"));
    }
    if (!any) {
        line(err, o.route.isEmpty() ? QStringLiteral("qm3: %1: the feed has no routes").arg(o.feed)
                                    : QStringLiteral("qm3: %1: no route %2").arg(o.feed, o.route));
        return 1;
    }
    // The check of every pattern listed, as its import would report it.
    QStringList check = gtfs::feedWarnings(feed, QDate::currentDate());
    if (!fareProblem.isEmpty())
        check << QStringLiteral("fares cannot be read: ") + fareProblem;
    for (const gtfs::Pattern &p : feed.patterns) {
        const gtfs::Route &route = feed.routes[size_t(p.route)];
        if (!o.route.isEmpty() && QString::fromUtf8(route.id) != o.route)
            continue;
        const QString where = QStringLiteral("route %1 pattern %2: ").arg(QString::fromUtf8(route.id), QString::number(p.number));
        if (fareProblem.isEmpty()) {
            const gtfs::Imported imp = gtfs::importPattern(feed, p, nullptr);
            if (!imp.error.isEmpty())
                check << where + imp.error;
            if (imp.ambiguousPairs)
                check << where + QStringLiteral("%1 priced twice, taken so that no fare falls")
                                     .arg(imp.ambiguousPairs == 1 ? QStringLiteral("1 zone pair")
                                                                  : QStringLiteral("%1 zone pairs").arg(imp.ambiguousPairs));
        }
        for (const QString &w : gtfs::patternWarnings(feed, p) + gtfs::readingWarnings(feed, p))
            check << where + w;
    }
    if (!check.isEmpty()) {
        line(out, QStringLiteral("check:"));
        for (const QString &c : check)
            line(out, QStringLiteral("  ") + c);
    }
    return 0;
}

// The pattern the options pick, or null with a message.
const gtfs::Pattern *pick(const gtfs::Feed &feed, const Options &o, QString &why)
{
    if (!o.trip.isEmpty()) {
        const auto it = feed.tripPattern.constFind(o.trip.toUtf8());
        if (it == feed.tripPattern.constEnd()) {
            why = QStringLiteral("no trip %1 with stop times").arg(o.trip);
            return nullptr;
        }
        return &feed.patterns[size_t(*it)];
    }
    const auto r = feed.routeIndex.constFind(o.route.toUtf8());
    if (r == feed.routeIndex.constEnd()) {
        why = QStringLiteral("no route %1 (--list shows the routes)").arg(o.route);
        return nullptr;
    }
    const gtfs::Pattern *best = nullptr;
    for (const gtfs::Pattern &p : feed.patterns) {
        if (p.route != *r)
            continue;
        if (o.pattern) {
            if (p.number != o.pattern)
                continue;
            if (!o.direction.isEmpty() && QString::fromUtf8(p.direction) != o.direction) {
                why = QStringLiteral("pattern %1 of route %2 runs in direction %3, not %4")
                          .arg(o.pattern).arg(o.route, QString::fromUtf8(p.direction), o.direction);
                return nullptr;
            }
            return &p;
        }
        if (!o.direction.isEmpty() && QString::fromUtf8(p.direction) != o.direction)
            continue;
        if (!best || p.trips.size() > best->trips.size())
            best = &p;
    }
    if (!best) {
        if (o.pattern)
            why = QStringLiteral("route %1 has no pattern %2 (--list shows them)").arg(o.route, QString::number(o.pattern));
        else if (!o.direction.isEmpty())
            why = QStringLiteral("route %1 has no trips in direction %2").arg(o.route, o.direction);
        else
            why = QStringLiteral("route %1 has no trips").arg(o.route);
    }
    return best;
}

QString bytesText(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n);
}

// The first few of a list of names, and how many more.
QString listed(const QStringList &l)
{
    constexpr qsizetype kShown = 5;
    QString t = l.mid(0, kShown).join(QStringLiteral(", "));
    if (l.size() > kShown)
        t += QStringLiteral(" and %1 more").arg(l.size() - kShown);
    return t;
}

// "<route number>trips.csv" beside the fare data file.
QString tripsPath(const QString &outPath)
{
    const QFileInfo fi(outPath);
    return fi.dir().filePath(tripsFileName(fi.completeBaseName()));
}

// "<route number>tt.csv" beside the fare data file (or its CSV form).
QString timetablePath(const QString &outPath)
{
    const QFileInfo fi(outPath);
    return fi.dir().filePath(timetableFileName(fi.completeBaseName()));
}

bool writeOut(const QString &path, const QByteArray &bytes, const QString &feed, QByteArray &err)
{
    if (const FileWriteResult w = writeFileReplacing(path, bytes, {feed}); !w.ok()) {
        line(err, QStringLiteral("qm3: ") + w.message);
        return false;
    }
    return true;
}

} // namespace

int importGtfs(const QStringList &args, QByteArray &out, QByteArray &err)
{
    Options o;
    if (const int status = parseOptions(args, o, err))
        return status;

    QString outPath = o.out;
    if (!o.list && !o.routeNumber.isEmpty()) {
        if (!QFileInfo(o.out).isDir()) {
            line(err, QStringLiteral("qm3: %1: with --route-number, OUT is the folder of the fare data files")
                          .arg(o.out));
            return 1;
        }
        outPath = QDir(o.out).filePath(fareFileName(o.routeNumber));
    }
    const bool asCsv = outPath.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const QString ttPath = timetablePath(outPath);
    const QString tripsFile = tripsPath(outPath);
    const QString routeName = QFileInfo(outPath).completeBaseName();
    const QDir announceDir(o.announcementDir.isEmpty() ? QFileInfo(outPath).path() : o.announcementDir);
    const QString tapePath = announceDir.filePath(announcementFileName(routeName));
    const QString readingsPath = announceDir.filePath(readingsFileName());
    const QString namesPath = announceDir.filePath(namesFileName(routeName));
    QStringList targets{outPath, ttPath, tripsFile};
    if (o.announcements && !o.list) {
        if (!QFileInfo(announceDir.path()).isDir()) {
            line(err, QStringLiteral("qm3: %1: --announcements=DIR is not a folder").arg(announceDir.path()));
            return 1;
        }
        targets << tapePath << readingsPath << namesPath;
    }
    // The rule of qm3 build: only a regular file is replaced, never the input.
    for (const QString &target : targets) {
        if (const QString why = o.list ? QString() : buildTargetProblem(o.feed, target); !why.isEmpty()) {
            line(err, QStringLiteral("qm3: ") + why);
            return 1;
        }
    }

    QString why;
    const std::unique_ptr<gtfs::FeedSource> source = gtfs::FeedSource::open(o.feed, why);
    gtfs::Feed feed;
    QString fareProblem;
    if (source && o.list && !gtfs::loadFeed(*source, true, feed, fareProblem))
        why.clear();
    else
        fareProblem.clear();
    if (!source || ((!o.list || !fareProblem.isEmpty()) && !gtfs::loadFeed(*source, !o.list, feed, why))) {
        line(err, QStringLiteral("qm3: ") + why);
        if (!o.list)
            line(err, QStringLiteral("qm3: %1 not written").arg(outPath));
        return 1;
    }
    if (o.list)
        return list(feed, fareProblem, o, out, err);

    auto fail = [&](const QString &message) {
        line(err, QStringLiteral("qm3: ") + message);
        line(err, QStringLiteral("qm3: %1 not written").arg(outPath));
        return 1;
    };
    for (const QString &target : targets)
        if (source->isInput(target))
            return fail(QStringLiteral("%1 is a file of the feed").arg(target));
    const gtfs::Pattern *pattern = pick(feed, o, why);
    if (!pattern)
        return fail(why);
    gtfs::Imported imp = gtfs::importPattern(feed, *pattern, o.missingFareGiven ? &o.missingFare : nullptr);
    if (!imp.error.isEmpty())
        return fail(imp.error);
    QStringList halfWidth;
    for (StopRecord &r : imp.records) {
        if (o.fullWidth)
            r.name = fullWidthAlnum(r.name);
        if (hasHalfWidth(r.name) && !halfWidth.contains(r.name))
            halfWidth << r.name;
    }

    const QByteArray image = asCsv ? routecsv::write(imp.records) : serializeFareFile(imp.records);
    if (image.isEmpty() && !imp.records.empty())
        return fail(QStringLiteral("the stops cannot be written as a fare data file"));
    // The timetable of the trip asked for, else of the trip whose running
    // times the most trips share.
    const int trip = o.trip.isEmpty() ? gtfs::typicalTrip(*pattern)
                                      : int(std::find(pattern->trips.begin(), pattern->trips.end(), o.trip.toUtf8())
                                            - pattern->trips.begin());
    QString noTimetable;
    const QByteArray times = gtfs::timetable(*pattern, trip, noTimetable);
    // Read back as the automatic run reads it, as the announcements are.
    QString unread;
    if (!times.isEmpty() && !parseTimetable(times, int(imp.records.size()), &unread))
        return fail(QStringLiteral("the timetable does not read back: %1").arg(unread));
    QString noTrips;
    const QByteArray tripsBytes = gtfs::routeTrips(feed, *pattern, noTrips);

    // Announcements: the file, the readings the feed gives, the names.
    QByteArray tape, names;
    gtfs::ReadingsMerge merged;
    QStringList noReading, feedNames; // feedNames: the names of the records as the feed has them
    if (o.announcements) {
        gtfs::Phrases phrases = gtfs::builtInPhrases();
        if (!o.phrasesFile.isEmpty()) {
            const FileRead pf = readRegularFile(o.phrasesFile, gtfs::kPhrasesMaxBytes);
            if (pf.status != FileRead::Status::Ok)
                return fail(QStringLiteral("%1: %2").arg(o.phrasesFile, pf.problem()));
            QString bad;
            const std::optional<gtfs::Phrases> given = gtfs::parsePhrases(pf.bytes, bad);
            if (!given)
                return fail(QStringLiteral("%1: %2").arg(o.phrasesFile, bad));
            phrases = *given;
        }
        gtfs::Journey journey = gtfs::journey(feed, *pattern, trip, imp.records);
        if (o.fullWidth) {
            journey.destination = fullWidthAlnum(journey.destination);
            journey.via = fullWidthAlnum(journey.via);
        }
        tape = gtfs::announcementFile(imp.records, phrases, journey);
        const TapeFile back = parseTapeFile(tape);
        if (tape.size() > kTapeFileMaxBytes)
            return fail(QStringLiteral("the announcements take %1, more than the program reads (%2 bytes)")
                            .arg(bytesText(tape.size())).arg(kTapeFileMaxBytes));
        const int lines = int(imp.records.size()) + (imp.records.size() > 1 && !phrases.arrival.isEmpty() ? 1 : 0);
        if (back.status != TapeFile::Status::Ok || back.lineCount != lines)
            return fail(QStringLiteral("the announcements do not read back as one line per stop"));
        // The phrases' own words first, then the stops' (by the feed's
        // names: --full-width changes the written ones).
        std::vector<std::pair<QString, QString>> entries = phrases.readings;
        QHash<QString, gtfs::NameTranslation> byName;
        for (size_t i = 0; i < imp.records.size(); ++i) {
            const QString &name = imp.records[i].name;
            feedNames << feed.stops[size_t(pattern->visits[i].stop)].name;
            const gtfs::NameTranslation t = feed.translations.byName.value(feedNames.back());
            byName.insert(name, t);
            const bool listed = std::any_of(entries.begin(), entries.end(), [&](const auto &e) { return e.first == name; });
            if (!t.reading.isEmpty() && !listed)
                entries.emplace_back(name, t.reading);
            else if (!noReading.contains(name))
                noReading << name;
        }
        const FileRead old = readRegularFile(readingsPath, kReadingsMaxBytes);
        if (old.status == FileRead::Status::Ok || old.status == FileRead::Status::Missing)
            merged = gtfs::mergeReadings(old.status == FileRead::Status::Ok ? old.bytes : QByteArray(), entries);
        else
            merged.problem = QStringLiteral("it cannot be read (%1); it is left as it was").arg(old.problem());
        names = gtfs::namesFile(imp.records, byName);
    }
    if (!writeOut(outPath, image, o.feed, err) || (!times.isEmpty() && !writeOut(ttPath, times, o.feed, err))
        || (!tripsBytes.isEmpty() && !writeOut(tripsFile, tripsBytes, o.feed, err)))
        return 1;
    if (o.announcements
        && (!writeOut(tapePath, tape, o.feed, err) || !writeOut(namesPath, names, o.feed, err)
            || (!merged.bytes.isEmpty() && !writeOut(readingsPath, merged.bytes, o.feed, err))))
        return 1;

    const gtfs::Route &route = feed.routes[size_t(pattern->route)];
    line(out, QStringLiteral("route %1").arg(routeText(route)));
    line(out, QStringLiteral("pattern %1: %2%3")
                  .arg(pattern->number)
                  .arg(patternText(feed, *pattern),
                       o.trip.isEmpty() ? QString() : QStringLiteral(" (picked by trip %1)").arg(o.trip)));
    if (imp.tickets == 0)
        line(out, QStringLiteral("ticket numbers: none (nobody may board)"));
    else
        line(out, QStringLiteral("ticket numbers: 1 to %1").arg(imp.tickets));
    if (imp.pairsByKind == std::vector<int>(imp.pairsByKind.size(), 0))
        line(out, QStringLiteral("fares: none"));
    else
        line(out, QStringLiteral("fares: %1 to %2 yen").arg(imp.minFare).arg(imp.maxFare));
    for (size_t k = 0; k < imp.pairsByKind.size(); ++k)
        if (imp.pairsByKind[k])
            line(out, QStringLiteral("  %1 %2 from %3")
                          .arg(imp.pairsByKind[k])
                          .arg(imp.pairsByKind[k] == 1 ? QStringLiteral("pair") : QStringLiteral("pairs"),
                               gtfs::kindText(int(k), route.id)));
    if (imp.ambiguousPairs) {
        line(out, QStringLiteral("  %1 with more than one price (a loop passes their stops twice; taken "
                                 "along the trip so that no ticket's fare falls where the prices allow)")
                      .arg(imp.ambiguousPairs == 1 ? QStringLiteral("1 zone pair")
                                                   : QStringLiteral("%1 zone pairs").arg(imp.ambiguousPairs)));
        for (const QString &p : imp.ambiguousListed)
            line(out, QStringLiteral("    ") + p);
        if (imp.ambiguousPairs > imp.ambiguousListed.size())
            line(out, QStringLiteral("    and %1 more").arg(imp.ambiguousPairs - imp.ambiguousListed.size()));
        if (imp.fallingCells)
            line(out, QStringLiteral("    %1 where every price is below the fare at the stop before "
                                     "(the highest was taken)")
                          .arg(imp.fallingCells == 1 ? QStringLiteral("1 fare")
                                                     : QStringLiteral("%1 fares").arg(imp.fallingCells)));
    }
    if (imp.missingCells)
        line(out, QStringLiteral("  %1 without a fare rule, written as -1")
                      .arg(imp.missingCells == 1 ? QStringLiteral("1 pair")
                                                 : QStringLiteral("%1 pairs").arg(imp.missingCells)));
    if (feed.rulesWithContains)
        line(err, QStringLiteral("qm3: note: %1 with contains_id not used (the fare would depend on "
                                 "the zones passed through)")
                      .arg(feed.rulesWithContains == 1 ? QStringLiteral("1 fare rule")
                                                       : QStringLiteral("%1 fare rules").arg(feed.rulesWithContains)));
    if (imp.tickets > kFareCells)
        line(err, QStringLiteral("qm3: note: ticket numbers %1 to %2 are stored, but the panel shows "
                                 "only 1 to %3")
                      .arg(kFareCells + 1)
                      .arg(imp.tickets)
                      .arg(kFareCells));
    line(out, QStringLiteral("%1: %2 stops, %3").arg(outPath, QString::number(imp.records.size()), bytesText(image.size())));
    if (!tripsBytes.isEmpty())
        line(out, QStringLiteral("%1: %2 trips for following a live feed").arg(tripsFile, QString::number(pattern->trips.size())));
    else
        line(err, QStringLiteral("qm3: note: no trips file written: %1").arg(noTrips));
    if (!times.isEmpty())
        line(out, QStringLiteral("%1: the times of trip %2 (%3 → %4)")
                      .arg(ttPath, QString::fromUtf8(pattern->trips[size_t(trip)]), QString::fromLatin1(times.left(8)),
                           QString::fromLatin1(times.right(9).left(8))));
    else
        line(err, QStringLiteral("qm3: note: no timetable written: %1%2")
                      .arg(noTimetable, QFileInfo::exists(ttPath)
                                            ? QStringLiteral(" (%1 is left as it was)").arg(ttPath) : QString()));
    if (o.announcements) {
        line(out, QStringLiteral("%1: %2 announcements (the departure and the arrival without a step)")
                      .arg(tapePath)
                      .arg(parseTapeFile(tape).lineCount));
        if (!merged.problem.isEmpty())
            line(err, QStringLiteral("qm3: note: %1 not changed: %2").arg(readingsPath, merged.problem));
        else
            line(out, QStringLiteral("%1: %2 added, %3 kept as the file has them")
                          .arg(readingsPath)
                          .arg(merged.added == 1 ? QStringLiteral("1 reading") : QStringLiteral("%1 readings").arg(merged.added))
                          .arg(merged.kept));
        line(out, QStringLiteral("%1: stop name, reading, English per stop").arg(namesPath));
        // A translations.txt that could not be used says why, before the names it leaves without a reading.
        if (!feed.translations.problem.isEmpty())
            line(err, QStringLiteral("qm3: note: no readings taken: %1").arg(feed.translations.problem));
        if (!noReading.isEmpty())
            line(err, QStringLiteral("qm3: note: %1 for %2: %3; "
                                     "Open JTalk reads them its own way (add yours to readings.csv)")
                          .arg(feed.translations.problem.isEmpty()
                                   ? QStringLiteral("the feed gives no reading (translations.txt, ja-Hrkt)")
                                   : QStringLiteral("so no reading"),
                               noReading.size() == 1 ? QStringLiteral("1 stop name")
                                                     : QStringLiteral("%1 stop names").arg(noReading.size()),
                               listed(noReading)));
        if (!merged.skipped.isEmpty())
            line(err, QStringLiteral("qm3: note: readings.csv cannot hold the reading of %1 (a comma, a # first, "
                                     "or over %2 characters)").arg(listed(merged.skipped)).arg(kReadingMaxChars));
        QStringList ownReading;
        for (size_t i = 0; i < imp.records.size(); ++i)
            if (merged.keptNames.contains(imp.records[i].name))
                ownReading << feedNames.value(qsizetype(i));
        for (const QString &w : gtfs::readingWarnings(feed, *pattern, ownReading))
            line(err, QStringLiteral("qm3: note: ") + w);
    }
    if (const QString note = routeNumberNote(outPath); !note.isEmpty())
        line(err, QStringLiteral("qm3: note: ") + note);
    if (!halfWidth.isEmpty()) {
        line(err, QStringLiteral("qm3: note: %1 half-width characters (the display gives each a cell of its "
                                 "own%2): %3")
                      .arg(halfWidth.size() == 1 ? QStringLiteral("1 stop name holds")
                                                 : QStringLiteral("%1 stop names hold").arg(halfWidth.size()),
                           o.fullWidth ? QString()
                                       : QStringLiteral("; --full-width makes letters and digits full-width, "
                                                        "as boards print them"),
                           listed(halfWidth)));
    }
    for (const QString &w : gtfs::patternWarnings(feed, *pattern) + gtfs::feedWarnings(feed, QDate::currentDate()))
        line(err, QStringLiteral("qm3: note: ") + w);
    for (const QString &n : checkFareFile(serializeFareFile(imp.records)).notes)
        line(err, QStringLiteral("qm3: note: ") + n);
    return 0;
}

QString importGtfsUsage()
{
    return QStringLiteral(
        "  import-gtfs  makes a route from a GTFS-JP feed (a folder or a .zip):\n"
        "          qm3 import-gtfs FEED --list [--route ID]\n"
        "            shows the routes and, per route, its stop patterns\n"
        "          qm3 import-gtfs FEED OUT --route ID [--direction 0|1] [--pattern N]\n"
        "          qm3 import-gtfs FEED OUT --trip ID\n"
        "            writes one pattern (default: the one with the most trips) as\n"
        "            OUT.qm3, or as OUT.csv in the form build reads; with\n"
        "            --route-number N, OUT is a folder and the file is N.qm3;\n"
        "            beside it Ntt.csv, the times of the trip (--trip, or the one\n"
        "            whose running times the most trips share): per stop a line\n"
        "            arrival,departure as HH:MM:SS; and Ntrips.csv, what following\n"
        "            a live feed needs: the pattern's trips (id, service, days,\n"
        "            first departure, last arrival) and each stop's id and sequence\n"
        "          One record per stop of the pattern; a stop where nobody may board\n"
        "          (pickup_type 1) issues no ticket number and shows the one before;\n"
        "          nor does the last stop (nobody boards at the end to ride on).\n"
        "          Column n holds the fare from the stop that issued ticket n, by\n"
        "          fare_rules (origin_id and destination_id are zone_ids; a rule\n"
        "          without route_id serves every route) and fare_attributes.price.\n"
        "          A missing fare is an error; --missing-fare=-1 writes -1 instead.\n"
        "          --full-width writes letters and digits in names full-width (３丁目).\n"
        "          --announcements[=DIR] writes, in DIR or beside OUT, Ntp.csv (an\n"
        "          announcement per stop), Nnames.csv (name, reading, English) and adds\n"
        "          the feed's readings (translations.txt, ja-Hrkt) to readings.csv;\n"
        "          --phrases FILE takes the words of the announcements from FILE (the\n"
        "          installed share/fareboard/tape/phrases.txt is the built-in one).\n");
}

} // namespace qm3
