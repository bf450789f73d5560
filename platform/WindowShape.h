#pragma once
// Rounded outlines as window regions (the panel, the stop-name display, the
// console's keys): what lies outside one is neither drawn nor clickable.
#include <QRegion>
#include <QSize>

// A rectangle from (0, 0) to size with corner ellipses ellipseWidth x
// ellipseHeight. A pixel belongs to it when its centre lies inside the outline.
QRegion roundedRectRegion(const QSize &size, int ellipseWidth, int ellipseHeight);
