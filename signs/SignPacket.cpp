#include "signs/SignPacket.h"

#include <algorithm>

namespace sign {

namespace {

void putBigEndian(QByteArray &out, quint64 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

quint32 bigEndian(const QByteArray &in, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(in[at + i]);
    return v;
}

// The PPM header's reader: numbers, whitespace and comments; "#FT: x y z"
// comments give the offset and layer.
struct PpmCursor {
    const QByteArray &in;
    qsizetype at = 0;
    int ftX = 0, ftY = 0, ftLayer = 0;
    bool ftSeen = false;

    static bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Reads a decimal of at most 9 digits from `text` at `i`.
    static std::optional<int> number(const QByteArray &text, qsizetype &i)
    {
        if (i >= text.size() || !digit(text[i]))
            return std::nullopt;
        qint64 v = 0;
        int n = 0;
        while (i < text.size() && digit(text[i])) {
            if (++n > 9)
                return std::nullopt;
            v = v * 10 + (text[i++] - '0');
        }
        return int(v);
    }
    void comment()
    {
        const qsizetype end = in.indexOf('\n', at);
        const QByteArray line = in.mid(at, (end < 0 ? in.size() : end) - at);
        at = end < 0 ? in.size() : end + 1;
        if (!line.startsWith("#FT:"))
            return;
        qsizetype i = 4;
        int v[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            while (i < line.size() && space(line[i]))
                ++i;
            const std::optional<int> n = number(line, i);
            if (!n)
                return;
            v[k] = *n;
        }
        ftX = v[0], ftY = v[1], ftLayer = v[2];
        ftSeen = true;
    }
    void skip()
    {
        while (at < in.size()) {
            if (space(in[at]))
                ++at;
            else if (in[at] == '#')
                comment();
            else
                break;
        }
    }
    std::optional<int> next()
    {
        skip();
        return number(in, at);
    }
};

} // namespace

QList<QByteArray> ddpPackets(const QByteArray &rgb, int sequence)
{
    QList<QByteArray> packets;
    const int total = int(rgb.size());
    int offset = 0;
    do {
        const int length = std::min(kDdpMaxData, total - offset);
        const bool last = offset + length >= total;
        QByteArray p;
        p.reserve(kDdpHeaderBytes + length);
        p.append(char(kDdpVersion1 | (last ? kDdpPush : 0)));
        p.append(char(sequence & 0x0F));
        p.append(char(kDdpRgb8));
        p.append(char(kDdpDisplayId));
        putBigEndian(p, quint32(offset), 4);
        putBigEndian(p, quint16(length), 2);
        p.append(rgb.constData() + offset, length);
        packets.append(p);
        offset += length;
    } while (offset < total);
    return packets;
}

QByteArray flaschenTaschenPacket(const QByteArray &rgb, int width, int height, int x, int y, int layer)
{
    if (width < 1 || height < 1 || rgb.size() != qsizetype(width) * height * 3)
        return {};
    QByteArray p = QByteArrayLiteral("P6\n") + QByteArray::number(width) + ' ' + QByteArray::number(height)
                   + QByteArrayLiteral("\n255\n");
    p += rgb;
    p += '\n' + QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' + QByteArray::number(layer) + '\n';
    if (p.size() > kMaxDatagram)
        return {};
    return p;
}

std::optional<DdpPacket> readDdp(const QByteArray &datagram)
{
    if (datagram.size() < kDdpHeaderBytes || datagram.size() > kMaxDatagram)
        return std::nullopt;
    DdpPacket p;
    p.flags = quint8(datagram[0]);
    if ((p.flags & 0xC0) != kDdpVersion1)
        return std::nullopt;
    const int header = (p.flags & kDdpTimecode) ? kDdpTimecodeHeaderBytes : kDdpHeaderBytes;
    if (datagram.size() < header)
        return std::nullopt;
    p.sequence = quint8(datagram[1]) & 0x0F;
    p.dataType = quint8(datagram[2]);
    p.id = quint8(datagram[3]);
    p.offset = bigEndian(datagram, 4, 4);
    const int length = int(bigEndian(datagram, 8, 2));
    if (length > datagram.size() - header)
        return std::nullopt;
    p.data = datagram.mid(header, length);
    return p;
}

std::optional<FlaschenTaschenImage> readFlaschenTaschen(const QByteArray &datagram)
{
    if (datagram.size() > kMaxDatagram || !datagram.startsWith("P6"))
        return std::nullopt;
    PpmCursor c{datagram, 2};
    if (c.at < datagram.size() && !PpmCursor::space(datagram[c.at]) && datagram[c.at] != '#')
        return std::nullopt;
    const std::optional<int> w = c.next(), h = c.next(), max = c.next();
    if (!w || !h || !max || *w < 1 || *h < 1 || *max != 255)
        return std::nullopt;
    // One whitespace character ends the header; the pixels follow.
    if (c.at >= datagram.size() || !PpmCursor::space(datagram[c.at]))
        return std::nullopt;
    ++c.at;
    const qint64 bytes = qint64(*w) * *h * 3;
    if (bytes > datagram.size() - c.at)
        return std::nullopt;
    FlaschenTaschenImage image;
    image.width = *w;
    image.height = *h;
    image.rgb = datagram.mid(c.at, bytes);
    if (c.ftSeen) {
        image.x = c.ftX, image.y = c.ftY, image.layer = c.ftLayer;
    }
    // The footer: up to three numbers after the pixels, x, y and the layer.
    const QByteArray footer = datagram.mid(c.at + bytes);
    qsizetype i = 0;
    int *fields[] = {&image.x, &image.y, &image.layer};
    for (int *field : fields) {
        while (i < footer.size() && PpmCursor::space(footer[i]))
            ++i;
        const std::optional<int> n = PpmCursor::number(footer, i);
        if (!n)
            break;
        *field = *n;
    }
    return image;
}

std::optional<QByteArray> DdpFrames::add(const DdpPacket &packet)
{
    if (packet.flags & kDdpQuery)
        return std::nullopt;
    if (packet.offset < quint32(kMaxFrameBytes)) {
        const int at = int(packet.offset);
        const int n = std::min(int(packet.data.size()), kMaxFrameBytes - at);
        if (m_frame.size() < at + n)
            m_frame.resize(at + n, '\0');
        std::copy_n(packet.data.constData(), n, m_frame.data() + at);
        m_end = std::max(m_end, at + n);
    }
    if (!packet.push())
        return std::nullopt;
    QByteArray frame = m_frame.left(m_end);
    m_end = 0;
    return frame;
}

} // namespace sign
