#include "tools/qm3/GtfsCsv.h"

#include "tools/qm3/CsvSplit.h"

#include <limits>

namespace gtfs {
namespace {

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

} // namespace

bool CsvTable::parse(const QByteArray &in)
{
    *this = CsvTable();
    auto fail = [this](int line, const QString &message) {
        *this = CsvTable();
        m_errorLine = line;
        m_error = message;
        return false;
    };
    if (in.size() >= qsizetype(std::numeric_limits<uint32_t>::max()))
        return fail(1, QStringLiteral("the file is too large"));

    // Fields never outgrow the text they come from.
    m_data.reserve(in.size());
    csv::Splitter split(in);
    bool haveHeader = false;

    while (!split.atEnd()) {
        const int recordLine = int(split.line());
        const size_t firstField = m_fieldEnd.size();
        bool onlyEmpty = true;
        do {
            const qsizetype before = m_data.size();
            bool quoted = false;
            if (!split.field(m_data, quoted))
                return fail(int(split.faultLine()), split.faultMessage());
            m_fieldEnd.push_back(uint32_t(m_data.size()));
            // A wholly empty line: one unquoted empty field and no comma.
            if (quoted || m_data.size() > before || m_fieldEnd.size() > firstField + 1)
                onlyEmpty = false;
        } while (split.nextField());
        if (onlyEmpty) {
            m_fieldEnd.resize(firstField);
            continue;
        }
        if (!haveHeader) {
            haveHeader = true;
            uint32_t start = firstField == 0 ? 0 : m_fieldEnd[firstField - 1];
            for (size_t f = firstField; f < m_fieldEnd.size(); ++f) {
                const QByteArrayView v(m_data.constData() + start, m_fieldEnd[f] - start);
                m_header.emplace_back(trimmed(v).toByteArray());
                start = m_fieldEnd[f];
            }
            m_data.clear();
            m_fieldEnd.clear();
            continue;
        }
        m_rowStart.push_back(uint32_t(firstField));
        m_rowLine.push_back(recordLine);
    }
    if (!haveHeader)
        return fail(1, QStringLiteral("the file is empty (no header line)"));
    return true;
}

int CsvTable::column(QByteArrayView name) const
{
    for (size_t i = 0; i < m_header.size(); ++i)
        if (m_header[i] == name)
            return int(i);
    return -1;
}

int CsvTable::fieldCount(qsizetype row) const
{
    const size_t r = size_t(row);
    const size_t end = r + 1 < m_rowStart.size() ? m_rowStart[r + 1] : m_fieldEnd.size();
    return int(end - m_rowStart[r]);
}

QByteArrayView CsvTable::field(qsizetype row, int column) const
{
    if (column < 0 || column >= fieldCount(row))
        return {};
    const size_t f = m_rowStart[size_t(row)] + size_t(column);
    const uint32_t start = f == 0 ? 0 : m_fieldEnd[f - 1];
    return trimmed(QByteArrayView(m_data.constData() + start, m_fieldEnd[f] - start));
}

FeedSource::Read CsvStream::open(FeedSource &source, const QString &name, QString &error)
{
    *this = CsvStream();
    m_source = &source;
    m_name = name;
    if (const FeedSource::Read r = source.openStream(name, error); r != FeedSource::Read::Ok)
        return r;
    // The byte order mark is only looked for at the very start.
    QByteArray piece;
    while (m_buf.size() < 3 && !m_eof) {
        if (!source.nextPiece(piece, error))
            return FeedSource::Read::Failed;
        m_eof = piece.isEmpty();
        m_buf += piece;
    }
    if (m_buf.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    switch (record(error)) {
    case Got::Fault:
        return FeedSource::Read::Failed;
    case Got::End:
        error = QStringLiteral("%1:1: the file is empty (no header line)").arg(name);
        return FeedSource::Read::Failed;
    case Got::Row:
        break;
    }
    for (int f = 0; f < fieldCount(); ++f)
        m_header.emplace_back(field(f).toByteArray());
    return FeedSource::Read::Ok;
}

CsvStream::Got CsvStream::record(QString &error)
{
    for (;;) {
        csv::Splitter split(m_buf.constData(), m_buf.size(), m_pos, m_line);
        bool ok = true, onlyEmpty = true, complete = true;
        if (split.atEnd()) {
            complete = m_eof;
            if (complete)
                return Got::End;
        } else {
            m_data.clear();
            m_fieldEnd.clear();
            do {
                const qsizetype before = m_data.size();
                bool quoted = false;
                if (!split.field(m_data, quoted)) {
                    ok = false;
                    break;
                }
                m_fieldEnd.push_back(uint32_t(m_data.size()));
                if (quoted || m_data.size() > before || m_fieldEnd.size() > 1)
                    onlyEmpty = false;
            } while (split.nextField());
            // A record that reaches the end of what is read may go on in the
            // next piece (a field, a doubled quote, the LF after a CR).
            complete = m_eof || split.pos() < m_buf.size();
        }
        if (!complete) {
            m_buf.remove(0, m_pos);
            m_pos = 0;
            // At least doubled, so that a long record is split again only
            // a few times rather than once per piece.
            const qsizetype goal = 2 * m_buf.size();
            QByteArray piece;
            do {
                if (!m_source->nextPiece(piece, error))
                    return Got::Fault;
                m_eof = piece.isEmpty();
                m_buf += piece;
            } while (!m_eof && m_buf.size() < goal);
            continue;
        }
        if (!ok) {
            error = QStringLiteral("%1:%2: %3").arg(m_name).arg(split.faultLine()).arg(split.faultMessage());
            return Got::Fault;
        }
        m_rowLine = int(m_line);
        m_pos = split.pos();
        m_line = split.line();
        if (!onlyEmpty)
            return Got::Row;
    }
}

bool CsvStream::next(QString &error)
{
    error.clear();
    return record(error) == Got::Row;
}

int CsvStream::column(QByteArrayView name) const
{
    for (size_t i = 0; i < m_header.size(); ++i)
        if (m_header[i] == name)
            return int(i);
    return -1;
}

QByteArrayView CsvStream::field(int column) const
{
    if (column < 0 || column >= fieldCount())
        return {};
    const size_t f = size_t(column);
    const uint32_t start = f == 0 ? 0 : m_fieldEnd[f - 1];
    return trimmed(QByteArrayView(m_data.constData() + start, m_fieldEnd[f] - start));
}

} // namespace gtfs
