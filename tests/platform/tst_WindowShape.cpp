#include "platform/WindowShape.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// A pixel belongs to the outline when its centre lies inside it.
class TestWindowShape : public QObject {
    Q_OBJECT
private slots:
    void pixelsOfTheOutline_data();
    void pixelsOfTheOutline();
    void imageDrawnOverTheRegionOnly();
};

void TestWindowShape::pixelsOfTheOutline_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("ellipse");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // The stop-name display: 4 x 4 corners take the corner pixel only.
    QTest::newRow("display corner") << QSize(41, 193) << 4 << QPoint(0, 0) << false;
    QTest::newRow("display beside the corner") << QSize(41, 193) << 4 << QPoint(1, 0) << true;
    QTest::newRow("display below the corner") << QSize(40, 193) << 4 << QPoint(0, 1) << true;
    QTest::newRow("display far corner") << QSize(41, 193) << 4 << QPoint(40, 192) << false;
    // The console's keys: 2 x 2 corners round nothing off a whole pixel.
    QTest::newRow("key corner") << QSize(26, 23) << 2 << QPoint(0, 0) << true;
    QTest::newRow("key far corner") << QSize(26, 23) << 2 << QPoint(25, 22) << true;
    QTest::newRow("beyond the key") << QSize(26, 23) << 2 << QPoint(26, 0) << false;
    // Large corners, 20 x 20: row 0 starts at column 7, whose centre 7.5 lies
    // past the outline's 10 - 10 * sqrt(1 - 0.95^2) = 6.88.
    QTest::newRow("large corner, row 0, column 6") << QSize(100, 60) << 20 << QPoint(6, 0) << false;
    QTest::newRow("large corner, row 0, column 7") << QSize(100, 60) << 20 << QPoint(7, 0) << true;
    QTest::newRow("large corner, middle row") << QSize(100, 60) << 20 << QPoint(0, 30) << true;
}

void TestWindowShape::pixelsOfTheOutline()
{
    QFETCH(QSize, size);
    QFETCH(int, ellipse);
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    const QRegion r = roundedRectRegion(size, ellipse, ellipse);
    QCOMPARE(r.contains(pixel), inside);
    QCOMPARE(r.boundingRect(), QRect(QPoint(0, 0), size));
}

void TestWindowShape::imageDrawnOverTheRegionOnly()
{
    // A picture of several bands' height, each pixel its own colour, through
    // an outline with holes that reaches past the picture's foot.
    QImage picture(130, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x, y % 256, (x * 7 + y * 3) % 256));
    const QRegion region =
        roundedRectRegion(QSize(120, 210), 30, 30) - QRect(10, 20, 30, 100) - QRect(60, 63, 5, 70);
    const QRgb ground = qRgb(255, 255, 255); // no pixel of the picture
    QImage target(140, 220, QImage::Format_RGB32);
    target.fill(ground);
    {
        QPainter p(&target);
        drawImageInBands(p, region, picture);
    }
    int wrong = 0;
    QString first;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            const QPoint at(x, y);
            const QRgb expected = region.contains(at) && picture.rect().contains(at) ? picture.pixel(at) : ground;
            if (target.pixel(at) != expected && wrong++ == 0)
                first = QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    QVERIFY2(wrong == 0, qPrintable(QString::number(wrong) + QStringLiteral(" pixels wrong, first at ") + first));
}

QTEST_GUILESS_MAIN(TestWindowShape)
#include "tst_WindowShape.moc"
