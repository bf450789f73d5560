#pragma once
// Rounded outlines as window regions (the panel, the stop-name display, the
// console's keys): what lies outside one is neither drawn nor clickable.
#include <QRegion>
#include <QSize>

class QImage;
class QPainter;
class QWidget;

// Whether the window system shapes and stacks top-level windows: the
// offscreen and minimal platforms do neither, and warn at every request.
bool windowSystemArranges();

// raise() and setMask() (an empty region: clearMask()) of a top-level window,
// where the window system takes them.
void raiseWindow(QWidget &window);
void shapeWindow(QWidget &window, const QRegion &shape);

// A rectangle from (0, 0) to size with corner ellipses ellipseWidth x
// ellipseHeight. A pixel belongs to it when its centre lies inside the outline.
QRegion roundedRectRegion(const QSize &size, int ellipseWidth, int ellipseHeight);

// Draws image, its top-left corner at the painter's (0, 0), over region:
// rectangle by rectangle, in bands of a few lines. Through a clip of many
// spans (such an outline, children cut out) Qt shares one tall fill out
// among a pool of threads, and starting those costs more than the fill.
void drawImageInBands(QPainter &painter, const QRegion &region, const QImage &image);
