/*
 * Turns the bytes of a ticket plugin into a checked TicketPlugin, and later fills its templates
 * and barcodes with the values of one stop. parsePlugin starts a Parser, whose run finds the
 * format and encoding in the raw bytes, decodes the lines, passes the statements one by one to
 * statement and element, and ends with check. A broken rule throws a Failure with the current
 * m_line, so m_line has to be set before a step that can fail. Templates are stored as text and
 * split anew at each use.
 */
#include "ticket/TicketPlugin.h"

#include "platform/Cp932.h"
#include "platform/FullWidth.h"
#include "ticket/Barcode.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cstdlib>

namespace ticket {

namespace {

// Names a template can use; the numeric ones take a zero-padding width.
struct ValueName {
    const char16_t *name;
    bool numeric;
    // Groups the values for the prints...() questions: {date} and {year} are both Date, while
    // {stopno} is Other and does not count as the stop's name.
    enum Kind { Date, Time, Route, StopName, Other } kind;
};

constexpr ValueName kValues[] = {
    {u"number", true, ValueName::Other},   {u"stop", false, ValueName::StopName},
    {u"stopno", true, ValueName::Other},   {u"route", true, ValueName::Route},
    {u"company", false, ValueName::Other}, {u"date", false, ValueName::Date},
    {u"year", true, ValueName::Date},      {u"month", true, ValueName::Date},
    {u"day", true, ValueName::Date},       {u"time", false, ValueName::Time},
    {u"hour", true, ValueName::Time},      {u"minute", true, ValueName::Time},
    {u"second", true, ValueName::Time},
};

// Exact match, case included; null for an unknown name. The result points into kValues, which
// lives as long as the program, so a Piece may keep it.
const ValueName *findValue(QStringView name)
{
    for (const ValueName &v : kValues)
        if (name == QStringView(v.name))
            return &v;
    return nullptr;
}

// One placeholder or a run of plain text of a template.
struct Piece {
    QString text;             // plain text, or the value's name
    // Null marks plain text.
    const ValueName *value = nullptr;
    // Least number of digits, 1..9; 0 means no padding.
    int pad = 0;
};

// Splits a template; an error text when it is malformed.
QString splitTemplate(const QString &t, std::vector<Piece> *pieces)
{
    // Plain text gathers here until a value or the end flushes it, so an escaped brace joins the
    // text around it. "No.{number:4}" gives the piece "No." and then number with pad 4.
    QString plain;
    // With null pieces the template is only checked and nothing is stored.
    auto flush = [&] {
        if (!plain.isEmpty() && pieces)
            pieces->push_back({plain, nullptr, 0});
        plain.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'}') {
            if (i + 1 < t.size() && t[i + 1] == u'}') {
                plain += c;
                // Steps over the second brace, which would otherwise count as a lone one on the
                // next turn.
                ++i;
                continue;
            }
            return QStringLiteral("a lone \"}\" in the text (write \"}}\" for the character)");
        }
        if (c != u'{') {
            plain += c;
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == u'{') {
            plain += c;
            ++i;
            continue;
        }
        // Values do not nest: the first "}" ends this one.
        const qsizetype end = t.indexOf(u'}', i + 1);
        if (end < 0)
            return QStringLiteral("\"{\" without its \"}\" (write \"{{\" for the character)");
        const QString inner = t.mid(i + 1, end - i - 1);
        const qsizetype colon = inner.indexOf(u':');
        const QString name = colon < 0 ? inner : inner.left(colon);
        const ValueName *v = findValue(name);
        if (!v)
            return QStringLiteral("unknown value {%1}").arg(name);
        int pad = 0;
        if (colon >= 0) {
            const QString paddingText = inner.mid(colon + 1);
            bool ok = false;
            pad = paddingText.toInt(&ok);
            // The length test refuses forms that toInt would take, such as "03" or "+3"; pad < 1
            // then refuses "0".
            if (!ok || paddingText.size() != 1 || pad < 1)
                return QStringLiteral("zero padding of {%1} must be one digit 1..9").arg(name);
            if (!v->numeric)
                return QStringLiteral("{%1} is a text and takes no zero padding").arg(name);
        }
        // The text before the value goes out first, which keeps the pieces in template order.
        flush();
        if (pieces)
            pieces->push_back({name, v, pad});
        // The loop's own ++i then moves past the closing brace.
        i = end;
    }
    flush();
    return {};
}

// Gives a barcode number its fixed length from the largest value it may have: 60 gives 2 digits,
// 999 gives 3.
int digitCount(int n)
{
    return int(QString::number(n).size());
}

// Year, month and day out of MM-DD-YYYY or YYYY/MM/DD.
struct Ymd {
    QString y, m, d;
};

// A date in neither form gives three empty strings, and {year}, {month} and {day} then print
// nothing. "4-5-2024" gives y 2024, m 4, d 5; the parts are not compared with a calendar.
Ymd splitDate(const QString &date)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{1,4})$"));
    static const QRegularExpression ymd(QStringLiteral("^(\\d{1,4})/(\\d{1,2})/(\\d{1,2})$"));
    if (auto m = mdy.match(date); m.hasMatch())
        return {m.captured(3), m.captured(1), m.captured(2)};
    if (auto m = ymd.match(date); m.hasMatch())
        return {m.captured(1), m.captured(2), m.captured(3)};
    return {};
}

