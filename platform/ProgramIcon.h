#pragma once
// The program's icon for its windows: the same pictures the desktop entry
// names, built into the program at each size drawn (16 and 24 pixels are
// drawn for their size, not scaled down).
#include <QIcon>

// Empty when the build had no SVG renderer to make the pictures.
QIcon programIcon();
