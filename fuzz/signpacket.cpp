// Fuzz target for the sign packet readers signview and the tests use: any
// bytes as a DDP packet, through the frame assembler, and as a
// FlaschenTaschen datagram. What is read stays within the datagram and the
// frame bound, and what is read, written again, reads back the same.
#include "fuzz/FuzzSupport.h"

#include "signs/SignPacket.h"

using namespace sign;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<DdpPacket> p = readDdp(bytes)) {
        REQUIRE(p->data.size() <= bytes.size() - kDdpHeaderBytes);
        REQUIRE(p->sequence >= 0 && p->sequence <= 15);
        // The data written as one frame of our own reads back the same.
        if (p->data.size() <= kDdpMaxData) {
            const QList<QByteArray> again = ddpPackets(p->data, p->sequence);
            REQUIRE(again.size() == 1);
            const std::optional<DdpPacket> back = readDdp(again[0]);
            REQUIRE(back && back->data == p->data && back->push() && back->offset == 0);
        }
    }
    // The bytes cut into packets at each 64th byte, as a frame: the assembler
    // keeps within its bound and a pushed frame is never longer than that.
    DdpFrames frames;
    for (qsizetype at = 0; at + kDdpHeaderBytes <= bytes.size(); at += 64) {
        if (const std::optional<DdpPacket> p = readDdp(bytes.mid(at, 64))) {
            if (const std::optional<QByteArray> f = frames.add(*p))
                REQUIRE(f->size() <= kMaxFrameBytes);
        }
    }

    if (const std::optional<FlaschenTaschenImage> i = readFlaschenTaschen(bytes)) {
        REQUIRE(i->width >= 1 && i->height >= 1);
        REQUIRE(i->rgb.size() == qint64(i->width) * i->height * 3);
        REQUIRE(i->rgb.size() <= bytes.size());
        const QByteArray again = flaschenTaschenPacket(i->rgb, i->width, i->height, i->x, i->y, i->layer);
        if (!again.isEmpty()) {
            const std::optional<FlaschenTaschenImage> back = readFlaschenTaschen(again);
            REQUIRE(back && back->rgb == i->rgb && back->width == i->width && back->height == i->height);
            REQUIRE(back->x == i->x && back->y == i->y && back->layer == i->layer);
        }
    }
    return 0;
}
