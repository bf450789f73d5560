#pragma once
// Every option of the options dialog, as the settings file stores them
// (items 1 to 6). One value; frmOption owns it, the other windows read it.
#include "model/Color.h"

#include <QDate>
#include <QString>

#include <array>
#include <cstdint>

// Control states as stored: a check box is 0/1, an option button -1/0, a list
// index from 0 (-1 none).
constexpr int16_t kSelected = -1;

struct FolderInfo {
    QString fareFolder;          // Text2(0) "運賃データ(*.qm3)のあるフォルダー："
    QString announcementFolder;  // Text2(1) "放送用データ(*****Tp.csv)のあるフォルダー："
    bool operator==(const FolderInfo &) const = default;
};

struct PanelOptionInfo {
    int16_t labelsOn = 1;                       // Check1
    std::array<Rgb, 3> labelColour{rgb(255, 255, 255), rgb(192, 255, 192), rgb(255, 192, 128)}; // OFF, ON1, ON2
    int16_t numberingStyle = 0;                 // Combo2, 0..11
    int16_t zeroPad = 0;                        // Check2
    int16_t panelsAutomatic = kSelected;        // Option3(0)
    int16_t panelsIndividual = 0;               // Option3(1)
    int16_t offBuiltIn = kSelected;             // Option3(7)
    int16_t offUser = 0;                        // Option3(6)
    int16_t on1BuiltIn = kSelected;             // Option3(3)
    int16_t on1User = 0;                        // Option3(2)
    int16_t on2BuiltIn = kSelected;             // Option3(4)
    int16_t on2User = 0;                        // Option3(5)
    std::array<QString, 3> imageFile;           // txtSelectPanel(0..2): OFF, ON1, ON2
    bool operator==(const PanelOptionInfo &) const = default;
};

struct DigitOptionInfo {
    Rgb background = kDegitBackColor;      // Command8(0)
    Rgb unlit = kDegitBaseForeColor;       // Command8(1), BaseForeColor
    Rgb lit = kDegitForeColor;             // Command8(2), DegitForeColor
    int16_t showStopOrder = 0;             // Check3(0)
    int16_t stopOrderCell = 0;             // Combo4(0): cell = index + 1
    int16_t countFromZero = 0;             // Check3(4) "0から数える"
    int16_t showTicketNumber = 0;          // Check3(1)
    int16_t ticketNumberCell = 0;          // Combo4(1)
    int16_t showRouteNumber = 0;           // Check3(2)
    int16_t routeNumberCell = 0;           // Combo4(2)
    int16_t showDataColumn = 0;            // Check3(3)
    int16_t dataColumn = 0;                // Combo4(4): column = index + 1
    int16_t dataColumnCell = 0;            // Combo4(3)
    bool operator==(const DigitOptionInfo &) const = default;
};

struct ChimeiOptionInfo {
    Rgb background = rgb(128, 128, 128);   // Command9(0)
    Rgb text = rgb(255, 255, 0);           // Command9(1)
    int16_t fontMode = -1;                 // Combo3, 0..4
    int16_t bold = 0;                      // Check4
    bool operator==(const ChimeiOptionInfo &) const = default;
};

struct SoundOptionInfo {
    QString routeSetSound;                 // txtSelectSound(0) "系統設定時のサウンド："
    QString resetSound;                    // txtSelectSound(1) "リセット時のサウンド："
    int16_t stepAlways = kSelected;        // Option2(0)
    int16_t stepByColumn = 0;              // Option2(1)
    int16_t stepSync = 0;                  // Option6(0)
    int16_t stepAsync = kSelected;         // Option6(1)
    QString stepSound;                     // txtSelectSound(7)
    int16_t stepColumn = 0;                // Combo1: column = index + 1
    std::array<QString, 3> stepSoundFor;   // txtSelectSound(8..10): values 1..3
    int16_t preAlways = kSelected;         // Option2(2)
    int16_t preByFlag = 0;                 // Option2(3)
    int16_t preSync = kSelected;           // Option7(0)
    int16_t preAsync = 0;                  // Option7(1)
    QString preSound;                      // txtSelectSound(3)
    std::array<QString, 3> preSoundFor;    // txtSelectSound(4..6): flags 1..3
    bool operator==(const SoundOptionInfo &) const = default;
};

struct SeirikenOptionInfo {
    int16_t previewOn = 0;                 // chkUseSeiriPrev
    QString pluginFile;                    // txtSeiriPlgDir
    int16_t datePerPrint = kSelected;      // Option4(0)
    int16_t datePerRoute = 0;              // Option4(1)
    int16_t dateFixed = 0;                 // Option4(2)
    QString fixedDate;                     // Label10, yyyy/mm/dd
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

