#include "route/FareFile.h"

#include "platform/Cp932.h"

#include <cstring>

namespace {

inline uint16_t readU16(const unsigned char *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline void appendU16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

} // namespace

void StopRecord::setNameFromBytes(const QByteArray &bytes)
{
    name = cp932::decode(bytes);
    if (cp932::encode(name) == bytes)
        nameBytes.clear();
    else
        nameBytes = QByteArray(bytes.constData(), bytes.size()); // a copy: bytes may be raw data
}

QByteArray StopRecord::storedNameBytes() const
{
    if (!nameBytes.isEmpty() && cp932::decode(nameBytes) == name)
        return nameBytes;
    return cp932::encode(name);
}

FareFile parseFareFile(const QByteArray &bytes)
{
    FareFile f;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size == 0) {
        f.status = FareFile::Status::Empty;
        return f;
    }
    if (size < 2) {
        f.status = FareFile::Status::Truncated;
        return f;
    }
    f.count = int16_t(readU16(p));
    if (f.count == 0) {
        f.status = FareFile::Status::Empty;
        f.trailingBytes = size - 2;
        return f;
    }
    if (f.count < 0) {
        f.status = FareFile::Status::Negative;
        return f;
    }
    if (f.count > kStopRows) {
        f.status = FareFile::Status::TooMany;
        return f;
    }
    f.records.reserve(size_t(f.count));
    qsizetype pos = 2;
    for (int r = 0; r < f.count; ++r) {
        if (size - pos < 2) {
            f.status = FareFile::Status::Truncated;
            break;
        }
        const qsizetype nameLen = readU16(p + pos);
        pos += 2;
        if (size - pos < nameLen + 2 + 2 * kDataColumns) {
            f.status = FareFile::Status::Truncated;
            break;
        }
        StopRecord rec;
        rec.setNameFromBytes(QByteArray::fromRawData(bytes.constData() + pos, nameLen));
        pos += nameLen;
        rec.ticketNumber = int16_t(readU16(p + pos));
        pos += 2;
        for (int c = 0; c < kDataColumns; ++c, pos += 2)
            rec.column[size_t(c)] = int16_t(readU16(p + pos));
        f.records.push_back(std::move(rec));
    }
    f.recordsRead = qsizetype(f.records.size());
    if (f.status == FareFile::Status::Truncated) {
        f.records.clear();
        return f;
    }
    f.trailingBytes = size - pos;
    return f;
}

QByteArray serializeFareFile(const std::vector<StopRecord> &stops)
{
    // The count is 16 bits; a larger route cannot be written as a fare file.
    if (stops.size() > size_t(INT16_MAX))
        return {};
    QByteArray out;
    out.reserve(2 + qsizetype(stops.size()) * (kRecordFixedBytes + 16));
    appendU16(out, uint16_t(int16_t(stops.size())));
    for (const StopRecord &s : stops) {
        const QByteArray name = s.storedNameBytes();
        if (name.size() > UINT16_MAX)
            return {};
        appendU16(out, uint16_t(name.size()));
        out.append(name);
        appendU16(out, uint16_t(s.ticketNumber));
        for (int16_t v : s.column)
            appendU16(out, uint16_t(v));
    }
    return out;
}
