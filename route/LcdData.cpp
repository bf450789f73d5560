#include "route/LcdData.h"

#include <algorithm>

namespace {
constexpr int kStopsBelow = 3; // the next stop and this many after it
}

LcdView computeLcdView(const DataIo &data, bool lateNight)
{
    LcdView view;
    const RouteState &route = data.route;
    const int stops = std::min<int>(route.stopCount, data.loadedCount());
    if (stops <= 0 || route.currentStop < 0 || route.currentStop >= stops)
        return view;
    view.shown = true;
    view.routeText = route.routeText;
    view.lateNight = lateNight;
    const int shownRow = route.currentStop + 1;
    view.terminal = shownRow == stops;
    view.destination = data.row(stops).name.trimmed();
    for (int r = shownRow; r <= stops && r <= shownRow + kStopsBelow; ++r) {
        const QString name = data.row(r).name.trimmed();
        view.stops.push_back(LcdStop{name, QString()});
    }

    // The route's ticket numbers: the highest any stop takes (the columns
    // past it hold other data, such as the step sound's number).
    const StopRecord &row = data.row(shownRow);
    int tickets = 0;
    for (int r = 1; r <= stops; ++r)
        tickets = std::max<int>(tickets, data.row(r).ticketNumber);
    tickets = std::clamp(tickets, 0, kDataColumns);
    // As the fare cells get them: nothing before the start section (the
    // cells keep the route setting's 0 there), doubled late at night.
    view.fares.assign(size_t(tickets), 0);
    for (int t = std::max<int>(route.startSection, 1); t <= tickets; ++t) {
        int v = row.col(t);
        if (lateNight && v != -1)
            v *= 2;
        view.fares[size_t(t - 1)] = v;
    }
    return view;
}
