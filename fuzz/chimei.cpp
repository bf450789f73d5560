// Fuzz target for the stop-name layout: the byte-wise routines and the split
// of a name into its drawn units. The input is a name as UTF-16 code units
// (little-endian, lone surrogates and all).
//
// Properties: the display shows the name's first 512 bytes; where its byte
// pairs cut no double-byte character, the cells and units follow LenB_ASCII
// and MidB_ASCII exactly (the display's own slicing must not drift from the
// library routines); where they would, the units split no character and
// together are the shown text; always with the layout's tops and at most 256
// cells; MidB_ASCII never gives more than it was asked for.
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

    // The shown part is the first 512 bytes of the name, however many UTF-16
    // code units its characters take.
    const QByteArray bytes = chimeiShownBytes(text);
    const int shown = std::min(n, kChimeiLongestShownBytes);
    REQUIRE(bytes == cp932::encode(text).left(shown));
    const ChimeiText drawn = chimeiText(text);
    REQUIRE(drawn.cells == chimeiCells(text));
    REQUIRE(drawn.cells >= 0 && drawn.cells <= kChimeiLongestCells);
    const ChimeiLayout layout = chimeiLayout(drawn.cells);
    REQUIRE(layout.canvasHeight <= kChimeiCellPitch * kChimeiLongestCells);
    const QList<ChimeiUnit> &units = drawn.units;
    for (qsizetype k = 0; k < units.size(); ++k)
        REQUIRE(units[k].y == layout.firstTop + layout.step * int(k));

    // Where a double-byte character starts at an even byte everywhere, the
    // units are the byte pairs exactly (MidB_ASCII).
    bool cut = false;
    for (int i = 0; i < shown;) {
        const bool lead = cp932::isLeadByte(uint8_t(bytes[i])) && i + 1 < shown;
        cut = cut || (lead && i % 2 == 1);
        i += lead ? 2 : 1;
    }
    if (!cut) {
        REQUIRE(drawn.cells == shown / 2);
        REQUIRE(units.size() == (shown + 1) / 2);
        for (qsizetype k = 0; k < units.size(); ++k) {
            REQUIRE(units[k].text == MidB_ASCII(text, int32_t(2 * k + 1), 2));
            REQUIRE(units[k].x == kChimeiUnitX);
        }
        return 0;
    }
    // Otherwise no character is cut: every unit is one cell of one or two
    // bytes, and together they are the shown text (less a character the cap
    // cut), as far as 256 cells go.
    REQUIRE(units.size() == drawn.cells);
    QString joined;
    for (const ChimeiUnit &u : units) {
        const qsizetype len = cp932::encode(u.text).size();
        REQUIRE(len == 1 || len == 2);
        joined += u.text;
    }
    QByteArray whole = bytes;
    if (!whole.isEmpty()) {
        // A lead byte at the end whose trail the cap took.
        int i = 0;
        while (i < whole.size())
            i += cp932::isLeadByte(uint8_t(whole[i])) ? 2 : 1;
        if (i > whole.size())
            whole.chop(1);
    }
    const QString all = cp932::decode(whole);
    if (drawn.cells < kChimeiLongestCells)
        REQUIRE(joined == all);
    else
        REQUIRE(all.startsWith(joined));
    return 0;
}
