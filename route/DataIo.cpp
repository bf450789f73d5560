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
    const size_t n = std::min(stops.size(), m_rows.size());
    std::copy_n(stops.begin(), n, m_rows.begin());
    std::fill(m_rows.begin() + ptrdiff_t(n), m_rows.end(), StopRecord{});
    m_loaded = int(n);
}

const StopRecord &DataIo::row(int r) const
{
    Q_ASSERT(r >= 1 && r <= kStopRows);
    static const StopRecord empty;
    if (r < 1 || r > kStopRows)
        return empty;
    return m_rows[size_t(r - 1)];
}
