#include "CellDialogAnswer.h"
#include "display/M_DegitEmNB.h"
#include "display/PixelTools.h"
#include "platform/Fonts.h"
#include "display/Call_dlg100.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QTest>


using namespace Qt::StringLiterals;

namespace {

constexpr Rgb kBack = 8421504;
constexpr Rgb kBase = 9868950;
constexpr Rgb kLit = 7525112;

// A 52 × 20 panel cell (style 1) showing `value`.
QImage cellPicture(const QVariant &value, Rgb base = kBase, int16_t shift = 0,
                   Rgb lit = kLit, Rgb back = kBack)
{
    M_DegitEmNB cell;
    cell.setDegitStyle(1);
    cell.setBackColor(back);
    cell.setBaseForeColor(base);
    cell.setDegitForeColor(lit);
    cell.setShift(shift);
    cell.setValue(value);
    return cell.image();
}

// Coverage pictures: white ink on black, of the unlit eights alone or of the
// lit text alone, so that the two compare pixel for pixel.
constexpr Rgb kBlack = 0;
constexpr Rgb kWhite = 0xFFFFFF;
QImage unlitCoverage()
{
    return cellPicture(QVariant(u" "_s), kWhite, 0, kWhite, kBlack);
}
QImage litCoverage(const QVariant &value, int16_t shift = 0)
{
    return cellPicture(value, kBlack, shift, kWhite, kBlack);
}

using pixels::moreInk;
using pixels::redrawsOf;

} // namespace

class TestM_DegitEmNB : public QObject {
    Q_OBJECT
private slots:
    void initialValues();
    void setterLimits();
    void whichSettersRedraw();
    void rulesShowAtNextRedraw();
    void lampTest_data();
    void lampTest();
    void blankingThenZeroRule();
    void lampTestBringsStoredValuesIntoRange();
    void showSetDlg();
    void storedPropertiesDefaults();
    void storedPropertiesRoundTrip_data();
    void storedPropertiesRoundTrip();
    void readingNeitherLimitsNorRedraws();
    void doubleClickRaisesDblClick();

    void pictureBlankShowsOnlyUnlitEights();
    void pictureLitFallsOnEights_data();
    void pictureLitFallsOnEights();
    void pictureEveryPositionIsOneEightWide();
    void pictureNothingCutAtTheBottom_data();
    void pictureNothingCutAtTheBottom();
    void picturePlayedOntoInclusiveRectangle_data();
    void picturePlayedOntoInclusiveRectangle();
    void pictureStyles();
    void pictureIsTheLastRedraws();
    void everyLookFieldChangesThePicture_data();
    void everyLookFieldChangesThePicture();
};

void TestM_DegitEmNB::initialValues()
{
    M_DegitEmNB cell;
    QCOMPARE(cell.size(), QSize(52, 20));
    QCOMPARE(cell.BaseForeColor(), kBase);
    QCOMPARE(cell.DegitForeColor(), kLit);
    QCOMPARE(cell.BackColor(), kBack);
    QCOMPARE(cell.Keta(), int16_t(4));
    QCOMPARE(cell.FillZero(), int16_t(0));
    QCOMPARE(cell.ZeroMode(), int16_t(0));
    QCOMPARE(cell.Shift(), int16_t(0));
    QCOMPARE(cell.DegitSize(), int16_t(0));
    QCOMPARE(cell.DegitStyle(), int16_t(0));
    QCOMPARE(cell.Value(), QVariant::fromValue<int16_t>(0));
    QVERIFY(cell.UserSet());
    QCOMPARE(cell.hwnd(), &cell);
    // Created: the image shows only the background.
    QCOMPARE(pixels::exactly(cell.image(), kBack), 52 * 20);
}