// The list has three entries even for a time that does not match, because expandTemplate indexes
// it without asking for its size.
QStringList splitTime(const QString &time)
{
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    if (auto m = hms.match(time); m.hasMatch())
        return {m.captured(1), m.captured(2), m.captured(3)};
    return {QString(), QString(), QString()};
}

// A number as text, zero padded: the sign stays in front.
QString padded(const QString &digits, int pad)
{
    // Empty stays empty, so a part of an unreadable date does not print as "00".
    if (digits.isEmpty() || pad <= 0)
        return digits;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok)
        return digits;
    // Going through a number drops the zeros already there: "09" with pad 1 prints "9". Digits are
    // not cut, so 12345 with pad 3 stays whole, and -5 with pad 3 becomes "-005".
    QString s = QString::number(n < 0 ? -n : n).rightJustified(pad, u'0');
    return n < 0 ? QLatin1Char('-') + s : s;
}

// ---- the parser -------------------------------------------------------------

struct Token {
    QString text;
    // Set when any part of the token stood in quotes. number() refuses such a token, while the
    // template of a text element must be one.
    bool quoted = false;
};

// Carries the first broken rule from any depth out to run(), which turns it into the result's line
// and error.
struct Failure {
    int line;
    QString message;
};

// Holds the state of one parse and is good for one file: run() moves m_p away at the end, and the
// counters are not set back.
class Parser {
public:
    ParseResult run(const QByteArray &bytes);

private:
    // Does not return, so the code after a failed test can rely on that test without an else, for
    // example when it indexes args after want().
    [[noreturn]] void fail(const QString &message) { throw Failure{m_line, message}; }
    std::vector<Token> tokenize(const QString &line);
    int number(const Token &t, const char *what, int lo, int hi);
    QColor colour(const QString &value);
    void statement(const QString &keyword, const std::vector<Token> &args, const QString &rest);
    void element(const QString &keyword, const std::vector<Token> &args);
    void check();

    TicketPlugin m_p;
    // The line that fail() reports, counted from 1; 0 stands for the file as a whole.
    int m_line = 0;
    bool m_sawSize = false;
    // -1 until a companies statement is read, so that a declared 0 is still compared.
    int m_declaredCompanies = -1;
    int m_companiesLine = 0;
    QHash<QString, int> m_once; // statements allowed once -> their line
    // Parallel to m_p.elements: the entry at the same index is the element's line, which check()
    // needs once reading is over.
    std::vector<int> m_elementLines;
};

// Splits at white space outside quotes. A quoted part joins whatever touches it, so face="A B" is
// one token with the text face=A B, and "" is a token with empty text.
std::vector<Token> Parser::tokenize(const QString &line)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            break;
        Token t;
        while (i < n && !line[i].isSpace()) {
            if (line[i] != u'"') {
                t.text += line[i++];
                continue;
            }
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash; before any other
                // character it stays in the text.
                if (c == u'\\' && i < n && (line[i] == u'"' || line[i] == u'\\'))
                    t.text += line[i++];
                else
                    t.text += c;
            }
            if (!closed)
                fail(QStringLiteral("a quoted text without its closing \""));
        }
        tokens.push_back(t);
    }
    return tokens;
}

