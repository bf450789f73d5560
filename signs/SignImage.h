#pragma once
// From the board's picture to the bytes a sign's LEDs take, in the order
// they are wired.
#include "model/Sign.h"

#include <QByteArray>
#include <QImage>

namespace sign {

// The picture as the sign shows it, before it is turned onto the panel: the
// panel's size, its sides swapped for a quarter or three-quarter turn. The
// stop-name dots are placed dot for dot from the top left (cut off or
// padded with unlit LEDs); the board is scaled to fill the sign.
QImage fitToSign(const QImage &picture, const Output &output);

// The LEDs of a width x height panel, RGB, row by row from the top left as
// wired: the fitted picture turned clockwise by the quarter turns, then
// mirrored, every second row reversed for serpentine wiring, and each
// channel scaled by the brightness.
QByteArray ledBytes(const QImage &fitted, const Output &output);

} // namespace sign
