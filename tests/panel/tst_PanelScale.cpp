// The panel at other sizes: the size rules, the drawing at 200 % against the
// one at 100 % (by cell and by dot), the right-click menu, full screen, stay
// on top, the picture saved, and dragging and double-clicks at a scale.
#include "TestOutput.h"
#include "CellDialogAnswer.h"
#include "StartedPanel.h"
#include "MessageBoxRecorder.h"
#include "display/Call_dlg100.h"
#include "display/ChimeiAccess.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "panel/PanelAccess.h"
#include "panel/PanelFrame.h"
#include "panel/PanelPicture.h"
#include "route/FareFile.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <cmath>

namespace {

// A route file that cannot be opened gives an empty list, which the drawing test turns into a skip
// instead of a failure.
std::vector<StopRecord> sampleStops(const QString &route)
{
    QFile f(QStringLiteral(FAREBOARD_BINARY_DIR "/samples/") + route + QStringLiteral(".qm3"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseFareFile(f.readAll()).records;
}

// The stop's fares and name; a long name is shown 3 s into its scroll, on a
// clock of the test's own, so that every drawing catches it at one place.
void showStop(Form1 &p, const StopRecord &stop)
{
    for (int n = 1; n <= 70; ++n)
        p.setCellValue(n, stop.col(n));
    // The clock lives on the heap and the lambda holds a share of it, because the display may ask
    // for the time after this function has returned; a reference to a local would dangle.
    auto now = std::make_shared<qint64>(0);
    ChimeiAccess::setElapsedSource(*p.ChimeiCtl(), [now] { return *now; });
    // The name is set while the clock still reads 0, so that moving it to 3000 afterwards means 3
    // s into the scroll.
    p.setChimei(stop.name);
    *now = 3000;
    // The step is made by hand, so the result does not depend on a timer firing.
    p.ChimeiCtl()->advanceScroll();
}

enum class Tone { Back, Unlit, Lit };

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white;
// alpha is ignored.
int distance(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
}

// Picks the nearest of the cell's three colours, so blended edge pixels get a tone too. Lit must
// be strictly nearest: with distances 300 to back, 100 to unlit and 100 to lit, the result is
// Unlit. A tie between unlit and back gives Back.
Tone toneOf(QRgb c, const M_DegitEmNB &cell)
{
    const int back = distance(c, toQColor(cell.BackColor()));
    const int unlit = distance(c, toQColor(cell.BaseForeColor()));
    const int lit = distance(c, toQColor(cell.DegitForeColor()));
    if (lit < unlit && lit < back)
        return Tone::Lit;
    return unlit < back ? Tone::Unlit : Tone::Back;
}

// The 2 x 2 block of the doubled picture, averaged: what one pixel of the
// 100 % picture covers.
QRgb blockAverage(const QImage &img, int x, int y)
{
    // Pixel 3, 5 of the 100 % picture is covered by columns 6 and 7 and rows 10 and 11 of the
    // doubled one.
    int r = 0, g = 0, b = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const QRgb c = img.pixel(2 * x + dx, 2 * y + dy);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
        }
    // Whole-number division rounds down: two white and two black pixels give 510 / 4 = 127 in each
    // channel.
    return qRgb(r / 4, g / 4, b / 4);
}

void keep(const QImage &img, const QString &name)
{
    img.save(testOutputDir() + QStringLiteral("/panel-") + name + QStringLiteral(".png"));
}

} // namespace

class TestPanelScale : public QObject {
    Q_OBJECT
private slots:
    // What the platform does not do is not asked of it: the offscreen
    // platform warns at raise() and at a window mask.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("This plugin does not support (raise\\(\\)|setting window masks)"))); }
    void frames_data();
    void frames();
    void zoomTexts_data();
    void zoomTexts();
    void controlsAt200AreTwiceTheirPlaces();
    void drawingAt200IsThe100DrawingDoubled_data();
    void drawingAt200IsThe100DrawingDoubled();
    void userPictureIsEnlargedAtItsTopLeft();
    void menuEntries();
    void fullScreenWithF11LeavesWithEscape();
    void stayOnTop();
    void settingsPlaceStaysThe100Place();
    void dragAndDoubleClickAtAScale();
    void savesTheBoardAsPng();
    void saveFailureIsTold();
};

// A percent of 0 marks a row that fits the screen; the expected board is given in window
// coordinates.
void TestPanelScale::frames_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("fills");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QRect>("board");
    QTest::newRow("100 %") << 100 << false << QSize(1920, 1080) << QSize(789, 367) << QRect(0, 0, 789, 367);
    // Halves round up: 789 x 1.5 = 1183.5 gives 1184, and 367 x 1.5 = 550.5 gives 551.
    QTest::newRow("150 %") << 150 << false << QSize(1920, 1080) << QSize(1184, 551) << QRect(0, 0, 1184, 551);
    QTest::newRow("200 %") << 200 << false << QSize(1920, 1080) << QSize(1578, 734) << QRect(0, 0, 1578, 734);
    QTest::newRow("400 % is larger than the screen") << 400 << false << QSize(1280, 1024) << QSize(3156, 1468)
                                                     << QRect(0, 0, 3156, 1468);
    // Filling the screen: the width limits on both, the board centred.
    QTest::newRow("fit 1920 x 1080") << 0 << true << QSize(1920, 1080) << QSize(1920, 1080)
                                     << QRect(0, 93, 1920, 893);
    // The scale is 1280 / 789 = 1.622, so the board is 367 x 1.622 = 595 high. The 429 rows left
    // over are split in two, 214.5 cut to 214 above.
    QTest::newRow("fit 1280 x 1024") << 0 << true << QSize(1280, 1024) << QSize(1280, 1024)
                                     << QRect(0, 214, 1280, 595);
    // 734 / 367 = 2 is less than 2560 / 789 = 3.24, so the height sets the scale. The board is
    // 1578 wide and (2560 - 1578) / 2 = 491 remains on each side.
    QTest::newRow("fit a wide screen: the height limits") << 0 << true << QSize(2560, 734) << QSize(2560, 734)
                                                          << QRect(491, 0, 1578, 734);
}

