#pragma once
// Barcode symbologies of real tickets, as runs of bars and spaces.
#include <QString>

#include <optional>
#include <vector>

namespace ticket {

// Widths in pixels, alternating bar, space, bar, ..., starting and ending
// with a bar. Empty when the data cannot be encoded.
using BarRuns = std::vector<int>;

// NW-7 (Codabar): start "A", the data (digits and - $ : / . +), stop "A".
// Characters are 7 elements, 4 bars and 3 spaces, parted by one narrow space.
BarRuns encodeNw7(const QString &data, int narrow, int wide);

// ITF (Interleaved 2 of 5): digits in pairs, the first of a pair in the bars,
// the second in the spaces; an odd count gets a leading "0".
BarRuns encodeItf(const QString &digits, int narrow, int wide);

// Total width of the runs.
int runsWidth(const BarRuns &runs);

} // namespace ticket
