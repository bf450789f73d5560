// The windows' icon: every size the desktop gets, the small ones drawn for
// their size (crisp dots of the stop-name strip) rather than scaled down.
#include "platform/ProgramIcon.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>

class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    void sizes();
    void smallSizesDrawnForTheirSize_data();
    void smallSizesDrawnForTheirSize();
};

void TestProgramIcon::sizes()
{
    const QIcon icon = programIcon();
    if (icon.isNull())
        QSKIP("built without rsvg-convert: the program has no icon pictures");
    const QList<QSize> sizes = icon.availableSizes();
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(QSize(s, s)), qPrintable(QString::number(s)));
}

// A lit dot of the strip and the board's face, as the small pictures draw
// them; a picture scaled from the large icon blurs both.
void TestProgramIcon::smallSizesDrawnForTheirSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QPoint>("litDot");
    QTest::addColumn<QPoint>("face");
    QTest::newRow("16") << 16 << QPoint(3, 4) << QPoint(1, 7);
    QTest::newRow("24") << 24 << QPoint(4, 6) << QPoint(1, 10);
}

void TestProgramIcon::smallSizesDrawnForTheirSize()
{
    QFETCH(int, size);
    QFETCH(QPoint, litDot);
    QFETCH(QPoint, face);
    const QIcon icon = programIcon();
    if (icon.isNull())
        QSKIP("built without rsvg-convert: the program has no icon pictures");
    const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(QColor(image.pixel(litDot)).name(), QStringLiteral("#ffb000"));
    QCOMPARE(QColor(image.pixel(face)).name(), QStringLiteral("#2b2f36"));
}

QTEST_MAIN(TestProgramIcon)
#include "tst_ProgramIcon.moc"