void TestPanelScale::frames()
{
    QFETCH(int, percent);
    QFETCH(bool, fills);
    QFETCH(QSize, screen);
    QFETCH(QRect, board);
    // The 0 of a fit row is replaced by 100, since a fitted zoom still carries a percentage.
    const PanelFrame f = panelFrame(PanelZoom{percent ? percent : 100, percent == 0}, fills, screen);
    QTEST(f.window, "window");
    QCOMPARE(f.board, board);
    // Proportions kept: 789 x 367 within a pixel.
    QVERIFY(std::abs(board.width() * 367.0 / 789.0 - board.height()) < 1.0);
    // Only rows that fill the screen have to keep the board inside the window by this check; the
    // others pass it outright.
    QVERIFY(QRect(QPoint(0, 0), f.window).contains(board) || !fills);
}

void TestPanelScale::zoomTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("fit");
    QTest::newRow("200") << "200" << true << 200 << false;
    QTest::newRow("100") << "100" << true << 100 << false;
    QTest::newRow("400") << "400" << true << 400 << false;
    QTest::newRow("150%") << "150%" << true << 150 << false;
    // A fitted zoom reads back with 100 as its percentage, whatever the case of the word.
    QTest::newRow("fit") << "fit" << true << 100 << true;
    QTest::newRow("FIT") << "FIT" << true << 100 << true;
    // With the 100 and 400 rows above, 99 and 401 pin both ends of the range as inclusive. For
    // refused texts the last two columns are not compared.
    QTest::newRow("99") << "99" << false << 0 << false;
    QTest::newRow("401") << "401" << false << 0 << false;
    QTest::newRow("1.5") << "1.5" << false << 0 << false;
    QTest::newRow("empty") << "" << false << 0 << false;
    QTest::newRow("word") << "large" << false << 0 << false;
}

