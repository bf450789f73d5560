#pragma once
// One CSV file of a GTFS feed: a header line naming the columns, then one
// record per line. RFC 4180 quoting, UTF-8 with or without a byte order mark,
// columns found by name in any order, unknown columns ignored.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "tools/qm3/GtfsFeed.h"

#include <cstdint>
#include <vector>

namespace gtfs {

class CsvTable {
public:
    // Splits the whole text. False on bad quoting (error and errorLine set);
    // the table is then empty. Wholly empty lines are skipped.
    bool parse(const QByteArray &text);

    QString error() const { return m_error; }
    int errorLine() const { return m_errorLine; }

    // Index of the column with this header name, or -1.
    int column(QByteArrayView name) const;
    const std::vector<QByteArray> &header() const { return m_header; }

    qsizetype rows() const { return qsizetype(m_rowStart.size()); }
    // Line (1-based) where a row starts, for messages.
    int line(qsizetype row) const { return m_rowLine[size_t(row)]; }
    // Number of fields the row really has (it may be short or long).
    int fieldCount(qsizetype row) const;
    // The field without its quotes and surrounding blanks; empty when the
    // column is -1 or the row is shorter.
    QByteArrayView field(qsizetype row, int column) const;

private:
    std::vector<QByteArray> m_header;
    QByteArray m_data;                // every unquoted field, back to back
    std::vector<uint32_t> m_fieldEnd; // end offset of each field in m_data
    std::vector<uint32_t> m_rowStart; // index of each row's first field
    std::vector<int> m_rowLine;
    QString m_error;
    int m_errorLine = 0;
};

// The same table read one row at a time from a feed file streamed in
// pieces: rows, lines and faults are those CsvTable gives for the whole text,
// and only one row (plus a piece) is held.
class CsvStream {
public:
    // Opens the file and reads its header line. Failed with error set: the
    // source's message, or "name:line: fault" as the import words it.
    FeedSource::Read open(FeedSource &source, const QString &name, QString &error);

    int column(QByteArrayView name) const;
    // The next row that is not wholly empty; false at the end, or on a
    // fault with error set.
    bool next(QString &error);
    int line() const { return m_rowLine; }
    int fieldCount() const { return int(m_fieldEnd.size()); }
    QByteArrayView field(int column) const;

private:
    enum class Got { Row, End, Fault };
    Got record(QString &error);

    FeedSource *m_source = nullptr;
    QString m_name;
    std::vector<QByteArray> m_header;
    QByteArray m_buf;   // the text not yet split, from m_pos
    qsizetype m_pos = 0;
    qint64 m_line = 1;
    bool m_eof = false;
    QByteArray m_data;  // the row's fields back to back
    std::vector<uint32_t> m_fieldEnd;
    int m_rowLine = 0;
};

} // namespace gtfs
