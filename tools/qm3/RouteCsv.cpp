#include "tools/qm3/RouteCsv.h"

#include "platform/Cp932.h"
#include "tools/qm3/CsvSplit.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace routecsv {
namespace {

// Fields of one stop: the name, the ticket number and the data columns.
constexpr size_t kMaxFields = 2 + kDataColumns;

struct RawRecord {
    qint64 line = 0;
    std::vector<QByteArray> fields;
    bool firstQuoted = false;
};

// Records as read() wants them: a field beyond a stop's is refused before
// it is stored, since a line of nothing but commas would otherwise cost tens
// of bytes per comma; a stray quote comes with a hint on how to write it.
struct Records {
    explicit Records(const QByteArray &in) : split(in) {}

    csv::Splitter split;
    qint64 errorLine = 0;
    QString error;

    // One record; false at the end of the input or on error (error set).
    bool next(RawRecord &rec)
    {
        if (split.atEnd())
            return false;
        rec.line = split.line();
        rec.fields.clear();
        do {
            QByteArray f;
            bool quoted = false;
            if (!split.field(f, quoted)) {
                errorLine = split.faultLine();
                error = split.faultMessage();
                if (split.fault() == csv::Splitter::Fault::BareQuote)
                    error += QStringLiteral(" (quote the whole field and double it)");
                return false;
            }
            if (rec.fields.empty())
                rec.firstQuoted = quoted;
            if (rec.fields.size() == kMaxFields) {
                errorLine = rec.line;
                error = QStringLiteral("more than %1 data columns").arg(kDataColumns);
                return false;
            }
            rec.fields.push_back(std::move(f));
        } while (split.nextField());
        return true;
    }
};

bool decodeUtf8(const QByteArray &bytes, QString &out)
{
    // ConvertInitialBom: a U+FEFF at the start of a field is data, not a mark.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    out = dec.decode(bytes);
    return !dec.hasError();
}

// Control characters and their pictures (U+2400 + the code, U+2421 for DEL).
char16_t controlPicture(char16_t u)
{
    if (u < 0x20)
        return char16_t(0x2400 + u);
    return u == 0x7F ? char16_t(0x2421) : u;
}

char16_t fromControlPicture(char16_t u)
{
    if (u >= 0x2400 && u < 0x2420)
        return char16_t(u - 0x2400);
    return u == 0x2421 ? char16_t(0x7F) : u;
}

// A byte a name stores that its text cannot give back is written as the
// braille pattern of its bits (U+2800 + the byte): code page 932 holds no
// braille, so a pattern reads back as that byte and nothing else.
constexpr char16_t kBytePatterns = 0x2800;

bool isBytePattern(QChar c)
{
    return c.unicode() >= kBytePatterns && c.unicode() < kBytePatterns + 0x100;
}

// The name as the CSV writes it (before control pictures): the characters
// whose code gives their stored bytes back, the other bytes as patterns.
QString nameWithBytePatterns(const StopRecord &s)
{
    if (s.nameBytes.isEmpty())
        return s.name;
    const QByteArray bytes = s.storedNameBytes();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len = cp932::isLeadByte(p[i]) && i + 1 < bytes.size() ? 2 : 1;
        const QByteArray unit = bytes.mid(i, len);
        const QString ch = cp932::decode(unit);
        if (ch.size() == 1 && cp932::encode(ch) == unit) {
            text += ch;
            i += len;
        } else {
            text += QChar(char16_t(kBytePatterns + p[i]));
            ++i;
        }
    }
    return text;
}

QString mapped(QString text, char16_t (*map)(char16_t))
{
    for (QChar &c : text)
        c = QChar(map(c.unicode()));
    return text;
}

// A name or field as an error message shows it: C0 controls and DEL as
// their pictures, anything else that does not print as U+FFFD, and cut after
// 40 characters (a name may be 65535 bytes long).
QString shown(const QString &text)
{
    constexpr qsizetype kShown = 40;
    QString t;
    qsizetype n = 0;
    const QList<uint> points = text.left(2 * kShown).toUcs4();
    for (; n < points.size() && n < kShown; ++n) {
        const uint u = points[qsizetype(n)];
        if (u < 0x20 || u == 0x7F)
            t += QChar(controlPicture(char16_t(u)));
        else if (!QChar::isPrint(char32_t(u)))
            t += QChar(0xFFFD);
        else
            t += QString::fromUcs4(reinterpret_cast<const char32_t *>(&u), 1);
    }
    if (n < points.size() || text.size() > 2 * kShown)
        t += QStringLiteral("...");
    return t;
}

QString shown(const QByteArray &field)
{
    return shown(QString::fromUtf8(field.left(160)));
}

