// Fuzz target for the GTFS-Realtime decoder: any bytes, no crash; a decoded
// message encodes again and decodes to the same entities.
#include "fuzz/FuzzSupport.h"

#include "follow/FeedMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<feed::Message> m = feed::decode(bytes);
    if (!m)
        return 0;
    const std::optional<feed::Message> again = feed::decode(feed::encode(*m));
    REQUIRE(again);
    REQUIRE(again->entities.size() == m->entities.size());
    REQUIRE(again->timestamp == m->timestamp);
    for (size_t i = 0; i < m->entities.size(); ++i) {
        REQUIRE(again->entities[i].id == m->entities[i].id);
        REQUIRE(bool(again->entities[i].vehicle) == bool(m->entities[i].vehicle));
        if (m->entities[i].vehicle)
            REQUIRE(again->entities[i].vehicle->stopSequence == m->entities[i].vehicle->stopSequence);
    }
    return 0;
}
