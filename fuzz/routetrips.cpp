// Fuzz target for the route's trips file: any bytes, no crash; an accepted
// file has its trips and a stop line per record with rising sequences, and
// writes back to bytes it reads again alike.
#include "fuzz/FuzzSupport.h"

#include "route/RouteTrips.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int count = data[0]; // the fare data file's record count
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const std::optional<RouteTrips> t = parseRouteTrips(bytes, count);
    if (!t)
        return 0;
    REQUIRE(int(t->stops.size()) == count && !t->trips.empty());
    for (size_t i = 1; i < t->stops.size(); ++i)
        REQUIRE(t->stops[i].sequence > t->stops[i - 1].sequence);
    const std::optional<RouteTrips> again = parseRouteTrips(writeRouteTrips(*t), count);
    REQUIRE(again && again->trips == t->trips && again->stops == t->stops);
    return 0;
}
