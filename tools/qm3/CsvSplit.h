#pragma once
// RFC 4180 splitting shared by the route CSV and the GTFS tables: a UTF-8
// byte order mark at the start is skipped, LF, CR LF and a lone CR end a
// line, a quoted field may hold commas, doubled quotes and line breaks.
#include <QByteArray>
#include <QString>

namespace csv {

class Splitter {
public:
    enum class Fault { None, Unclosed, TextAfterQuote, BareQuote };

    explicit Splitter(const QByteArray &in)
        : m_d(in.constData()), m_n(in.size()), m_pos(in.startsWith("\xEF\xBB\xBF") ? 3 : 0)
    {
    }
    // Resumes inside a longer text whose pieces arrive one by one: at pos,
    // on the given line, without looking for a byte order mark.
    Splitter(const char *d, qsizetype n, qsizetype pos, qint64 line) : m_d(d), m_n(n), m_pos(pos), m_line(line) {}

    bool atEnd() const { return m_pos >= m_n; }
    qsizetype pos() const { return m_pos; }
    // Line (1-based) the next field starts on.
    qint64 line() const { return m_line; }

    // Appends the next field to out without its quotes; false on bad quoting
    // (fault() and faultLine() set). The special characters are all ASCII,
    // so the bytes split before any UTF-8 is decoded.
    Q_ALWAYS_INLINE bool field(QByteArray &out, bool &quoted)
    {
        // Forced inline and locals in the loops: it runs once per field of
        // feeds of millions of rows, and out.append() would otherwise make
        // the members reload on every byte.
        const char *const d = m_d;
        const qsizetype n = m_n;
        qsizetype pos = m_pos;
        auto lineEndAt = [d](qsizetype p) { return d[p] == '\n' || d[p] == '\r'; };
        quoted = pos < n && d[pos] == '"';
        if (quoted) {
            const qint64 opened = m_line;
            qint64 line = m_line;
            ++pos;
            for (;;) {
                if (pos >= n)
                    return fail(pos, opened, Fault::Unclosed);
                const char c = d[pos];
                if (c == '"') {
                    if (pos + 1 < n && d[pos + 1] == '"') {
                        out.append('"');
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                // A line break inside quotes is part of the field.
                if (c == '\n' || (c == '\r' && !(pos + 1 < n && d[pos + 1] == '\n')))
                    ++line;
                out.append(c);
                ++pos;
            }
            m_pos = pos;
            m_line = line;
            if (pos < n && d[pos] != ',' && !lineEndAt(pos))
                return fail(pos, line, Fault::TextAfterQuote);
            return true;
        }
        const qsizetype from = pos;
        while (pos < n && d[pos] != ',' && !lineEndAt(pos)) {
            if (d[pos] == '"')
                return fail(pos, m_line, Fault::BareQuote);
            ++pos;
        }
        m_pos = pos;
        out.append(d + from, pos - from);
        return true;
    }

    // After a field: true when a comma follows (taken); otherwise the line
    // end, if any, is taken and the record is over.
    Q_ALWAYS_INLINE bool nextField()
    {
        if (m_pos >= m_n)
            return false;
        if (m_d[m_pos] == ',') {
            ++m_pos;
            return true;
        }
        if (m_d[m_pos] == '\r' && m_pos + 1 < m_n && m_d[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
        return false;
    }

    Fault fault() const { return m_fault; }
    qint64 faultLine() const { return m_faultLine; }
    QString faultMessage() const
    {
        switch (m_fault) {
        case Fault::None:
            break;
        case Fault::Unclosed:
            return QStringLiteral("a quoted field is not closed");
        case Fault::TextAfterQuote:
            return QStringLiteral("text after the closing double quote of a field");
        case Fault::BareQuote:
            return QStringLiteral("a double quote inside a field that does not start with one");
        }
        return {};
    }

private:
    bool fail(qsizetype pos, qint64 at, Fault fault)
    {
        m_pos = pos;
        m_faultLine = at;
        m_fault = fault;
        return false;
    }

    const char *m_d;
    qsizetype m_n;
    qsizetype m_pos;
    qint64 m_line = 1;
    Fault m_fault = Fault::None;
    qint64 m_faultLine = 0;
};

} // namespace csv
