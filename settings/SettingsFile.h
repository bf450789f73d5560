#pragma once
// The settings file: its eleven items as one value and its byte layout.
// Items 1 to 6 are the options (Options.h); 7 to 11 follow here. The layout
// has no header: fields in a fixed order, little-endian, strings as a 16-bit
// byte count and code page 932 bytes.
#include "model/Board.h"
#include "settings/CustomColors.h"
#include "settings/Options.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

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

// Every string empty: 624 bytes of fixed fields and 17 empty strings.
constexpr qsizetype kSettingsEmptySize = 658;
constexpr int kSettingsStrings = 17;
// The longest file the layout can describe; a longer one is refused.
constexpr qsizetype kSettingsMaxSize = kSettingsEmptySize + kSettingsStrings * qsizetype(0xFFFF);

// The file image; nullopt when a string needs more than 65535 bytes.
std::optional<QByteArray> writeSettingsFile(const SettingsFile &items);

struct SettingsRead {
    SettingsFile items;
    bool complete = false;     // every field was there
    // A field the file holds only in part (a string whose count runs past
    // the end, a number cut off): damaged, not an older layout. An older,
    // shorter layout ends between two fields.
    bool cut = false;
    int16_t cellCount = 0;     // as stored (not used)
    qsizetype used = 0;        // bytes taken by the fields read
};

// Reads the fields in layout order into a copy of `start`. A short file:
// the fields it holds in full are taken, the first one cut off and all after
// it keep their values from `start`.
SettingsRead readSettingsFile(const QByteArray &bytes, const SettingsFile &start);
