// Fuzz target for the speech engine's settings file: any bytes, no crash;
// what it takes lies within the ranges and is stable once written out.
#include "fuzz/FuzzSupport.h"

#include "sound/JTalkSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto s = jtalk::parseVoiceSettings(bytes);
    if (!s)
        return 0;
    REQUIRE(s->speed >= jtalk::kSpeedMin && s->speed <= jtalk::kSpeedMax);
    REQUIRE(s->volume >= jtalk::kVolumeMin && s->volume <= jtalk::kVolumeMax);
    REQUIRE(s->pitch >= jtalk::kPitchMin && s->pitch <= jtalk::kPitchMax);
    const QByteArray image = jtalk::writeVoiceSettings(*s);
    const auto back = jtalk::parseVoiceSettings(image);
    REQUIRE(back && back->voice == s->voice);
    REQUIRE(jtalk::writeVoiceSettings(*back) == image);
    return 0;
}
