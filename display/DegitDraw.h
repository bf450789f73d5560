#pragma once
// Drawing of the two digit controls into their retained images. The widgets
// call these with what they hold; tests and benchmarks call them directly.
#include "model/Color.h"
#include "platform/Color.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

struct DegitLook {
    Rgb backColor = kDegitBackColor;
    Rgb baseForeColor = kDegitBaseForeColor;
    Rgb degitForeColor = kDegitForeColor;
    int16_t degitStyle = 0;
};

// "M_DegitB" for style 1, "M_DegitC" for 2, "M_DegitA" for any other.
QString degitFaceName(int degitStyle);

// The lit text as drawn: blank positions become the face's blank character.
QString degitDrawnText(const QString &litText, QChar blank);

// --- Fare cell ----------------------------------------------------------

// Character-cell height of the cell's font, in pixels.
constexpr int kDegitCellHeight = 24;

struct DegitCellFont {
    QFont font;          // pixel-sized
    qreal top = 0;       // y of the text's top inside the 24-pixel cell
    QChar blank = u' ';
};
DegitCellFont degitCellFont(int degitStyle);

// Clears the image to the background, records the eights and the lit text in
// a picture, and plays it stretched over (0, 0)-(client width - 1,
// round(client height × 1.14)) inclusive. The image may be taller than the
// client: what is drawn there is what the window cuts off.
//
// At a `scale` other than 1 the client is the design client times the scale,
// and the cell is drawn for that size (the faces at the larger size, not a
// picture enlarged): the same frame as the design client's, scaled.
void drawDegitCell(QImage &image, QSize client, const DegitLook &look, int keta,
                   const QString &litText, qreal scale = 1.0);

// The same drawing as a new image of the client's size (at least 1 × 1). The
// pixels depend on nothing else, and a board shows few different cells at a
// time: a drawing already made is handed out again.
QImage degitCellImage(QSize client, const DegitLook &look, int keta, const QString &litText,
                      qreal scale = 1.0);

// The design size of a client drawn at `scale` (the client is the design
// size times the scale, rounded).
QSize degitDesignClient(QSize client, qreal scale);

// --- Compact digit --------------------------------------------------------

struct DegitSizeClass {
    int widthPerPosition; // pixels
    int height;           // pixels
    int points;           // font size of the face itself
};
// Size classes 1..3; 0 and any other value give class 0.
DegitSizeClass degitSizeClass(int degitSize);

struct DegitCompactFont {
    QFont font;          // pixel-sized
    qreal top = -1;      // y of the text's top in the client
    qreal xScale = 1.0;  // horizontal stretch the text is drawn with
    QChar blank = u' ';
};
// `bold` is the weight: Bold, or Normal whatever the face's own cut.
DegitCompactFont degitCompactFont(int degitStyle, int degitSize, bool bold, int clientHeight);

// Clears the image, prints `keta` eights from the left edge and the lit text
// right-aligned by its measured width. No extra space between characters:
// of the two outcomes of the old system test, this platform always takes
// spacing 0 with bold.
// At a `scale` other than 1 it is drawn for the scaled size, as the cell is.
void drawCompactDegit(QImage &image, QSize client, const DegitLook &look, int degitSize,
                      bool bold, int keta, const QString &litText, qreal scale = 1.0);
