#pragma once
// The built-in panel picture: the front of the fare board that the cells,
// labels and stop-name display are laid over. Drawn here rather than shipped,
// so it always matches the cell grid of PanelLayout.
#include <QImage>
#include <QRect>
#include <QSize>

#include <array>

namespace PanelPicture {

constexpr QSize kSize{788, 366};

// The black display area inside the light grey frame.
QRect displayArea();
// The thin grey ledge along the bottom edge.
QRect ledge();
// x of the 11 vertical and y of the 8 horizontal white grid lines; each grid
// cell holds one ticket number's label and fare cell.
std::array<int, 11> gridColumnLines();
std::array<int, 8> gridRowLines();
// The stop-name display's column with its headings, left of the grid.
QRect headingArea();     // "整理券番号→"
int headingRuleY();      // the thin rule under the heading
QRect untinArea();       // "運賃は", top to bottom
QRect madeArea();        // "まで", top to bottom

// The picture at 100 %, or drawn for the size at `scale` (design geometry
// times the scale, the lettering at the larger size).
QImage render(qreal scale = 1.0);

// The built-in picture at 100 %, drawn once; the panel knows it by this copy
// and draws it anew at other sizes.
QImage builtIn();
bool isBuiltIn(const QImage &picture);

} // namespace PanelPicture
