#pragma once
// Route entry on the console (keypad and digit lists) and the loading part
// of the route setting run by "リセット"; the console runs the sequence on screen.
#include "model/FileNames.h"
#include "route/DataIo.h"
#include "model/Options.h"

#include <QString>

#include <array>

// Keypad: keys 0..9 are their digits, 10 is "系統", 11 is "区間".
enum class KeyTarget { Route, Section };
struct KeypadState {
    QString routeField;   // Label2(0)
    QString sectionField; // Label2(2)
    KeyTarget target = KeyTarget::Section; // digits go to the section at start
};
constexpr int kKeyRoute = 10;
constexpr int kKeySection = 11;
// The longest route number and start section a field takes.
constexpr int kRouteDigitsMax = 5;
constexpr int kSectionDigitsMax = 3;
void applyKeypadKey(KeypadState &state, int keyIndex); // no sound: the caller plays it

// Digit lists: the selected index (0..9, -1 none) of each list, left to right;
// a list without a selection adds nothing.
// The digit lists' choices that join to `field` (digits only, at most
// `count`): right-aligned, the lists before it left unchosen (-1).
void listSelectionsOf(const QString &field, int *selected, int count);
QString joinListSelections(const int *selected, int count);

// "000", "" -> 1; 301 and above -> 300.
int16_t clampStartSection(const QString &sectionText);
// Fare data file of a route: folder (with separator added) + number + ".qm3".
QString fareFilePath(const QString &fareFolder, const QString &routeText);
// "MM-dd-yyyy", the ticket date form of today's date.
QString ticketDateText(const QDate &date);

struct RouteEntry {
    QString routeText;
    QString sectionText;
};

// The keypad as it stands after keying the entry: "系統", the route's digits,
// "区間", the section's digits (what the keypad does not take is left out).
KeypadState keypadKeying(const RouteEntry &entry);

// Messages of the route setting, exactly as shown.
namespace routemsg {
extern const QString kMissing;
extern const QString kEmpty;
extern const QString kSectionBeyond;
extern const QString kTooMany;
extern const QString kTruncated;
}

constexpr int kRouteSettingPauseMs = 3000;

// What reading and checking a route's fare file came to: the route to put
// in the stop table, or the message to show (the loaded route then stays as
// it is, complete and steppable).
struct RouteLoad {
    QString message;          // empty when accepted
    // For standard error: which file was looked for where, when none is there
    // (the box keeps its own words).
    QString lookedFor;
    int16_t startSection = 1; // clamped
    FareFile fare;            // status Ok when accepted
    bool accepted() const { return message.isEmpty(); }
};

// Reads and checks the fare file of entry.routeText in fareFolder; the file
// is read only when regular and no larger than a fare file can be.
RouteLoad loadRoute(const QString &fareFolder, const RouteEntry &entry);

// Puts an accepted route into the stop table and the route state: the
// records whole, start section, stop count, the first stop shown.
void acceptRoute(DataIo &data, const RouteLoad &load);

// The ticket date kept at a route setting: the fixed date when chosen, else today's.
QString routeSettingTicketDate(const Options &options, const QDate &today);
