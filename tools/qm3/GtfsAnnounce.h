#pragma once
// What qm3 import-gtfs --announcements writes beside a route: the
// announcement file, the readings merged into readings.csv, and the names
// file (stop name, reading, English) for the multilingual display.
#include "route/FareFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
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
    std::vector<std::pair<QString, QString>> badReadings; // name, a reading that is not kana
    QString problem;                        // why the file was not used, or empty
};

// translations.txt in either form: the older trans_id,lang,translation (the
// Japanese text is the trans_id) or the current table_name, field_name,
// language, translation, record_id, record_sub_id, field_value (stop names
// by record_id, given as nameOfStop, or by field_value). ja-Hrkt is the
// reading (hiragana made katakana, blanks dropped), en the English name.
Translations readTranslations(const CsvTable &table, const QHash<QByteArray, QString> &nameOfStop);

// Why a reading looks wrong for its written name: the name ends in a word
// whose reading the reading does not end in (前 マエ, 丁目 チョウメ, 駅 エキ,
// 入口 イリグチ, a katakana word itself …), as "前 is read マエ or ゼン";
// empty when they agree or the end tells nothing.
QString readingEndProblem(const QString &name, const QString &reading);

// The words of the announcements the import writes, from a phrases file:
// UTF-8 lines "key=text" (departure, departure-via, next, next-last,
// arrival, and any number of reading=written form,reading); "#" starts a
// comment. In the texts {destination}, {via} and {stop} are put in.
struct Phrases {
    QString departure, departureVia, next, nextLast, arrival;
    std::vector<std::pair<QString, QString>> readings; // of words in the texts
};
constexpr qint64 kPhrasesMaxBytes = 64 * 1024;
// nullopt with why (naming the line) when the file is not such a file.
std::optional<Phrases> parsePhrases(const QByteArray &utf8, QString &why);
// The shipped file's (samples/tape/phrases.txt), built into the tool.
Phrases builtInPhrases();

// Where the trip goes: its destination and, when it has one, the stop it
// runs by (the departure line then names both).
struct Journey {
    QString destination, via;
};

// The announcement file of the records: a line for the departure without the
// step flag, then one per later stop with the step flag 1 (sound flag 1, and
// 3 on the last), then the arrival at the terminal without a step (sound flag
// 0), unless the phrases leave it empty; code page 932, CR LF.
QByteArray announcementFile(const std::vector<StopRecord> &records, const Phrases &phrases, const Journey &journey);

struct ReadingsMerge {
    QByteArray bytes;        // the new file; empty when nothing changes
    int added = 0, kept = 0; // entries added, and entries of the file for names given
    QStringList keptNames;   // the names the file has a reading for already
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
