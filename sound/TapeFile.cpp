#include "sound/TapeFile.h"

#include "platform/Cp932.h"

#include <optional>

namespace {

int countLines(const QByteArray &b)
{
    int lines = 0;
    qsizetype i = 0;
    const qsizetype n = b.size();
    while (i < n) {
        while (i < n && b[i] != '\r' && b[i] != '\n')
            ++i;
        ++lines;
        if (i < n && b[i] == '\r')
            ++i;
        else if (i < n) // '\n' alone
            ++i;
        else
            break;
        if (i < n && b[i] == '\n' && b[i - 1] == '\r')
            ++i;
    }
    return lines;
}

class FieldReader {
public:
    explicit FieldReader(const QByteArray &b) : m_b(b) {}

    bool atEnd() const { return m_pos >= m_b.size(); }

    // The next field's bytes; nullopt when the file ends before the field.
    std::optional<QByteArray> next()
    {
        const qsizetype n = m_b.size();
        while (m_pos < n && (m_b[m_pos] == ' ' || m_b[m_pos] == '\t'))
            ++m_pos;
        if (m_pos >= n)
            return std::nullopt;
        QByteArray field;
        if (m_b[m_pos] == '"') {
            const qsizetype close = m_b.indexOf('"', m_pos + 1);
            if (close < 0)
                return std::nullopt;
            field = m_b.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            while (m_pos < n && !isDelimiter(m_b[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < n && !isDelimiter(m_b[m_pos]))
                ++m_pos;
            field = m_b.mid(start, m_pos - start);
        }
        skipDelimiter();
        return field;
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == '\r' || c == '\n'; }

    void skipDelimiter()
    {
        const qsizetype n = m_b.size();
        if (m_pos >= n)
            return;
        if (m_b[m_pos] == '\r') {
            ++m_pos;
            if (m_pos < n && m_b[m_pos] == '\n')
                ++m_pos;
        } else {
            ++m_pos; // ',' or '\n'
        }
    }

    const QByteArray &m_b;
    qsizetype m_pos = 0;
};

// Decimal with an optional sign, spaces around it allowed; empty is 0.
std::optional<int16_t> readFlag(const QByteArray &field)
{
    const QByteArray t = field.trimmed();
    if (t.isEmpty())
        return int16_t(0);
    qsizetype i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        ++i;
    }
    if (i >= t.size())
        return std::nullopt;
    int value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        value = value * 10 + (t[i] - '0');
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 32767)
        return std::nullopt;
    return int16_t(value);
}

// Reads the next field into flag; CutShort when the file ends before it.
TapeFile::Status nextFlag(FieldReader &in, int16_t &flag)
{
    const auto field = in.next();
    if (!field)
        return TapeFile::Status::CutShort;
    const auto value = readFlag(*field);
    if (!value)
        return TapeFile::Status::BadFlag;
    flag = *value;
    return TapeFile::Status::Ok;
}

} // namespace

TapeFile parseTapeFile(const QByteArray &bytes)
{
    TapeFile f;
    f.lineCount = countLines(bytes);
    if (f.lineCount == 0) {
        f.status = TapeFile::Status::NoLines;
        return f;
    }
    std::vector<AnnouncementLine> lines(size_t(f.lineCount));
    FieldReader in(bytes);
    while (!in.atEnd()) {
        if (f.recordCount >= f.lineCount) {
            f.status = TapeFile::Status::TooManyRecords;
            return f;
        }
        // Field by field, so that the first fault met is the one reported.
        AnnouncementLine line;
        const auto text = in.next();
        f.status = text ? nextFlag(in, line.stepFlag) : TapeFile::Status::CutShort;
        if (f.status == TapeFile::Status::Ok)
            f.status = nextFlag(in, line.soundFlag);
        if (f.status != TapeFile::Status::Ok)
            return f;
        line.text = cp932::decode(*text);
        lines[size_t(f.recordCount)] = std::move(line);
        ++f.recordCount;
    }
    f.lines = std::move(lines);
    return f;
}
