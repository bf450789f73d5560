// Fuzz target for the stop-name layout: the byte-wise routines and the split
// of a name into its drawn units. The input is a name as UTF-16 code units
// (little-endian, lone surrogates and all).
//
// Properties: the cells and units follow LenB_ASCII and MidB_ASCII exactly
// (the display's own slicing must not drift from the library routines), up
// to the display's cap, with the layout's tops; MidB_ASCII never gives more
// than it was asked for.
#include "display/ChimeiRules.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ByteString.h"
#include "platform/Cp932.h"

#include <QString>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick a slice to try; the rest is the name.
    const int32_t start = int8_t(data[0]);
    const int32_t count = int8_t(data[1]);
    QString text(qsizetype((size - 2) / 2), Qt::Uninitialized);
    for (size_t i = 2; i + 1 < size; i += 2)
        text[qsizetype((i - 2) / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));

    const int32_t n = LenB_ASCII(text);
    REQUIRE(n == cp932::encode(text).size());
    const QByteArray slice = MidB_Bytes(cp932::encode(text), start, count);
    REQUIRE(slice.size() <= std::max(count, 0));
    REQUIRE(MidB_ASCII(text, start, count) == cp932::decode(slice));

    const int shown = std::min(n, kChimeiLongestShownBytes);
    const int cells = chimeiCells(text);
    REQUIRE(cells == shown / 2);
    const ChimeiLayout layout = chimeiLayout(cells);
    REQUIRE(layout.canvasHeight <= kChimeiCellPitch * kChimeiLongestCells);
    const QList<ChimeiUnit> units = chimeiUnits(text);
    REQUIRE(units.size() == (shown + 1) / 2);
    for (qsizetype k = 0; k < units.size(); ++k) {
        REQUIRE(units[k].text == MidB_ASCII(text, int32_t(2 * k + 1), 2));
        REQUIRE(units[k].y == layout.firstTop + layout.step * int(k));
    }
    return 0;
}
