#include "tools/qm3/GtfsAnnounce.h"

#include "platform/Cp932.h"
#include "sound/Readings.h"
#include "tools/qm3/BuiltInPhrases.h"
#include "tools/qm3/GtfsCsv.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace gtfs {
namespace {

QString utf8(QByteArrayView v)
{
    return QString::fromUtf8(v).trimmed();
}

QString katakanaOf(QStringView kana)
{
    QString out;
    for (QChar c : kana) {
        const char16_t u = c.unicode();
        out += (u >= 0x3041 && u <= 0x3096) || u == 0x309D || u == 0x309E ? QChar(char16_t(u + 0x60)) : c;
    }
    return out;
}

// Hiragana as katakana, blanks dropped; empty when anything else is left.
QString katakana(const QString &reading)
{
    QString text = reading;
    text.removeIf([](QChar c) { return c.isSpace(); });
    const QString out = katakanaOf(text);
    return std::all_of(out.begin(), out.end(), isReadingChar) ? out : QString();
}

void take(Translations &t, const QString &name, QByteArrayView language, const QString &text)
{
    if (name.isEmpty() || text.isEmpty())
        return;
    NameTranslation &n = t.byName[name];
    if (language == QByteArrayView("ja-Hrkt")) {
        const QString k = katakana(text);
        if (k.isEmpty())
            t.badReadings.emplace_back(name, text);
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
    return !reading.isEmpty() && reading.size() <= kReadingMaxChars
        && std::all_of(reading.begin(), reading.end(), isReadingChar);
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
    // Put together, not by arg(): a phrase may hold "%1" itself.
    const QString field = text.contains(u',') ? u'"' + text + u'"' : text;
    return field + u',' + QString::number(step) + u',' + QString::number(sound) + QStringLiteral("\r\n");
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

// A text's lines, each trimmed, without the byte order mark a first line may start with.
QStringList trimmedLines(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    for (QString &l : lines)
        l = l.trimmed();
    return lines;
}

} // namespace

QString readingEndProblem(const QString &name, const QString &reading)
{
    // Longer ends first: 入口 before 口.
    static const struct {
        const char16_t *end;
        std::initializer_list<const char16_t *> readings;
    } ends[] = {
        {u"入口", {u"イリグチ", u"イリクチ"}}, {u"出口", {u"デグチ"}},     {u"丁目", {u"チョウメ"}},
        {u"通り", {u"ドオリ", u"トオリ"}},     {u"公園", {u"コウエン"}},   {u"病院", {u"ビョウイン"}},
        {u"学校", {u"ガッコウ"}},             {u"団地", {u"ダンチ"}},     {u"神社", {u"ジンジャ"}},
        {u"前", {u"マエ", u"ゼン"}},           {u"駅", {u"エキ"}},         {u"口", {u"グチ", u"クチ"}},
        {u"町", {u"マチ", u"チョウ"}},         {u"橋", {u"ハシ", u"バシ", u"キョウ"}},
        {u"通", {u"ドオリ", u"トオリ", u"ツウ"}},
    };
    const QString r = katakanaOf(reading);
    for (const auto &e : ends) {
        const QString end = QString::fromUtf16(e.end);
        if (!name.endsWith(end))
            continue;
        QStringList ok;
        for (const char16_t *k : e.readings) {
            if (r.endsWith(QString::fromUtf16(k)))
                return {};
            ok << QString::fromUtf16(k);
        }
        return QStringLiteral("%1 is read %2").arg(end, ok.join(QStringLiteral(" or ")));
    }
    // A name that ends in kana is read as written there.
    qsizetype k = name.size();
    while (k > 0 && isReadingChar(name[k - 1]) && name[k - 1] != u'・')
        --k;
    const QString tail = katakanaOf(QStringView(name).mid(k));
    if (!tail.isEmpty() && !r.endsWith(tail))
        return QStringLiteral("%1 is read %2").arg(name.mid(k), tail);
    return {};
}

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

std::optional<Phrases> parsePhrases(const QByteArray &utf8, QString &why)
{
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(utf8);
    if (decode.hasError()) {
        why = QStringLiteral("it is not UTF-8 text");
        return std::nullopt;
    }
    Phrases p;
    struct Key {
        const char *name;
        QString Phrases::*text;
        bool required;
    };
    static const Key keys[] = {{"departure", &Phrases::departure, true},
                               {"departure-via", &Phrases::departureVia, true},
                               {"next", &Phrases::next, true},
                               {"next-last", &Phrases::nextLast, true},
                               {"arrival", &Phrases::arrival, false}};
    QSet<QString> given;
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]*)\\}"));
    const QStringList lines = trimmedLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        auto bad = [&](const QString &what) {
            why = QStringLiteral("line %1: %2").arg(i + 1).arg(what);
            return std::nullopt;
        };
        const qsizetype eq = l.indexOf(u'=');
        if (eq <= 0)
            return bad(QStringLiteral("not key=text"));
        const QString key = l.left(eq).trimmed(), value = l.mid(eq + 1).trimmed();
        for (QChar c : value)
            if (c.category() == QChar::Other_Control)
                return bad(QStringLiteral("a control character in the text"));
        if (!cp932::representable(value))
            return bad(QStringLiteral("a character code page 932 cannot hold (the announcement file is in it)"));
        if (key == QLatin1String("reading")) {
            const qsizetype comma = value.indexOf(u',');
            const QString written = value.left(comma).trimmed(), reading = value.mid(comma + 1).trimmed();
            if (comma < 0 || !entryFits(written, reading))
                return bad(QStringLiteral("reading=written form,reading in kana (at most %1 characters each)")
                               .arg(kReadingMaxChars));
            p.readings.emplace_back(written, reading);
            continue;
        }
        const auto k = std::find_if(std::begin(keys), std::end(keys),
                                    [&](const Key &x) { return key == QLatin1String(x.name); });
        if (k == std::end(keys))
            return bad(QStringLiteral("unknown key %1 (departure, departure-via, next, next-last, arrival, reading)")
                           .arg(key));
        if (given.contains(key))
            return bad(QStringLiteral("%1 is given twice").arg(key));
        given.insert(key);
        for (auto m = placeholder.globalMatch(value); m.hasNext();) {
            const QString name = m.next().captured(1);
            if (name != QLatin1String("destination") && name != QLatin1String("via") && name != QLatin1String("stop"))
                return bad(QStringLiteral("unknown {%1} (the texts take {destination}, {via} and {stop})").arg(name));
        }
        if (value.isEmpty() && k->required)
            return bad(QStringLiteral("%1 is empty").arg(key));
        p.*(k->text) = value;
    }
    for (const Key &k : keys)
        if (k.required && !given.contains(QLatin1String(k.name))) {
            why = QStringLiteral("no %1 line").arg(QLatin1String(k.name));
            return std::nullopt;
        }
    return p;
}

