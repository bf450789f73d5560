#pragma once
// What the stop-name display lights: the layout of the character cells, the
// split into units, the vertical-writing substitutions and the face rules.
// The control only draws what these return.
#include "platform/DotRaster16.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// Canvas geometry.
inline constexpr int kChimeiCanvasWidth = 36;
inline constexpr int kChimeiStandingHeight = 192; // canvas of a text that stands still
inline constexpr int kChimeiCellPitch = 32;       // canvas height per cell of a scrolling text
inline constexpr int kChimeiUnitX = 2;            // left of every unit on the canvas
inline constexpr int kChimeiLongestStanding = 6;  // cells; more scroll
// The display shows the first 256 cells of a name (512 code page 932 bytes):
// at the default speed they take over three minutes to pass, and a name may
// be 65535 bytes long, which would be an hour and a canvas of a megapixel.
inline constexpr int kChimeiLongestCells = 256;
inline constexpr int kChimeiLongestShownBytes = 2 * kChimeiLongestCells;

struct ChimeiLayout {
    int firstTop = 0;
    int step = 0;
    int canvasHeight = kChimeiStandingHeight;
    bool scrolls = false;
};

// First top, step and canvas height by the number of character cells.
ChimeiLayout chimeiLayout(int cells);

// The bytes of the text the display shows: its first kChimeiLongestShownBytes
// in code page 932.
QByteArray chimeiShownBytes(const QString &text);

struct ChimeiUnit {
    QString text;           // one double-byte character, or one or two single bytes
    int y = 0;              // top on the canvas
    int x = kChimeiUnitX;   // left on the canvas
};

// What the display draws of a text: its cells and its units in drawing order.
//
// The units are the text's byte pairs (two single-byte characters share a
// unit; the last unit of an odd count is one byte), and the cells are the
// bytes halved, rounded down. Where a pair would cut a double-byte character
// in two (after an odd run of single bytes), every later character would
// come out garbled: such a text is split by characters instead, a
// double-byte character or a half-width pair per cell, a lone half-width
// character in a cell of its own, in the middle of it, and every unit is a
// cell. At most kChimeiLongestCells cells are shown.
struct ChimeiText {
    int cells = 0;
    QList<ChimeiUnit> units;
};
ChimeiText chimeiText(const QString &text);

// chimeiText()'s cells and units.
int chimeiCells(const QString &text);
QList<ChimeiUnit> chimeiUnits(const QString &text);

// How one unit is printed into the raster.
struct Dot16Plan {
    QString printed;       // what is printed ("ー" becomes the vertical stroke "丨")
    int cx = 0;            // print offset in the raster
    int cy = 0;
    bool transposed = false; // dots mirrored across the top-left/bottom-right diagonal
};

Dot16Plan dot16Plan(const QString &unit, int fontMode);

// Code page 932 code of the first character of a unit: lead byte x 256 +
// trail byte for a double-byte character, the byte for a single-byte one;
// -1 for the empty text.
int cp932Code(const QString &unit);

// Face of a unit by the face rule (FontMode) and the unit's own first character.
DotFace chimeiFace(int fontMode, const QString &unit);

// Only an exactly black raster pixel becomes a dot.
inline bool isDotPixel(QRgb pixel)
{
    return (pixel & 0x00FFFFFFu) == 0;
}

// Turns the dot pixels of `raster` into canvas pixels of `color` on the
// 2-pixel pitch, the raster's top-left dot at (x, y); pixels outside the
// canvas are left out.
void putDots(QImage &canvas, int x, int y, const QImage &raster, bool transposed, QRgb color);

// Prints one unit into a fresh raster by the plan and face rules (what
// DrawDot16 puts on the canvas).
QImage printUnit(const DotRaster16 &source, const QString &unit, int fontMode, bool bold,
                 Dot16Plan *plan = nullptr);
