#pragma once
// The colour chooser's custom colours, kept for the whole run and in the
// settings file; the chooser reads them and writes them back.
#include "platform/Color.h"

#include <array>

using CustomColorTable = std::array<Rgb, 17>;

// All 0 (black) until the settings file or the chooser says otherwise.
CustomColorTable &CustomColors();
