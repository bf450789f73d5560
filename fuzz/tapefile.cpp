// Fuzz target for the announcement file reader: any bytes, no crash, and what
// callers rely on: an accepted file gives exactly one entry per line with the
// records first, a refused one gives none, and the records written back as
// quoted fields read back the same.
#include "fuzz/FuzzSupport.h"

#include "platform/Cp932.h"
#include "sound/TapeFile.h"

namespace {

int countLines(const QByteArray &b)
{
    int n = 0;
    for (qsizetype i = 0; i < b.size(); ++i)
        if (b[i] == '\n' || (b[i] == '\r' && (i + 1 == b.size() || b[i + 1] != '\n')))
            ++n;
    if (!b.isEmpty() && b.back() != '\n' && b.back() != '\r')
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const TapeFile f = parseTapeFile(bytes);
    REQUIRE(f.lineCount == countLines(bytes));
    REQUIRE(f.recordCount >= 0 && f.recordCount <= f.lineCount);
    if (f.status != TapeFile::Status::Ok) {
        REQUIRE(f.lines.empty());
        REQUIRE(f.status != TapeFile::Status::NoLines || f.lineCount == 0);
        return 0;
    }
    REQUIRE(f.lineCount >= 1);
    REQUIRE(f.lines.size() == size_t(f.lineCount));
    for (size_t i = size_t(f.recordCount); i < f.lines.size(); ++i)
        REQUIRE(f.lines[i] == AnnouncementLine{});

    QByteArray image;
    for (int i = 0; i < f.recordCount; ++i) {
        const AnnouncementLine &l = f.lines[size_t(i)];
        const QByteArray text = cp932::encode(l.text);
        if (text.contains('"'))
            return 0; // a quote cannot be written inside quotes
        image += '"' + text + "\"," + QByteArray::number(l.stepFlag) + ',' + QByteArray::number(l.soundFlag)
               + "\r\n";
    }
    const TapeFile again = parseTapeFile(image);
    REQUIRE(again.status == TapeFile::Status::Ok);
    REQUIRE(again.recordCount == f.recordCount);
    for (int i = 0; i < f.recordCount; ++i)
        REQUIRE(again.lines[size_t(i)] == f.lines[size_t(i)]);
    return 0;
}
