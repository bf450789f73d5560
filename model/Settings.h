#pragma once
// The settings file's eleven items as one value. Items 1 to 6 are the
// options (Options.h); 7 to 11 follow here. The byte layout is
// settings/SettingsFile.h.
#include "model/Board.h"
#include "model/Color.h"
#include "model/Options.h"

#include <array>
#include <cstdint>

// Item 7: the control panel window.
struct CtrlDataInfo {
    int16_t entryPage = 0;        // page last sent behind: 0 lists, 1 keypad
    int32_t scrollSpeed = 1;      // HScroll1(0)
    int32_t scrollInterval = 0;   // HScroll1(1)
    int16_t lateNight = 0;        // Check2 "深夜料金"
    int16_t previewShown = 0;     // Check4 ">>"
    int32_t left = 0;             // twips
    int32_t top = 0;
    bool operator==(const CtrlDataInfo &) const = default;
};

// Item 8: the fare panel window's place, in twips.
struct FormInfo {
    int32_t left = 0;
    int32_t top = 0;
    bool operator==(const FormInfo &) const = default;
};

// Item 9: the colour chooser's custom colours.
using CustomColorTable = std::array<Rgb, 17>;

// Item 11: one fare cell's display format.
struct DegitFormatInfo {
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;
    bool operator==(const DegitFormatInfo &) const = default;
};

using DegitFormats = std::array<DegitFormatInfo, kFareCells>;

struct SettingsFile {
    // In the file's order:
    Options options;                  // the options dialog's pages
    CtrlDataInfo ctrl;                // the console: page, sliders, 深夜料金, ">>", place
    FormInfo form;                    // the panel's place
    CustomColorTable customColors{};  // the colour chooser's custom colours
    // Then the cell count, written as 70 and ignored when read.
    DegitFormats cells{};             // each cell's format
    bool operator==(const SettingsFile &) const = default;
};
