#pragma once
// Helpers of the dot-raster and stop-name tests: a raster source that marks
// where each unit is printed, and the folder the drawn pictures go to.
#include "platform/DotRaster16.h"
#include "TestOutput.h"

#include <QDir>
#include <QImage>
#include <QString>

// Prints nothing but one black pixel at the print offset, so each unit leaves
// one dot exactly where it was put.
class MarkRaster : public DotRaster16 {
public:
    QString sourceName() const override { return QStringLiteral("mark"); }
    void print(QImage &raster, int cx, int cy, const QString &, DotFace, bool) const override
    {
        if (raster.rect().contains(cx, cy))
            raster.setPixel(cx, cy, qRgb(0, 0, 0));
    }
};

// The test's own output folder (TestOutput.h).
inline QString pixelDir()
{
    return testOutputDir();
}
