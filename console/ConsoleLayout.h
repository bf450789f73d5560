#pragma once
// Where the console's controls sit, in twips inside their container (the
// window or a frame), as the console was designed.
#include "platform/Twips.h"

#include <QSize>
#include <QString>

#include <array>
#include <string_view>

namespace ConsoleLayout {

// The console's controls by what they do, each beside its objectName as
// designed; the console names, places and finds its controls by these.
constexpr std::u16string_view kWindow = u"frmCtl";

// The entry pages: digit lists (page 0) and keypad (page 1).
constexpr std::u16string_view kListPage = u"Frame1(0)";
constexpr std::u16string_view kListTitle = u"Label5";       // "系統設定"
constexpr std::u16string_view kRouteListsCaption = u"Label6"; // "系　統"
constexpr std::u16string_view kSectionListsCaption = u"Label7"; // "区間"
constexpr std::array<std::u16string_view, 5> kRouteLists{u"List2(0)", u"List2(1)", u"List2(2)", u"List2(3)",
                                                         u"List2(4)"};
constexpr std::array<std::u16string_view, 3> kSectionLists{u"List3(0)", u"List3(1)", u"List3(2)"};
constexpr std::u16string_view kListsBar = u"Picture1"; // between route and section
constexpr std::u16string_view kKeypadPage = u"Frame1(1)";
constexpr std::u16string_view kKeypadFieldBox = u"Label9";
// The route field, the "-" between, the section field.
constexpr std::array<std::u16string_view, 3> kKeypadFields{u"Label2(0)", u"Label2(1)", u"Label2(2)"};
// The digits 0..9, then "系統" and "区間".
constexpr std::array<std::u16string_view, 12> kKeypadKeys{
    u"CommandButton1(0)", u"CommandButton1(1)", u"CommandButton1(2)",  u"CommandButton1(3)",
    u"CommandButton1(4)", u"CommandButton1(5)", u"CommandButton1(6)",  u"CommandButton1(7)",
    u"CommandButton1(8)", u"CommandButton1(9)", u"CommandButton1(10)", u"CommandButton1(11)"};
// "リセット" of the list page and of the keypad page.
constexpr std::array<std::u16string_view, 2> kResetButtons{u"Command1(0)", u"Command1(1)"};

// Display clear, and "データ戻し", "データ送り".
constexpr std::u16string_view kClearSwitch = u"Check1";
constexpr std::array<std::u16string_view, 2> kStepButtons{u"Command2(0)", u"Command2(1)"};

// The announcement group and its buttons: 戻し, 送り, ■ and 調整.
constexpr std::u16string_view kTapeGroup = u"grpM_Tape";
constexpr std::u16string_view kTapeBack = u"cmdTapeBack";
constexpr std::u16string_view kTapeNext = u"cmdTapeNext";
constexpr std::u16string_view kTapeStop = u"cmdTapeStop";
constexpr std::u16string_view kTapeSet = u"cmdTapeSet";

// Backlight "OFF", "ON1", "ON2".
constexpr std::u16string_view kBacklightFrame = u"Frame2";
constexpr std::array<std::u16string_view, 3> kBacklightButtons{u"Option4(0)", u"Option4(1)", u"Option4(2)"};

// The scroll speed (0) and interval (1) sliders, their captions and values,
// and "深夜料金".
constexpr std::u16string_view kSliderFrame = u"Frame3";
constexpr std::array<std::u16string_view, 2> kSliderCaptions{u"Label3(0)", u"Label3(1)"};
constexpr std::array<std::u16string_view, 2> kSliderValues{u"Label1(0)", u"Label1(1)"};
constexpr std::array<std::u16string_view, 2> kSliders{u"HScroll1(0)", u"HScroll1(1)"};
constexpr std::u16string_view kLateNight = u"Check2";

// "設定..." and "ﾊﾞｰｼﾞｮﾝ".
constexpr std::u16string_view kOptionsButton = u"Command4";
constexpr std::u16string_view kVersionButton = u"Command8";

// The automatic run's controls.
constexpr std::u16string_view kAutoRunToggle = u"chkAutoRun";
constexpr std::u16string_view kAutoIntervalCaption = u"lblAutoInterval";
constexpr std::u16string_view kAutoInterval = u"spnAutoInterval";
constexpr std::u16string_view kAutoSpeed = u"cboAutoSpeed";
constexpr std::u16string_view kAutoRepeat = u"chkAutoRepeat";

// The ticket preview: ">>", its caption, the picture and the company list.
constexpr std::u16string_view kPreviewToggle = u"Check4";
constexpr std::u16string_view kPreviewCaption = u"Label4";
constexpr std::u16string_view kPreview = u"picSeirikenPrev";
constexpr std::u16string_view kCompanyList = u"Combo1";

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
    Place{kListTitle, kListPage, {225, 255, 1530, 375}},
    Place{kRouteListsCaption, kListPage, {240, 705, 600, 210}},
    Place{kSectionListsCaption, kListPage, {1425, 705, 510, 210}},
    Place{kRouteLists[0], kListPage, {90, 915, 465, 315}},
    Place{kRouteLists[1], kListPage, {285, 915, 465, 315}},
    Place{kRouteLists[2], kListPage, {480, 915, 465, 315}},
    Place{kRouteLists[3], kListPage, {675, 915, 465, 315}},
    Place{kRouteLists[4], kListPage, {870, 915, 465, 315}},
    Place{kSectionLists[0], kListPage, {1230, 915, 225, 315}},
    Place{kSectionLists[1], kListPage, {1470, 915, 225, 315}},
    Place{kSectionLists[2], kListPage, {1710, 915, 225, 315}},
    Place{kListsBar, kListPage, {1065, 825, 165, 465}},
    Place{kResetButtons[0], kListPage, {105, 1455, 1845, 315}},

