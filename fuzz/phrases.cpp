// Fuzz target for the phrases file of qm3 import-gtfs --announcements (any
// bytes): a refusal says why, naming a line that exists; accepted phrases
// make, for a route of three stops with names that hold the placeholders
// themselves, an announcement file that reads back whole, a line a stop
// and the arrival, every text in code page 932, and readings the readings
// file takes.
#include "fuzz/FuzzSupport.h"

#include "platform/Cp932.h"
#include "sound/Readings.h"
#include "sound/TapeFile.h"
#include "tools/qm3/GtfsAnnounce.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const std::optional<gtfs::Phrases> p = gtfs::parsePhrases(bytes, why);
    if (!p) {
        REQUIRE(!why.isEmpty());
        if (why.startsWith(QLatin1String("line "))) {
            const int line = why.mid(5).section(u':', 0, 0).toInt();
            REQUIRE(line >= 1 && line <= bytes.count('\n') + 1);
        }
        return 0;
    }
    for (const QString &t : {p->departure, p->departureVia, p->next, p->nextLast, p->arrival})
        REQUIRE(cp932::representable(t));
    std::vector<StopRecord> records(3);
    records[0].name = QStringLiteral("{stop}東");
    records[1].name = QStringLiteral("中,\"{via}\"");
    records[2].name = QStringLiteral("西{destination}");
    const QByteArray file = gtfs::announcementFile(records, *p, {QStringLiteral("{stop}"), QStringLiteral("経,由")});
    const TapeFile t = parseTapeFile(file);
    REQUIRE(t.status == TapeFile::Status::Ok);
    REQUIRE(t.lineCount == (p->arrival.isEmpty() ? 3 : 4));
    for (int i = 0; i < t.lineCount; ++i)
        REQUIRE(t.lines[size_t(i)].stepFlag == (i == 1 || i == 2 ? 1 : 0));
    QByteArray readings;
    for (const auto &[written, reading] : p->readings)
        readings += written.toUtf8() + ',' + reading.toUtf8() + '\n';
    const auto r = Readings::parse(readings);
    REQUIRE(r && r->size() <= int(p->readings.size()));
    return 0;
}
