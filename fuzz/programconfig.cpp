// Fuzz target for the program's configuration file: any bytes, no crash;
// written out, what was read reads back the same, and a second round trip
// changes no byte; a value set reads back as set.
#include "fuzz/FuzzSupport.h"

#include "settings/ProgramConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ProgramConfig c = ProgramConfig::parse(bytes);
    const QByteArray image = c.toBytes();
    const ProgramConfig back = ProgramConfig::parse(image);
    REQUIRE(back.toBytes() == image);
    REQUIRE(back.keys() == c.keys());
    for (const QString &key : c.keys()) {
        REQUIRE(ProgramConfig::validKey(key));
        REQUIRE(back.value(key) == c.value(key));
    }
    // Every key set once more, to a value with a line end: still one entry each.
    for (const QString &key : c.keys())
        REQUIRE(c.setValue(key, QStringLiteral("x\ny")));
    const ProgramConfig set = ProgramConfig::parse(c.toBytes());
    REQUIRE(set.keys() == c.keys());
    for (const QString &key : c.keys())
        REQUIRE(set.value(key) == QStringLiteral("x y"));
    return 0;
}
