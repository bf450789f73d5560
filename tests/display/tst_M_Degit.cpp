/*
 * Checks the M_Degit control and the picture it draws for a value. The property tests listen to
 * the redrawn signal to tell which calls repaint and what text was drawn. The picture tests render
 * digits through the control or through drawCompactDegit and measure their ink, so that lit
 * strokes stay on the unlit eights, fit the height and follow the bold flag. Several of them also
 * save pictures for viewing.
 */
#include "CellDialogAnswer.h"
#include "display/M_Degit.h"
#include "display/PixelTools.h"
#include "platform/Fonts.h"
#include "display/Call_dlg100.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr Rgb kBlack = 0;
constexpr Rgb kWhite = 0xFFFFFF;

// A compact digit of the size class, drawn in white ink on black: the unlit
// eights alone (`unlit` true) or the lit text alone.
QImage coverage(int degitSize, int keta, const QVariant &value, bool unlit)
{
    // The ink that is not wanted gets the background's black and so leaves no trace. setValue
    // comes last, and its redraw picks up the settings made before it.
    M_Degit d;
    d.setDegitStyle(1);
    d.setBackColor(kBlack);
    d.setBaseForeColor(unlit ? kWhite : kBlack);
    d.setDegitForeColor(unlit ? kBlack : kWhite);
    d.setKeta(int16_t(keta));
    d.setDegitSize(int16_t(degitSize));
    d.setValue(value);
    return d.image();
}


using pixels::moreInk;
using pixels::redrawsOf;

} // namespace

class TestM_Degit : public QObject {
    Q_OBJECT
private slots:
    void creation();
    void ketaSizes_data();
    void ketaSizes();
    void shiftDoesNotRedraw();
    void resizeDoesNotRedraw();
    void lampTestLightsEveryPosition();
    void sharedRulesAndStoredProperties();
    void showSetDlgTakesTheValues();

    void pictureShortValueRightAligned();
    void pictureLineUp_data();
    void pictureLineUp();
    void pictureFitsTheHeight_data();
    void pictureFitsTheHeight();
    void pictureWeightFollowsTheBoldFlag_data();
    void pictureWeightFollowsTheBoldFlag();
};

void TestM_Degit::creation()
{
    M_Degit d;
    QCOMPARE(d.size(), QSize(52, 20));
    QCOMPARE(d.BackColor(), Rgb(8421504));
    QVERIFY(d.boldFlag());
    QCOMPARE(d.drawnText(), QString()); // made without a redraw
    // 8421504 is 0x808080. The count must equal width times height, so nothing but the background
    // has been painted yet.
    QCOMPARE(pixels::exactly(d.image(), 8421504), d.image().width() * d.image().height());
}

void TestM_Degit::ketaSizes_data()
{
    QTest::addColumn<int>("keta");
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<int>("storedKeta");
    QTest::addColumn<int>("storedSize");
    QTest::addColumn<QSize>("twips");
    // A Keta out of range falls back to 4 and is not cut to the nearest limit: 16 gives 4, while
    // 15 is kept. At 15 twips to the pixel, 780 × 300 is 52 × 20 pixels, or 13 for each position.
    QTest::newRow("Keta 16") << 16 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta 0") << 0 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta -1") << -1 << 0 << 4 << 0 << QSize(780, 300);
    QTest::newRow("Keta 15") << 15 << 0 << 15 << 0 << QSize(15 * 195, 300);
    QTest::newRow("clock group") << 2 << 0 << 2 << 0 << QSize(390, 300);
    QTest::newRow("DegitSize 7") << 2 << 7 << 2 << 0 << QSize(390, 300);
    // The size class sets both the width per position and the height: for class 1, 510 / 15 / 2 =
    // 17 and 390 / 15 = 26 pixels. The unknown class 7 above counts as 0.
    QTest::newRow("DegitSize 1") << 2 << 1 << 2 << 1 << QSize(510, 390);
    QTest::newRow("DegitSize 2") << 3 << 2 << 3 << 2 << QSize(855, 435);
    QTest::newRow("DegitSize 3") << 4 << 3 << 4 << 3 << QSize(660, 225);
}

void TestM_Degit::ketaSizes()
{
    QFETCH(int, keta);
    QFETCH(int, degitSize);
    QFETCH(int, storedKeta);
    QFETCH(int, storedSize);
    QFETCH(QSize, twips);
    M_Degit d;
    d.setDegitSize(int16_t(degitSize));
    // Made after setDegitSize, so the one redraw counted belongs to setKeta.
    QSignalSpy redraws(&d, &DegitControl::redrawn);
    d.setKeta(int16_t(keta));
    QCOMPARE(redraws.count(), 1);
    QCOMPARE(d.Keta(), int16_t(storedKeta));
    QCOMPARE(d.DegitSize(), int16_t(storedSize));
    QCOMPARE(d.size() * 15, twips);
    QCOMPARE(d.image().size() * 15, twips);
}

