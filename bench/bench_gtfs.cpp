// qm3 import-gtfs on a feed the size of a city operator's: 2,000 stops,
// 25,000 trips of 40 stops (1,000,000 stop times, 43 MB), 2,500 zone rules.
// The floor is a C++ line count of the same six files (std::getline); beside
// it the CSV split of stop_times.txt, the whole feed load, the fares of one
// pattern, and the whole command writing one route.
#include "tools/qm3/GtfsCsv.h"
#include "tools/qm3/GtfsFeed.h"
#include "tools/qm3/GtfsImport.h"
#include "tools/qm3/Qm3.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Directory of the generated feed. main sets it after makeFeed has succeeded and before the
// benchmarks run; they only read it.
QString g_feed;
constexpr int kTrips = 25000;
const char *const kFiles[] = {"stops.txt", "routes.txt", "trips.txt", "stop_times.txt", "fare_attributes.txt",
                              "fare_rules.txt"};

// Builds each table whole in memory and writes the files at the end; the && chain stops at the
// first write that fails, and main then exits before measuring.
bool makeFeed(const QString &dir)
{
    QByteArray stops = "stop_id,stop_name,stop_lat,stop_lon,zone_id\n";
    for (int s = 0; s < 2000; ++s)
        stops += "S" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + ",34.70000,135.50000,Z"
                 + QByteArray::number(s % 50) + "\n";
    QByteArray routes = "route_id,agency_id,route_short_name,route_long_name,route_type\n";
    // The long name is quoted because it holds a comma: route 7 gives "線, 7" as one field, so a
    // split at bare commas would shift route_type by one column.
    for (int r = 0; r < 100; ++r)
        routes += "R" + QByteArray::number(r) + ",1," + QByteArray::number(r) + ",\"線, " + QByteArray::number(r)
                  + "\",3\n";
    QByteArray trips = "route_id,service_id,trip_id,direction_id\n";
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence,pickup_type,drop_off_type\n";
    for (int t = 0; t < kTrips; ++t) {
        // The stop sequence depends on route and variant alone, and t % 100 with t % 3 gives 300
        // different pairs, so the 25,000 trips share 300 sequences, 83 or 84 trips on each.
        const int route = t % 100, variant = t % 3;
        trips += "R" + QByteArray::number(route) + ",平日,T" + QByteArray::number(t) + ","
                 + QByteArray::number(variant % 2) + "\n";
        for (int i = 0; i < 40; ++i) {
            // Trip 101 has route 1 and variant 2, so it starts at S27 (17 + 10) and goes on to
            // S40, S53 and so forth up to S534. The 40 stops span 507 numbers, fewer than 2000, so
            // no trip meets a stop twice.
            const int stop = (route * 17 + variant * 5 + i * 13) % 2000;
            // In GTFS a 1 in these columns means not available: no boarding at the last stop, no
            // alighting at the first.
            times += "T" + QByteArray::number(t) + ",08:00:00,08:00:00,S" + QByteArray::number(stop) + ","
                     + QByteArray::number(i + 1) + "," + (i == 39 ? "1" : "0") + "," + (i == 0 ? "1" : "0") + "\n";
        }
    }
    QByteArray attrs = "fare_id,price,currency_type\n";
    for (int p = 0; p < 20; ++p)
        attrs += "F" + QByteArray::number(p) + "," + QByteArray::number(170 + 20 * p) + ",JPY\n";
    QByteArray rules = "fare_id,route_id,origin_id,destination_id\n";
    // One rule for each ordered pair of the 50 zones, which must match the s % 50 of the stops. Z3
    // to Z30 differ by 27, which gives F7 at 170 + 140 = 310 yen. The modulo keeps to the 20 fares
    // defined above, and the empty route_id leaves a rule open to every route.
    for (int a = 0; a < 50; ++a)
        for (int b = 0; b < 50; ++b)
            rules += "F" + QByteArray::number(qAbs(a - b) % 20) + ",,Z" + QByteArray::number(a) + ",Z"
                     + QByteArray::number(b) + "\n";
    return writeFile(dir + "/stops.txt", stops) && writeFile(dir + "/routes.txt", routes)
        && writeFile(dir + "/trips.txt", trips) && writeFile(dir + "/stop_times.txt", times)
        && writeFile(dir + "/fare_attributes.txt", attrs) && writeFile(dir + "/fare_rules.txt", rules);
}

// The floor: every line of the six files read, as a plain C++ program would.
void BM_LineCount(benchmark::State &state)
{
    for (auto _ : state) {
        size_t lines = 0;
        for (const char *name : kFiles) {
            std::ifstream in(QFile::encodeName(g_feed + '/' + QLatin1String(name)).toStdString());
            std::string line;
            while (std::getline(in, line))
                ++lines;
        }
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_LineCount)->Unit(benchmark::kMillisecond);

// qm3 import-gtfs FEED OUT --route R0 as the command runs it: the feed read
// and split, every pattern built, one route's fares and timetable written.
void BM_ImportRoute(benchmark::State &state)
{
    // Made outside the loop, so creating the directory is not timed.
    QTemporaryDir out;
    for (auto _ : state) {
        QByteArray o, e;
        if (qm3::run({"import-gtfs", g_feed, out.filePath("1.qm3"), "--route", "R0"}, o, e) != 0)
            state.SkipWithError(e.constData());
        benchmark::DoNotOptimize(o.data());
    }
}
BENCHMARK(BM_ImportRoute)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State &state)
{
    // Reads stop_times.txt alone, so it compares with BM_CsvSplit and not with the six files of
    // BM_LineCount.
    plainRead(state, g_feed + "/stop_times.txt");
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_CsvSplit(benchmark::State &state)
{
    const QByteArray bytes = readAll(g_feed + "/stop_times.txt");
    for (auto _ : state) {
        // A new table each time, so its allocation and release count in the figure.
        gtfs::CsvTable t;
        benchmark::DoNotOptimize(t.parse(bytes));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CsvSplit)->Unit(benchmark::kMillisecond);

void BM_LoadFeed(benchmark::State &state)
{
    for (auto _ : state) {
        QString error;
        auto src = gtfs::FeedSource::open(g_feed, error);
        gtfs::Feed feed;
        if (!src || !gtfs::loadFeed(*src, true, feed, error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(feed.patterns.data());
    }
}
BENCHMARK(BM_LoadFeed)->Unit(benchmark::kMillisecond);

void BM_ImportPattern(benchmark::State &state)
{
    QString error;
    auto src = gtfs::FeedSource::open(g_feed, error);
    gtfs::Feed feed;
    // The feed is loaded once, untimed. The test for no patterns is needed because the loop takes
    // front(), which is undefined on an empty container.
    if (!src || !gtfs::loadFeed(*src, true, feed, error) || feed.patterns.empty()) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        gtfs::Imported imp = gtfs::importPattern(feed, feed.patterns.front(), nullptr);
        benchmark::DoNotOptimize(imp.records.data());
    }
}
BENCHMARK(BM_ImportPattern)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // --write-feed=DIR: only writes the feed, for measuring the command's
    // peak memory from outside (/usr/bin/time -v), beside gtfs_lines.
    if (argc == 2 && std::strncmp(argv[1], "--write-feed=", 13) == 0)
        return makeFeed(QString::fromLocal8Bit(argv[1] + 13)) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    if (!makeFeed(dir.path()))
        return 1;
    g_feed = dir.path();
    std::printf("feed: stop_times.txt %lld bytes\n",
                static_cast<long long>(QFile(g_feed + "/stop_times.txt").size()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
