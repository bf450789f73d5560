/*
 * Builds what the panel shows for one stop from its record, the route state and the options, and
 * changes none of them. Fares are filled in first and the optional items are put over them, so an
 * item replaces a fare in the same cell and a later item replaces an earlier one. The date is
 * settled after that and goes only into the preview call.
 */
#include "route/StopDisplay.h"

#include "route/RouteSetting.h"

namespace {

// List index -> cell number 1..70; an index outside the list writes nothing.
std::optional<int> targetCell(int16_t listIndex)
{
    if (listIndex < 0 || listIndex >= kFareCells)
        return std::nullopt;
    return listIndex + 1;
}

} // namespace

StopView computeStopView(const StopRecord &row, int rowNumber, const RouteState &route,
                         bool lateNight, const Options &options, const QDateTime &now,
                         int companyIndex)
{
    StopView view;

    // Data column i belongs to cell i. Cells before the start section stay nullopt: a start
    // section of 3 leaves cells 1 and 2 alone, and one above 70 writes no fares.
    for (int i = std::max<int>(route.startSection, 1); i <= kFareCells; ++i) {
        // A value of -1 is never doubled, so it reaches the cell as -1 even late at night.
        int v = row.col(i);
        // The doubled fare is kept whole even where it passes 16 bits; the
        // cell then shows it by its own fit rule like any long number.
        if (lateNight && v != -1)
            v *= 2;
        view.cells[size_t(i - 1)] = QVariant(v);
    }

    const DigitOptionInfo &d = options.digit;
    auto put = [&](int16_t checked, int16_t cellIndex, QVariant value) {
        if (checked != 1)
            return;
        if (auto cell = targetCell(cellIndex))
            view.cells[size_t(*cell - 1)] = std::move(value);
    };
    // rowNumber is 1-based, so counting from zero shows row 1 as 0.
    put(d.showStopOrder, d.stopOrderCell, QVariant(d.countFromZero == 1 ? rowNumber - 1 : rowNumber));
    put(d.showTicketNumber, d.ticketNumberCell, QVariant(int(row.ticketNumber)));
    put(d.showRouteNumber, d.routeNumberCell, QVariant(route.routeText));
    // Checked here because the arguments of put() are evaluated even when the item is switched
    // off, and col() has no range check.
    if (d.dataColumn >= 0 && d.dataColumn < kDataColumns)
        put(d.showDataColumn, d.dataColumnCell, QVariant(int(row.col(d.dataColumn + 1))));

    const SeirikenOptionInfo &s = options.seiriken;
    // The fixed date wins over the date kept at the route setting; today's date is used when
    // neither is chosen.
    QString dateText;
    if (s.dateFixed == kSelected)
        dateText = s.fixedDate;
    else if (s.datePerRoute == kSelected)
        dateText = route.ticketDate;
    else
        dateText = ticketDateText(now.date());

    if (s.previewOn == 1) {
        PluginCall call;
        call.pluginPath = s.pluginFile;
        call.stopName = row.name;
        call.dateText = dateText;
        call.timeText = now.time().toString(QStringLiteral("HH:mm:ss"));
        call.routeNumber = int32_t(routeNumberValue(route.routeText));
        call.ticketNumber = row.ticketNumber;
        call.stopNumber = int16_t(rowNumber);
        call.companyIndex = int16_t(companyIndex);
        view.plugin = call;
    }

    view.name = row.name;
    return view;
}
