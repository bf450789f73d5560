#pragma once
// A route as CSV text: one line per stop in travel order, no header line:
// stop name, ticket number, then data columns 1..150. UTF-8, optional byte
// order mark, RFC 4180 quoting. Missing trailing columns are 0.
#include "route/FareFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace routecsv {

struct ReadResult {
    std::vector<StopRecord> stops;
    bool ok = true;
    int errorLine = 0;   // line (1-based) where the offending record starts
    QString error;       // English, without the line
};

// Reads the CSV bytes. On error, ok is false and stops is empty.
// Wholly empty lines are skipped; an empty numeric field counts as 0.
ReadResult read(const QByteArray &csv);

// Why a stop name cannot be stored in a fare data file (with a hint for a
// character code page 932 cannot hold), or an empty text when it can.
QString nameProblem(const QString &name);

// The CSV text of the stops, in the form read() takes back: no byte order
// mark, LF line ends, trailing zero columns left out, the name quoted only
// when it holds a comma, a double quote, a line break or edge blanks.
QByteArray write(const std::vector<StopRecord> &stops);

} // namespace routecsv