Phrases builtInPhrases()
{
    QString why;
    const std::optional<Phrases> p = parsePhrases(QByteArray(kBuiltInPhrases), why);
    Q_ASSERT_X(p, "builtInPhrases", "samples/tape/phrases.txt is checked by the tests");
    return p.value_or(Phrases{});
}

QByteArray announcementFile(const std::vector<StopRecord> &records, const Phrases &phrases, const Journey &journey)
{
    if (records.empty())
        return {};
    // In one pass: a name that holds "{stop}" stays as it is.
    auto fill = [](const QString &t, const QString &destination, const QString &via, const QString &stop) {
        QString out;
        qsizetype i = 0;
        while (i < t.size()) {
            const auto put = [&](QLatin1String key, const QString &value) {
                if (!QStringView(t).mid(i).startsWith(key))
                    return false;
                out += value;
                i += key.size();
                return true;
            };
            if (!put(QLatin1String("{destination}"), destination) && !put(QLatin1String("{via}"), via)
                && !put(QLatin1String("{stop}"), stop))
                out += t[i++];
        }
        return spoken(out);
    };
    const QString &departure = journey.via.isEmpty() ? phrases.departure : phrases.departureVia;
    QString text = tapeLine(fill(departure, journey.destination, journey.via, records.front().name), 0, 1);
    for (size_t i = 1; i < records.size(); ++i) {
        const bool last = i + 1 == records.size();
        text += tapeLine(fill(last ? phrases.nextLast : phrases.next, journey.destination, journey.via, records[i].name),
                         1, last ? 3 : 1);
    }
    if (records.size() > 1 && !phrases.arrival.isEmpty())
        text += tapeLine(fill(phrases.arrival, journey.destination, journey.via, records.back().name), 0, 0);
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
    const QStringList lines = trimmedLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &l = lines[i];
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
            m.keptNames << written;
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
