#pragma once
// Route entry on the console (keypad and digit lists) and the route setting
// run by "リセット".
#include "route/DataIo.h"
#include "settings/Options.h"

#include <QString>
#include <QVariant>

#include <array>

class QWidget;

// Keypad: keys 0..9 are their digits, 10 is "系統", 11 is "区間".
enum class KeyTarget { Route, Section };
struct KeypadState {
    QString routeField;   // Label2(0)
    QString sectionField; // Label2(2)
    KeyTarget target = KeyTarget::Section; // digits go to the section at start
};
constexpr int kKeyRoute = 10;
constexpr int kKeySection = 11;
void applyKeypadKey(KeypadState &state, int keyIndex); // no sound: the caller plays it

// Digit lists: the selected index (0..9, -1 none) of each list, left to right;
// a list without a selection adds nothing.
QString joinListSelections(const int *selected, int count);

// "000", "" -> 1; 301 and above -> 300.
int16_t clampStartSection(const QString &sectionText);
// Route number as used in file names: "00012" -> "12", "" -> "0".
QString routeFileNumber(const QString &routeText);
// Its numeric value (0 for an empty text).
qint64 routeNumberValue(const QString &routeText);
// Fare data file of a route: folder (with separator added) + number + ".qm3".
QString fareFilePath(const QString &fareFolder, const QString &routeText);
// "MM-dd-yyyy", the ticket date form of today's date.
QString ticketDateText(const QDate &date);

// What the route setting drives; the console implements it, tests record it.
class RouteSettingHost {
public:
    virtual ~RouteSettingHost() = default;
    virtual void playSound(const QString &file, const QString &channel, bool wait, int pauseAfterMs) = 0;
    virtual void loadAnnouncements(const QString &folder, const QString &routeText) = 0;
    virtual void setChimei(const QString &text) = 0;
    virtual void resetCell(int cell, bool lampTest) = 0;             // ResetDegit, cell 1..70
    virtual void setCellValue(int cell, const QVariant &value) = 0;  // Value, cell 1..70
    virtual void processPendingEvents() = 0;                         // once
    virtual void pause(int ms) = 0;         // keeps painting, holds back user input
    virtual void enableStepping() = 0;      // "データ戻し", "データ送り", "表示消去"
    virtual void dispData(int row) = 0;     // show StopTable row
    virtual QWidget *messageParent() { return nullptr; }
};

struct RouteEntry {
    QString routeText;
    QString sectionText;
};

// Messages of the route setting, exactly as shown.
namespace routemsg {
extern const QString kMissing;
extern const QString kEmpty;
extern const QString kSectionBeyond;
extern const QString kTooMany;
extern const QString kTruncated;
}

constexpr int kRouteSettingPauseMs = 3000;

// Runs the whole setting; failures are shown through messageBoxes().
// Returns true when the route was set.
bool runRouteSetting(RouteSettingHost &host, DataIo &data, const Options &options,
                     const RouteEntry &entry, const QDate &today);
