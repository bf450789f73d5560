#include "tools/qm3/GtfsCsv.h"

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
    qsizetype pos = in.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int line = 1;
    const qsizetype n = in.size();
    const char *const d = in.constData();
    auto lineEndAt = [&](qsizetype p) { return d[p] == '\n' || d[p] == '\r'; };
    bool haveHeader = false;

    while (pos < n) {
        const int recordLine = line;
        const size_t firstField = m_fieldEnd.size();
        bool onlyEmpty = true;
        // The special characters are ASCII, so the bytes split before any
        // UTF-8 is decoded.
        for (;;) {
            if (pos < n && d[pos] == '"') {
                onlyEmpty = false;
                const int opened = line;
                ++pos;
                for (;;) {
                    if (pos >= n)
                        return fail(opened, QStringLiteral("a quoted field is not closed"));
                    const char c = d[pos];
                    if (c == '"') {
                        if (pos + 1 < n && d[pos + 1] == '"') {
                            m_data.append('"');
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(pos + 1 < n && d[pos + 1] == '\n')))
                        ++line;
                    m_data.append(c);
                    ++pos;
                }
                if (pos < n && d[pos] != ',' && !lineEndAt(pos))
                    return fail(line, QStringLiteral("text after the closing double quote of a field"));
            } else {
                const qsizetype from = pos;
                while (pos < n && d[pos] != ',' && !lineEndAt(pos)) {
                    if (d[pos] == '"')
                        return fail(line, QStringLiteral("a double quote inside a field that does not "
                                                         "start with one"));
                    ++pos;
                }
                if (pos > from)
                    onlyEmpty = false;
                m_data.append(d + from, pos - from);
            }
            m_fieldEnd.push_back(uint32_t(m_data.size()));
            if (pos < n && d[pos] == ',') {
                onlyEmpty = false;
                ++pos;
                continue;
            }
            if (pos < n) {
                if (d[pos] == '\r' && pos + 1 < n && d[pos + 1] == '\n')
                    ++pos;
                ++pos;
                ++line;
            }
            break;
        }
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

} // namespace gtfs
