// Fuzz target for the route's timetable file: any bytes, no crash; an
// accepted timetable has one line per record and its times never go back.
#include "fuzz/FuzzSupport.h"

#include "route/AutoRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte is the fare data file's record count.
    const int count = data[0];
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const std::optional<Timetable> t = parseTimetable(bytes, count);
    if (!t)
        return 0;
    REQUIRE(int(t->size()) == count);
    for (size_t i = 0; i < t->size(); ++i) {
        REQUIRE((*t)[i].arrival >= 0 && (*t)[i].departure >= (*t)[i].arrival);
        REQUIRE((*t)[i].departure < 100 * 3600);
        if (i > 0)
            REQUIRE((*t)[i].arrival >= (*t)[i - 1].departure);
    }
    // Each stop's stay is never negative, at any speed.
    AutoRun run;
    for (int speed : autorun::kSpeedFactors) {
        AutoRun::Settings s;
        s.speed = speed;
        run.start(0, 0, count, t, s);
        for (int stop = 0; stop < count; ++stop)
            REQUIRE(run.stayMs(stop) >= 0);
    }
    return 0;
}