int Parser::number(const Token &t, const char *what, int lo, int hi)
{
    bool ok = false;
    const int v = t.text.toInt(&ok);
    // toInt alone would also take "+5"; this pattern leaves digits with an optional minus. A
    // number too large for int is caught by ok.
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+$"));
    if (!ok || t.quoted || !plain.match(t.text).hasMatch())
        fail(QStringLiteral("%1 must be a whole number, not \"%2\"").arg(QLatin1String(what), t.text));
    if (v < lo || v > hi)
        fail(QStringLiteral("%1 must be %2..%3, not %4").arg(QLatin1String(what)).arg(lo).arg(hi).arg(v));
    return v;
}

QColor Parser::colour(const QString &value)
{
    // QColor also accepts names such as "red", so the form is tested before the value is handed
    // over.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hex.match(value).hasMatch())
        fail(QStringLiteral("a colour is written #RRGGBB, not \"%1\"").arg(value));
    return QColor(value);
}

// Text after the keyword, with the quotes of a wholly quoted text taken off.
QString restText(const QString &rest)
{
    // This text never went through tokenize, so the escaped quotes are undone here. The size test
    // keeps a single quote mark from being taken for both the opening and the closing one.
    const QString t = rest.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return t;
}

void Parser::statement(const QString &keyword, const std::vector<Token> &args, const QString &rest)
{
    static const QStringList once{QStringLiteral("size"), QStringLiteral("paper"),
                                  QStringLiteral("companies"), QStringLiteral("barcode-mode"),
                                  QStringLiteral("route-max"), QStringLiteral("stops")};
    // Statements outside the list, such as remark, company and the elements, may be repeated. The
    // stored line lets the message point at the first use.
    if (once.contains(keyword)) {
        if (m_once.contains(keyword))
            fail(QStringLiteral("\"%1\" is already given on line %2").arg(keyword).arg(m_once[keyword]));
        m_once.insert(keyword, m_line);
    }
    // Must come before args is indexed, since a wrong count throws here.
    auto want = [&](size_t count, const char *form) {
        if (args.size() != count)
            fail(QStringLiteral("write it as: %1").arg(QLatin1String(form)));
    };

    if (keyword == u"ticket-plugin") {
        fail(QStringLiteral("\"ticket-plugin\" belongs on the first line only"));
    } else if (keyword == u"encoding") {
        fail(QStringLiteral("\"encoding\" must come right after the first line"));
    } else if (keyword == u"size") {
        want(2, "size WIDTH HEIGHT");
        m_p.width = number(args[0], "the width", 1, kMaxSide);
        m_p.height = number(args[1], "the height", 1, kMaxSide);
        m_sawSize = true;
    } else if (keyword == u"paper") {
        want(1, "paper #RRGGBB");
        m_p.paper = colour(args[0].text);
    } else if (keyword == u"remark") {
        if (m_p.remarks.size() >= kMaxRemarkLines)
            fail(QStringLiteral("more than %1 remark lines").arg(kMaxRemarkLines));
        m_p.remarks << restText(rest);
    } else if (keyword == u"company") {
        const QString name = restText(rest);
        if (name.isEmpty())
            fail(QStringLiteral("a company needs its name"));
        if (name.size() > 64)
            fail(QStringLiteral("a company name is at most 64 characters"));
        if (m_p.companies.size() >= kMaxCompanies)
            fail(QStringLiteral("more than %1 companies").arg(kMaxCompanies));
        m_p.companies << name;
    } else if (keyword == u"companies") {
        want(1, "companies COUNT");
        // Only noted for now, because company lines may still follow; check() compares it with the
        // number found.
        m_declaredCompanies = number(args[0], "the company count", 0, kMaxCompanies);
        m_companiesLine = m_line;
    } else if (keyword == u"barcode-mode") {
        want(1, "barcode-mode serial|route-flag");
        if (args[0].text == u"serial")
            m_p.barcodeMode = BarcodeMode::Serial;
        else if (args[0].text == u"route-flag")
            m_p.barcodeMode = BarcodeMode::RouteFlag;
        else
            fail(QStringLiteral("barcode-mode is serial or route-flag, not \"%1\"").arg(args[0].text));
    } else if (keyword == u"route-max") {
        want(1, "route-max NUMBER");
        m_p.routeMax = number(args[0], "route-max", 1, kMaxRouteMax);
    } else if (keyword == u"stops") {
        want(2, "stops FIRST LAST");
        m_p.stopFrom = number(args[0], "the first stop", 1, kMaxStop);
        // The first stop is the lower limit for the last one, so stopFrom <= stopTo holds after
        // this statement.
        m_p.stopTo = number(args[1], "the last stop", m_p.stopFrom, kMaxStop);
    } else {
        // Unknown keywords come here too and are refused by element().
        element(keyword, args);
    }
}

