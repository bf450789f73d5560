#pragma once
// Pixel helpers for the digit pictures, and a place for the pictures drawn:
// the test's output folder (TestOutput.h), each also eight times enlarged for looking at.
#include "platform/Color.h"
#include "TestOutput.h"

#include <QDir>
#include <QImage>
#include <QRect>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace pixels {

// Pixels where `a` has more ink than `b` (grey levels).
inline int moreInk(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += qGray(a.pixel(x, y)) > qGray(b.pixel(x, y));
    return n;
}

// The lit texts of the redraws a spy on `redrawn` saw, in order.
inline QStringList redrawsOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

// Pixels that differ from the background.
inline QImage inkMask(const QImage &img, Rgb back, QRect area = QRect())
{
    const QRect r = area.isNull() ? img.rect() : area;
    QImage mask(img.size(), QImage::Format_Mono);
    mask.fill(0);
    const QRgb b = toQColor(back).rgb();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != (b & 0xFFFFFF))
                mask.setPixel(x, y, 1);
    return mask;
}

inline int count(const QImage &mask)
{
    int n = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            n += mask.pixelIndex(x, y);
    return n;
}

// Pixels set in `a` but not in `b`.
inline int outside(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixelIndex(x, y) && !b.pixelIndex(x, y);
    return n;
}

inline int exactly(const QImage &img, Rgb color)
{
    const QRgb c = toQColor(color).rgb() & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == c;
    return n;
}

// Rows [from, to) that hold ink.
inline int inkRows(const QImage &mask, int from, int to)
{
    int n = 0;
    for (int y = from; y < to && y < mask.height(); ++y) {
        bool any = false;
        for (int x = 0; x < mask.width() && !any; ++x)
            any = mask.pixelIndex(x, y);
        n += any;
    }
    return n;
}

inline int lowestInkRow(const QImage &mask)
{
    for (int y = mask.height() - 1; y >= 0; --y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixelIndex(x, y))
                return y;
    return -1;
}

inline int highestInkRow(const QImage &mask)
{
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixelIndex(x, y))
                return y;
    return -1;
}

// Every pixel lies between the two colours (a blend of them, ends included).
inline bool onlyBlendsOf(const QImage &img, Rgb a, Rgb b)
{
    const QColor ca = toQColor(a), cb = toQColor(b);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int comps[3][3] = {{c.red(), ca.red(), cb.red()},
                                     {c.green(), ca.green(), cb.green()},
                                     {c.blue(), ca.blue(), cb.blue()}};
            for (const auto &k : comps)
                if (k[0] < qMin(k[1], k[2]) - 1 || k[0] > qMax(k[1], k[2]) + 1)
                    return false;
        }
    return true;
}

inline void save(const QImage &img, const QString &name)
{
    const QString dir = testOutputDir();
    img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    img.scaled(img.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(dir + QLatin1Char('/') + name + QStringLiteral("_x8.png"));
}

} // namespace pixels
