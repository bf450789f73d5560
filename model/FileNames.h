#pragma once
// How the program names files: a folder of the options as a prefix, a name in
// a folder, and a route's number as its fare data file and its announcement
// file both name it (from the same text, so the two always agree).
#include <QString>
#include <QtGlobal>

// A folder from the options as the prefix of its file names: empty stays empty
// (the current folder); "\" (settings written on Windows) reads as "/"; a
// separator ends it.
QString withTrailingSeparator(const QString &folder);
// A name inside a folder the system gave (its text kept as it is).
QString inFolder(const QString &folder, const QString &name);

// The numeric value of a route-number text without its sign: "-12" -> 12;
// empty, or not a whole number ("1e3", "12a") -> 0.
qint64 routeNumberValue(const QString &routeText);
// That value in decimal, as the route's files are named: "00012" -> "12".
QString routeFileNumber(const QString &routeText);

// "<base>trips.csv": beside a route's fare data file "<base>.qm3", the trips
// a live feed names (qm3 import-gtfs writes it, following reads it).
QString tripsFileName(const QString &baseName);
// "<fare folder><route number>trips.csv".
QString tripsFilePath(const QString &fareFolder, const QString &routeText);
