#include "TestOutput.h"
#include "panel/PanelLayout.h"
#include "panel/PanelPicture.h"

#include <QTest>

class TestPanelPicture : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeAndFrame();
    void gridLinesAreWhiteAndFrameEveryCell();
    void cellsAndLabelsLieInsideTheirBoxes();
    void letteringAroundTheStopNameDisplay();
    void ledgeIsGrey();

private:
    QImage m_img;
};

namespace {
bool isWhite(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
bool isBlack(QRgb c) { return qRed(c) == 0 && qGreen(c) == 0 && qBlue(c) == 0; }
bool isLightGrey(QRgb c)
{
    return qRed(c) >= 180 && qRed(c) <= 240 && qAbs(qRed(c) - qGreen(c)) < 8 && qAbs(qRed(c) - qBlue(c)) < 8;
}
int whitePixels(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += qGray(img.pixel(x, y)) > 160;
    return n;
}
} // namespace

void TestPanelPicture::initTestCase()
{
    m_img = PanelPicture::render();
    m_img.save(testOutputDir() + QStringLiteral("/panel-picture.png"));
}

void TestPanelPicture::sizeAndFrame()
{
    QCOMPARE(m_img.size(), QSize(788, 366));
    // Frame all round, black inside.
    for (QPoint p : {QPoint(394, 4), QPoint(4, 183), QPoint(783, 183), QPoint(394, 352)})
        QVERIFY2(isLightGrey(m_img.pixel(p)), qPrintable(QStringLiteral("frame at %1,%2").arg(p.x()).arg(p.y())));
    const QRect area = PanelPicture::displayArea();
    QVERIFY(QRect(QPoint(0, 0), m_img.size()).contains(area));
    QVERIFY(isBlack(m_img.pixel(area.left() + 3, area.center().y())));
    QVERIFY(isBlack(m_img.pixel(area.right() - 3, area.center().y())));
    QVERIFY(isBlack(m_img.pixel(area.center().x(), area.top() + 3)));
}

void TestPanelPicture::gridLinesAreWhiteAndFrameEveryCell()
{
    const auto xs = PanelPicture::gridColumnLines();
    const auto ys = PanelPicture::gridRowLines();
    for (int x : xs)
        for (int y = ys.front(); y <= ys.back(); y += 7)
            QVERIFY2(isWhite(m_img.pixel(x, y)), qPrintable(QStringLiteral("column line at %1,%2").arg(x).arg(y)));
    for (int y : ys)
        for (int x = xs.front(); x <= xs.back(); x += 7)
            QVERIFY2(isWhite(m_img.pixel(x, y)), qPrintable(QStringLiteral("row line at %1,%2").arg(x).arg(y)));
    // Thin: the pixels beside a line are black.
    QVERIFY(isBlack(m_img.pixel(xs[3] + 1, 100)) && isBlack(m_img.pixel(xs[3] - 1, 100)));
    QVERIFY(isBlack(m_img.pixel(400, ys[3] + 1)) && isBlack(m_img.pixel(400, ys[3] - 1)));
}

void TestPanelPicture::cellsAndLabelsLieInsideTheirBoxes()
{
    const auto xs = PanelPicture::gridColumnLines();
    const auto ys = PanelPicture::gridRowLines();
    for (int n = 1; n <= kFareCells; ++n) {
        const int row = PanelLayout::rowOf(n), col = PanelLayout::columnOf(n);
        const QRect box(QPoint(xs[size_t(col)] + 1, ys[size_t(row)] + 1),
                        QPoint(xs[size_t(col) + 1] - 1, ys[size_t(row) + 1] - 1));
        const QRect cell = PanelLayout::degitPlace(n).toPixels();
        const QRect label = PanelLayout::labelPlace(n).toPixels();
        QVERIFY2(box.contains(cell), qPrintable(QString::number(n)));
        QVERIFY2(box.contains(label), qPrintable(QString::number(n)));
        // Nothing painted behind a cell or a label: the box is plain black.
        QCOMPARE(whitePixels(m_img, box), 0);
    }
}

void TestPanelPicture::letteringAroundTheStopNameDisplay()
{
    const QRect chimei = PanelLayout::kChimeiCtl.toPixels();
    QVERIFY(!PanelPicture::untinArea().intersects(chimei));
    QVERIFY(!PanelPicture::madeArea().intersects(chimei));
    QVERIFY(!PanelPicture::headingArea().intersects(chimei));
    // The display stands between "運賃は" (near the top) and "まで" (near the bottom).
    QVERIFY(PanelPicture::untinArea().top() < chimei.center().y());
    QVERIFY(PanelPicture::madeArea().bottom() > chimei.center().y());
    // The stop-name display's own place stays black.
    QCOMPARE(whitePixels(m_img, chimei), 0);
    // The lettering is there: a fair share of white in each area.
    for (const QRect &r : {PanelPicture::headingArea(), PanelPicture::untinArea(), PanelPicture::madeArea()})
        QVERIFY2(whitePixels(m_img, r) > r.width() * r.height() / 20,
                 qPrintable(QStringLiteral("%1,%2").arg(r.x()).arg(r.y())));
    // The rule under the heading.
    const QRect h = PanelPicture::headingArea();
    for (int x = h.left(); x <= h.right(); x += 5)
        QVERIFY(isWhite(m_img.pixel(x, PanelPicture::headingRuleY())));
}

void TestPanelPicture::ledgeIsGrey()
{
    const QRect l = PanelPicture::ledge();
    const QRgb c = m_img.pixel(l.center());
    QVERIFY(qGray(c) > 90 && qGray(c) < 200);
    QVERIFY(qAbs(qRed(c) - qBlue(c)) < 8);
    QVERIFY(l.top() > PanelPicture::displayArea().bottom());
}

QTEST_MAIN(TestPanelPicture)
#include "tst_PanelPicture.moc"