void TestPanelScale::zoomTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // Starts at 0, which no accepted row expects, so a parser that returned true without setting
    // the percentage would be caught.
    PanelZoom z{0, false};
    QCOMPARE(parseZoom(text, &z), ok);
    if (!ok)
        return;
    QTEST(z.percent, "percent");
    QTEST(z.fit, "fit");
    PanelZoom back;
    // The text written for a zoom must parse back to an equal one, fitted zooms included.
    QVERIFY(parseZoom(zoomText(z), &back));
    QCOMPARE(back, z);
}

void TestPanelScale::controlsAt200AreTwiceTheirPlaces()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.setZoom(PanelZoom{200, false});
    QCOMPARE(p.size(), QSize(1578, 734));
    QCOMPARE(p.boardScale(), 2.0);
    // Places from the design table in twips: cell 1 at 2595, 735 (173, 49),
    // cell 2 at 3475 twips (232 pixels), cell 70 at 10530, 4770.
    QCOMPARE(p.Degit(1)->geometry(), QRect(346, 98, 104, 40));
    QCOMPARE(p.Degit(2)->geometry(), QRect(464, 98, 104, 40));
    QCOMPARE(p.Degit(70)->geometry(), QRect(1404, 636, 104, 40));
    QCOMPARE(p.lblSeiriNum(1)->geometry(), QRect(346, 60, 104, 36));
    QCOMPARE(p.ChimeiCtl()->geometry(), QRect(150, 192, 82, 384));
    // The rounded shape: 60 x 60 corners.
    QVERIFY(!p.windowShape().contains(QPoint(2, 2)));
    QVERIFY(p.windowShape().contains(QPoint(30, 30)));
    QVERIFY(p.windowShape().contains(QPoint(789, 367)));

    // Back at 100 %, everything is where it was designed.
    p.setZoom(PanelZoom{100, false});
    QCOMPARE(p.size(), QSize(789, 367));
    QCOMPARE(p.Degit(2)->geometry(), QRect(232, 49, 52, 20));
    QCOMPARE(p.ChimeiCtl()->geometry(), QRect(75, 96, 41, 192));
}

void TestPanelScale::drawingAt200IsThe100DrawingDoubled_data()
{
    QTest::addColumn<QString>("route");
    // The stop is an index from 0, so stop 20 in a row's name is 19 here.
    QTest::addColumn<int>("stop");
    QTest::newRow("route 12, first stop") << "12" << 0;
    QTest::newRow("route 12, stop 20") << "12" << 19;
    QTest::newRow("route 12, last stop") << "12" << 45;
    QTest::newRow("route 305, long name") << "305" << 2;
    QTest::newRow("route 50, stop 5") << "50" << 4;
}

