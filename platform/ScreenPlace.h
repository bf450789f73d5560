#pragma once
// Where a window goes when the settings name a place for it.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// How much of a window must lie on one screen for the user to reach it.
constexpr int kReachablePixels = 32;

// The saved place, unless the window would lie there (nearly) off every
// screen, as after a screen was removed or from a damaged settings file:
// then it stays where it is. No screens known: the saved place.
QPoint reachablePlace(const QPoint &saved, const QSize &size, const QList<QRect> &screens, const QPoint &current);

// The same against the screens the program runs on.
QPoint reachablePlace(const QPoint &saved, const QSize &size, const QPoint &current);

// The left edge for a window whose outer rectangle becomes `frame` (when it
// is widened): moved left just enough to end at the screen's right edge,
// never past the screen's left edge; where it is when it fits.
int leftWithinScreen(const QRect &frame, const QRect &screen);