void TestM_DegitEmNB::setterLimits()
{
    M_DegitEmNB cell;
    cell.setFillZero(9);
    QCOMPARE(cell.FillZero(), int16_t(4));
    cell.setShift(7);
    QCOMPARE(cell.Shift(), int16_t(3));
    cell.setShift(-2);
    QCOMPARE(cell.Shift(), int16_t(0));
    // 4 and above are no rule and become 0; below 4 is kept, negative too.
    const struct {
        int16_t given, kept;
    } zeroModes[] = {{4, 0}, {5, 0}, {-1, -1}, {3, 3}};
    for (const auto &z : zeroModes) {
        cell.setZeroMode(z.given);
        QCOMPARE(cell.ZeroMode(), z.kept);
    }
    cell.setFillZero(-3); // not rejected
    QCOMPARE(cell.FillZero(), int16_t(-3));
    cell.setKeta(2); // limits follow the digit count
    cell.setShift(7);
    QCOMPARE(cell.Shift(), int16_t(1));
    cell.setValue(QVariant(u"abc"_s));
    QCOMPARE(cell.Value(), QVariant(u"abc"_s));
}

void TestM_DegitEmNB::whichSettersRedraw()
{
    M_DegitEmNB cell;
    QSignalSpy redraws(&cell, &DegitControl::redrawn);
    auto redrew = [&]() {
        const bool r = !redraws.isEmpty();
        redraws.clear();
        return r;
    };
    cell.setBaseForeColor(1);   QVERIFY(redrew());
    cell.setDegitForeColor(2);  QVERIFY(redrew());
    cell.setKeta(4);            QVERIFY(redrew());
    cell.setDegitSize(1);       QVERIFY(redrew());
    cell.setDegitStyle(1);      QVERIFY(redrew());
    cell.setBackColor(3);       QVERIFY(redrew());
    cell.setValue(5);           QVERIFY(redrew());
    cell.setShift(1);           QVERIFY(redrew());
    cell.setFillZero(2);        QVERIFY(!redrew());
    cell.setZeroMode(1);        QVERIFY(!redrew());
    cell.setUserSet(false);     QVERIFY(!redrew());
    cell.resize(60, 24);
    QCoreApplication::sendPostedEvents();
    cell.show();                // the pending resize arrives
    QVERIFY(redrew());
    QCOMPARE(cell.image().size(), QSize(60, 24));
    cell.resize(52, 20);
    QVERIFY(redrew());
    QCOMPARE(cell.image().size(), QSize(52, 20));
}

void TestM_DegitEmNB::rulesShowAtNextRedraw()
{
    M_DegitEmNB cell;
    cell.setValue(5);
    QCOMPARE(cell.drawnText(), u"   5"_s);
    cell.setFillZero(3);
    cell.setZeroMode(1);
    QCOMPARE(cell.drawnText(), u"   5"_s);
    cell.setValue(0);
    QCOMPARE(cell.drawnText(), u" 000"_s);
}