void TestPanelScale::drawingAt200IsThe100DrawingDoubled()
{
    QFETCH(QString, route);
    QFETCH(int, stop);
    const std::vector<StopRecord> stops = sampleStops(route);
    if (stops.empty())
        QSKIP("the sample routes are built with the project");
    // The index is checked before use, because the length of the list depends on the sample file.
    QVERIFY(stop < int(stops.size()));
    StartedPanel s;
    Form1 &p = s.panel;
    showStop(p, stops[size_t(stop)]);
    QApplication::processEvents();
    // Both grabs are brought to RGB32, whose pixels read back with full alpha; the direct
    // comparison with QColor::rgb() further down relies on that.
    const QImage at100 = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    p.setZoom(PanelZoom{200, false});
    // Shown again after the zoom, with a new clock that goes from 0 to 3000 once more, so a
    // scrolling name stands at the same place in both pictures.
    showStop(p, stops[size_t(stop)]);
    QApplication::processEvents();
    const QImage at200 = p.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(at200.size(), at100.size() * 2);
    keep(at200, QStringLiteral("200-%1-%2").arg(route).arg(stop + 1));

    // Cells: the same positions lit, the same segments, up to the anti-aliased
    // edges (a segment is about 16 pixels of a position's 260).
    int litCells100 = 0, litCells200 = 0, maxDiffer = 0;
    for (int n = 1; n <= 70; ++n) {
        const M_DegitEmNB &cell = *p.Degit(n);
        // The panel is at 200 % by now, so the geometry is halved to get back to the 100 % pixels
        // that the loops walk over.
        const QRect r = cell.geometry();
        const QRect design(r.x() / 2, r.y() / 2, r.width() / 2, r.height() / 2);
        // A cell holds four positions side by side: 52 / 4 = 13 pixels each, which with a height
        // of 20 makes the 260 pixels mentioned above.
        const int positionWidth = design.width() / 4;
        bool lit100 = false, lit200 = false;
        for (int pos = 0; pos < 4; ++pos) {
            int differ = 0;
            for (int y = design.top(); y <= design.bottom(); ++y)
                for (int x = design.left() + pos * positionWidth; x < design.left() + (pos + 1) * positionWidth; ++x) {
                    const Tone a = toneOf(at100.pixel(x, y), cell);
                    const Tone b = toneOf(blockAverage(at200, x, y), cell);
                    lit100 |= a == Tone::Lit;
                    lit200 |= b == Tone::Lit;
                    // Only lit against not lit counts. A pixel that changes between unlit and back
                    // is no difference, as those two tones show no digit.
                    differ += (a == Tone::Lit) != (b == Tone::Lit);
                }
            maxDiffer = std::max(maxDiffer, differ);
            // Four pixels is a quarter of a segment, enough room for softened edges but too little
            // for a segment missing or added.
            QVERIFY2(differ <= 4, qPrintable(QStringLiteral("cell %1 position %2: %3 pixels differ")
                                                 .arg(n).arg(pos + 1).arg(differ)));
        }
        QCOMPARE(lit200, lit100);
        litCells100 += lit100;
        litCells200 += lit200;
    }
    QCOMPARE(litCells200, litCells100);
    qInfo("lit cells %d, at most %d pixels of a position differ", litCells100, maxDiffer);

    // Stop name: every dot of the 100 % display is a 2 x 2 dot at 200 %, and
    // nothing else is lit.
    const QColor dot = toQColor(p.ChimeiCtl()->ForeColor());
    // Also in 200 % coordinates, so the loops below halve it.
    const QRect name = p.ChimeiCtl()->geometry();
    int dots = 0;
    for (int y = name.top() / 2; y < name.bottom() / 2; ++y)
        for (int x = name.left() / 2; x < name.right() / 2; ++x) {
            // Compared exactly, without the tolerance used for the cells: dots have hard edges. An
            // unlit pixel must have four unlit ones in the doubled picture, which catches stray
            // dots as well as missing ones.
            const bool lit = at100.pixel(x, y) == dot.rgb();
            dots += lit;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    QVERIFY2((at200.pixel(2 * x + dx, 2 * y + dy) == dot.rgb()) == lit,
                             qPrintable(QStringLiteral("dot at %1, %2").arg(x).arg(y)));
        }
    // Two blank displays would agree on everything above, so some dots have to be lit for the
    // comparison to mean anything.
    QVERIFY(dots > 50);

    // Frame: the grid's white lines lie on the doubled pixels.
    const auto xs = PanelPicture::gridColumnLines();
    const auto ys = PanelPicture::gridRowLines();
    const int midY = (ys[0] + ys[1]) / 2 + 1; // between the first two rows, beside the labels
    for (int x : {xs[0], xs[10]}) {
        QCOMPARE(at100.pixel(x, midY), qRgb(255, 255, 255));
        // A line at column x fills 2x and 2x + 1 when doubled. The two checks after the loop look
        // at 2x - 1 and 2x + 2, so the line is exactly two pixels wide there.
        for (int d = 0; d < 2; ++d)
            QCOMPARE(at200.pixel(2 * x + d, 2 * midY), qRgb(255, 255, 255));
        QVERIFY(at200.pixel(2 * x - 1, 2 * midY) != qRgb(255, 255, 255));
        QVERIFY(at200.pixel(2 * x + 2, 2 * midY) != qRgb(255, 255, 255));
    }
}