void Parser::element(const QString &keyword, const std::vector<Token> &args)
{
    static const QStringList kinds{QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("rect"),
                                   QStringLiteral("fill"), QStringLiteral("barcode")};
    if (!kinds.contains(keyword))
        fail(QStringLiteral("unknown statement \"%1\"").arg(keyword));
    if (int(m_p.elements.size()) >= kMaxElements)
        fail(QStringLiteral("more than %1 elements").arg(kMaxElements));

    // Four numbers, then (for text) the quoted template, then name=value options.
    const size_t positional = keyword == u"text" ? 5 : 4;
    // The fixed arguments are indexed below without another look at the count.
    if (args.size() < positional)
        fail(keyword == u"text" ? QStringLiteral("write it as: text X Y WIDTH HEIGHT \"TEXT\" [options]")
             : keyword == u"line" ? QStringLiteral("write it as: line X1 Y1 X2 Y2 [options]")
                                  : QStringLiteral("write it as: %1 X Y WIDTH HEIGHT [options]").arg(keyword));
    int n[4];
    const bool isLine = keyword == u"line";
    for (int i = 0; i < 4; ++i) {
        // A box needs at least 1 pixel each way. For a line the last two numbers are its end
        // point, where 0 is allowed.
        const bool extent = !isLine && i >= 2;
        n[i] = number(args[size_t(i)], extent ? (i == 2 ? "the width" : "the height") : (i % 2 ? "y" : "x"),
                      extent ? 1 : 0, kMaxSide);
    }
    const QRect box(n[0], n[1], n[2], n[3]);

    // Options: a bare word is a switch, name=value a setting.
    QHash<QString, QString> opts;
    QStringList switches;
    for (size_t i = positional; i < args.size(); ++i) {
        const QString &a = args[i].text;
        // The first "=" splits, so a value may contain more of them: a=b=c sets a to b=c.
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq < 0 ? a : a.left(eq);
        // Both collections are searched, so "bold bold=1" counts as given twice too.
        if (opts.contains(name) || switches.contains(name))
            fail(QStringLiteral("option \"%1\" given twice").arg(name));
        if (eq < 0)
            switches << name;
        else
            opts.insert(name, a.mid(eq + 1));
    }
    // Refuses names the element does not know. A setting written as a bare word gets its own
    // message; a switch written with a value, such as bold=1, is reported as an option that does
    // not exist.
    auto allow = [&](const QStringList &settings, const QStringList &flags) {
        for (auto it = opts.cbegin(); it != opts.cend(); ++it)
            if (!settings.contains(it.key()))
                fail(QStringLiteral("%1 has no option \"%2\"").arg(keyword, it.key()));
        for (const QString &s : switches)
            if (!flags.contains(s))
                fail(settings.contains(s) ? QStringLiteral("option \"%1\" needs a value: %1=...").arg(s)
                                          : QStringLiteral("%1 has no option \"%2\"").arg(keyword, s));
    };
    // The token is marked unquoted because an option's value may stand in quotes, as in size="16",
    // unlike the four leading numbers. The fallback is returned without the range test, so callers
    // must pass one that fits.
    auto optNumber = [&](const char *name, int fallback, int lo, int hi) {
        const QString key = QLatin1String(name);
        return opts.contains(key) ? number(Token{opts[key], false}, name, lo, hi) : fallback;
    };
    auto optColour = [&] { return opts.contains(QStringLiteral("color")) ? colour(opts[QStringLiteral("color")]) : QColor(Qt::black); };

    if (keyword == u"text") {
        if (!args[4].quoted)
            fail(QStringLiteral("the text of a text element goes in double quotes"));
        allow({QStringLiteral("face"), QStringLiteral("size"), QStringLiteral("align"),
               QStringLiteral("valign"), QStringLiteral("color")},
              {QStringLiteral("bold"), QStringLiteral("wide"), QStringLiteral("fit")});
        TextElement t;
        t.box = box;
        t.templ = args[4].text;
        if (t.templ.size() > kMaxTemplateChars)
            fail(QStringLiteral("a text is at most %1 characters").arg(kMaxTemplateChars));
        // Checked here without keeping the pieces, because expandTemplate and printsKind ignore
        // the error text when they split the template again.
        if (const QString e = splitTemplate(t.templ, nullptr); !e.isEmpty())
            fail(e);
        if (opts.contains(QStringLiteral("face"))) {
            t.face = opts[QStringLiteral("face")];
            if (t.face.isEmpty() || t.face.size() > 64)
                fail(QStringLiteral("face names a font: gothic, mincho or a font family"));
        }
        t.pixelSize = optNumber("size", 16, 4, 500);
        t.bold = switches.contains(QStringLiteral("bold"));
        t.wide = switches.contains(QStringLiteral("wide"));
        t.fit = switches.contains(QStringLiteral("fit"));
        t.color = optColour();
        // Without options a text stands at the left and in the middle of the height.
        Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignVCenter;
        if (opts.contains(QStringLiteral("align"))) {
            const QString a = opts[QStringLiteral("align")];
            if (a == u"left") h = Qt::AlignLeft;
            else if (a == u"center") h = Qt::AlignHCenter;
            else if (a == u"right") h = Qt::AlignRight;
            else fail(QStringLiteral("align is left, center or right, not \"%1\"").arg(a));
        }
        if (opts.contains(QStringLiteral("valign"))) {
            const QString a = opts[QStringLiteral("valign")];
            if (a == u"top") v = Qt::AlignTop;
            else if (a == u"middle") v = Qt::AlignVCenter;
            else if (a == u"bottom") v = Qt::AlignBottom;
            else fail(QStringLiteral("valign is top, middle or bottom, not \"%1\"").arg(a));
        }
        t.align = h | v;
        m_p.elements.push_back(t);
    } else if (keyword == u"line") {
        // Without this test a quoted text would be taken for an option and refused with a less
        // fitting message.
        if (args.size() > 4 && args[4].quoted)
            fail(QStringLiteral("a line takes no text"));
        allow({QStringLiteral("width"), QStringLiteral("color")}, {});
        LineElement l;
        l.from = QPoint(n[0], n[1]);
        l.to = QPoint(n[2], n[3]);
        l.width = optNumber("width", 1, 1, 50);
        l.color = optColour();
        m_p.elements.push_back(l);
    } else if (keyword == u"rect" || keyword == u"fill") {
        const bool filled = keyword == u"fill";
        // A fill has no outline, so it refuses the width option and stores 0.
        allow(filled ? QStringList{QStringLiteral("color")}
                     : QStringList{QStringLiteral("width"), QStringLiteral("color")},
              {});
        RectElement r;
        r.box = box;
        r.filled = filled;
        r.width = filled ? 0 : optNumber("width", 1, 1, 50);
        r.color = optColour();
        m_p.elements.push_back(r);
    } else {
        allow({QStringLiteral("code"), QStringLiteral("narrow"), QStringLiteral("wide"),
               QStringLiteral("flag")},
              {});
        BarcodeElement b;
        b.box = box;
        if (opts.contains(QStringLiteral("code"))) {
            const QString c = opts[QStringLiteral("code")];
            if (c == u"nw7") b.code = Symbology::Nw7;
            else if (c == u"itf") b.code = Symbology::Itf;
            else fail(QStringLiteral("code is nw7 or itf, not \"%1\"").arg(c));
        }
        b.narrow = optNumber("narrow", 2, 1, 20);
        // Two and a half times narrow, rounded down, when not given: narrow 1 gives 2, 2 gives 5,
        // 3 gives 7. These defaults pass the ratio test that follows.
        b.wide = optNumber("wide", b.narrow * 5 / 2, 2, 60);
        // This also keeps wide above narrow, which both encoders demand. Narrow 2 allows 4 to 6.
        if (b.wide < 2 * b.narrow || b.wide > 3 * b.narrow)
            fail(QStringLiteral("wide must be 2 to 3 times narrow (narrow %1, wide %2)").arg(b.narrow).arg(b.wide));
        // 0 or 1, so it takes exactly one digit between route and stop in barcodeDigits.
        b.flag = optNumber("flag", 0, 0, 1);
        m_p.elements.push_back(b);
    }
    // Reached only after an element was stored, which keeps both lists equally long.
    m_elementLines.push_back(m_line);
}

