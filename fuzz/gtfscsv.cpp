// Fuzz target for the GTFS CSV table reader. Built with libFuzzer it is the
// fuzzer; built with FAREBOARD_FUZZ_REPLAY it runs the saved inputs as a
// test (FuzzSupport.h).
//
// Besides not crashing: an accepted table has the header and rows the import
// reads by name, rows in line order, fields without edge blanks, and writing
// it back fully quoted reads back to the same fields; a refused one is empty
// and names a line that exists. Read again as a stream in small pieces
// (their size from the input's length), it gives the same rows, lines and
// fault line.
#include "fuzz/FuzzSupport.h"
#include "tools/qm3/GtfsCsv.h"

namespace {

bool blankAtEdge(QByteArrayView v)
{
    return !v.isEmpty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t');
}

QByteArray quoted(QByteArrayView v)
{
    QByteArray q("\"");
    for (char c : v) {
        if (c == '"')
            q.append('"');
        q.append(c);
    }
    return q.append('"');
}

// The same text through CsvStream, pieces of 1 to 8 bytes: what the whole
// text gave, row for row, or a fault on the same line.
void streamsAlike(const QByteArray &bytes, const gtfs::CsvTable &t, bool ok)
{
    const auto src = gtfs::FeedSource::inMemory({{"t.txt", QByteArray(bytes.constData(), bytes.size())}},
                                                qsizetype(bytes.size() % 8 + 1));
    gtfs::CsvStream s;
    QString error;
    if (s.open(*src, "t.txt", error) != gtfs::FeedSource::Read::Ok) {
        REQUIRE(!ok && error.startsWith(QStringLiteral("t.txt:%1: ").arg(t.errorLine())));
        return;
    }
    if (ok) {
        REQUIRE(size_t(s.fieldCount()) == t.header().size());
        for (int c = 0; c < s.fieldCount(); ++c)
            REQUIRE(s.field(c) == t.header()[size_t(c)]);
    }
    qsizetype r = 0;
    for (; s.next(error); ++r) {
        REQUIRE(!ok || r < t.rows());
        if (!ok)
            continue;
        REQUIRE(s.line() == t.line(r) && s.fieldCount() == t.fieldCount(r));
        for (int c = 0; c < s.fieldCount(); ++c)
            REQUIRE(s.field(c) == t.field(r, c));
    }
    if (ok)
        REQUIRE(error.isEmpty() && r == t.rows());
    else
        REQUIRE(error.startsWith(QStringLiteral("t.txt:%1: ").arg(t.errorLine())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;
    gtfs::CsvTable t;
    const bool ok = t.parse(bytes);
    streamsAlike(bytes, t, ok);
    if (!ok) {
        REQUIRE(t.rows() == 0 && t.header().empty());
        REQUIRE(t.errorLine() >= 1 && t.errorLine() <= lines);
        REQUIRE(!t.error().isEmpty());
        return 0;
    }
    REQUIRE(!t.header().empty());
    QByteArray again;
    for (size_t c = 0; c < t.header().size(); ++c) {
        REQUIRE(!blankAtEdge(t.header()[c]));
        REQUIRE(t.column(t.header()[c]) >= 0 && t.column(t.header()[c]) <= int(c));
        again += (c ? "," : "") + quoted(t.header()[c]);
    }
    again += "\r\n";
    int previous = 0;
    for (qsizetype r = 0; r < t.rows(); ++r) {
        REQUIRE(t.line(r) > previous && t.line(r) <= lines);
        previous = t.line(r);
        REQUIRE(t.fieldCount(r) >= 1);
        REQUIRE(t.field(r, -1).isEmpty() && t.field(r, t.fieldCount(r)).isEmpty());
        for (int c = 0; c < t.fieldCount(r); ++c) {
            REQUIRE(!blankAtEdge(t.field(r, c)));
            again += (c ? "," : "") + quoted(t.field(r, c));
        }
        again += "\n";
    }
    gtfs::CsvTable back;
    REQUIRE(back.parse(again));
    REQUIRE(back.header() == t.header());
    REQUIRE(back.rows() == t.rows());
    for (qsizetype r = 0; r < t.rows(); ++r) {
        REQUIRE(back.fieldCount(r) == t.fieldCount(r));
        for (int c = 0; c < t.fieldCount(r); ++c)
            REQUIRE(back.field(r, c) == t.field(r, c));
    }
    return 0;
}

