#pragma once
// Every option of the options dialog, as the settings file stores them
// (items 1 to 6). One value; frmOption owns it, the other windows read it.
// Which control edits each field, and the fields' order in the file, is the
// options table (OptionTable.h).
#include "model/Color.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// Control states as stored: a check box is 0/1, an option button -1/0, a list
// index from 0 (-1 none).
constexpr int16_t kSelected = -1;

constexpr int kNumberingStyles = 12; // the ticket-number labels' styles
constexpr int kFontModes = 5;        // the stop names' faces

struct FolderInfo {
    QString fareFolder;          // where the fare data files (*.qm3) are
    QString announcementFolder;  // where the announcement files (*tp.csv) are
    bool operator==(const FolderInfo &) const = default;
};

struct PanelOptionInfo {
    int16_t labelsOn = 1;
    std::array<Rgb, 3> labelColour{rgb(255, 255, 255), rgb(192, 255, 192), rgb(255, 192, 128)}; // OFF, ON1, ON2
    int16_t numberingStyle = 0;                 // 0 .. kNumberingStyles - 1
    int16_t zeroPad = 0;
    int16_t panelsAutomatic = kSelected;
    int16_t panelsIndividual = 0;
    int16_t offBuiltIn = kSelected;
    int16_t offUser = 0;
    int16_t on1BuiltIn = kSelected;
    int16_t on1User = 0;
    int16_t on2BuiltIn = kSelected;
    int16_t on2User = 0;
    std::array<QString, 3> imageFile;           // OFF, ON1, ON2
    bool operator==(const PanelOptionInfo &) const = default;
};

struct DigitOptionInfo {
    Rgb background = kDegitBackColor;
    Rgb unlit = kDegitBaseForeColor;       // BaseForeColor
    Rgb lit = kDegitForeColor;             // DegitForeColor
    int16_t showStopOrder = 0;
    int16_t stopOrderCell = 0;             // cell = index + 1
    int16_t countFromZero = 0;             // "0から数える"
    int16_t showTicketNumber = 0;
    int16_t ticketNumberCell = 0;
    int16_t showRouteNumber = 0;
    int16_t routeNumberCell = 0;
    int16_t showDataColumn = 0;
    int16_t dataColumn = 0;                // column = index + 1
    int16_t dataColumnCell = 0;
    bool operator==(const DigitOptionInfo &) const = default;
};

struct ChimeiOptionInfo {
    Rgb background = rgb(128, 128, 128);
    Rgb text = rgb(255, 255, 0);
    int16_t fontMode = -1;                 // 0 .. kFontModes - 1
    int16_t bold = 0;
    bool operator==(const ChimeiOptionInfo &) const = default;
};

struct SoundOptionInfo {
    QString routeSetSound;                 // "系統設定時のサウンド："
    QString resetSound;                    // "リセット時のサウンド："
    int16_t stepAlways = kSelected;
    int16_t stepByColumn = 0;
    int16_t stepSync = 0;
    int16_t stepAsync = kSelected;
    QString stepSound;
    int16_t stepColumn = 0;                // column = index + 1
    std::array<QString, 3> stepSoundFor;   // values 1..3
    int16_t preAlways = kSelected;
    int16_t preByFlag = 0;
    int16_t preSync = kSelected;
    int16_t preAsync = 0;
    QString preSound;
    std::array<QString, 3> preSoundFor;    // flags 1..3
    bool operator==(const SoundOptionInfo &) const = default;
};

struct SeirikenOptionInfo {
    int16_t previewOn = 0;
    QString pluginFile;
    int16_t datePerPrint = kSelected;
    int16_t datePerRoute = 0;
    int16_t dateFixed = 0;
    QString fixedDate;                     // yyyy/mm/dd
    bool operator==(const SeirikenOptionInfo &) const = default;
};

struct Options {
    FolderInfo folder;
    PanelOptionInfo panel;
    DigitOptionInfo digit;
    ChimeiOptionInfo chimei;
    SoundOptionInfo sound;
    SeirikenOptionInfo seiriken;
    bool operator==(const Options &) const = default;

    // Start values; the fixed ticket date starts as the day the dialog is made.
    static Options defaults(const QDate &today)
    {
        Options o;
        o.seiriken.fixedDate = today.toString(QStringLiteral("yyyy/MM/dd"));
        return o;
    }
};