// Tests what can be judged only after the last line: size, stops and route-max may stand below the
// elements that depend on them.
void Parser::check()
{
    m_line = 0;
    if (!m_sawSize)
        fail(QStringLiteral("the ticket has no \"size WIDTH HEIGHT\""));
    if (m_declaredCompanies >= 0 && m_declaredCompanies != m_p.companies.size()) {
        // Puts the blame on the companies statement rather than on the last company line.
        m_line = m_companiesLine;
        fail(QStringLiteral("companies says %1 but %2 company lines follow")
                 .arg(m_declaredCompanies)
                 .arg(m_p.companies.size()));
    }
    const QRect ticket(0, 0, m_p.width, m_p.height);
    // Bounds the drawing's work: every stop draws the ticket again.
    const qint64 areaLimit = qint64(kMaxCoverage) * m_p.width * m_p.height;
    // A running sum in which overlapping elements count again each time. The element that takes it
    // past the limit is the one reported.
    qint64 area = 0;
    for (size_t i = 0; i < m_p.elements.size(); ++i) {
        m_line = m_elementLines[i];
        const Element &e = m_p.elements[i];
        auto outside = [&] {
            fail(QStringLiteral("the element lies outside the %1 x %2 ticket").arg(m_p.width).arg(m_p.height));
        };
        auto cover = [&](qint64 a) {
            area += a;
            if (area > areaLimit)
                fail(QStringLiteral("the elements up to here cover more than %1 times the ticket").arg(kMaxCoverage));
        };
        // An end point may lie on the far edge itself: x equal to the ticket's width passes.
        if (const auto *l = std::get_if<LineElement>(&e)) {
            if (l->from.x() > m_p.width || l->to.x() > m_p.width || l->from.y() > m_p.height
                || l->to.y() > m_p.height)
                outside();
            // Steps across plus steps down are never less than the line's length. From (0, 10) to
            // (99, 10) at width 2 this counts 2 * (99 + 0 + 1) = 200.
            const QPoint d = l->to - l->from;
            cover(qint64(l->width) * (std::abs(d.x()) + std::abs(d.y()) + 1));
            continue;
        }
        // Lines have already left this turn of the loop. The empty QRect only lets the visitor
        // compile for an element type without a box.
        const QRect box = std::visit([](const auto &el) {
            if constexpr (requires { el.box; })
                return el.box;
            else
                return QRect();
        }, e);
        if (!ticket.contains(box))
            outside();
        cover(qint64(box.width()) * box.height());
        if (const auto *b = std::get_if<BarcodeElement>(&e)) {
            // The widest data this plugin can carry must fit the box.
            TicketValues widest;
            widest.route = m_p.routeMax;
            widest.stopNumber = int16_t(m_p.stopTo);
            // A digit has two wide elements in both codes and the numbers are padded, so other
            // stops and routes need the same width. With routeMax 999, stopTo 60 and route-flag
            // there are 3 + 1 + 2 digits; as NW-7 at narrow 2 and wide 5 they need 6 * 20 + 2 * 23
            // + 7 * 2 = 180 pixels.
            const QString digits = barcodeDigits(m_p, *b, widest);
            const BarRuns runs = b->code == Symbology::Nw7 ? encodeNw7(digits, b->narrow, b->wide)
                                                           : encodeItf(digits, b->narrow, b->wide);
            const int need = runsWidth(runs);
            if (need > box.width())
                fail(QStringLiteral("the barcode needs %1 pixels but its box is %2 wide").arg(need).arg(box.width()));
        }
    }
}