QString codePoint(char32_t u)
{
    return QStringLiteral("U+") + QString::number(uint(u), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

QString withControlPictures(const QString &text)
{
    QString t = mapped(text, controlPicture);
    for (QChar &c : t)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = QChar(0xFFFD);
    return t;
}

// Why a name cannot be stored, or an empty text when it can.
QString nameProblem(const QString &name)
{
    if (cp932::representable(name)) {
        const qsizetype bytes = cp932::encode(name).size();
        if (bytes > std::numeric_limits<uint16_t>::max())
            return QStringLiteral("the stop name takes %1 bytes in code page 932, more than 65535")
                .arg(bytes);
        return {};
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        qsizetype len = 1;
        char32_t u = name.at(i).unicode();
        if (name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(name.at(i), name.at(i + 1));
            len = 2;
        }
        const QString ch = name.mid(i, len);
        if (cp932::representable(ch)) {
            i += len - 1;
            continue;
        }
        QString msg = QChar::isPrint(u)
            ? QStringLiteral("the stop name \"%1\" holds %2 \"%3\", which code page 932 cannot hold")
                  .arg(shown(name), codePoint(u), ch)
            : QStringLiteral("the stop name \"%1\" holds %2, which code page 932 cannot hold")
                  .arg(shown(name), codePoint(u));
        const QString fit = cp932::decode(cp932::encode(ch));
        if (fit != QStringLiteral("?") && fit.size() == 1)
            msg += QStringLiteral("; write %1 \"%2\" instead").arg(codePoint(fit.at(0).unicode()), fit);
        return msg;
    }
    return QStringLiteral("the stop name cannot be stored in code page 932");
}

namespace {

// A number field: optional blanks and sign, decimal digits; empty is 0.
bool parseNumber(const QByteArray &field, int16_t &out, QString &why)
{
    const QByteArray t = field.trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    qsizetype i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) {
        why = QStringLiteral("\"%1\" is not a whole number").arg(shown(t));
        return false;
    }
    for (qsizetype j = i; j < t.size(); ++j) {
        if (t[j] < '0' || t[j] > '9') {
            why = QStringLiteral("\"%1\" is not a whole number").arg(shown(t));
            return false;
        }
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) {
        why = QStringLiteral("%1 is outside -32768..32767").arg(shown(t));
        return false;
    }
    out = int16_t(v);
    return true;
}

bool needsQuotes(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    if (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t')
        return true;
    for (char c : name)
        if (c == ',' || c == '"')
            return true;
    return false;
}

} // namespace

ReadResult read(const QByteArray &csv)
{
    ReadResult res;
    auto fail = [&res](qint64 line, const QString &message) {
        res.ok = false;
        res.errorLine = line;
        res.error = message;
        res.stops.clear();
        return res;
    };

    Records records(csv);
    RawRecord rec;
    while (records.next(rec)) {
        // A wholly empty line is skipped; a quoted empty name ("") is a stop.
        if (rec.fields.size() == 1 && rec.fields[0].isEmpty() && !rec.firstQuoted)
            continue;
        if (int(res.stops.size()) == kStopRows)
            return fail(rec.line, QStringLiteral("more than %1 stops (the stop table has %1 rows)")
                                      .arg(kStopRows));
        StopRecord stop;
        if (!decodeUtf8(rec.fields[0], stop.name))
            return fail(rec.line, QStringLiteral("the stop name is not valid UTF-8"));
        stop.name = mapped(std::move(stop.name), fromControlPicture);
        if (std::any_of(stop.name.cbegin(), stop.name.cend(), isBytePattern)) {
            // Byte patterns: the bytes stored exactly, the text between them as
            // any name's.
            QString text;
            QByteArray bytes;
            for (qsizetype i = 0; i < stop.name.size(); ++i) {
                if (isBytePattern(stop.name.at(i))) {
                    bytes.append(char(stop.name.at(i).unicode() - kBytePatterns));
                    continue;
                }
                const qsizetype len = stop.name.at(i).isHighSurrogate() && i + 1 < stop.name.size() ? 2 : 1;
                const QString ch = stop.name.mid(i, len);
                text += ch;
                bytes += cp932::encode(ch);
                i += len - 1;
            }
            if (const QString why = nameProblem(text); !why.isEmpty())
                return fail(rec.line, why);
            if (bytes.size() > std::numeric_limits<uint16_t>::max())
                return fail(rec.line, QStringLiteral("the stop name takes %1 bytes in code page 932, more "
                                                     "than 65535").arg(bytes.size()));
            stop.setNameFromBytes(bytes);
        } else if (const QString why = nameProblem(stop.name); !why.isEmpty()) {
            return fail(rec.line, why);
        }
        QString why;
        if (rec.fields.size() > 1 && !parseNumber(rec.fields[1], stop.ticketNumber, why))
            return fail(rec.line, QStringLiteral("ticket number: ") + why);
        for (size_t f = 2; f < rec.fields.size(); ++f) {
            if (!parseNumber(rec.fields[f], stop.column[f - 2], why))
                return fail(rec.line, QStringLiteral("data column %1: ").arg(f - 1) + why);
        }
        res.stops.push_back(std::move(stop));
    }
    if (!records.error.isEmpty())
        return fail(records.errorLine, records.error);
    return res;
}

QByteArray write(const std::vector<StopRecord> &stops)
{
    QByteArray out;
    for (const StopRecord &s : stops) {
        const QByteArray name = mapped(nameWithBytePatterns(s), controlPicture).toUtf8();
        if (needsQuotes(name)) {
            out.append('"');
            for (char c : name) {
                if (c == '"')
                    out.append('"');
                out.append(c);
            }
            out.append('"');
        } else {
            out.append(name);
        }
        out.append(',');
        out.append(QByteArray::number(s.ticketNumber));
        int last = kDataColumns;
        while (last > 0 && s.column[size_t(last - 1)] == 0)
            --last;
        for (int c = 0; c < last; ++c) {
            out.append(',');
            out.append(QByteArray::number(s.column[size_t(c)]));
        }
        out.append('\n');
    }
    return out;
}

} // namespace routecsv
