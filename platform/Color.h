#pragma once
// Colours are 24-bit RGB held in 32 bits, red in the lowest byte.
#include <QColor>
#include <cstdint>

using Rgb = uint32_t;

constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb(r & 0xFF) | (Rgb(g & 0xFF) << 8) | (Rgb(b & 0xFF) << 16);
}

inline QColor toQColor(Rgb c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline Rgb fromQColor(const QColor &c)
{
    return rgb(c.red(), c.green(), c.blue());
}