void TestPanelScale::userPictureIsEnlargedAtItsTopLeft()
{
    // A user's panel picture is a bitmap: at 200 % it is twice its size, from
    // the top-left corner, the window's grey beyond it.
    StartedPanel s;
    Form1 &p = s.panel;
    // Doubled, this covers 600 x 40 pixels. The three points checked below lie inside it, 10
    // pixels past its right edge and 5 below its bottom edge.
    QImage user(300, 20, QImage::Format_RGB32);
    user.fill(qRgb(200, 0, 0));
    p.setPicture(user);
    p.setZoom(PanelZoom{200, false});
    const QImage shown = p.grab().toImage();
    QCOMPARE(shown.pixel(590, 30), qRgb(200, 0, 0));   // above the labels
    QCOMPARE(shown.pixel(610, 30), qRgb(240, 240, 240));
    QCOMPARE(shown.pixel(590, 45), qRgb(240, 240, 240));
}

void TestPanelScale::menuEntries()
{
    StartedPanel s;
    Form1 &p = s.panel;
    QMenu *menu = p.contextMenu();
    QStringList entries;
    for (QAction *a : menu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(entries, (QStringList{"表示倍率", "全画面表示", "常に手前に表示", "表示器", "-", "画像として保存...", "-",
                                   "録画を開始", "録画を停止", "-", "リモート操作...", "リモート操作のトークンを更新", "-",
                                   "ヘルプ"}));
    // The remote control's entries show only while its server runs.
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("remoteShow"))->isVisible());
    QMenu *zoom = menu->actions().first()->menu();
    QVERIFY(zoom);
    QStringList sizes;
    for (QAction *a : zoom->actions())
        sizes << a->text();
    QCOMPARE(sizes, (QStringList{"100 %", "150 %", "200 %", "300 %", "画面に合わせる"}));
    QVERIFY(zoom->actions().first()->isChecked());
    QCOMPARE(menu->actions()[1]->shortcut(), QKeySequence(Qt::Key_F11));

    // A size chosen in the menu.
    QSignalSpy zoomed(&p, &Form1::zoomChanged);
    zoom->actions()[3]->trigger();
    QCOMPARE(p.size(), QSize(2367, 1101));
    QCOMPARE(zoomed.size(), 1);
    QCOMPARE(zoomed.first().first().value<PanelZoom>(), (PanelZoom{300, false}));
    emit menu->aboutToShow();
    QVERIFY(zoom->actions()[3]->isChecked());
    QVERIFY(!zoom->actions()[0]->isChecked());

    // The recording entries wait for a recorder.
    QAction *start = menu->actions()[7];
    QAction *stop = menu->actions()[8];
    QVERIFY(!start->isEnabled());
    QVERIFY(!stop->isEnabled());
    p.setRecordingAvailable(false, QStringLiteral("ffmpeg がありません"));
    QCOMPARE(start->toolTip(), QStringLiteral("ffmpeg がありません"));
    p.setRecordingAvailable(true);
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
    QSignalSpy startAsked(&p, &Form1::recordStartRequested);
    start->trigger();
    QCOMPARE(startAsked.size(), 1);
    p.setRecording(true);
    QVERIFY(!start->isEnabled());
    QVERIFY(stop->isEnabled());

    // ヘルプ beside a program with no manual (the tests' folder) says so in the panel's box.
    menu->actions().last()->trigger();
    QCOMPARE(s.services.boxes.shown.size(), 1);
    QVERIFY(s.services.boxes.shown.first().startsWith(QStringLiteral("取扱説明書（ヘルプ）が見つかりません。")));
}

