#include "display/ChimeiRules.h"

#include "platform/Cp932.h"
#include "platform/ByteString.h"

ChimeiLayout chimeiLayout(int cells)
{
    switch (cells) {
    case 0: return {0, 0, kChimeiStandingHeight, false};
    case 1: return {80, 0, kChimeiStandingHeight, false};
    case 2: return {40, 80, kChimeiStandingHeight, false};
    case 3: return {24, 56, kChimeiStandingHeight, false};
    case 4: return {0, 54, kChimeiStandingHeight, false};
    case 5: return {0, 40, kChimeiStandingHeight, false};
    case 6: return {0, 32, kChimeiStandingHeight, false};
    default:
        if (cells < 0)
            return {0, 0, kChimeiStandingHeight, false};
        return {0, kChimeiCellPitch, kChimeiCellPitch * cells, true};
    }
}

QByteArray chimeiShownBytes(const QString &text)
{
    // Every character takes at least one byte, so the shown bytes come from
    // that many characters at most; a long name is not encoded whole. Counted
    // in characters, not UTF-16 code units: a character outside the code
    // page (a surrogate pair) is two code units and one byte.
    qsizetype end = 0;
    for (int chars = 0; end < text.size() && chars < kChimeiLongestShownBytes; ++chars) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size()
                          && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return cp932::encode(text.left(end)).left(kChimeiLongestShownBytes);
}

namespace {

// A lone half-width character stands in the middle of its cell: it is half a
// raster wide, 16 of the cell's 32 canvas pixels.
constexpr int kLoneHalfWidthIndent = 8;

// True when a double-byte character starts at an odd byte, so that the byte
// pairs cut it. A lead byte whose trail the cap cut off does not count.
bool pairsCutACharacter(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        if (cp932::isLeadByte(uint8_t(bytes[i])) && i + 1 < n) {
            if (i % 2 == 1)
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

ChimeiText byPairs(const QByteArray &bytes)
{
    ChimeiText t;
    const int32_t n = int32_t(bytes.size());
    t.cells = n / 2;
    const ChimeiLayout layout = chimeiLayout(t.cells);
    const int count = (n + 1) / 2;
    t.units.reserve(count);
    for (int k = 1; k <= count; ++k)
        t.units.append({cp932::decode(MidB_Bytes(bytes, 2 * k - 1, 2)), layout.firstTop + layout.step * (k - 1)});
    return t;
}

ChimeiText byCharacters(const QByteArray &bytes)
{
    struct Piece {
        qsizetype at;
        qsizetype size;
    };
    QList<Piece> pieces;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n && pieces.size() < kChimeiLongestCells;) {
        const bool lead = cp932::isLeadByte(uint8_t(bytes[i]));
        if (lead && i + 1 >= n)
            break; // the cap cut this character: nothing of it is shown
        const bool halfPair = !lead && i + 1 < n && !cp932::isLeadByte(uint8_t(bytes[i + 1]));
        const qsizetype size = lead || halfPair ? 2 : 1;
        pieces.append({i, size});
        i += size;
    }
    ChimeiText t;
    t.cells = int(pieces.size());
    const ChimeiLayout layout = chimeiLayout(t.cells);
    t.units.reserve(pieces.size());
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const Piece &p = pieces[k];
        const bool lone = p.size == 1;
        t.units.append({cp932::decode(bytes.mid(p.at, p.size)), layout.firstTop + layout.step * int(k),
                        kChimeiUnitX + (lone ? kLoneHalfWidthIndent : 0)});
    }
    return t;
}

} // namespace

ChimeiText chimeiText(const QString &text)
{
    // Encoded once: slicing each unit out of the text anew (MidB_ASCII per
    // unit) costs the whole name's encoding per unit.
    const QByteArray bytes = chimeiShownBytes(text);
    return pairsCutACharacter(bytes) ? byCharacters(bytes) : byPairs(bytes);
}

int chimeiCells(const QString &text)
{
    return chimeiText(text).cells;
}