void TestM_DegitEmNB::lampTest_data()
{
    QTest::addColumn<bool>("mode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QStringList>("redraws");
    QTest::addColumn<QVariant>("value");
    // Old value 5 with fill 3 and zero mode 1: the first redraw (Shift 0)
    // still uses the old rules.
    QTest::newRow("lamp test") << true << 0
                               << QStringList{u" 005"_s, u"8888"_s, u"8888"_s}
                               << QVariant(u"8888"_s);
    QTest::newRow("lamp test, shift 1") << true << 1
                                        << QStringList{u" 005"_s, u"8888"_s, u"888 "_s}
                                        << QVariant(u"8888"_s);
    QTest::newRow("blanking, shift 1") << false << 1
                                       << QStringList{u" 005"_s, u"    "_s, u"    "_s}
                                       << QVariant(QString());
}

void TestM_DegitEmNB::lampTest()
{
    QFETCH(bool, mode);
    QFETCH(int, shift);
    QFETCH(QStringList, redraws);
    QFETCH(QVariant, value);
    M_DegitEmNB cell;
    cell.setValue(5);
    cell.setShift(int16_t(shift));
    cell.setFillZero(3);
    cell.setZeroMode(1);
    QSignalSpy spy(&cell, &DegitControl::redrawn);
    cell.ResetDegit(mode);
    QCOMPARE(redrawsOf(spy), redraws);
    QCOMPARE(cell.Value(), value);
    QCOMPARE(cell.Value().toString().isEmpty(), !mode);
    QCOMPARE(cell.Shift(), int16_t(shift));
    QCOMPARE(cell.ZeroMode(), int16_t(1));
    QCOMPARE(cell.FillZero(), int16_t(3));
}

void TestM_DegitEmNB::blankingThenZeroRule()
{
    M_DegitEmNB cell;
    cell.setZeroMode(1);
    cell.setValue(230);
    cell.ResetDegit(false);
    QCOMPARE(cell.drawnText(), u"    "_s);
    cell.setBaseForeColor(kBase); // any redraw: the stored empty text meets rule 1
    QCOMPARE(cell.drawnText(), u"   0"_s);
}

void TestM_DegitEmNB::lampTestBringsStoredValuesIntoRange()
{
    M_DegitEmNB cell;
    cell.ReadProperties({{u"Shift"_s, 9}, {u"ZeroMode"_s, 7}, {u"FillZero"_s, 8}});
    cell.ResetDegit(true);
    QCOMPARE(cell.Shift(), int16_t(3));
    QCOMPARE(cell.ZeroMode(), int16_t(0));
    QCOMPARE(cell.FillZero(), int16_t(4));
    QCOMPARE(cell.drawnText(), u"8   "_s);
}

void TestM_DegitEmNB::showSetDlg()
{
    M_DegitEmNB cell;
    cell.setValue(0);
    int seenKeta = -1;

    // OK: the chosen values, result 1.
    DialogsDouble dialogs;
    answerCellDialog(dialogs, [&](CellSettingsDialog &dlg) {
        seenKeta = dlg.keta();
        dlg.setZeroMode(1);
        dlg.setShift(1);
        dlg.setFillZero(3);
        return int(QDialog::Accepted);
    });
    QSignalSpy redraws(&cell, &DegitControl::redrawn);
    QCOMPARE(cell.ShowSetDlg(dialogs), 1);
    QCOMPARE(seenKeta, 4);
    QCOMPARE(cell.ZeroMode(), int16_t(1));
    QCOMPARE(cell.Shift(), int16_t(1));
    QCOMPARE(cell.FillZero(), int16_t(3));
    QCOMPARE(redraws.count(), 1);
    QCOMPARE(cell.drawnText(), u"000 "_s);
    // And the cell shows it: its pixels are those of a cell given "000 ".
    {
        QImage expected(cell.image().size(), QImage::Format_RGB32);
        DegitLook look;
        look.degitStyle = cell.DegitStyle();
        drawDegitCell(expected, cell.image().size(), look, 4, u"000 "_s);
        QCOMPARE(cell.image(), expected);
        QImage blank(cell.image().size(), QImage::Format_RGB32);
        drawDegitCell(blank, cell.image().size(), look, 4, u"    "_s);
        QVERIFY(cell.image() != blank);
    }

    // Cancel hands back values outside the setters' ranges: kept as they are,
    // and the cell redraws all the same.
    cell.ReadProperties({{u"ZeroMode"_s, 7}, {u"Shift"_s, 9}, {u"FillZero"_s, -5}});
    answerCellDialog(dialogs, [](CellSettingsDialog &dlg) {
        dlg.setZeroMode(2);
        return int(QDialog::Rejected);
    });
    redraws.clear();
    QCOMPARE(cell.ShowSetDlg(dialogs), 0);
    QCOMPARE(cell.ZeroMode(), int16_t(7));
    QCOMPARE(cell.Shift(), int16_t(9));
    QCOMPARE(cell.FillZero(), int16_t(-5));
    QCOMPARE(redraws.count(), 1);
    QCOMPARE(cell.drawnText(), u"    "_s);
}

void TestM_DegitEmNB::storedPropertiesDefaults()
{
    M_DegitEmNB cell;
    QVariantMap bag;
    cell.WriteProperties(bag);
    QVERIFY2(bag.isEmpty(), qPrintable(bag.keys().join(u',')));

    // A number 0 of any width is the default Value, and so is a value that
    // holds nothing (it equals 0); the empty text is not.
    cell.setValue(0);
    cell.WriteProperties(bag);
    QVERIFY(bag.isEmpty());
    cell.setValue(QVariant::fromValue<qint64>(0));
    cell.WriteProperties(bag);
    QVERIFY(bag.isEmpty());
    cell.setValue(QVariant());
    cell.WriteProperties(bag);
    QVERIFY2(bag.isEmpty(), qPrintable(bag.keys().join(u',')));
    cell.setValue(QString());
    cell.WriteProperties(bag);
    QCOMPARE(bag.keys(), QStringList{u"Value"_s});

    // Missing names take their defaults.
    M_DegitEmNB other;
    other.setKeta(2);
    other.setBaseForeColor(1);
    other.setBackColor(2);
    other.setUserSet(false);
    other.setValue(5);
    other.ReadProperties({});
    QCOMPARE(other.Keta(), int16_t(4));
    QCOMPARE(other.BaseForeColor(), kBase);
    QCOMPARE(other.BackColor(), kBack);
    QVERIFY(other.UserSet());
    QCOMPARE(other.Value(), QVariant::fromValue<int16_t>(0));
}

void TestM_DegitEmNB::storedPropertiesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("BaseForeColor") << u"BaseForeColor"_s << QVariant(qint64(0x102030));
    QTest::newRow("DegitForeColor") << u"DegitForeColor"_s << QVariant(qint64(0x0000FF));
    QTest::newRow("FillZero") << u"FillZero"_s << QVariant(3);
    QTest::newRow("ZeroMode") << u"ZeroMode"_s << QVariant(2);
    QTest::newRow("Shift") << u"Shift"_s << QVariant(1);
    QTest::newRow("Keta") << u"Keta"_s << QVariant(2);
    QTest::newRow("DegitSize") << u"DegitSize"_s << QVariant(3);
    QTest::newRow("DegitStyle") << u"DegitStyle"_s << QVariant(1);
    QTest::newRow("Value one blank") << u"Value"_s << QVariant(u" "_s);
    QTest::newRow("Value number") << u"Value"_s << QVariant(230);
    QTest::newRow("UserSet") << u"UserSet"_s << QVariant(false);
    QTest::newRow("BackColor") << u"BackColor"_s << QVariant(qint64(0));
}