void TestPanelScale::fullScreenWithF11LeavesWithEscape()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.setZoom(PanelZoom{150, false});
    p.move(40, 30);
    QSignalSpy changed(&p, &Form1::fullScreenChanged);
    QTest::keyClick(&p, Qt::Key_F11);
    QVERIFY(p.boardFullScreen());
    const QRect screen = p.screen()->geometry();
    QCOMPARE(p.geometry(), screen);
    QCOMPARE(PanelAccess::boardRect(p).size(), boardSize(fitScale(screen.size())));
    QVERIFY(p.windowShape().isEmpty()); // the whole screen, black around the board
    p.repaint();
    const QImage shown = p.grab().toImage();
    if (PanelAccess::boardRect(p).top() > 0)
        QCOMPARE(shown.pixel(screen.width() / 2, 0), qRgb(0, 0, 0));
    // Escape leaves it, back at the size and place it had.
    QTest::keyClick(&p, Qt::Key_Escape);
    QVERIFY(!p.boardFullScreen());
    QCOMPARE(p.geometry(), QRect(40, 30, 1184, 551));
    QCOMPARE(changed.size(), 2);
    // Escape at a fixed size does nothing.
    QTest::keyClick(&p, Qt::Key_Escape);
    QCOMPARE(changed.size(), 2);
}

void TestPanelScale::stayOnTop()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.move(60, 50);
    QSignalSpy changed(&p, &Form1::onTopChanged);
    p.setOnTop(true);
    QVERIFY(p.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(p.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(p.isVisible());
    QCOMPARE(p.pos(), QPoint(60, 50));
    QVERIFY(!p.windowShape().isEmpty());
    p.setOnTop(false);
    QVERIFY(!(p.windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(changed.size(), 2);
}

void TestPanelScale::settingsPlaceStaysThe100Place()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.SetFormInfo(FormInfo{1500, 750}); // twips: 100, 50 px
    p.setZoom(PanelZoom{200, false});
    QCOMPARE(p.pos(), QPoint(100, 50));
    // Stored in twips, 15 to a pixel, and not multiplied by the zoom: 100 x 15 = 1500.
    QCOMPARE(p.GetFormInfo().left, 1500);
    // Fitted, the window covers the screen; the settings keep the place.
    p.setZoom(PanelZoom{100, true});
    QCOMPARE(p.geometry(), p.screen()->geometry());
    QCOMPARE(p.GetFormInfo().left, 1500);
    QCOMPARE(p.GetFormInfo().top, 750);
    // A place set while the window is fitted is only remembered. The window goes on covering the
    // screen, and the place takes effect on the return to 100 %: 300 / 15 = 20 and 450 / 15 = 30.
    p.SetFormInfo(FormInfo{300, 450});
    QCOMPARE(p.geometry(), p.screen()->geometry());
    p.setZoom(PanelZoom{100, false});
    QCOMPARE(p.pos(), QPoint(20, 30));
}

void TestPanelScale::dragAndDoubleClickAtAScale()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.setZoom(PanelZoom{200, false});
    p.move(10, 20);
    const QPoint local(10, 300); // the frame, left of the stop-name display
    // The press has to land on the panel itself; over a child widget it would not test the panel's
    // own drag.
    QVERIFY(!p.childAt(local));
    // Taken once, before any move. The later events add their offset to this fixed point, as
    // mapping again after the window has moved would count the movement twice.
    const QPoint global = p.mapToGlobal(local);
    // The right button opens the menu and never drags.
    sendMouse(&p, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, local, global);
    // A move event names no button of its own; the held button is in the second argument, and that
    // must tell a right drag from a left one.
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, local, global + QPoint(50, 50));
    sendMouse(&p, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, local, global + QPoint(50, 50));
    QCOMPARE(p.pos(), QPoint(10, 20));
    sendMouse(&p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, global);
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, global + QPoint(30, 40));
    sendMouse(&p, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, local, global + QPoint(30, 40));
    // The window follows the pointer pixel for pixel at 200 % too: 10 + 30 and 20 + 40, with no
    // division by the scale.
    QCOMPARE(p.pos(), QPoint(40, 60));
    QCOMPARE(p.GetFormInfo().left, 40 * 15);

    // A double-click on a cell where it is drawn at this size opens its dialog.
    int opened = 0;
    // The answer is put in place before the double-click that opens the dialog. It counts the call
    // and rejects.
    answerCellDialog(s.services.dialogs, [&](CellSettingsDialog &) {
        ++opened;
        return int(QDialog::Rejected);
    });
    M_DegitEmNB *cell = p.Degit(35);
    // The point 90, 30 lies inside the cell's 104 x 40 at 200 % but outside its 52 x 20 at 100 %,
    // so only a cell that has really grown can be hit there.
    QTest::mouseDClick(cell, Qt::LeftButton, Qt::NoModifier, QPoint(90, 30));
    QCOMPARE(opened, 1);
    QCOMPARE(p.childAt(cell->geometry().topLeft() + QPoint(90, 30)), cell);
}

