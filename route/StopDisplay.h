#pragma once
// What one stop puts on the panel: cell values, preview call and stop name.
#include "route/DataIo.h"
#include "model/Options.h"

#include <QDateTime>
#include <QVariant>

#include <array>
#include <optional>

struct PluginCall {
    QString pluginPath;
    QString stopName;
    QString dateText;
    QString timeText;       // HH:mm:ss
    int32_t routeNumber = 0;
    int16_t ticketNumber = 0;
    int16_t stopNumber = 0; // the row shown
    int16_t companyIndex = -1;
    bool operator==(const PluginCall &) const = default;
};

struct StopView {
    // cells[i] is cell i + 1; nullopt leaves the cell as it is.
    std::array<std::optional<QVariant>, kFareCells> cells;
    std::optional<PluginCall> plugin; // only when the preview is used
    QString name;
};

// rowNumber is the StopTable row shown (1..301).
StopView computeStopView(const StopRecord &row, int rowNumber, const RouteState &route,
                         bool lateNight, const Options &options, const QDateTime &now,
                         int companyIndex);
