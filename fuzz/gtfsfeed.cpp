// Fuzz target for the whole GTFS import behind the CSV reader: the input is
// the feed's seven tables separated by NUL bytes (stops, routes, trips, stop
// times, fare attributes, fare rules, translations), a readings.csv as it
// may lie beside the route, a routes_jp.txt and a pattern_jp.txt, loaded from memory, and every
// stop pattern is imported with its announcements.
//
// Besides not crashing: patterns are numbered 1.. per route; an imported
// pattern has one record per stop, ticket numbers that start at 0 or 1 and
// rise by one exactly where someone may board (never at the last stop), fares only under tickets
// already issued (never under a stop's own), and a fare data file that reads
// back to the same records; a refused one says why and has no records. The
// timetable of the typical trip has a line per stop with times that never go
// back, or is refused with a reason.
#include "fuzz/FuzzSupport.h"
#include "route/FareFile.h"
#include "sound/Readings.h"
#include "sound/TapeFile.h"
#include "tools/qm3/GtfsImport.h"

#include <map>

namespace {

void checkImport(const gtfs::Feed &feed, const gtfs::Pattern &p)
{
    const int16_t minus1 = -1;
    const gtfs::Imported imp = gtfs::importPattern(feed, p, &minus1);
    const qsizetype n = qsizetype(p.visits.size());
    if (!imp.error.isEmpty()) {
        REQUIRE(imp.records.empty());
        return;
    }
    REQUIRE(n <= kStopRows && imp.tickets <= kDataColumns);
    REQUIRE(qsizetype(imp.records.size()) == n);
    int issued = 0;
    for (qsizetype s = 0; s < n; ++s) {
        const StopRecord &r = imp.records[size_t(s)];
        // Nobody boards at the last stop, whatever the feed says.
        const bool boards = !p.visits[size_t(s)].noPickup && s + 1 < n;
        if (boards)
            ++issued;
        REQUIRE(r.ticketNumber == issued);
        // This stop's own ticket and later ones show nothing.
        for (int t = boards ? issued : issued + 1; t <= kDataColumns; ++t)
            REQUIRE(r.col(t) == 0);
        for (int t = 1; t <= kDataColumns; ++t)
            REQUIRE(r.col(t) == 0 || r.col(t) == -1 || (r.col(t) >= imp.minFare && r.col(t) <= imp.maxFare));
    }
    REQUIRE(issued == imp.tickets);
    const FareFile back = parseFareFile(serializeFareFile(imp.records));
    if (n > 0) {
        REQUIRE(back.status == FareFile::Status::Ok);
        REQUIRE(back.records == imp.records);
    }
    // Without a stand-in for missing fares the same, or refused for them.
    const gtfs::Imported strict = gtfs::importPattern(feed, p, nullptr);
    if (imp.missingCells == 0)
        REQUIRE(strict.error.isEmpty() && strict.records == imp.records);
    else
        REQUIRE(!strict.error.isEmpty() && strict.records.empty());
}

// Readings are katakana; merged into any file, that file's bytes stay in
// front, a file the program read before still reads, every name added reads
// as the feed's reading unless the file had it, and nothing is added twice.
void checkAnnouncements(const gtfs::Feed &feed, const gtfs::Pattern &p, const QByteArray &oldReadings)
{
    const gtfs::Imported imp = gtfs::importPattern(feed, p, nullptr);
    if (!imp.error.isEmpty())
        return;
    // The departure, a line per later stop, the arrival at the terminal.
    const gtfs::Journey j = gtfs::journey(feed, p, gtfs::typicalTrip(p), imp.records);
    // A feed may name its last stop with nothing, and give no headsign.
    REQUIRE(!j.destination.isEmpty() || imp.records.back().name.isEmpty());
    REQUIRE(j.via.isEmpty() || j.via != j.destination);
    const TapeFile tape = parseTapeFile(gtfs::announcementFile(imp.records, gtfs::builtInPhrases(), j));
    const size_t lines = imp.records.size() + (imp.records.size() > 1 ? 1 : 0);
    REQUIRE(tape.status == TapeFile::Status::Ok && size_t(tape.lineCount) == lines);
    for (size_t i = 0; i < lines; ++i)
        REQUIRE(tape.lines[i].stepFlag == (i > 0 && i < imp.records.size() ? 1 : 0));
    std::vector<std::pair<QString, QString>> entries;
    for (const StopRecord &r : imp.records)
        if (const QString k = feed.translations.byName.value(r.name).reading; !k.isEmpty())
            entries.emplace_back(r.name, k);
    const gtfs::ReadingsMerge m = gtfs::mergeReadings(oldReadings, entries);
    if (m.bytes.isEmpty()) {
        REQUIRE(m.added == 0);
        return;
    }
    REQUIRE(m.problem.isEmpty() && m.added > 0 && m.bytes.startsWith(oldReadings));
    const auto before = Readings::parse(oldReadings);
    const auto after = Readings::parse(m.bytes);
    REQUIRE(bool(after) == bool(before));
    if (after)
        REQUIRE(after->size() == before->size() + m.added);
    (void)gtfs::namesFile(imp.records, feed.translations.byName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const char *const names[] = {"stops.txt",           "routes.txt",     "trips.txt",
                                        "stop_times.txt",      "fare_attributes.txt", "fare_rules.txt",
                                        "translations.txt",    "readings.csv",   "routes_jp.txt", "pattern_jp.txt"};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    std::map<QString, QByteArray> files;
    qsizetype from = 0;
    for (const char *name : names) {
        if (from > bytes.size())
            break;
        qsizetype end = bytes.indexOf('\0', from);
        if (end < 0)
            end = bytes.size();
        files[QString::fromLatin1(name)] = bytes.mid(from, end - from);
        from = end + 1;
    }
    const QByteArray oldReadings = files[QStringLiteral("readings.csv")];
    files.erase(QStringLiteral("readings.csv"));
    const auto source = gtfs::FeedSource::inMemory(std::move(files));
    gtfs::Feed feed;
    QString error;
    if (!gtfs::loadFeed(*source, true, feed, error)) {
        REQUIRE(!error.isEmpty());
        return 0;
    }
    for (const auto &[name, t] : feed.translations.byName.asKeyValueRange())
        for (QChar c : t.reading)
            REQUIRE(c.unicode() >= 0x30A1 && c.unicode() <= 0x30FE);
    for (size_t i = 0; i < feed.patterns.size(); ++i) {
        const gtfs::Pattern &p = feed.patterns[i];
        REQUIRE(!p.visits.empty() && !p.trips.empty());
        REQUIRE(p.number == (i > 0 && feed.patterns[i - 1].route == p.route ? feed.patterns[i - 1].number + 1 : 1));
        checkImport(feed, p);
        checkAnnouncements(feed, p, oldReadings);
        QString why;
        const int trip = gtfs::typicalTrip(p);
        REQUIRE(trip >= 0 && size_t(trip) < p.trips.size());
        const QByteArray tt = gtfs::timetable(p, trip, why);
        REQUIRE(tt.isEmpty() != why.isEmpty());
        if (!tt.isEmpty()) {
            const QList<QByteArray> lines = tt.chopped(1).split('\n');
            REQUIRE(tt.endsWith('\n') && size_t(lines.size()) == p.visits.size());
            QByteArray before = "00:00:00";
            for (const QByteArray &l : lines) {
                REQUIRE(l.size() == 17 && l[8] == ',');
                REQUIRE(l.left(8) >= before && l.mid(9) >= l.left(8));
                before = l.mid(9);
            }
        }
    }
    return 0;
}
