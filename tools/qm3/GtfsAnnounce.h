#pragma once
// What qm3 import-gtfs --announcements writes beside a route: the
// announcement file, the readings merged into readings.csv, and the names
// file (stop name, reading, English) for the multilingual display.
#include "route/FareFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace gtfs {

class CsvTable;

// A stop name's reading (katakana) and English name from translations.txt.
struct NameTranslation {
    QString reading, english;
};

struct Translations {
    QHash<QString, NameTranslation> byName; // by the Japanese text
    QStringList badReadings;                // "name: reading" that is not kana
    QString problem;                        // why the file was not used, or empty
};

// translations.txt in either form: the older trans_id,lang,translation (the
// Japanese text is the trans_id) or the current table_name, field_name,
// language, translation, record_id, record_sub_id, field_value (stop names
// by record_id, given as nameOfStop, or by field_value). ja-Hrkt is the
// reading (hiragana made katakana, blanks dropped), en the English name.
Translations readTranslations(const CsvTable &table, const QHash<QByteArray, QString> &nameOfStop);

// The announcement file of the records: a line for the departure without the
// step flag, then one per later stop with the step flag 1, sound flag 1 and
// 3 on the last; code page 932, CR LF.
QByteArray announcementFile(const std::vector<StopRecord> &records);

struct ReadingsMerge {
    QByteArray bytes;        // the new file; empty when nothing changes
    int added = 0, kept = 0; // entries added, and entries of the file for names given
    QStringList skipped;     // names whose entry the reader could not take
    QString problem;         // the file is not written when set
};

// Entries (written form, reading) merged into a readings.csv as it is:
// every line of the file stays, a name the file already has keeps the
// file's reading, and each new name is added once at the end.
ReadingsMerge mergeReadings(const QByteArray &existing, const std::vector<std::pair<QString, QString>> &entries);

// "<route number>names.csv": per record "stop name,reading,English", UTF-8,
// LF, quoted as RFC 4180 says where needed.
QByteArray namesFile(const std::vector<StopRecord> &records, const QHash<QString, NameTranslation> &byName);

} // namespace gtfs