// Raw lines of the file, without their line ends: CR LF, LF and a lone CR
// (older editors) each end a line. Neither byte occurs inside a code page
// 932 character, so the split is safe before the text is decoded.
QList<QByteArray> rawLines(const QByteArray &bytes)
{
    // The text after the last line end is added even when empty: "a\r\nb\n" gives a, b and an
    // empty line. Blank lines are kept, so index + 1 is the line number in messages.
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(bytes.mid(start));
    return lines;
}

// The "#" counts only as the first visible character, so a colour such as #FF0000 later in a line
// does not make it a comment.
bool isStatement(const QByteArray &raw)
{
    const QByteArray t = raw.trimmed();
    return !t.isEmpty() && !t.startsWith('#');
}

ParseResult Parser::run(const QByteArray &input)
{
    ParseResult result;
    try {
        if (input.isEmpty())
            fail(QStringLiteral("the file is empty"));
        if (input.size() > kMaxFileBytes)
            fail(QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes));
        QByteArray bytes = input;
        // A UTF-8 byte order mark would otherwise stick to the first keyword and keep it from
        // matching.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        const QList<QByteArray> raw = rawLines(bytes);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // Done before the format is looked at, so that a binary file is reported as one.
            if (raw[i].contains('\0')) {
                m_line = int(i + 1);
                fail(QStringLiteral("a zero byte: this is not a text file"));
            }
        }

        // The first statement names the format; an "encoding" may follow it.
        qsizetype first = 0;
        while (first < raw.size() && !isStatement(raw[first]))
            ++first;
        m_line = first < raw.size() ? int(first + 1) : 0;
        // simplified() squeezes white space to single spaces, so split() yields no empty parts
        // between the words.
        const QList<QByteArray> head = first < raw.size() ? raw[first].simplified().split(' ') : QList<QByteArray>{};
        if (head.size() < 1 || head[0] != "ticket-plugin")
            fail(QStringLiteral("not a ticket plugin: the first line must be \"ticket-plugin %1\"").arg(kFormatVersion));
        if (head.size() != 2 || head[1] != QByteArray::number(kFormatVersion))
            fail(QStringLiteral("this program reads \"ticket-plugin %1\"").arg(kFormatVersion));
        qsizetype second = first + 1;
        while (second < raw.size() && !isStatement(raw[second]))
            ++second;
        enum class Enc { Auto, Utf8, Cp932 } enc = Enc::Auto;
        qsizetype bodyFrom = first + 1;
        // Read from the raw bytes because it decides how they are decoded. When the second
        // statement is something else, bodyFrom stays just after the first and that statement is
        // parsed as usual.
        if (second < raw.size() && raw[second].trimmed().startsWith("encoding")) {
            m_line = int(second + 1);
            const QList<QByteArray> e = raw[second].simplified().split(' ');
            const QByteArray name = e.size() == 2 ? e[1].toLower() : QByteArray();
            // The prefix test above also lets in words such as "encodings"; they are refused here.
            if (e[0] != "encoding" || e.size() != 2)
                fail(QStringLiteral("write it as: encoding utf-8|shift_jis"));
            if (name == "utf-8")
                enc = Enc::Utf8;
            else if (name == "shift_jis" || name == "cp932")
                enc = Enc::Cp932;
            else
                fail(QStringLiteral("encoding is utf-8 or shift_jis, not \"%1\"").arg(QString::fromLatin1(e[1])));
            bodyFrom = second + 1;
        }

        // Decode line by line so that a bad byte can be named by its line.
        QStringList lines;
        lines.reserve(raw.size());
        // With no encoding named, UTF-8 is tried first. A single invalid line, even a comment,
        // switches the whole file to code page 932, so the two are not mixed.
        if (enc != Enc::Cp932) {
            bool valid = true;
            for (qsizetype i = 0; i < raw.size() && valid; ++i) {
                // A new stateless decoder for each line makes a character cut off at the line's
                // end an error of that line and carries nothing over into the next.
                QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                QString s = utf8(raw[i]);
                if (utf8.hasError()) {
                    if (enc == Enc::Utf8) {
                        m_line = int(i + 1);
                        fail(QStringLiteral("the file says utf-8 but this line is not valid UTF-8"));
                    }
                    valid = false;
                }
                lines << s;
            }
            if (!valid)
                enc = Enc::Cp932;
        }
        if (enc == Enc::Cp932) {
            // Drops the lines already decoded as UTF-8, so that the indexes match the raw lines
            // again.
            lines.clear();
            for (const QByteArray &l : raw)
                lines << cp932::decode(l);
        }

        for (qsizetype i = bodyFrom; i < lines.size(); ++i) {
            m_line = int(i + 1);
            const QString line = lines[i].trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            qsizetype kwEnd = 0;
            while (kwEnd < line.size() && !line[kwEnd].isSpace())
                ++kwEnd;
            const QString keyword = line.left(kwEnd);
            const QString rest = line.mid(kwEnd);
            // Remarks and company names are the rest of the line as written.
            std::vector<Token> args;
            // A single quote mark in a name would make tokenize fail.
            if (keyword != u"remark" && keyword != u"company")
                args = tokenize(rest);
            statement(keyword, args, rest);
        }
        check();
        // Reached only when no rule was broken, so a failed parse does not hand over a half-filled
        // plugin.
        result.plugin = std::move(m_p);
    } catch (const Failure &f) {
        result.line = f.line;
        result.error = f.message;
    }
    return result;
}

} // namespace

