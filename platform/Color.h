#pragma once
// Colours as Qt draws them; the value itself is model/Color.h.
#include "model/Color.h"

#include <QColor>

inline QColor toQColor(Rgb c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline Rgb fromQColor(const QColor &c)
{
    return rgb(c.red(), c.green(), c.blue());
}
