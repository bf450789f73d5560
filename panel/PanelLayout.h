#pragma once
// Where the fare panel's controls sit. Places are kept in twips as the board
// was designed and turned into pixels (15 twips to a pixel) when laid out.
#include "model/Board.h"
#include "platform/Twips.h"

#include <QSize>

#include <array>

namespace PanelLayout {

using ::kTwipsPerPixel;
using ::twipsToPixels;
using ::TwipRect;

constexpr int kColumns = 10;
constexpr int kRows = 7;

constexpr int kFormWidthTwips = 11835;
constexpr int kFormHeightTwips = 5505;

constexpr std::array<int, kRows> kCellTops{735, 1395, 2070, 2745, 3405, 4080, 4770};
constexpr std::array<int, kRows> kLabelTops{450, 1110, 1785, 2460, 3120, 3795, 4470};
constexpr std::array<int, kColumns> kColumnLefts{2595, 3480, 4350, 5220, 6105, 6990, 7875, 8760, 9645, 10530};
// The first row was placed by hand: three of its cells stand a few twips off.
constexpr std::array<int, kColumns> kFirstRowLefts{2595, 3475, 4355, 5220, 6105, 6995, 7875, 8760, 9645, 10530};

constexpr int kCellWidth = 780, kCellHeight = 300;
constexpr int kLabelWidth = 780, kLabelHeight = 270;

constexpr TwipRect kChimeiCtl{1125, 1440, 615, 2880};
constexpr std::array<TwipRect, 2> kTimeDegit{TwipRect{5445, 30, 390, 300}, TwipRect{5850, 30, 390, 300}};

// Cell n (1..70): row (n - 1) div 10, column (n - 1) mod 10.
constexpr int rowOf(int n) { return (n - 1) / kColumns; }
constexpr int columnOf(int n) { return (n - 1) % kColumns; }

constexpr TwipRect degitPlace(int n)
{
    const int row = rowOf(n), col = columnOf(n);
    const int left = row == 0 ? kFirstRowLefts[size_t(col)] : kColumnLefts[size_t(col)];
    return TwipRect{left, kCellTops[size_t(row)], kCellWidth, kCellHeight};
}

// The label stands right above its cell, with the same left edge.
constexpr TwipRect labelPlace(int n)
{
    return TwipRect{degitPlace(n).left, kLabelTops[size_t(rowOf(n))], kLabelWidth, kLabelHeight};
}

inline QSize formSize()
{
    return QSize(twipsToPixels(kFormWidthTwips), twipsToPixels(kFormHeightTwips));
}

} // namespace PanelLayout