QList<ChimeiUnit> chimeiUnits(const QString &text)
{
    return chimeiText(text).units;
}

Dot16Plan dot16Plan(const QString &unit, int fontMode)
{
    // Brackets, arrows, the wave dash and the equals sign lie on their side
    // in vertical writing.
    static const QStringList transposed = {
        QStringLiteral("（"), QStringLiteral("）"), QStringLiteral("『"), QStringLiteral("』"),
        QStringLiteral("〔"), QStringLiteral("〕"), QStringLiteral("「"), QStringLiteral("」"),
        QStringLiteral("［"), QStringLiteral("］"), QStringLiteral("＜"), QStringLiteral("＞"),
        QStringLiteral("｛"), QStringLiteral("｝"), QStringLiteral("〈"), QStringLiteral("〉"),
        QStringLiteral("《"), QStringLiteral("》"), QStringLiteral("【"), QStringLiteral("】"),
        QStringLiteral("～"), QStringLiteral("＝"), QStringLiteral("→"), QStringLiteral("←"),
        QStringLiteral("⇒"), QStringLiteral("⇔"),
    };
    Dot16Plan plan{unit, 0, 0, false};
    if (unit == QStringLiteral("ー")) {
        plan.printed = QStringLiteral("丨");
    } else if (unit == QStringLiteral("申") || unit == QStringLiteral("山")) {
        // Their Gothic glyphs sit a dot left of the centre.
        if (fontMode == 0 || fontMode == 2)
            plan.cx = 1;
    } else if (transposed.contains(unit)) {
        plan.transposed = true;
    } else if (unit == QStringLiteral("。") || unit == QStringLiteral("、")) {
        // Vertical writing puts them at the upper right of the cell.
        plan.cx = 10;
        plan.cy = -10;
    }
    return plan;
}

int cp932Code(const QString &unit)
{
    if (unit.isEmpty())
        return -1;
    qsizetype len = unit.at(0).isHighSurrogate() && unit.size() > 1 ? 2 : 1;
    const QByteArray b = cp932::encode(unit.left(len));
    if (b.size() >= 2 && cp932::isLeadByte(uint8_t(b[0])))
        return (uint8_t(b[0]) << 8) | uint8_t(b[1]);
    return b.isEmpty() ? -1 : uint8_t(b[0]);
}

DotFace chimeiFace(int fontMode, const QString &unit)
{
    const int c = cp932Code(unit);
    const bool single = c >= 0 && c < 0x100;
    const bool kanjiOrSingle = single || c >= 0x889F; // 0x889F: the code page's first kanji
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        return kanjiOrSingle ? DotFace::Gothic : DotFace::Mincho;
    case 3:
        return kanjiOrSingle ? DotFace::Mincho : DotFace::Gothic;
    case 4:
        // Full-width digits and Latin letters.
        return c >= 0x824F && c <= 0x829A ? DotFace::Gothic : DotFace::Mincho;
    default:
        return DotFace::Gothic;
    }
}

void putDots(QImage &canvas, int x, int y, const QImage &raster, bool transposed, QRgb color)
{
    const int w = canvas.width();
    const int h = canvas.height();
    const int size = std::min({raster.width(), raster.height(), DotRaster16::kSize});
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            if (!isDotPixel(raster.pixel(i, j)))
                continue;
            const int px = transposed ? x + 2 * j : x + 2 * i;
            const int py = transposed ? y + 2 * i : y + 2 * j;
            if (px >= 0 && px < w && py >= 0 && py < h)
                canvas.setPixel(px, py, color);
        }
    }
}

QImage printUnit(const DotRaster16 &source, const QString &unit, int fontMode, bool bold,
                 Dot16Plan *planOut)
{
    QImage raster = DotRaster16::blankRaster();
    const Dot16Plan plan = dot16Plan(unit, fontMode);
    if (planOut)
        *planOut = plan;
    if (!unit.isEmpty())
        source.print(raster, plan.cx, plan.cy, plan.printed, chimeiFace(fontMode, unit), bold);
    return raster;
}
