#include "platform/Cp932.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <mutex>
#include <vector>

namespace cp932 {
namespace {

constexpr char16_t kDefaultChar = 0x30FB; // what Windows gives for a bad sequence
constexpr char16_t kNone = 0xFFFF;

// Built once from glibc's "CP932" converter, which matches Windows except for
// the few single bytes patched below.
struct Tables {
    std::array<char16_t, 256> single{};                 // kNone: lead byte or invalid
    std::vector<char16_t> dbcs = std::vector<char16_t>(65536, kNone); // by (lead<<8)|trail
    std::vector<uint16_t> enc = std::vector<uint16_t>(65536, 0);     // 0: not mappable
    std::vector<bool> exact = std::vector<bool>(65536, false);       // round-trips

    Tables()
    {
        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        iconv_t en = iconv_open("CP932", "UTF-16LE");
        auto decodeBytes = [&](const char *in, size_t n, char16_t &out) {
            iconv(dec, nullptr, nullptr, nullptr, nullptr);
            char buf[8];
            char *ip = const_cast<char *>(in);
            char *op = buf;
            size_t il = n, ol = sizeof buf;
            if (iconv(dec, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - buf != 2)
                return false;
            std::memcpy(&out, buf, 2);
            return true;
        };
        for (int b = 0; b < 256; ++b) {
            char c = char(b);
            char16_t u;
            single[b] = decodeBytes(&c, 1, u) ? u : kNone;
        }
        // Windows maps these single bytes that glibc leaves undefined.
        single[0x80] = 0x0080;
        single[0xA0] = 0xF8F0;
        single[0xFD] = 0xF8F1;
        single[0xFE] = 0xF8F2;
        single[0xFF] = 0xF8F3;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(uint8_t(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                char in[2] = {char(lead), char(trail)};
                char16_t u;
                if (decodeBytes(in, 2, u))
                    dbcs[(lead << 8) | trail] = u;
            }
        }
        // Encoding: iconv knows Windows' preferred code for NEC/IBM duplicates
        // and the best-fit mappings.
        for (uint32_t u = 1; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF)
                continue;
            char16_t ch = char16_t(u);
            char *ip = reinterpret_cast<char *>(&ch);
            size_t il = 2;
            char buf[4];
            char *op = buf;
            size_t ol = sizeof buf;
            iconv(en, nullptr, nullptr, nullptr, nullptr);
            if (iconv(en, &ip, &il, &op, &ol) == size_t(-1))
                continue;
            size_t n = size_t(op - buf);
            if (n == 1)
                enc[u] = uint8_t(buf[0]);
            else if (n == 2)
                enc[u] = uint16_t((uint8_t(buf[0]) << 8) | uint8_t(buf[1]));
        }
        for (int b = 0; b < 256; ++b)
            if (single[b] != kNone && b != 0)
                enc[single[b]] = uint16_t(b);
        // Exact: the character comes back from its bytes (best-fit mappings do not).
        for (uint32_t u = 1; u < 0x10000; ++u) {
            uint16_t e = enc[u];
            if (e != 0)
                exact[u] = (e < 0x100 ? single[e] : dbcs[e]) == u;
        }
        iconv_close(dec);
        iconv_close(en);
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

} // namespace

bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

QString decode(const char *data, qsizetype size)
{
    const Tables &t = tables();
    QString out;
    out.reserve(size);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    for (qsizetype i = 0; i < size; ++i) {
        unsigned char b = p[i];
        if (isLeadByte(b)) {
            if (i + 1 < size) {
                char16_t u = t.dbcs[(b << 8) | p[i + 1]];
                if (u != kNone) {
                    out.append(QChar(u));
                    ++i;
                    continue;
                }
                // An unmapped pair is one bad character; a byte that cannot be a
                // trail byte is read again on its own.
                unsigned char trail = p[i + 1];
                out.append(QChar(kDefaultChar));
                if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
                    ++i;
                continue;
            }
            out.append(QChar(kDefaultChar));
            continue;
        }
        char16_t u = t.single[b];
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
    const Tables &t = tables();
    QByteArray out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append('?');
            ++i;
            continue;
        }
        if (u == 0) {
            out.append('\0');
            continue;
        }
        uint16_t e = t.enc[u];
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
    const Tables &t = tables();
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == 0)
            continue;
        if (!t.exact[u] || t.enc[u] == 0)
            return false;
    }
    return true;
}

} // namespace cp932
