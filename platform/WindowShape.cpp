#include "platform/WindowShape.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

bool windowSystemArranges()
{
    const QString name = QGuiApplication::platformName();
    return name != u"offscreen" && name != u"minimal";
}

void raiseWindow(QWidget &window)
{
    if (windowSystemArranges())
        window.raise();
}

void shapeWindow(QWidget &window, const QRegion &shape)
{
    if (!windowSystemArranges())
        return;
    if (shape.isEmpty())
        window.clearMask();
    else
        window.setMask(shape);
}

QRegion roundedRectRegion(const QSize &size, int ellipseWidth, int ellipseHeight)
{
    const int w = size.width(), h = size.height();
    if (w <= 0 || h <= 0)
        return {};
    const double rx = std::min(ellipseWidth, w) / 2.0;
    const double ry = std::min(ellipseHeight, h) / 2.0;

    // First column inside the outline on row y (the outline is symmetric).
    auto firstInside = [&](int y) {
        const double yc = y + 0.5;
        double dy = 0;
        if (yc < ry)
            dy = ry - yc;
        else if (yc > h - ry)
            dy = yc - (h - ry);
        else
            return 0;
        if (ry <= 0 || dy >= ry)
            return w; // nothing inside
        const double dx = rx * std::sqrt(1.0 - (dy / ry) * (dy / ry));
        return std::max(0, int(std::ceil(rx - dx - 0.5)));
    };

    QRegion region;
    int y = 0;
    while (y < h) {
        const int first = firstInside(y);
        int y2 = y + 1;
        while (y2 < h && firstInside(y2) == first)
            ++y2;
        if (first < w - first)
            region += QRect(first, y, w - 2 * first, y2 - y);
        y = y2;
    }
    return region;
}

void drawImageInBands(QPainter &painter, const QRegion &region, const QImage &image)
{
    // Fewer spans than Qt's threshold for sharing out (96) in any band.
    constexpr int kBandLines = 64;
    for (const QRect &rect : region) {
        const QRect area = rect & image.rect();
        for (int y = area.top(); y <= area.bottom(); y += kBandLines) {
            const QRect band(area.left(), y, area.width(), std::min(kBandLines, area.bottom() + 1 - y));
            painter.drawImage(band.topLeft(), image, band);
        }
    }
}
