#pragma once
// A route's timetable "<route number>tt.csv": its format, written by the
// import and read by the automatic run and the check, in one place.
#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One record's times of the timetable, in seconds from midnight of the
// service day (past 24 hours allowed).
struct StopTimes {
    int arrival = 0;
    int departure = 0;
    bool operator==(const StopTimes &) const = default;
};
using Timetable = std::vector<StopTimes>;

// A timetable is small: 301 lines of 18 bytes.
constexpr qint64 kTimetableMaxBytes = 16 * 1024;

// "<fare folder><route number>tt.csv" beside the route's fare data file.
QString timetablePath(const QString &fareFolder, const QString &routeText);

// "HH:MM:SS,HH:MM:SS" (arrival, departure) per line, LF ends (CR LF too),
// UTF-8 (a byte order mark first is skipped, as a spreadsheet's "CSV UTF-8"
// writes it) without anything else; one line per record of the fare data
// file. Refused (nullopt) when a line does not match, when the count differs
// from `recordCount`, or when times go backwards (a departure before its
// arrival, an arrival before the previous departure); `why` then says which
// line and why, in English, without the line's bytes.
std::optional<Timetable> parseTimetable(const QByteArray &bytes, int recordCount, QString *why = nullptr);
// Read as a regular file within the bound; anything wrong gives nullopt, and
// `why` names the file and the fault (left empty when there is no file).
std::optional<Timetable> loadTimetable(const QString &path, int recordCount, QString *why = nullptr);
// The lines of a timetable in the form above, LF ends; nullopt for a time
// the form cannot hold (below zero, 100 hours or more).
std::optional<QByteArray> writeTimetable(const Timetable &t);
