/*
 * Rectangle arithmetic that keeps windows reachable; the overload without a screen list gathers
 * Qt's screen geometries for the other.
 */
#include "platform/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QPoint reachablePlace(const QPoint &saved, const QSize &size, const QList<QRect> &screens, const QPoint &current)
{
    if (screens.isEmpty())
        return saved;
    // At least 1x1: a 0x0 size would need no visible pixels and pass anywhere.
    const QRect window(saved, size.expandedTo(QSize(1, 1)));
    // A 20x100 window needs only 20x32 visible, on a single screen.
    const int needW = std::min(kReachablePixels, window.width());
    const int needH = std::min(kReachablePixels, window.height());
    for (const QRect &s : screens) {
        const QRect seen = window.intersected(s);
        if (seen.width() >= needW && seen.height() >= needH)
            return saved;
    }
    return current;
}

QPoint reachablePlace(const QPoint &saved, const QSize &size, const QPoint &current)
{
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens.append(s->geometry());
    return reachablePlace(saved, size, screens, current);
}

int leftWithinScreen(const QRect &frame, const QRect &screen)
{
    if (frame.right() <= screen.right())
        return frame.left();
    // Frame 900..1100 on screen 0..999 overhangs by 101: left becomes 799.
    return std::max(screen.left(), frame.left() - (frame.right() - screen.right()));
}