void TestPanelScale::savesTheBoardAsPng()
{
    QTemporaryDir dir;
    StartedPanel s;
    DialogsDouble &dialogs = s.services.dialogs;
    dialogs.saveAnswer = dir.filePath(QStringLiteral("board.png"));
    Form1 &p = s.panel;
    p.setZoom(PanelZoom{200, false});
    showStop(p, StopRecord{QStringLiteral("市役所前"), 1, {}});
    // Set after showStop, which writes all 70 cells and would overwrite the fare.
    p.setCellValue(1, 230);
    p.saveBoardImage();
    QCOMPARE(dialogs.titles.last(), QStringLiteral("画像として保存"));
    QVERIFY(dialogs.suggestions.last().endsWith(QStringLiteral(".png")));
    QImage saved;
    // Naming the format makes the load fail if the file holds some other image type under a .png
    // name.
    QVERIFY(saved.load(dialogs.saveAnswer, "PNG"));
    QCOMPARE(saved.size(), QSize(1578, 734));
    // The cut corners are transparent, the board is the panel's own drawing.
    QCOMPARE(qAlpha(saved.pixel(0, 0)), 0);
    // Brought to ARGB32 so that whole pixel values, alpha included, can be compared. The points
    // used lie well inside the board, away from the transparent corners.
    const QImage shown = p.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (QPoint at : {QPoint(789, 367), p.Degit(1)->geometry().center(), p.ChimeiCtl()->geometry().center()})
        QCOMPARE(saved.pixel(at), shown.pixel(at));

    // Cancelled: nothing written.
    dialogs.saveAnswer.clear();
    // The file from the first save is removed, so that finding one afterwards could only mean that
    // the second call wrote it.
    QFile::remove(dir.filePath(QStringLiteral("board.png")));
    p.saveBoardImage();
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("board.png"))));
}

void TestPanelScale::saveFailureIsTold()
{
    QTemporaryDir dir;
    StartedPanel s;
    MessageBoxRecorder &boxes = s.services.boxes;
    DialogsDouble &dialogs = s.services.dialogs;
    // A folder in the file's place is not replaced.
    dialogs.saveAnswer = dir.path();
    s.panel.saveBoardImage();
    QCOMPARE(boxes.errors.size(), 1);
    QVERIFY(boxes.errors.last().startsWith(QStringLiteral("エラー|画像を保存できませんでした。")));
    QVERIFY(QFileInfo(dir.path()).isDir());
    // A folder that cannot be reached.
    dialogs.saveAnswer = dir.filePath(QStringLiteral("missing/board.png"));
    s.panel.saveBoardImage();
    QCOMPARE(boxes.errors.size(), 2);
    QVERIFY2(boxes.errors.last().endsWith(QStringLiteral("この場所にはファイルを作れません。")), qPrintable(boxes.errors.last()));
}

int main(int argc, char **argv)
{
    // A screen that holds every size (400 %), whatever platform ctest names:
    // the sizes offered are those that fit the panel's screen.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" FAREBOARD_SOURCE_DIR "/tests/panel/large-screen.json");
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    QApplication app(argc, argv);
    TestPanelScale test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_PanelScale.moc"
