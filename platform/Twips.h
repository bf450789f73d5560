#pragma once
// Windows were designed in twips: 15 to a pixel at 96 dots per inch. Places
// are kept in twips and turned into pixels when laid out.
#include <QRect>

constexpr int kTwipsPerPixel = 15;

// Nearest whole pixel; a half goes away from zero. In 64 bits: a settings
// file may hold any 32-bit value.
constexpr int twipsToPixels(int twips)
{
    const long long t = twips;
    return int(t >= 0 ? (t + kTwipsPerPixel / 2) / kTwipsPerPixel : -((-t + kTwipsPerPixel / 2) / kTwipsPerPixel));
}

struct TwipRect {
    int left, top, width, height;
    QRect toPixels() const
    {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    }
    constexpr bool operator==(const TwipRect &) const = default;
};
