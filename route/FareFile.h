#pragma once
// The fare data file (.qm3) of one route: a signed 16-bit count, then that many
// stop records (name length, name in code page 932, ticket number, 150
// columns), all little-endian, nothing else.
#include "model/Board.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

constexpr int kRecordFixedBytes = 2 + 2 + 2 * kDataColumns; // besides the name
constexpr int kLongestNameBytes = 65535;                    // the name length is 16 bits
// 301 records of the longest names: no valid fare file is larger, so a larger
// one is refused unread.
constexpr qint64 kLargestFareFile = 2 + qint64(kStopRows) * (kRecordFixedBytes + kLongestNameBytes);

struct StopRecord {
    QString name;
    int16_t ticketNumber = 0;
    std::array<int16_t, kDataColumns> column{}; // column[0] is data column 1
    // The name's bytes as read, kept only when encoding the name would not
    // give them back (bytes code page 932 cannot read, a character's second
    // code): a name that was read is written back as the same bytes.
    QByteArray nameBytes{}; // last: {name, ticket, columns} stays an initialiser

    int16_t col(int n) const { return column[size_t(n - 1)]; } // n = 1..150
    // The name from its stored bytes (keeps them when they need keeping).
    void setNameFromBytes(const QByteArray &bytes);
    // The bytes a fare file stores: the kept ones while the name is still
    // what they read as, otherwise the name encoded.
    QByteArray storedNameBytes() const;
    bool operator==(const StopRecord &) const = default;
};

struct FareFile {
    enum class Status {
        Ok,
        Empty,        // count 0 (also an empty file): no data registered
        TooMany,      // count above the 301 rows of the stop table
        Negative,     // count below 0
        Truncated,    // shorter than the count claims
    };
    Status status = Status::Ok;
    int16_t count = 0;
    std::vector<StopRecord> records;  // complete only when status is Ok
    qsizetype recordsRead = 0;        // whole records before the cut (Truncated)
    qsizetype trailingBytes = 0;      // bytes after the last record (not an error)
};

// Reads the whole file image in one pass. Never throws; a bad image is told by
// the status.
FareFile parseFareFile(const QByteArray &bytes);

// The file image of the given stops (names as storedNameBytes()). Empty when
// the stops cannot be written: more than 32767 stops or a name over 65535 bytes.
QByteArray serializeFareFile(const std::vector<StopRecord> &stops);