void TestM_DegitEmNB::storedPropertiesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QVariant, stored);
    M_DegitEmNB cell;
    cell.ReadProperties({{name, stored}});
    QVariantMap bag;
    cell.WriteProperties(bag);
    QCOMPARE(bag.keys(), QStringList{name});
    QCOMPARE(bag.value(name).toString(), stored.toString());

    M_DegitEmNB copy;
    copy.ReadProperties(bag);
    QVariantMap again;
    copy.WriteProperties(again);
    QCOMPARE(again, bag);
}

void TestM_DegitEmNB::readingNeitherLimitsNorRedraws()
{
    M_DegitEmNB cell;
    QSignalSpy redraws(&cell, &DegitControl::redrawn);
    cell.ReadProperties({{u"Shift"_s, 9}, {u"ZeroMode"_s, 7}, {u"FillZero"_s, 12},
                         {u"Keta"_s, -2}, {u"BackColor"_s, qint64(0x112233)},
                         {u"Value"_s, 77}});
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(cell.Shift(), int16_t(9));
    QCOMPARE(cell.ZeroMode(), int16_t(7));
    QCOMPARE(cell.FillZero(), int16_t(12));
    QCOMPARE(cell.Keta(), int16_t(-2));
    QCOMPARE(cell.BackColor(), Rgb(0x112233)); // the window's background
    QCOMPARE(cell.palette().color(QPalette::Window), toQColor(0x112233));
    QCOMPARE(cell.Value(), QVariant(77));
}

