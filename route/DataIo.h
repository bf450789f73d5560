#pragma once
// The stop table of the loaded route and the route state.
#include "route/FareFile.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <vector>

struct RouteState {
    QString routeText;        // route number as entered, leading zeros kept
    int16_t startSection = 0; // 1..300 after clamping; first row shown
    int16_t currentStop = 0;  // 0-based; the row shown is currentStop + 1
    int16_t stopCount = 0;    // count of the fare file accepted last
    QString ticketDate;       // date kept at the last route setting (MM-dd-yyyy)
};

// The program owns one (Application); the console fills and reads it.
class DataIo {
public:
    // item 1: name (text), 2: ticket number, 3..152: column item - 2.
    // Rows 1..301 and items 1..152; anything else is a program error (asserts).
    void SetStopData(int row, int item, const QVariant &value);
    void ClearStopData();
    // Rows 1..stops.size() (at most 301) become these records, the rest empty,
    // copied item by item with the two above; the loaded count follows.
    void setStops(const std::vector<StopRecord> &stops);

    const StopRecord &row(int r) const; // 1..301
    // Rows filled by the last successful route setting (0 before any).
    int loadedCount() const { return m_loaded; }

    RouteState route;

private:
    std::array<StopRecord, kStopRows> m_rows{};
    int m_loaded = 0;
};