void TestM_Degit::shiftDoesNotRedraw()
{
    M_Degit d;
    d.setValue(23);
    QSignalSpy redraws(&d, &DegitControl::redrawn);
    // The new Shift is stored but not drawn until something else redraws, so the text is still
    // "23".
    d.setShift(1);
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(d.drawnText(), u"23"_s);
    d.setShift(9); // limited all the same
    QCOMPARE(d.Shift(), int16_t(3));
    d.setShift(1);
    // Setting the colour to its present value redraws all the same, and that redraw brings in the
    // stored Shift: "23" plus one blank.
    d.setDegitForeColor(d.DegitForeColor());
    QCOMPARE(d.drawnText(), u"23 "_s);
}

void TestM_Degit::resizeDoesNotRedraw()
{
    M_Degit d;
    d.setKeta(2);
    d.show();
    QCoreApplication::processEvents();
    QSignalSpy redraws(&d, &DegitControl::redrawn);
    d.resize(100, 40);
    QCoreApplication::processEvents();
    QCOMPARE(redraws.count(), 0);
    // Two positions of 13 × 20 pixels: the picture keeps the size given by Keta and does not
    // follow the widget.
    QCOMPARE(d.image().size(), QSize(26, 20));
}

void TestM_Degit::lampTestLightsEveryPosition()
{
    M_Degit d;
    d.setValue(5);
    d.setShift(1);
    d.setZeroMode(1);
    d.setFillZero(2);
    QSignalSpy spy(&d, &DegitControl::redrawn);
    // With Shift 1 applied, four eights would come out as "888 ". The lamp test has to light the
    // last position too, yet leave the stored settings as they were.
    d.ResetDegit(true);
    // Shift does not redraw here: the one redraw is the new Value's.
    QCOMPARE(redrawsOf(spy), QStringList{u"8888"_s});
    QCOMPARE(d.Shift(), int16_t(1));
    QCOMPARE(d.ZeroMode(), int16_t(1));
    QCOMPARE(d.FillZero(), int16_t(2));
    spy.clear();
    // Switching the lamps off draws an empty text once, although ZeroMode 1 would show an empty
    // Value as 0.
    d.ResetDegit(false);
    QCOMPARE(redrawsOf(spy), QStringList{QString()});
}

void TestM_Degit::sharedRulesAndStoredProperties()
{
    M_Degit d;
    // Too large a FillZero is cut to the four positions, while an unknown ZeroMode falls back to
    // 0.
    d.setFillZero(9);
    QCOMPARE(d.FillZero(), int16_t(4));
    d.setZeroMode(5);
    QCOMPARE(d.ZeroMode(), int16_t(0));

    // What the options dialog records for its preview.
    M_Degit preview;
    const QSize before = preview.size();
    QSignalSpy redraws(&preview, &DegitControl::redrawn);
    // ReadProperties stores values without the limits of the setters: Keta 20 stays 20, where
    // setKeta turns 16 into 4. Neither size nor picture changes, so a stored Keta need not match
    // what is shown.
    preview.ReadProperties({{u"Value"_s, u"123"_s}, {u"UserSet"_s, false}, {u"Keta"_s, 20}});
    QCOMPARE(redraws.count(), 0);
    QCOMPARE(preview.size(), before);
    QCOMPARE(preview.Keta(), int16_t(20));
    QVariantMap bag;
    preview.WriteProperties(bag);
    QCOMPARE(bag.value(u"Value"_s), QVariant(u"123"_s));
    QCOMPARE(bag.value(u"UserSet"_s), QVariant(false));
    QCOMPARE(bag.size(), 3);
}

void TestM_Degit::showSetDlgTakesTheValues()
{
    M_Degit d;
    d.setKeta(2);
    // Stays -1 if the dialog is not opened, since the callback fills it in. The callback holds it
    // by reference and runs during ShowSetDlg, so it must live until that call returns.
    int seenKeta = -1;
    DialogsDouble dialogs;
    answerCellDialog(dialogs, [&](CellSettingsDialog &dlg) {
        seenKeta = dlg.keta();
        dlg.setFillZero(2);
        return int(QDialog::Accepted);
    });
    d.setValue(7);
    QCOMPARE(d.ShowSetDlg(dialogs), 1);
    QCOMPARE(seenKeta, 2);
    QCOMPARE(d.FillZero(), int16_t(2));
    // Fill 2 turns 7 into "07", so accepting the dialog also redraws the control.
    QCOMPARE(d.drawnText(), u"07"_s);
}

void TestM_Degit::pictureShortValueRightAligned()
{
    // A blank lights nothing and, unlike an empty text, is not read as 0 by the zero rules, which
    // leaves just the eights.
    const QImage eights = coverage(0, 2, QVariant(u" "_s), true);
    const QImage lit = coverage(0, 2, QVariant(5), false);
    const QImage ink = pixels::inkMask(lit, kBlack);
    QVERIFY(pixels::count(ink) > 0);
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < 13; ++x)
            QVERIFY2(!ink.pixelIndex(x, y), "the left position stays unlit");
    QCOMPARE(moreInk(lit, eights), 0);

    M_Degit clock;
    clock.setKeta(2);
    clock.setDegitStyle(1);
    clock.setValue(5);
    pixels::save(clock.image(), u"compact_clock_5"_s);
}