void TestM_DegitEmNB::doubleClickRaisesDblClick()
{
    M_DegitEmNB cell;
    cell.setObjectName(u"Degit(1)"_s);
    QSignalSpy spy(&cell, &DegitControl::DblClick);
    cell.show();
    QTest::mouseDClick(&cell, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(spy.count(), 1);
}

void TestM_DegitEmNB::pictureBlankShowsOnlyUnlitEights()
{
    const QImage img = cellPicture(QVariant(u" "_s));
    pixels::save(img, u"cell_blank"_s);
    QVERIFY(pixels::count(pixels::inkMask(img, kBack)) > 52 * 20 / 5);
    QVERIFY(pixels::onlyBlendsOf(img, kBack, kBase));
    QVERIFY(pixels::exactly(img, kBase) > 0);
}

void TestM_DegitEmNB::pictureLitFallsOnEights_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("shift");
    QTest::newRow("8888") << QVariant(u"8888"_s) << 0;
    QTest::newRow("230") << QVariant(230) << 0;
    QTest::newRow("230 shift 1") << QVariant(230) << 1;
    QTest::newRow("1234") << QVariant(1234) << 0;
    QTest::newRow("-1") << QVariant(-1) << 0;
    QTest::newRow("8 8 with blanks") << QVariant(u"8 8 "_s) << 0;
    QTest::newRow("1  1") << QVariant(u"1  1"_s) << 0;
}

void TestM_DegitEmNB::pictureLitFallsOnEights()
{
    QFETCH(QVariant, value);
    QFETCH(int, shift);
    const QImage eights = unlitCoverage();
    const QImage lit = litCoverage(value, int16_t(shift));
    QVERIFY(pixels::count(pixels::inkMask(lit, kBlack)) > 0);
    // No lit pixel has more ink than the unlit eight under it.
    QCOMPARE(moreInk(lit, eights), 0);

    const QImage both = cellPicture(value, kBase, int16_t(shift));
    pixels::save(both, u"cell_"_s + QString::fromLatin1(QTest::currentDataTag())
                           .replace(u' ', u'_'));
    if (value == QVariant(u"8888"_s)) {
        // Every segment lit: the lit ink covers the unlit ink pixel for pixel.
        QCOMPARE(lit, eights);
        QCOMPARE(pixels::exactly(both, kBase), 0);
        QVERIFY(pixels::exactly(both, kLit) > 0);
    }
}

void TestM_DegitEmNB::pictureEveryPositionIsOneEightWide()
{
    // A blank is as wide as a digit: "8" in one position at a time lights
    // that position's eight exactly, and the four together make the row.
    const QImage eights = unlitCoverage();
    const QImage eightsInk = pixels::inkMask(eights, kBlack);
    int total = 0;
    for (int pos = 0; pos < 4; ++pos) {
        QString text(4, u' ');
        text[pos] = u'8';
        const QImage litImage = litCoverage(QVariant(text));
        QCOMPARE(moreInk(litImage, eights), 0);
        const QImage lit = pixels::inkMask(litImage, kBlack);
        // Its ink stays within its own quarter of the cell.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 52; ++x)
                if (lit.pixelIndex(x, y))
                    QVERIFY2(x >= pos * 13 - 1 && x <= pos * 13 + 13,
                             qPrintable(u"position %1, x %2"_s.arg(pos).arg(x)));
        total += pixels::count(lit);
    }
    // Pixels shared by neighbouring positions count twice.
    QVERIFY(qAbs(total - pixels::count(eightsInk)) <= 4);
}

void TestM_DegitEmNB::pictureNothingCutAtTheBottom_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("style 0") << 0;
    QTest::newRow("style 1") << 1;
    QTest::newRow("style 2") << 2;
}

void TestM_DegitEmNB::pictureNothingCutAtTheBottom()
{
    QFETCH(int, style);
    // The same drawing into a taller image: what the 20-pixel window would
    // cut off is what lands on rows 20 and below.
    QImage tall(52, 30, QImage::Format_RGB32);
    DegitLook look;
    look.degitStyle = int16_t(style);
    drawDegitCell(tall, QSize(52, 20), look, 4, u"8888"_s);
    pixels::save(tall, u"cell_uncut_style%1"_s.arg(style));
    const QImage ink = pixels::inkMask(tall, kBack);
    QCOMPARE(pixels::inkRows(ink, 20, 30), 0);
    // The lower segments reach close to the bottom and the upper ones to the
    // top: the digits use the cell's height.
    QVERIFY2(pixels::lowestInkRow(ink) >= 17, qPrintable(QString::number(pixels::lowestInkRow(ink))));
    QVERIFY(pixels::highestInkRow(ink) <= 2);
}

