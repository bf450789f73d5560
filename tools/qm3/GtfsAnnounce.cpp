#include "tools/qm3/GtfsAnnounce.h"

#include "platform/Cp932.h"
#include "sound/Readings.h"
#include "tools/qm3/GtfsCsv.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace gtfs {
namespace {

bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3041 && u <= 0x3096) || (u >= 0x30A1 && u <= 0x30FA) || u == 0x30FC || u == 0x309D
        || u == 0x309E || u == 0x30FD || u == 0x30FE;
}

QString utf8(QByteArrayView v)
{
    return QString::fromUtf8(v).trimmed();
}

// Hiragana as katakana, blanks dropped; empty when anything else is left.
QString katakana(const QString &reading)
{
    QString out;
    for (QChar c : reading) {
        if (c.isSpace())
            continue;
        const char16_t u = c.unicode();
        out += (u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E ? QChar(char16_t(u + 0x60)) : c;
    }
    return std::all_of(out.begin(), out.end(), isKana) ? out : QString();
}

void take(Translations &t, const QString &name, QByteArrayView language, const QString &text)
{
    if (name.isEmpty() || text.isEmpty())
        return;
    NameTranslation &n = t.byName[name];
    if (language == QByteArrayView("ja-Hrkt")) {
        const QString k = katakana(text);
        if (k.isEmpty())
            t.badReadings << QStringLiteral("%1: %2").arg(name, text);
        else if (n.reading.isEmpty())
            n.reading = k;
    } else if ((language == QByteArrayView("en") || language.startsWith("en-")) && n.english.isEmpty()) {
        n.english = text;
    }
}

// A written form or a reading the readings reader takes as one entry.
bool entryFits(const QString &written, const QString &reading)
{
    if (written.isEmpty() || written.size() > kReadingMaxChars || written != written.trimmed()
        || written.startsWith(u'#') || written.startsWith(QChar(0xFEFF)) || written.contains(u','))
        return false;
    for (QChar c : written)
        if (c.category() == QChar::Other_Control)
            return false;
    return !reading.isEmpty() && reading.size() <= kReadingMaxChars && std::all_of(reading.begin(), reading.end(), isKana);
}

// A name inside an announcement: no control characters, a double quote
// (which would end the field) as its full-width form.
QString spoken(const QString &name)
{
    QString t;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        t += c == u'"' ? QChar(0xFF02) : c;
    }
    return t;
}

// One line of the file: the text quoted when it holds a comma.
QString tapeLine(const QString &text, int step, int sound)
{
    return QStringLiteral("%1,%2,%3\r\n")
        .arg(text.contains(u',') ? QStringLiteral("\"%1\"").arg(text) : text)
        .arg(step)
        .arg(sound);
}

QByteArray csvField(const QString &text)
{
    QByteArray f = text.toUtf8();
    if (f.contains(',') || f.contains('"') || f.contains('\n') || f.contains('\r') || f != f.trimmed()) {
        f.replace("\"", "\"\"");
        f = '"' + f + '"';
    }
    return f;
}

} // namespace

Translations readTranslations(const CsvTable &table, const QHash<QByteArray, QString> &nameOfStop)
{
    Translations t;
    const int transId = table.column("trans_id"), lang = table.column("lang");
    const int tableName = table.column("table_name"), fieldName = table.column("field_name");
    const int language = table.column("language"), translation = table.column("translation");
    const int recordId = table.column("record_id"), fieldValue = table.column("field_value");
    if (translation < 0 || ((transId < 0 || lang < 0) && (tableName < 0 || fieldName < 0 || language < 0))) {
        t.problem = QStringLiteral("translations.txt has neither form's columns (trans_id, lang, translation "
                                   "or table_name, field_name, language, translation)");
        return t;
    }
    const bool older = transId >= 0 && lang >= 0;
    for (qsizetype r = 0; r < table.rows(); ++r) {
        const QString text = utf8(table.field(r, translation));
        if (older) {
            take(t, utf8(table.field(r, transId)), table.field(r, lang), text);
            continue;
        }
        if (table.field(r, tableName) != QByteArrayView("stops") || table.field(r, fieldName) != QByteArrayView("stop_name"))
            continue;
        const QByteArrayView id = table.field(r, recordId);
        const QString name = id.isEmpty() ? utf8(table.field(r, fieldValue)) : nameOfStop.value(id.toByteArray());
        take(t, name, table.field(r, language), text);
    }
    return t;
}

QByteArray announcementFile(const std::vector<StopRecord> &records)
{
    if (records.empty())
        return {};
    QString text = tapeLine(QStringLiteral("ご乗車ありがとうございます。このバスは、%1行きです。")
                                .arg(spoken(records.back().name)), 0, 1);
    for (size_t i = 1; i < records.size(); ++i) {
        const QString name = spoken(records[i].name);
        text += i + 1 < records.size()
            ? tapeLine(QStringLiteral("次は、%1です。").arg(name), 1, 1)
            : tapeLine(QStringLiteral("次は、終点、%1です。お忘れ物のないようご注意ください。").arg(name), 1, 3);
    }
    return cp932::encode(text);
}

ReadingsMerge mergeReadings(const QByteArray &existing, const std::vector<std::pair<QString, QString>> &entries)
{
    ReadingsMerge m;
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(existing);
    if (decode.hasError()) {
        m.problem = QStringLiteral("it is not UTF-8 text; it is left as it was");
        return m;
    }
    QSet<QString> present;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString l = lines[i];
        if (i == 0 && l.startsWith(QChar(0xFEFF)))
            l.remove(0, 1);
        l = l.trimmed();
        const qsizetype comma = l.indexOf(u',');
        if (!l.isEmpty() && !l.startsWith(u'#') && comma > 0)
            present.insert(l.left(comma).trimmed());
    }
    const QByteArray end = existing.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray out = existing;
    if (out.isEmpty())
        out = "# 読みの直し: 書き方,読み（かな）。長いものから先に当てはまります。" + end;
    else if (!out.endsWith('\n'))
        out += end;
    for (const auto &[written, reading] : entries) {
        if (present.contains(written)) {
            ++m.kept;
            continue;
        }
        if (!entryFits(written, reading)) {
            m.skipped << written;
            continue;
        }
        present.insert(written);
        out += written.toUtf8() + ',' + reading.toUtf8() + end;
        ++m.added;
    }
    if (m.added == 0)
        return m;
    if (out.size() > kReadingsMaxBytes) {
        m.problem = QStringLiteral("with the new readings it would be larger than %1 bytes, more than the "
                                   "program reads; it is left as it was").arg(kReadingsMaxBytes);
        m.added = 0;
        return m;
    }
    m.bytes = out;
    return m;
}

QByteArray namesFile(const std::vector<StopRecord> &records, const QHash<QString, NameTranslation> &byName)
{
    QByteArray out;
    for (const StopRecord &r : records) {
        const NameTranslation t = byName.value(r.name);
        out += csvField(r.name) + ',' + csvField(t.reading) + ',' + csvField(t.english) + '\n';
    }
    return out;
}

} // namespace gtfs