namespace {

bool printsKind(const TicketPlugin &plugin, ValueName::Kind kind)
{
    for (const Element &e : plugin.elements)
        if (const auto *t = std::get_if<TextElement>(&e)) {
            std::vector<Piece> pieces;
            // The error text can be ignored for a plugin from parsePlugin, whose templates were
            // checked on reading.
            splitTemplate(t->templ, &pieces);
            for (const Piece &p : pieces)
                if (p.value && p.value->kind == kind)
                    return true;
        }
    return false;
}

} // namespace

// The answer is worked out from the templates on each call. One {year} is enough for a yes here,
// even without {date}.
bool TicketPlugin::printsDate() const { return printsKind(*this, ValueName::Date); }
bool TicketPlugin::printsTime() const { return printsKind(*this, ValueName::Time); }
bool TicketPlugin::printsRoute() const { return printsKind(*this, ValueName::Route); }
bool TicketPlugin::printsStopName() const { return printsKind(*this, ValueName::StopName); }

int TicketPlugin::barcodeCount() const
{
    int n = 0;
    for (const Element &e : elements)
        n += std::holds_alternative<BarcodeElement>(e) ? 1 : 0;
    return n;
}

QString ParseResult::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(error) : error;
}

ParseResult parsePlugin(const QByteArray &bytes)
{
    return Parser().run(bytes);
}

