/*
 * Converts between UTF-16 text and code page 932 bytes by table lookup. decode walks the bytes and
 * looks pairs up through doubleByte, while encode looks up each UTF-16 unit in kEncode, where 0
 * means no mapping. representable goes both ways, encoding a character and reading the code back
 * through fromCode, to tell exact mappings from one-way ones.
 */
#include "platform/Cp932.h"

#include "platform/Cp932Tables.h"

namespace cp932 {
namespace {

constexpr char16_t kDefaultChar = 0x30FB; // what Windows gives for a bad sequence
using tables::kNone;

char16_t doubleByte(unsigned char lead, unsigned char trail)
{
    // Keeps the index inside kDouble: 0xFC 0xFC gives 59 * 189 + 188 = 11339, the last entry.
    if (!isLeadByte(lead) || trail < 0x40 || trail > 0xFC)
        return kNone;
    return tables::kDouble[tables::leadIndex(lead) * tables::kTrails + (trail - 0x40)];
}

char16_t fromCode(uint16_t code)
{
    return code < 0x100 ? tables::kSingle[code] : doubleByte(uint8_t(code >> 8), uint8_t(code));
}

} // namespace

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QString decode(const char *data, qsizetype size)
{
    QString out;
    out.reserve(size);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype i = 0; i < size; ++i) {
        unsigned char b = p[i];
        if (isLeadByte(b)) {
            if (i + 1 < size) {
                char16_t u = doubleByte(b, p[i + 1]);
                if (u != kNone) {
                    out.append(QChar(u));
                    ++i;
                    continue;
                }
                // An unmapped pair is one bad character; a byte that cannot be a
                // trail byte is read again on its own.
                unsigned char trail = p[i + 1];
                out.append(QChar(kDefaultChar));
                // After 0x81 0x20 only the lead byte is used up, and 0x20 is decoded on the next
                // pass.
                if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
                    ++i;
                continue;
            }
            out.append(QChar(kDefaultChar));
            continue;
        }
        char16_t u = tables::kSingle[b];
        out.append(QChar(u == kNone ? kDefaultChar : u));
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text.at(i).unicode();
        // A pair is one character, so it gives one "?" and both units are skipped.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        // Must come before the lookup: 0 in kEncode means no mapping, so U+0000 would turn into
        // "?".
        if (u == 0) {
            out.append('\0');
            continue;
        }
        uint16_t e = tables::kEncode[u];
        if (e == 0)
            out.append('?');
        else if (e < 0x100)
            out.append(char(e));
        else {
            out.append(char(e >> 8));
            out.append(char(e & 0xFF));
        }
    }
    return out;
}

bool representable(const QString &text)
{
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == 0)
            continue;
        // Exact: the character comes back from its bytes (best-fit mappings do not).
        const uint16_t e = tables::kEncode[u];
        // U+301C fails here: it encodes to 0x8160, which decodes to U+FF5E.
        if (e == 0 || fromCode(e) != u)
            return false;
    }
    return true;
}

} // namespace cp932
