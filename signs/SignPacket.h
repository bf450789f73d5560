#pragma once
// The two protocols signs receive, written and read: DDP (a 10-byte header,
// RGB data in packets of at most 1440 bytes, push on the last packet of a
// frame) and FlaschenTaschen (one binary PPM image per datagram, with an
// offset and a layer after the pixels). The readers take any bytes.
#include <QByteArray>
#include <QList>

#include <optional>

namespace sign {

inline constexpr int kDdpHeaderBytes = 10;
inline constexpr int kDdpTimecodeHeaderBytes = 14;
inline constexpr int kDdpMaxData = 1440;         // 480 RGB pixels
inline constexpr quint8 kDdpVersion1 = 0x40;
inline constexpr quint8 kDdpPush = 0x01;
inline constexpr quint8 kDdpQuery = 0x02;
inline constexpr quint8 kDdpTimecode = 0x10;
inline constexpr quint8 kDdpRgb8 = 0x0B;          // RGB, 8 bits a channel
inline constexpr quint8 kDdpDisplayId = 1;        // the default output device
inline constexpr int kMaxDatagram = 65507;        // UDP over IPv4
// The largest frame either reader assembles: a 256 x 256 sign.
inline constexpr int kMaxFrameBytes = 256 * 256 * 3;

// A frame's RGB bytes as DDP packets; `sequence` (1..15) goes into each.
QList<QByteArray> ddpPackets(const QByteArray &rgb, int sequence);
// A width x height RGB image as one FlaschenTaschen datagram; empty when it
// does not fit into one.
QByteArray flaschenTaschenPacket(const QByteArray &rgb, int width, int height, int x, int y, int layer);

struct DdpPacket {
    quint8 flags = 0;
    int sequence = 0;
    quint8 dataType = 0;
    quint8 id = 0;
    quint32 offset = 0;
    QByteArray data;
    bool push() const { return flags & kDdpPush; }
};
// Empty for what is not a version 1 DDP packet whose length fits the datagram.
std::optional<DdpPacket> readDdp(const QByteArray &datagram);

struct FlaschenTaschenImage {
    int width = 0, height = 0;
    int x = 0, y = 0, layer = 0;
    QByteArray rgb;
};
// Empty for what is not a P6 image of maximum value 255 with all its pixels.
std::optional<FlaschenTaschenImage> readFlaschenTaschen(const QByteArray &datagram);

// DDP packets into frames: the data of the packets is placed at their
// offsets; a push packet ends the frame, which is then what was written
// since the last push (from offset 0 up to the furthest byte).
class DdpFrames {
public:
    // The frame a push completes, else empty. Data past kMaxFrameBytes is
    // left out.
    std::optional<QByteArray> add(const DdpPacket &packet);

private:
    QByteArray m_frame;
    int m_end = 0;
};

} // namespace sign
