#pragma once
// The announcement file "<route>tp.csv": code page 932, one record per line of
// three delimited fields, text, step flag, sound flag.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct AnnouncementLine {
    QString text;
    int16_t stepFlag = 0;  // 1: moving onto the line steps the route
    int16_t soundFlag = 0; // 1..3: which flag-chosen pre-announcement sound
    bool operator==(const AnnouncementLine &) const = default;
};

// Larger files are refused (a route's announcements are a few kilobytes).
constexpr qint64 kTapeFileMaxBytes = 256 * 1024;

struct TapeFile {
    enum class Status {
        Ok,
        NoLines,     // empty file
        BadFlag,     // a flag that does not read as a 16-bit integer
        TooManyRecords,
        CutShort,    // the file ends inside a record or an open quote
    };
    Status status = Status::Ok;
    int lineCount = 0;   // lines of the first pass
    int recordCount = 0; // records read before the end or the failure
    // lineCount entries when Ok; records fill the first ones, the rest stay empty.
    std::vector<AnnouncementLine> lines;
};

// Pass one counts the lines (ended by CR LF, CR or LF; a last line without an
// end counts). Pass two reads records until the end: a field ends at a comma
// or a line end, so a record may run over several lines and a line may hold
// more than one record; a field in double quotes may hold commas and line
// ends, and what follows its closing quote up to the delimiter is dropped;
// leading spaces and tabs of a field are skipped; an empty flag is 0.
TapeFile parseTapeFile(const QByteArray &bytes);
