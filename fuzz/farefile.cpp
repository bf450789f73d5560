// Fuzz target for the fare data file reader.
//
// Besides not crashing, the reader must hold to what its callers rely on: a
// status that matches the count, records only when the whole file is there,
// no name byte dropped, each name written back as the bytes read, and a file
// it accepts coming back unchanged through the qm3 CSV form.
#include "fuzz/FuzzSupport.h"
#include "platform/Cp932.h"
#include "route/FareFile.h"
#include "tools/qm3/RouteCsv.h"

namespace {

void checkAccepted(const QByteArray &bytes, const FareFile &f)
{
    REQUIRE(f.count >= 1 && f.count <= kStopRows);
    REQUIRE(f.records.size() == size_t(f.count));
    REQUIRE(f.recordsRead == f.count);

    // Walk the records again: their sizes and the tail add up to the file.
    qsizetype pos = 2;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (const StopRecord &r : f.records) {
        REQUIRE(bytes.size() - pos >= 2);
        const qsizetype len = p[pos] | (p[pos + 1] << 8);
        REQUIRE(bytes.size() - pos >= len + kRecordFixedBytes);
        // Nothing of a name vanishes: every byte, even a bad one, becomes a
        // character that takes at least as many bytes back.
        REQUIRE(cp932::encode(r.name).size() >= len);
        // ... and the bytes read are the bytes written back.
        REQUIRE(r.storedNameBytes() == bytes.mid(pos + 2, len));
        pos += len + kRecordFixedBytes;
    }
    REQUIRE(f.trailingBytes == bytes.size() - pos);

    // Written back, the records give the file without its tail, and so does
    // a build of what dump writes.
    const QByteArray image = serializeFareFile(f.records);
    REQUIRE(image == bytes.left(pos));
    const FareFile again = parseFareFile(image);
    REQUIRE(again.status == FareFile::Status::Ok);
    REQUIRE(again.trailingBytes == 0);
    REQUIRE(again.records == f.records);
    const routecsv::ReadResult csv = routecsv::read(routecsv::write(f.records));
    REQUIRE(csv.ok);
    REQUIRE(csv.stops == f.records);
    REQUIRE(serializeFareFile(csv.stops) == image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const FareFile f = parseFareFile(bytes);
    switch (f.status) {
    case FareFile::Status::Ok:
        checkAccepted(bytes, f);
        return 0;
    case FareFile::Status::Empty:
        REQUIRE(f.count == 0);
        break;
    case FareFile::Status::Negative:
        REQUIRE(f.count < 0);
        break;
    case FareFile::Status::TooMany:
        REQUIRE(f.count > kStopRows);
        break;
    case FareFile::Status::Truncated:
        REQUIRE(size < 2 || (f.count >= 1 && f.count <= kStopRows && f.recordsRead < f.count));
        break;
    }
    REQUIRE(f.records.empty());
    return 0;
}
