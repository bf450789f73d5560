#pragma once
// How the program names files: a folder of the options as a prefix, a name in
// a folder, and a route's number as its fare data file and its announcement
// file both name it (from the same text, so the two always agree).
#include <QString>
#include <QtGlobal>

class QDateTime;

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

// A route's files, from its stem: the route number as the board names them
// ("12", from routeFileNumber), or a tool's fare data file name less ".qm3".
QString fareFileName(const QString &stem);         // "12.qm3"
QString timetableFileName(const QString &stem);    // "12tt.csv"
QString announcementFileName(const QString &stem); // "12tp.csv"
QString namesFileName(const QString &stem);        // "12names.csv"
// The fare data files of a folder, as a name filter: "*.qm3".
QString fareFileFilter();
// Whether a name is a fare data file's (".qm3", in any case).
bool isFareFileName(const QString &name);
// The readings of the announcements' words, one file beside them.
QString readingsFileName();
// The settings file: the executable's base name with ".in4".
QString settingsFileName(const QString &exeBaseName);
// In the user's configuration folder: the program's configuration and the
// speech engine's settings.
QString programConfigName(); // "fareboard/fareboard.conf"
QString speechConfigName();  // "fareboard/speech.conf"

// What a recording and a saved picture are first called, from the clock.
QString defaultRecordingName(const QDateTime &when); // "fareboard-20261220-090507.mp4"
QString defaultPictureName(const QDateTime &when);   // "fareboard-20261220-090507.png"

// "<base>trips.csv": beside a route's fare data file "<base>.qm3", the trips
// a live feed names (qm3 import-gtfs writes it, following reads it).
QString tripsFileName(const QString &baseName);
// "<fare folder><route number>trips.csv".
QString tripsFilePath(const QString &fareFolder, const QString &routeText);
