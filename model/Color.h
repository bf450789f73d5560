#pragma once
// Colours are 24-bit RGB held in 32 bits, red in the lowest byte (as the
// settings file stores them).
#include <cstdint>

using Rgb = uint32_t;

constexpr Rgb rgb(int r, int g, int b)
{
    return Rgb(r & 0xFF) | (Rgb(g & 0xFF) << 8) | (Rgb(b & 0xFF) << 16);
}

// The fare cells' and the clock digits' start colours.
constexpr Rgb kDegitBackColor = rgb(0x80, 0x80, 0x80);
constexpr Rgb kDegitBaseForeColor = rgb(0x96, 0x96, 0x96);  // unlit segments
constexpr Rgb kDegitForeColor = rgb(0xF8, 0xD2, 0x72);      // lit segments