QString expandTemplate(const QString &templ, const TicketPlugin &plugin, const TicketValues &v, bool wide)
{
    std::vector<Piece> pieces;
    splitTemplate(templ, &pieces);
    const Ymd date = splitDate(v.date);
    const QStringList time = splitTime(v.time);
    QString out;
    for (const Piece &p : pieces) {
        if (!p.value) {
            out += p.text;
            continue;
        }
        // The names must match those in kValues; one added there needs a branch here as well, or
        // it expands to nothing.
        const QStringView name(p.value->name);
        QString s;
        // Month and day lose their leading zeros, so "04" prints as 4 unless {month:2} brings the
        // zero back, while hour, minute and second keep the digits they came with. A company index
        // outside the list gives an empty text.
        if (name == u"number") s = QString::number(v.ticketNumber);
        else if (name == u"stop") s = v.stopName;
        else if (name == u"stopno") s = QString::number(v.stopNumber);
        else if (name == u"route") s = QString::number(v.route);
        else if (name == u"company")
            s = v.company >= 0 && v.company < plugin.companies.size() ? plugin.companies[v.company] : QString();
        else if (name == u"date") s = v.date;
        else if (name == u"year") s = date.y;
        else if (name == u"month") s = date.m.isEmpty() ? QString() : QString::number(date.m.toInt());
        else if (name == u"day") s = date.d.isEmpty() ? QString() : QString::number(date.d.toInt());
        else if (name == u"time") s = v.time;
        else if (name == u"hour") s = time[0];
        else if (name == u"minute") s = time[1];
        else if (name == u"second") s = time[2];
        out += padded(s, p.pad);
    }
    // The conversion takes in the template's plain text as well as the values.
    return wide ? toFullWidth(out) : out;
}

QString barcodeDigits(const TicketPlugin &plugin, const BarcodeElement &bar, const TicketValues &v)
{
    // An empty result tells drawBarcode to draw nothing for this stop.
    if (v.stopNumber < plugin.stopFrom || v.stopNumber > plugin.stopTo)
        return {};
    // Zeros in front give a plugin's codes one fixed length. With stopTo 60, routeMax 999 and flag
    // 1, route 12 at stop 7 becomes "012" + "1" + "07", "012107".
    const QString stop = QString::number(v.stopNumber).rightJustified(digitCount(plugin.stopTo), u'0');
    // Serial codes leave before the route test, so a route out of range does not matter to them.
    if (plugin.barcodeMode == BarcodeMode::Serial)
        return stop;
    if (v.route < 1 || v.route > plugin.routeMax)
        return {};
    return QString::number(v.route).rightJustified(digitCount(plugin.routeMax), u'0')
        + QString::number(bar.flag) + stop;
}

} // namespace ticket