void TestM_DegitEmNB::picturePlayedOntoInclusiveRectangle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("bottom"); // round-half-even(height × 1.14)
    for (int style : {1, 0}) {
        QTest::addRow("style %d 52x20", style) << style << QSize(52, 20) << 23;
        QTest::addRow("style %d 52x40", style) << style << QSize(52, 40) << 46;
        QTest::addRow("style %d 104x20", style) << style << QSize(104, 20) << 23;
    }
}

void TestM_DegitEmNB::picturePlayedOntoInclusiveRectangle()
{
    QFETCH(int, style);
    QFETCH(QSize, client);
    QFETCH(int, bottom);
    // The cell's 24-pixel character cell, as wide as the eights' advance, is
    // stretched onto (0, 0)-(width - 1, bottom) with both edges inclusive:
    // width × (bottom + 1) pixels. The reference prints the eights under that
    // stretch directly, so that it lays out the glyphs as the played picture
    // does (text sits on whole-pixel baselines).
    const DegitCellFont cf = degitCellFont(style);
    const QString eights = u"8888"_s;
    const QFontMetricsF fm(cf.font);
    const qreal baseline = cf.top + fm.ascent();
    const qreal sx = client.width() / fm.horizontalAdvance(eights);
    const qreal sy = (bottom + 1) / qreal(kDegitCellHeight);

    auto extents = [](const QImage &img) {
        const QImage mask = pixels::inkMask(img, kBlack);
        int right = -1;
        for (int y = 0; y < mask.height(); ++y)
            for (int x = 0; x < mask.width(); ++x)
                if (mask.pixelIndex(x, y))
                    right = qMax(right, x);
        return QList<int>{pixels::highestInkRow(mask), pixels::lowestInkRow(mask), right};
    };
    // Drawn into taller images, so that what the window cuts off counts too.
    QImage reference(client.width(), bottom + 10, QImage::Format_RGB32);
    reference.fill(Qt::black);
    {
        QPainter p(&reference);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(sx, sy);
        p.setFont(cf.font);
        p.setPen(Qt::white);
        p.drawText(QPointF(0, baseline), eights);
    }
    const QList<int> want = extents(reference);

    // The reference stays within a pixel of the eights' outline under the stretch.
    QPainterPath outline;
    outline.addText(QPointF(0, baseline), cf.font, eights);
    const QRectF ink = outline.boundingRect();
    QVERIFY(qAbs(want[0] - ink.top() * sy) < 1.0);
    QVERIFY(qAbs(want[1] + 1 - ink.bottom() * sy) < 1.0);
    QVERIFY(qAbs(want[2] + 1 - ink.right() * sx) < 1.0);

    QImage tall(client.width(), bottom + 10, QImage::Format_RGB32);
    drawDegitCell(tall, client, DegitLook{kBlack, kWhite, kWhite, int16_t(style)}, 4, eights);
    pixels::save(tall, u"cell_played_"_s + QString::fromLatin1(QTest::currentDataTag())
                           .replace(u' ', u'_'));
    // First and last ink rows, rightmost ink column.
    QCOMPARE(extents(tall), want);
}

void TestM_DegitEmNB::pictureStyles()
{
    QImage styles[3];
    for (int s = 0; s < 3; ++s) {
        M_DegitEmNB cell;
        cell.setDegitStyle(int16_t(s));
        cell.setValue(230);
        styles[s] = cell.image();
        pixels::save(styles[s], u"cell_style%1_230"_s.arg(s));
        const char *faces[3] = {"M_DegitA", "M_DegitB", "M_DegitC"};
        QCOMPARE(cell.font().family(), QLatin1String(faces[s]));
    }
    if (!faceInstalled(u"M_DegitA"_s) && !faceInstalled(u"M_DegitB"_s))
        QVERIFY(styles[0] != styles[1]);
    if (!faceInstalled(u"M_DegitA"_s) && !faceInstalled(u"M_DegitC"_s))
        QVERIFY(styles[0] != styles[2]);
}