    // Keypad page (entry page 1), the keys in rows of three from the top.
    Place{kKeypadPage, kWindow, {30, -60, 1995, 2625}},
    Place{kKeypadFieldBox, kKeypadPage, {255, 165, 1545, 330}},
    Place{kKeypadFields[0], kKeypadPage, {225, 180, 810, 315}},
    Place{kKeypadFields[1], kKeypadPage, {1125, 180, 150, 150}},
    Place{kKeypadFields[2], kKeypadPage, {1290, 180, 465, 270}},
    Place{kKeypadKeys[7], kKeypadPage, {330, 570, 450, 390}},
    Place{kKeypadKeys[8], kKeypadPage, {810, 570, 450, 390}},
    Place{kKeypadKeys[9], kKeypadPage, {1290, 570, 450, 390}},
    Place{kKeypadKeys[4], kKeypadPage, {330, 975, 450, 390}},
    Place{kKeypadKeys[5], kKeypadPage, {810, 975, 450, 390}},
    Place{kKeypadKeys[6], kKeypadPage, {1290, 975, 450, 390}},
    Place{kKeypadKeys[1], kKeypadPage, {330, 1395, 450, 390}},
    Place{kKeypadKeys[2], kKeypadPage, {810, 1395, 450, 390}},
    Place{kKeypadKeys[3], kKeypadPage, {1290, 1395, 450, 390}},
    Place{kKeypadKeys[0], kKeypadPage, {330, 1815, 450, 405}},
    Place{kKeypadKeys[10], kKeypadPage, {810, 1815, 450, 390}},
    Place{kKeypadKeys[11], kKeypadPage, {1290, 1815, 450, 390}},
    Place{kResetButtons[1], kKeypadPage, {330, 2250, 1380, 315}},

    // Display clear and stepping.
    Place{kClearSwitch, kWindow, {2130, 75, 1275, 375}},
    Place{kStepButtons[0], kWindow, {2070, 495, 645, 750}},
    Place{kStepButtons[1], kWindow, {2730, 495, 690, 750}},

    // Announcements.
    Place{kTapeGroup, kWindow, {2085, 1260, 1290, 1275}},
    Place{kTapeBack, kTapeGroup, {90, 255, 540, 450}},
    Place{kTapeNext, kTapeGroup, {660, 255, 540, 450}},
    Place{kTapeStop, kTapeGroup, {90, 765, 540, 420}},
    Place{kTapeSet, kTapeGroup, {660, 765, 540, 420}},

    // Backlight.
    Place{kBacklightFrame, kWindow, {3465, 60, 1695, 720}},
    Place{kBacklightButtons[0], kBacklightFrame, {120, 270, 465, 330}},
    Place{kBacklightButtons[1], kBacklightFrame, {615, 270, 465, 330}},
    Place{kBacklightButtons[2], kBacklightFrame, {1110, 270, 465, 330}},

    // Sliders and "深夜料金".
    Place{kSliderFrame, kWindow, {3450, 780, 1725, 1410}},
    Place{kSliderCaptions[0], kSliderFrame, {60, 150, 900, 240}},
    Place{kSliderValues[0], kSliderFrame, {1050, 135, 510, 255}},
    Place{kSliders[0], kSliderFrame, {120, 405, 1440, 180}},
    Place{kSliderCaptions[1], kSliderFrame, {60, 645, 900, 240}},
    Place{kSliderValues[1], kSliderFrame, {1050, 615, 510, 255}},
    Place{kSliders[1], kSliderFrame, {135, 900, 1410, 180}},
    Place{kLateNight, kSliderFrame, {105, 1125, 1515, 270}},

    // Options and version.
    Place{kOptionsButton, kWindow, {3450, 2250, 840, 300}},
    Place{kVersionButton, kWindow, {4290, 2250, 870, 300}},

    // The automatic run, in the strip below the design height.
    Place{kAutoRunToggle, kWindow, {30, 2640, 1260, 300}},
    Place{kAutoIntervalCaption, kWindow, {1350, 2670, 420, 240}},
    Place{kAutoInterval, kWindow, {1800, 2640, 900, 300}},
    Place{kAutoSpeed, kWindow, {2790, 2640, 810, 300}},
    Place{kAutoRepeat, kWindow, {3690, 2655, 1395, 270}},

    // Ticket preview, beyond the design width.
    Place{kPreviewToggle, kWindow, {4935, 45, 330, 300}},
    Place{kPreviewCaption, kWindow, {5370, 135, 1350, 225}},
    Place{kPreview, kWindow, {5415, 390, 3300, 1395}},
    Place{kCompanyList, kWindow, {5430, 2160, 3000, 300}},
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
