// Fuzz target for the route CSV reader of qm3, on any bytes (not only CSV
// the writer made).
//
// Properties: a refusal names a line and gives a short message and no stops;
// an accepted route fits a fare data file, comes back unchanged through the
// fare file and through the writer's CSV, and the writer's CSV holds no
// control byte but its line ends.
#include "fuzz/FuzzSupport.h"
#include "platform/Cp932.h"
#include "route/FareFile.h"
#include "tools/qm3/RouteCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray csv = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const routecsv::ReadResult r = routecsv::read(csv);
    if (!r.ok) {
        REQUIRE(r.stops.empty());
        REQUIRE(r.errorLine >= 1 && r.errorLine <= csv.count('\n') + csv.count('\r') + 1);
        REQUIRE(!r.error.isEmpty());
        // Names and fields are cut in messages: a long input never makes a long message.
        REQUIRE(r.error.size() <= 400);
        // ... and nothing in it that does not print (a terminal shows it).
        for (uint u : r.error.toUcs4())
            REQUIRE(QChar::isPrint(char32_t(u)));
        return 0;
    }
    REQUIRE(r.stops.size() <= size_t(kStopRows));
    for (const StopRecord &s : r.stops) {
        REQUIRE(cp932::representable(s.name));
        REQUIRE(s.storedNameBytes().size() <= kLongestNameBytes);
    }
    const QByteArray image = serializeFareFile(r.stops);
    REQUIRE(!image.isEmpty());
    const FareFile f = parseFareFile(image);
    REQUIRE(f.status == (r.stops.empty() ? FareFile::Status::Empty : FareFile::Status::Ok));
    REQUIRE(f.records == r.stops);

    const QByteArray written = routecsv::write(r.stops);
    for (char c : written)
        REQUIRE((uint8_t(c) >= 0x20 && c != 0x7F) || c == '\n');
    const routecsv::ReadResult back = routecsv::read(written);
    REQUIRE(back.ok);
    REQUIRE(back.stops == r.stops);
    REQUIRE(routecsv::write(back.stops) == written);
    return 0;
}
