// Reading a full fare data file (301 stops) from disk, against a plain read
// of the same bytes: the ratio is what the one-pass reader costs on top of I/O.
#include "platform/RegularFile.h"
#include "route/FareFile.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

QString g_path;

// A route as long as the stop table allows: 301 stops, names of 5 to 8
// characters, tickets 1..70 and fares in columns 1..70, step data beyond.
QByteArray fullRoute()
{
    static const char *const towns[] = {"中央", "本町", "南町", "東原", "岩井", "松原", "大沢", "鹿野"};
    static const char *const kinds[] = {"駅前", "一丁目", "団地", "小学校前", "入口", "郵便局前"};
    std::vector<StopRecord> stops(kStopRows);
    for (int s = 0; s < kStopRows; ++s) {
        StopRecord &r = stops[size_t(s)];
        r.name = QString::fromUtf8(towns[s % 8]) + QString::fromUtf8(kinds[s % 6]) + QString::number(s / 48 + 1);
        r.ticketNumber = int16_t(s * 70 / kStopRows + 1);
        for (int t = 1; t <= r.ticketNumber; ++t)
            r.column[size_t(t - 1)] = int16_t(170 + 10 * (s - (t - 1) * kStopRows / 70));
        r.column[70] = int16_t(1 + s % 3);
        r.column[71] = int16_t(s * 7);
    }
    return serializeFareFile(stops);
}

void BM_PlainRead(benchmark::State &state)
{
    plainRead(state, g_path);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMicrosecond);

// As the route setting reads it: a regular file only, within the bound.
void BM_ReadFareFile(benchmark::State &state)
{
    for (auto _ : state) {
        FareFile f = parseFareFile(readRegularFile(g_path, kLargestFareFile).bytes);
        benchmark::DoNotOptimize(f.records.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * readAll(g_path).size());
}
BENCHMARK(BM_ReadFareFile)->Unit(benchmark::kMicrosecond);

// The bounded read alone: the type checks and the bound, against the plain read.
void BM_BoundedRead(benchmark::State &state)
{
    for (auto _ : state) {
        FileRead r = readRegularFile(g_path, kLargestFareFile);
        benchmark::DoNotOptimize(r.bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * readAll(g_path).size());
}
BENCHMARK(BM_BoundedRead)->Unit(benchmark::kMicrosecond);

// The parse alone, from bytes already in memory.
void BM_ParseInMemory(benchmark::State &state)
{
    const QByteArray bytes = readAll(g_path);
    for (auto _ : state) {
        FareFile f = parseFareFile(bytes);
        benchmark::DoNotOptimize(f.records.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParseInMemory)->Unit(benchmark::kMicrosecond);

// Keeps the time per iteration of each benchmark (the median when repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("301.qm3"));
    const QByteArray image = fullRoute();
    if (!writeFile(g_path, image))
        return 1;
    if (parseFareFile(image).status != FareFile::Status::Ok)
        return 1;
    std::printf("fare file: %d stops, %lld bytes\n", kStopRows, static_cast<long long>(image.size()));

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto plain = reporter.times.find("BM_PlainRead");
    const auto full = reporter.times.find("BM_ReadFareFile");
    if (plain != reporter.times.end() && full != reporter.times.end() && plain->second > 0)
        std::printf("read of the fare file / plain read of its bytes: %.2f\n", full->second / plain->second);
    benchmark::Shutdown();
    return 0;
}
