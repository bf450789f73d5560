#pragma once
// Where the console's controls sit, in twips inside their container (the
// window or a frame), as the console was designed.
#include "platform/Twips.h"

#include <QSize>
#include <QString>

#include <array>
#include <string_view>

namespace ConsoleLayout {

constexpr std::u16string_view kWindow = u"frmCtl";
constexpr std::u16string_view kListPage = u"Frame1(0)";
constexpr std::u16string_view kKeypadPage = u"Frame1(1)";
constexpr std::u16string_view kBacklightFrame = u"Frame2";
constexpr std::u16string_view kSliderFrame = u"Frame3";
constexpr std::u16string_view kTapeGroup = u"grpM_Tape";
// The announcement group's buttons: 戻し, 送り, ■ and 調整.
constexpr std::u16string_view kTapeBack = u"cmdTapeBack";
constexpr std::u16string_view kTapeNext = u"cmdTapeNext";
constexpr std::u16string_view kTapeStop = u"cmdTapeStop";
constexpr std::u16string_view kTapeSet = u"cmdTapeSet";

// A name above as a QObject's objectName.
inline QString objectName(std::u16string_view name)
{
    return QString::fromUtf16(name.data(), qsizetype(name.size()));
}

// Design client size; what lies to the right of it is the ticket preview,
// seen when the window is widened.
constexpr int kClientWidthTwips = 5295;
constexpr int kClientHeightTwips = 2595;
// The design leaves no room for the automatic run's controls: they sit in a
// strip below it, so every designed control keeps its place.
constexpr int kAutoRunStripTwips = 390;
constexpr int kWindowClientHeightTwips = kClientHeightTwips + kAutoRunStripTwips;
// Outer window widths (frame included) with the ticket preview hidden and open.
constexpr int kOuterWidthTwips = 5385;
constexpr int kOuterWidthOpenTwips = 9000;

struct Place {
    std::u16string_view name;   // objectName
    std::u16string_view parent; // objectName of the container
    TwipRect twips;
};

constexpr std::array kPlaces{
    // List page (entry page 0).
    Place{kListPage, kWindow, {30, -60, 1995, 2625}},
    Place{u"Label5", kListPage, {225, 255, 1530, 375}},
    Place{u"Label6", kListPage, {240, 705, 600, 210}},
    Place{u"Label7", kListPage, {1425, 705, 510, 210}},
    Place{u"List2(0)", kListPage, {90, 915, 465, 315}},
    Place{u"List2(1)", kListPage, {285, 915, 465, 315}},
    Place{u"List2(2)", kListPage, {480, 915, 465, 315}},
    Place{u"List2(3)", kListPage, {675, 915, 465, 315}},
    Place{u"List2(4)", kListPage, {870, 915, 465, 315}},
    Place{u"List3(0)", kListPage, {1230, 915, 225, 315}},
    Place{u"List3(1)", kListPage, {1470, 915, 225, 315}},
    Place{u"List3(2)", kListPage, {1710, 915, 225, 315}},
    Place{u"Picture1", kListPage, {1065, 825, 165, 465}},
    Place{u"Command1(0)", kListPage, {105, 1455, 1845, 315}},

    // Keypad page (entry page 1), the keys in rows of three from the top.
    Place{kKeypadPage, kWindow, {30, -60, 1995, 2625}},
    Place{u"Label9", kKeypadPage, {255, 165, 1545, 330}},
    Place{u"Label2(0)", kKeypadPage, {225, 180, 810, 315}},
    Place{u"Label2(1)", kKeypadPage, {1125, 180, 150, 150}},
    Place{u"Label2(2)", kKeypadPage, {1290, 180, 465, 270}},
    Place{u"CommandButton1(7)", kKeypadPage, {330, 570, 450, 390}},
    Place{u"CommandButton1(8)", kKeypadPage, {810, 570, 450, 390}},
    Place{u"CommandButton1(9)", kKeypadPage, {1290, 570, 450, 390}},
    Place{u"CommandButton1(4)", kKeypadPage, {330, 975, 450, 390}},
    Place{u"CommandButton1(5)", kKeypadPage, {810, 975, 450, 390}},
    Place{u"CommandButton1(6)", kKeypadPage, {1290, 975, 450, 390}},
    Place{u"CommandButton1(1)", kKeypadPage, {330, 1395, 450, 390}},
    Place{u"CommandButton1(2)", kKeypadPage, {810, 1395, 450, 390}},
    Place{u"CommandButton1(3)", kKeypadPage, {1290, 1395, 450, 390}},
    Place{u"CommandButton1(0)", kKeypadPage, {330, 1815, 450, 405}},
    Place{u"CommandButton1(10)", kKeypadPage, {810, 1815, 450, 390}},
    Place{u"CommandButton1(11)", kKeypadPage, {1290, 1815, 450, 390}},
    Place{u"Command1(1)", kKeypadPage, {330, 2250, 1380, 315}},

    // Display clear and stepping.
    Place{u"Check1", kWindow, {2130, 75, 1275, 375}},
    Place{u"Command2(0)", kWindow, {2070, 495, 645, 750}},
    Place{u"Command2(1)", kWindow, {2730, 495, 690, 750}},

    // Announcements.
    Place{kTapeGroup, kWindow, {2085, 1260, 1290, 1275}},
    Place{kTapeBack, kTapeGroup, {90, 255, 540, 450}},
    Place{kTapeNext, kTapeGroup, {660, 255, 540, 450}},
    Place{kTapeStop, kTapeGroup, {90, 765, 540, 420}},
    Place{kTapeSet, kTapeGroup, {660, 765, 540, 420}},

    // Backlight.
    Place{kBacklightFrame, kWindow, {3465, 60, 1695, 720}},
    Place{u"Option4(0)", kBacklightFrame, {120, 270, 465, 330}},
    Place{u"Option4(1)", kBacklightFrame, {615, 270, 465, 330}},
    Place{u"Option4(2)", kBacklightFrame, {1110, 270, 465, 330}},

    // Sliders and "深夜料金".
    Place{kSliderFrame, kWindow, {3450, 780, 1725, 1410}},
    Place{u"Label3(0)", kSliderFrame, {60, 150, 900, 240}},
    Place{u"Label1(0)", kSliderFrame, {1050, 135, 510, 255}},
    Place{u"HScroll1(0)", kSliderFrame, {120, 405, 1440, 180}},
    Place{u"Label3(1)", kSliderFrame, {60, 645, 900, 240}},
    Place{u"Label1(1)", kSliderFrame, {1050, 615, 510, 255}},
    Place{u"HScroll1(1)", kSliderFrame, {135, 900, 1410, 180}},
    Place{u"Check2", kSliderFrame, {105, 1125, 1515, 270}},

    // Options and version.
    Place{u"Command4", kWindow, {3450, 2250, 840, 300}},
    Place{u"Command8", kWindow, {4290, 2250, 870, 300}},

    // The automatic run, in the strip below the design height.
    Place{u"chkAutoRun", kWindow, {30, 2640, 1260, 300}},
    Place{u"lblAutoInterval", kWindow, {1350, 2670, 420, 240}},
    Place{u"spnAutoInterval", kWindow, {1800, 2640, 900, 300}},
    Place{u"cboAutoSpeed", kWindow, {2790, 2640, 810, 300}},
    Place{u"chkAutoRepeat", kWindow, {3690, 2655, 1395, 270}},

    // Ticket preview, beyond the design width.
    Place{u"Check4", kWindow, {4935, 45, 330, 300}},
    Place{u"Label4", kWindow, {5370, 135, 1350, 225}},
    Place{u"picSeirikenPrev", kWindow, {5415, 390, 3300, 1395}},
    Place{u"Combo1", kWindow, {5430, 2160, 3000, 300}},
};

// The place of a control by name; an unknown name is a program error.
constexpr const Place &place(std::u16string_view name)
{
    for (const Place &p : kPlaces)
        if (p.name == name)
            return p;
    throw "no such control"; // at compile time: does not compile
}

inline QSize clientSize()
{
    return QSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kWindowClientHeightTwips));
}

} // namespace ConsoleLayout
