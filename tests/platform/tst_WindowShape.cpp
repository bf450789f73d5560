#include "platform/WindowShape.h"

#include <QTest>

// A pixel belongs to the outline when its centre lies inside it.
class TestWindowShape : public QObject {
    Q_OBJECT
private slots:
    void pixelsOfTheOutline_data();
    void pixelsOfTheOutline();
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

QTEST_GUILESS_MAIN(TestWindowShape)
#include "tst_WindowShape.moc"