void TestM_DegitEmNB::pictureIsTheLastRedraws()
{
    // The pixels of a redraw may be drawn later, but they are those of the
    // cell as it was at the redraw.
    auto expected = [](const DegitLook &look, const QString &text) {
        QImage img(52, 20, QImage::Format_RGB32);
        drawDegitCell(img, QSize(52, 20), look, 4, text);
        return img;
    };
    DegitLook look;
    look.degitStyle = 1;

    M_DegitEmNB cell;
    cell.setDegitStyle(1);
    cell.setValue(230);
    cell.setValue(1234); // never looked at
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    // A paint shows the last redraw, and so does the image.
    QCOMPARE(cell.grab().toImage().convertToFormat(QImage::Format_RGB32), expected(look, u"1234"_s));
    QCOMPARE(cell.image(), expected(look, u"1234"_s));

    // Stored properties read after a redraw do not show until the next one,
    // painted or not.
    cell.setValue(5);
    cell.ReadProperties({{u"DegitStyle"_s, 1}, {u"BaseForeColor"_s, qint64(0x0000FF)},
                         {u"Value"_s, 77}});
    QCOMPARE(cell.grab().toImage().convertToFormat(QImage::Format_RGB32), expected(look, u"   5"_s));
    cell.setDegitForeColor(cell.DegitForeColor());
    look.baseForeColor = 0x0000FF;
    QCOMPARE(cell.image(), expected(look, u"  77"_s));

    // Each cell keeps its own picture when many show the same.
    M_DegitEmNB other;
    other.setDegitStyle(1);
    other.setValue(1234);
    QCOMPARE(other.image(), expected(DegitLook{8421504, 9868950, 7525112, 1}, u"1234"_s));
    QCOMPARE(cell.image(), expected(look, u"  77"_s));
}

// Drawings are recorded once per look and text and played again: each field
// of the look must tell two cells apart, or one would show the other's picture.
void TestM_DegitEmNB::everyLookFieldChangesThePicture_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("style") << 0;
    QTest::newRow("digit count") << 1;
    QTest::newRow("unlit colour") << 2;
    QTest::newRow("lit colour") << 3;
    QTest::newRow("text") << 4;
    QTest::newRow("back colour") << 5;
}

void TestM_DegitEmNB::everyLookFieldChangesThePicture()
{
    QFETCH(int, field);
    const QSize size(52, 20);
    DegitLook look{0x808080, 0x969696, 0x72D2F8, 1};
    int keta = 4;
    QString text = u"  12"_s;
    auto draw = [&] {
        QImage img(size, QImage::Format_RGB32);
        drawDegitCell(img, size, look, keta, text);
        return img;
    };
    const QImage first = draw();
    switch (field) {
    case 0: look.degitStyle = 0; break;
    case 1: keta = 3; text = u" 12"_s; break;
    case 2: look.baseForeColor = 0x00FF00; break;
    case 3: look.degitForeColor = 0x0000FF; break;
    case 4: text = u"  13"_s; break;
    case 5: look.backColor = 0x000000; break;
    }
    const QImage second = draw();
    if (field == 0 && matchFace(degitFaceName(0)).font == matchFace(degitFaceName(1)).font)
        QSKIP("styles 0 and 1 have the same stand-in face here");
    QVERIFY(second != first);
    // And the first look still draws as before.
    DegitLook firstLook{0x808080, 0x969696, 0x72D2F8, 1};
    QImage again(size, QImage::Format_RGB32);
    drawDegitCell(again, size, firstLook, 4, u"  12"_s);
    QCOMPARE(again, first);
}

QTEST_MAIN(TestM_DegitEmNB)
#include "tst_M_DegitEmNB.moc"
