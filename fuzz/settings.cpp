// Fuzz target for the settings file reader: any bytes, no crash, no endless
// loop, and what it takes is stable: written out and read again it is the
// same, and the dialog's field rules either take it or refuse it with 380.
#include "fuzz/FuzzSupport.h"
#include "settings/SettingsFile.h"
#include "settings/mdlIniIo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const SettingsFile start;
    const SettingsRead r = readSettingsFile(bytes, start);
    REQUIRE(r.used >= 0 && r.used <= bytes.size());
    REQUIRE(!r.complete || r.used >= kSettingsEmptySize);
    // A file that stops between two fields was read to its end; one cut
    // inside a field is never complete.
    REQUIRE(r.complete || r.cut || r.used == bytes.size());
    REQUIRE(!(r.complete && r.cut));
    if (r.complete) {
        // Nothing after the last cell is read.
        const SettingsRead again = readSettingsFile(bytes.left(r.used), start);
        REQUIRE(again.complete && again.items == r.items);
    }

    // Bad bytes in a string come back as the two-byte "・", so a string near
    // the 65535-byte limit may no longer fit: then there is no image to check.
    const auto image = writeSettingsFile(r.items);
    if (image) {
        const SettingsRead back = readSettingsFile(*image, start);
        REQUIRE(back.complete);
        REQUIRE(back.used == image->size());
        // Once through the converter the text is settled.
        const auto image2 = writeSettingsFile(back.items);
        REQUIRE(image2 && *image2 == *image);
    }

    Options into;
    for (int part : {1, 2}) {
        try {
            mdlIniIo::setOptionFields(into, r.items.options, part);
        } catch (const RuntimeError &e) {
            REQUIRE(e.code == 380);
            break;
        }
    }
    return 0;
}
