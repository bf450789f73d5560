#pragma once
// A route as CSV text: one line per stop in travel order, no header line:
// stop name, ticket number, then data columns 1..150. UTF-8, optional byte
// order mark, RFC 4180 quoting. Missing trailing columns are 0. Control
// characters of a name (U+0000..U+001F, U+007F) are written as their control
// pictures (U+2400..U+241F, U+2421), which code page 932 cannot hold, so they
// read back unambiguously and never reach a terminal raw. A name's byte that
// its text cannot give back (code page 932 cannot read it) is written as the
// braille pattern U+2800 + the byte, which reads back as that byte: a fare
// file's names come back byte for byte.
#include "route/FareFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace routecsv {

// No route's CSV comes near this: what write() gives for the largest fare
// data file (301 names of 65535 bytes) is under 60 MB.
constexpr qint64 kLargestCsv = 64 * 1024 * 1024;

struct ReadResult {
    std::vector<StopRecord> stops;
    bool ok = true;
    qint64 errorLine = 0; // line (1-based) where the offending record starts
    QString error;        // English, without the line; names and fields cut short
};

// Reads the CSV bytes. On error, ok is false and stops is empty.
// Wholly empty lines are skipped; an empty numeric field counts as 0. A line
// is refused at its first field beyond the 152 of a stop.
ReadResult read(const QByteArray &csv);

// Text for a terminal: C0 controls and DEL as their pictures, as dump writes
// names, and C1 controls (which some terminals obey too) as U+FFFD.
QString withControlPictures(const QString &text);

// Why a stop name cannot be stored in a fare data file (with a hint for a
// character code page 932 cannot hold), or an empty text when it can.
QString nameProblem(const QString &name);

// The CSV text of the stops, in the form read() takes back: no byte order
// mark, LF line ends, trailing zero columns left out, the name quoted only
// when it holds a comma, a double quote or edge blanks, control characters
// as their pictures.
QByteArray write(const std::vector<StopRecord> &stops);

} // namespace routecsv
