#pragma once
// The panel's rounded outline as a window region: what lies outside it is
// neither drawn nor clickable.
#include <QRegion>
#include <QSize>

// A rectangle from (0, 0) to size with corner ellipses ellipseWidth x
// ellipseHeight. A pixel belongs to it when its centre lies inside the outline.
QRegion roundedRectRegion(const QSize &size, int ellipseWidth, int ellipseHeight);
