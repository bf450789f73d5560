/*
 * Keeps the stop table in a fixed array reached by 1-based row and item numbers. A bulk load
 * clears the table, passes each record item by item through the single-item setter, and sets the
 * loaded count last. An out-of-range row or item asserts in debug builds; otherwise a write is
 * ignored and a read gives an empty record.
 */
#include "route/DataIo.h"

#include <QtGlobal>

#include <algorithm>

void DataIo::SetStopData(int row, int item, const QVariant &value)
{
    Q_ASSERT(row >= 1 && row <= kStopRows);
    Q_ASSERT(item >= 1 && item <= 2 + kDataColumns);
    if (row < 1 || row > kStopRows || item < 1 || item > 2 + kDataColumns)
        return;
    StopRecord &r = m_rows[size_t(row - 1)];
    if (item == 1)
        r.name = value.toString();
    else if (item == 2)
        r.ticketNumber = int16_t(value.toInt());
    else
        r.column[size_t(item - 3)] = int16_t(value.toInt());
}

void DataIo::ClearStopData()
{
    m_rows.fill(StopRecord{});
    m_loaded = 0;
}

void DataIo::setStops(const std::vector<StopRecord> &stops)
{
    ClearStopData();
    // Records beyond the table's 301 rows are dropped, so the loaded count can be smaller than
    // stops.size().
    const int n = int(std::min(stops.size(), m_rows.size()));
    for (int row = 1; row <= n; ++row) {
        const StopRecord &stop = stops[size_t(row - 1)];
        SetStopData(row, 1, stop.name);
        SetStopData(row, 2, int(stop.ticketNumber));
        for (int c = 1; c <= kDataColumns; ++c)
            SetStopData(row, c + 2, int(stop.col(c)));
    }
    m_loaded = n;
}

const StopRecord &DataIo::row(int r) const
{
    Q_ASSERT(r >= 1 && r <= kStopRows);
    // Static, so the reference returned for a bad row outlives the call.
    static const StopRecord empty;
    if (r < 1 || r > kStopRows)
        return empty;
    return m_rows[size_t(r - 1)];
}