void TestM_Degit::pictureLineUp_data()
{
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<QVariant>("value");
    for (int s = 0; s < 4; ++s) {
        QTest::addRow("size %d 8888", s) << s << QVariant(u"8888"_s);
        QTest::addRow("size %d 5", s) << s << QVariant(5);
        QTest::addRow("size %d 1203", s) << s << QVariant(1203);
        QTest::addRow("size %d 8 8 with blank", s) << s << QVariant(u"8 8"_s);
    }
}

void TestM_Degit::pictureLineUp()
{
    QFETCH(int, degitSize);
    QFETCH(QVariant, value);
    const QImage eights = coverage(degitSize, 4, QVariant(u" "_s), true);
    const QImage lit = coverage(degitSize, 4, value, false);
    QVERIFY(pixels::count(pixels::inkMask(lit, kBlack)) > 0);
    // No pixel may carry more ink than the eights, or a lit digit would stick out of its unlit
    // shape. For 8888 the two pictures have to be identical.
    QCOMPARE(moreInk(lit, eights), 0);
    if (value == QVariant(u"8888"_s))
        QCOMPARE(lit, eights);

    M_Degit d;
    d.setDegitStyle(1);
    d.setKeta(4);
    d.setDegitSize(int16_t(degitSize));
    d.setValue(value);
    pixels::save(d.image(), u"compact_"_s + QString::fromLatin1(QTest::currentDataTag())
                                 .replace(u' ', u'_'));
}

void TestM_Degit::pictureFitsTheHeight_data()
{
    QTest::addColumn<int>("degitSize");
    for (int s = 0; s < 4; ++s)
        QTest::addRow("size %d", s) << s;
}

void TestM_Degit::pictureFitsTheHeight()
{
    QFETCH(int, degitSize);
    const DegitSizeClass sc = degitSizeClass(degitSize);
    // Drawn into a taller image than the client: nothing may land below it,
    // and the digits use most of the height.
    QImage tall(sc.widthPerPosition * 4, sc.height + 10, QImage::Format_RGB32);
    // The image is not filled here, so the check for ink below the client counts on
    // drawCompactDegit painting backColor over the extra 10 rows as well.
    DegitLook look;
    look.degitStyle = 1;
    drawCompactDegit(tall, QSize(sc.widthPerPosition * 4, sc.height), look, degitSize, true, 4,
                     u"8888"_s);
    const QImage ink = pixels::inkMask(tall, look.backColor);
    QCOMPARE(pixels::inkRows(ink, sc.height, tall.height()), 0);
    QVERIFY(pixels::highestInkRow(ink) >= 0);
    // Integer division: a height of 20 asks for at least 15 rows from the first inked one to the
    // last.
    QVERIFY(pixels::lowestInkRow(ink) - pixels::highestInkRow(ink) + 1 >= sc.height * 3 / 4);
}

void TestM_Degit::pictureWeightFollowsTheBoldFlag_data()
{
    QTest::addColumn<int>("style");
    for (int s = 0; s < 3; ++s)
        QTest::addRow("style %d", s) << s;
}

void TestM_Degit::pictureWeightFollowsTheBoldFlag()
{
    // The flag is the weight whatever the face: with it false even the
    // panel's style (a bold cut where the face is stood in for) draws thin.
    QFETCH(int, style);
    const DegitSizeClass sc = degitSizeClass(0);
    const QSize client(sc.widthPerPosition * 4, sc.height);
    // The unlit eights are black on black here, so the brightness summed below comes from the lit
    // digits.
    auto draw = [&](int s, bool bold) {
        QImage img(client, QImage::Format_RGB32);
        DegitLook look;
        look.degitStyle = int16_t(s);
        look.backColor = kBlack;
        look.baseForeColor = kBlack;
        look.degitForeColor = kWhite;
        drawCompactDegit(img, client, look, 0, bold, 4, u"8888"_s);
        return img;
    };
    const QImage bold = draw(style, true);
    const QImage normal = draw(style, false);
    pixels::save(normal, u"compact_normal_style%1"_s.arg(style));
    // Ink as the sum of the pixels' brightness: the strokes of both cuts touch
    // much the same pixels at this size, the bold ones more fully.
    auto ink = [](const QImage &img) {
        qint64 sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += qGray(img.pixel(x, y));
        return sum;
    };
    const qint64 boldInk = ink(bold);
    const qint64 normalInk = ink(normal);
    // Asking for more than 0 keeps an empty picture from passing as the thinner one.
    QVERIFY2(normalInk > 0 && normalInk < boldInk,
             qPrintable(u"normal %1, bold %2"_s.arg(normalInk).arg(boldInk)));
    // Stand-ins for styles 0 and 1 are the same face in different cuts: at
    // normal weight they draw alike.
    if (style == 1 && matchFace(degitFaceName(0)).standIn && matchFace(degitFaceName(1)).standIn
        && matchFace(degitFaceName(0)).font.family() == matchFace(degitFaceName(1)).font.family())
        QCOMPARE(normal, draw(0, false));
}

QTEST_MAIN(TestM_Degit)
#include "tst_M_Degit.moc"
