#pragma once
// What the tests and benchmarks set inside the stop-name display (see
// platform/TestingAccess.h).
#include "display/ChimeiCtl_P.h"
#include "platform/TestingAccess.h"

#include <functional>
#include <memory>

template <>
struct testing::Access<ChimeiCtl_P> {
    // The scroll follows this clock instead of the steady one.
    static void setElapsedSource(ChimeiCtl_P &c, std::function<qint64()> source)
    {
        c.setElapsedSource(std::move(source));
    }
    // The dots come from this raster instead of the default faces.
    static void setDotRaster(ChimeiCtl_P &c, std::shared_ptr<const DotRaster16> raster)
    {
        c.setDotRaster(std::move(raster));
    }
    static const DotRaster16 &dotRaster(const ChimeiCtl_P &c) { return c.dotRaster(); }
    // What the display holds, in design pixels: the canvas with the dots, its
    // top in the viewport (negative once it scrolls up), the two pictures,
    // the scroll and its stop flag (-1: no scroll may go on).
    static const QImage &canvasImage(const ChimeiCtl_P &c) { return c.canvasImage(); }
    static int canvasTop(const ChimeiCtl_P &c) { return c.canvasTop(); }
    static QWidget *viewport(const ChimeiCtl_P &c) { return c.viewport(); }
    static QWidget *canvas(const ChimeiCtl_P &c) { return c.canvas(); }
    static const ChimeiScroll &scroll(const ChimeiCtl_P &c) { return c.m_scroll; }
    static int16_t scrollStopFlag(const ChimeiCtl_P &c) { return c.m_scrollStop; }
};
using ChimeiAccess = testing::Access<ChimeiCtl_P>;
