#include "TestOutput.h"
#include "CellDialogAnswer.h"
#include "StartedPanel.h"
#include "MessageBoxRecorder.h"
#include "panel/PanelAccess.h"
#include "display/ChimeiCtl_P.h"
#include "display/M_Degit.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "panel/PanelLayout.h"
#include "panel/PanelPicture.h"
#include "panel/SeirikenLabels.h"
#include "panel/mdlZ9_000.h"
#include "display/Call_dlg100.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QString display(const QVariant &v) { return v.typeId() == QMetaType::QString ? "\"" + v.toString() + "\"" : v.toString(); }

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT
private slots:
    // What the platform does not do is not asked of it: the offscreen
    // platform warns at raise() and at a window mask.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("This plugin does not support (raise\\(\\)|setting window masks)"))); }
    void designTablesInTwips();
    void places_data();
    void places();
    void everyLabelStandsRightAboveItsCell();
    void windowKind();
    void startUp();
    void settingsFileComesLast();
    void consoleStartPlace_data();
    void consoleStartPlace();
    void cutCornersAreNotPartOfTheWindow_data();
    void cutCornersAreNotPartOfTheWindow();
    void dragWithLeftButtonOnTheSurface();
    void otherButtonsAndChildrenDoNotDrag();
    void labelsAfterStartUp();
    void seirikenNumSetOnThePanel();
    void seirikenNumSetErrorStopsAndShowsTheBox();
    void doubleClickCopiesCellRulesToAllCells();
    void doubleClickNotConfirmedLeavesOtherCells();
    void doubleClickIgnoredWithoutUserSet();
    void clock();
    void formInfoInTwips();
    void closeRequestGoesToTheConsole();
    void screenshot();
};

void TestForm1::designTablesInTwips()
{
    using namespace PanelLayout;
    QCOMPARE(degitPlace(1), (TwipRect{2595, 735, 780, 300}));
    QCOMPARE(degitPlace(2).left, 3475);   // first row, placed by hand
    QCOMPARE(degitPlace(3).left, 4355);
    QCOMPARE(degitPlace(6).left, 6995);
    QCOMPARE(degitPlace(12).left, 3480);
    QCOMPARE(degitPlace(70), (TwipRect{10530, 4770, 780, 300}));
    QCOMPARE(labelPlace(41), (TwipRect{2595, 3120, 780, 270}));
    QCOMPARE(formSize(), QSize(789, 367));
    QCOMPARE(twipsToPixels(3475), 232);
    QCOMPARE(twipsToPixels(4355), 290);
    QCOMPARE(twipsToPixels(7), 0);
    QCOMPARE(twipsToPixels(8), 1);
}

void TestForm1::places_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("Degit(1)") << "Degit(1)" << QRect(173, 49, 52, 20);
    QTest::newRow("Degit(2)") << "Degit(2)" << QRect(232, 49, 52, 20);
    QTest::newRow("Degit(10)") << "Degit(10)" << QRect(702, 49, 52, 20);
    QTest::newRow("Degit(11)") << "Degit(11)" << QRect(173, 93, 52, 20);
    QTest::newRow("Degit(36)") << "Degit(36)" << QRect(466, 183, 52, 20);
    QTest::newRow("Degit(70)") << "Degit(70)" << QRect(702, 318, 52, 20);
    QTest::newRow("lblSeiriNum(1)") << "lblSeiriNum(1)" << QRect(173, 30, 52, 18);
    QTest::newRow("lblSeiriNum(55)") << "lblSeiriNum(55)" << QRect(407, 253, 52, 18);
    QTest::newRow("lblSeiriNum(70)") << "lblSeiriNum(70)" << QRect(702, 298, 52, 18);
    QTest::newRow("ChimeiCtl") << "ChimeiCtl" << QRect(75, 96, 41, 192);
    QTest::newRow("TimeDegit(0)") << "TimeDegit(0)" << QRect(363, 2, 26, 20);
    QTest::newRow("TimeDegit(1)") << "TimeDegit(1)" << QRect(390, 2, 26, 20);
}

void TestForm1::places()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    TestServices services;
    Form1 panel(services.services);
    QWidget *w = panel.findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->geometry(), rect);
}

void TestForm1::everyLabelStandsRightAboveItsCell()
{
    TestServices services;
    Form1 panel(services.services);
    QRegion taken;
    for (int n = 1; n <= 70; ++n) {
        const QRect cell = panel.Degit(n)->geometry();
        const QRect label = panel.lblSeiriNum(n)->geometry();
        QCOMPARE(label.left(), cell.left());
        QVERIFY(label.bottom() < cell.top() && cell.top() - label.bottom() <= 3);
        QVERIFY(QRect(QPoint(0, 0), panel.size()).contains(cell));
        QVERIFY2(!taken.intersects(cell) && !taken.intersects(label), qPrintable(QString::number(n)));
        taken += cell;
        taken += label;
        // Ticket numbers run left to right, then top to bottom.
        if (n % 10 != 1)
            QVERIFY(cell.left() > panel.Degit(n - 1)->geometry().left());
        else if (n > 1)
            QVERIFY(cell.top() > panel.Degit(n - 1)->geometry().top());
    }
    QVERIFY(!taken.intersects(panel.ChimeiCtl()->geometry()));
    QCOMPARE(panel.findChild<QWidget *>(QStringLiteral("Degit(71)")), nullptr);
    QCOMPARE(panel.Degit(0), nullptr);
    QCOMPARE(panel.lblSeiriNum(71), nullptr);
}

void TestForm1::windowKind()
{
    TestServices services;
    Form1 panel(services.services);
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(panel.isWindow());
    QCOMPARE(panel.size(), QSize(789, 367));
    QVERIFY(!panel.TimeDegit(0)->isVisibleTo(&panel));
    QVERIFY(!panel.TimeDegit(1)->isVisibleTo(&panel));
    QVERIFY(!PanelAccess::clockTimer(panel).isActive());
    QCOMPARE(PanelAccess::clockTimer(panel).interval(), 1000);
}

void TestForm1::startUp()
{
    StartedPanel s;
    Form1 &p = s.panel;
    QVERIFY(p.isVisible());
    QVERIFY(s.console.isVisible());
    QVERIFY(!s.options.isVisible());
    const QRect screen = p.screen()->geometry();
    QCOMPARE(p.pos(), screen.topLeft());
    QCOMPARE(s.console.frameGeometry().bottomRight(), screen.bottomRight());
    // Cells: style 1, blank.
    for (int n = 1; n <= 70; ++n) {
        QCOMPARE(p.Degit(n)->DegitStyle(), int16_t(1));
        QCOMPARE(p.cellValue(n), QVariant(QString()));
    }
    // Built-in picture in all three slots and on the panel.
    const QImage builtIn = PanelPicture::render();
    QCOMPARE(p.picture(), builtIn);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(p.imgRes(i), builtIn);
    // Option defaults written into the options value.
    QCOMPARE(s.values.options().panel.labelsOn, int16_t(1));
    QCOMPARE(s.values.options().panel.labelColour[0], Rgb(16777215));
    QCOMPARE(s.values.options().panel.labelColour[1], Rgb(12648384));
    QCOMPARE(s.values.options().panel.labelColour[2], Rgb(8438015));
    QVERIFY(!p.windowShape().isEmpty());
}

void TestForm1::settingsFileComesLast()
{
    TestServices services;
    ProgramOptions options(Options::defaults(services.clock.today()));
    QWidget console;
    Form1 panel(services.services);
    panel.loadPanel(options);
    panel.placeAtStart(console);
    // Everything else is in place before the settings file; the panel shows
    // only after it.
    QVERIFY(console.isVisible());
    QVERIFY(!panel.windowShape().isEmpty());
    QVERIFY(!panel.isVisible());
    QCOMPARE(panel.lblSeiriNum(70)->text(), QStringLiteral("７０"));
    // What the settings file does: both windows to their saved places.
    panel.SetFormInfo(FormInfo{1500, 750});
    console.move(20, 30);
    panel.showAtStart();
    QCOMPARE(panel.pos(), QPoint(100, 50));
    QCOMPARE(console.pos(), QPoint(20, 30));
    QVERIFY(panel.isVisible());
}

void TestForm1::consoleStartPlace_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("console");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QSize(353, 195) << QPoint(1567, 885);
    // Smaller than both windows: the console still ends at the corner.
    QTest::newRow("small screen") << QRect(0, 0, 640, 300) << QSize(353, 195) << QPoint(287, 105);
    QTest::newRow("tiny screen") << QRect(0, 0, 300, 150) << QSize(353, 195) << QPoint(-53, -45);
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QSize(353, 195) << QPoint(2847, 829);
}

void TestForm1::consoleStartPlace()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, console);
    QFETCH(QPoint, place);
    QCOMPARE(::consoleStartPlace(screen, console), place);
}

void TestForm1::cutCornersAreNotPartOfTheWindow_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(0, 0) << false;
    QTest::newRow("top-right corner") << QPoint(788, 0) << false;
    QTest::newRow("bottom-left corner") << QPoint(0, 366) << false;
    QTest::newRow("bottom-right corner") << QPoint(788, 366) << false;
    QTest::newRow("inside the top-left arc") << QPoint(3, 3) << false;
    QTest::newRow("on the arc, top edge") << QPoint(10, 0) << false;
    QTest::newRow("past the arc, top edge") << QPoint(15, 0) << true;
    QTest::newRow("past the arc, left edge") << QPoint(0, 15) << true;
    QTest::newRow("diagonal inside") << QPoint(6, 6) << true;
    QTest::newRow("middle of the top edge") << QPoint(394, 0) << true;
    QTest::newRow("middle of the right edge") << QPoint(788, 183) << true;
    QTest::newRow("middle") << QPoint(394, 183) << true;
}

void TestForm1::cutCornersAreNotPartOfTheWindow()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    StartedPanel s;
    QCOMPARE(s.panel.windowShape().contains(point), inside);
    // The shape is symmetric.
    const QPoint mirrored(788 - point.x(), 366 - point.y());
    QCOMPARE(s.panel.windowShape().contains(mirrored), inside);
}

void TestForm1::dragWithLeftButtonOnTheSurface()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.move(100, 80);
    const QPoint start = p.pos();
    const QPoint local(5, 150); // on the frame, away from every control
    QVERIFY(!p.childAt(local));
    const QPoint global = p.mapToGlobal(local);
    sendMouse(&p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, global);
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local + QPoint(40, 25),
              global + QPoint(40, 25));
    QCOMPARE(p.pos(), start + QPoint(40, 25));
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local + QPoint(-10, 5),
              global + QPoint(30, 30));
    QCOMPARE(p.pos(), start + QPoint(30, 30));
    sendMouse(&p, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, local, global + QPoint(30, 30));
    // After the release a move does nothing.
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, local, global + QPoint(90, 90));
    QCOMPARE(p.pos(), start + QPoint(30, 30));
}

void TestForm1::otherButtonsAndChildrenDoNotDrag()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.move(100, 80);
    const QPoint start = p.pos();
    for (Qt::MouseButton b : {Qt::RightButton, Qt::MiddleButton}) {
        const QPoint local(5, 150);
        const QPoint global = p.mapToGlobal(local);
        sendMouse(&p, QEvent::MouseButtonPress, b, b, local, global);
        sendMouse(&p, QEvent::MouseMove, Qt::NoButton, b | Qt::LeftButton, local, global + QPoint(50, 50));
        sendMouse(&p, QEvent::MouseButtonRelease, b, Qt::NoButton, local, global + QPoint(50, 50));
        QCOMPARE(p.pos(), start);
    }
    // A press on a label belongs to the label, not to the panel's surface.
    const QPoint onLabel = p.lblSeiriNum(1)->geometry().center();
    const QPoint global = p.mapToGlobal(onLabel);
    sendMouse(&p, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, onLabel, global);
    sendMouse(&p, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, onLabel, global + QPoint(50, 50));
    QCOMPARE(p.pos(), start);
}

void TestForm1::labelsAfterStartUp()
{
    StartedPanel s;
    Form1 &p = s.panel;
    for (int n = 1; n <= 70; ++n) {
        QLabel *l = p.lblSeiriNum(n);
        QVERIFY(l->isVisibleTo(&p));
        QCOMPARE(l->text(), seirikenNumberText(n, false));
        QCOMPARE(p.seiriNumColor(n), Rgb(0xFFFFFF));
        QCOMPARE(l->font().families().first(), QStringLiteral("M_NumP1"));
        QCOMPARE(l->font().pointSize(), 15);
        QVERIFY(l->alignment() & Qt::AlignHCenter);
        QVERIFY(!l->autoFillBackground());
    }
    p.setSeiriNumVisible(false);
    QVERIFY(!p.lblSeiriNum(33)->isVisibleTo(&p));
    p.setSeiriNumColor(12648384);
    QCOMPARE(p.seiriNumColor(70), Rgb(12648384));
}

void TestForm1::seirikenNumSetOnThePanel()
{
    TestServices services;
    Form1 panel(services.services);
    MessageBoxRecorder &boxes = services.boxes;
    mdlZ9_000::SeirikenNumSet(panel, boxes, 3, 0);
    QCOMPARE(panel.lblSeiriNum(1)->text(), QStringLiteral("な し"));
    QCOMPARE(panel.lblSeiriNum(1)->font().families().first(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(panel.lblSeiriNum(1)->font().pointSize(), 13);
    QCOMPARE(panel.lblSeiriNum(2)->text(), QStringLiteral("２"));
    QCOMPARE(panel.lblSeiriNum(70)->text(), QStringLiteral("７０"));
    QCOMPARE(panel.lblSeiriNum(2)->font().families().first(), QStringLiteral("M_NumP1"));
    mdlZ9_000::SeirikenNumSet(panel, boxes, 1, 1);
    QCOMPARE(panel.lblSeiriNum(1)->text(), QStringLiteral("００"));
    QCOMPARE(panel.lblSeiriNum(10)->text(), QStringLiteral("０９"));
    QCOMPARE(panel.lblSeiriNum(1)->font().families().first(), QStringLiteral("M_NumP1"));
    QCOMPARE(panel.lblSeiriNum(1)->font().pointSize(), 15);
    // Above the last style only label 1 changes.
    mdlZ9_000::SeirikenNumSet(panel, boxes, 12, 0);
    QCOMPARE(panel.lblSeiriNum(1)->text(), QString());
    QCOMPARE(panel.lblSeiriNum(1)->font().pointSize(), 13);
    QCOMPARE(panel.lblSeiriNum(10)->text(), QStringLiteral("０９"));
    QVERIFY(boxes.errors.isEmpty());
}

void TestForm1::seirikenNumSetErrorStopsAndShowsTheBox()
{
    TestServices services;
    Form1 panel(services.services);
    MessageBoxRecorder &boxes = services.boxes;
    for (int n = 1; n <= 70; ++n)
        panel.lblSeiriNum(n)->setText(QStringLiteral("x"));
    // Label 40 is missing.
    std::array<QLabel *, 70> labels{};
    for (int n = 1; n <= 70; ++n)
        labels[size_t(n - 1)] = n == 40 ? nullptr : panel.lblSeiriNum(n);
    mdlZ9_000::SeirikenNumSet(labels, &panel, boxes, 0, 0);
    QCOMPARE(panel.lblSeiriNum(39)->text(), QStringLiteral("３９"));
    QCOMPARE(panel.lblSeiriNum(41)->text(), QStringLiteral("x"));
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(boxes.errors[0],
             QStringLiteral("エラー！|エラーです！\r\n\r\nコード：340\r\n\r\n内容：コントロール配列の要素 '40' "
                            "は存在しません。\r\n\r\nモジュール：IniIO-SeirikenNumSet( )"));
}

void TestForm1::doubleClickCopiesCellRulesToAllCells()
{
    StartedPanel s;
    Form1 &p = s.panel;
    const QList<QVariant> values{QVariant(230), QVariant(QString()), QVariant(QStringLiteral(" ")),
                                 QVariant(0), QVariant(-1), QVariant(QStringLiteral("8888"))};
    for (int n = 1; n <= 70; ++n)
        p.setCellValue(n, values[n % values.size()]);
    bool consoleWasDisabled = false;
    answerCellDialog(s.services.dialogs, [&](CellSettingsDialog &dlg) {
        consoleWasDisabled = !s.console.isEnabled();
        dlg.setZeroMode(1);
        dlg.setShift(1);
        dlg.setFillZero(3);
        return int(QDialog::Accepted);
    });
    emit p.Degit(17)->DblClick();
    QVERIFY(consoleWasDisabled);
    QVERIFY(s.console.isEnabled());
    for (int n = 1; n <= 70; ++n) {
        M_DegitEmNB *c = p.Degit(n);
        QCOMPARE(c->ZeroMode(), int16_t(1));
        QCOMPARE(c->Shift(), int16_t(1));
        QCOMPARE(c->FillZero(), int16_t(3));
        QVERIFY2(c->Value() == values[n % values.size()], qPrintable(display(c->Value())));
    }
}

void TestForm1::doubleClickNotConfirmedLeavesOtherCells()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.Degit(5)->setZeroMode(2);
    answerCellDialog(s.services.dialogs, [&](CellSettingsDialog &dlg) {
        dlg.setShift(2);
        return int(QDialog::Rejected);
    });
    emit p.Degit(5)->DblClick();
    QVERIFY(s.console.isEnabled());
    QCOMPARE(p.Degit(5)->ZeroMode(), int16_t(2));
    for (int n = 1; n <= 70; ++n) {
        if (n == 5)
            continue;
        QCOMPARE(p.Degit(n)->ZeroMode(), int16_t(0));
        QCOMPARE(p.Degit(n)->Shift(), int16_t(0));
    }
}

void TestForm1::doubleClickIgnoredWithoutUserSet()
{
    StartedPanel s;
    Form1 &p = s.panel;
    int opened = 0;
    answerCellDialog(s.services.dialogs, [&](CellSettingsDialog &) { return ++opened, int(QDialog::Rejected); });
    p.Degit(9)->setUserSet(false);
    emit p.Degit(9)->DblClick();
    QCOMPARE(opened, 0);
    // The cell's own event reaches the handler.
    emit p.Degit(10)->DblClick();
    QCOMPARE(opened, 1);
}

void TestForm1::clock()
{
    TestServices services;
    FixedClock &fixed = services.clock;
    fixed.set(QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7)));
    Form1 p(services.services);
    PanelAccess::showClockTime(p);
    QCOMPARE(p.TimeDegit(0)->Value().toInt(), 9);
    QCOMPARE(p.TimeDegit(1)->Value().toInt(), 5);
    fixed.set(QDateTime(QDate(2026, 3, 4), QTime(23, 59, 0)));
    PanelAccess::showClockTime(p);
    QCOMPARE(p.TimeDegit(0)->Value().toInt(), 23);
    QCOMPARE(p.TimeDegit(1)->Value().toInt(), 59);

    // Display clear: timer off, both digits empty; no restart while hidden.
    PanelAccess::clockTimer(p).start();
    p.stopClock();
    QVERIFY(!PanelAccess::clockTimer(p).isActive());
    QCOMPARE(p.TimeDegit(0)->Value(), QVariant(QString()));
    QCOMPARE(p.TimeDegit(1)->Value(), QVariant(QString()));
    p.restartClockIfVisible();
    QVERIFY(!PanelAccess::clockTimer(p).isActive());
    p.TimeDegit(0)->show();
    p.restartClockIfVisible();
    QVERIFY(PanelAccess::clockTimer(p).isActive());
}

void TestForm1::formInfoInTwips()
{
    TestServices services;
    Form1 p(services.services);
    p.SetFormInfo(FormInfo{1500, 3000});
    QCOMPARE(p.pos(), QPoint(100, 200));
    QCOMPARE(p.GetFormInfo(), (FormInfo{1500, 3000}));
}

void TestForm1::screenshot()
{
    StartedPanel s;
    Form1 &p = s.panel;
    for (int n = 1; n <= 70; ++n)
        p.setCellValue(n, n <= 24 ? QVariant(n < 3 ? 0 : 150 + 10 * ((n - 3) / 2)) : QVariant(0));
    p.setChimei(QStringLiteral("市役所前"));
    QTest::qWait(50);
    QImage shot = p.grab().toImage();
    QVERIFY(shot.save(testOutputDir() + QStringLiteral("/panel-screenshot.png")));
    // The picture shows where no control stands: a grid line and the frame.
    const int gridX = PanelPicture::gridColumnLines()[4];
    QCOMPARE(QColor(shot.pixel(gridX, 120)), QColor(Qt::white));
    QVERIFY(qGray(shot.pixel(394, 4)) > 180);

    // A word style with padded numbers, lit up with the second backlight colour.
    mdlZ9_000::SeirikenNumSet(p, s.services.boxes, 5, 1);
    p.setSeiriNumColor(12648384);
    QVERIFY(p.grab().toImage().save(testOutputDir() + QStringLiteral("/panel-screenshot-words.png")));
}

void TestForm1::closeRequestGoesToTheConsole()
{
    TestServices services;
    Form1 panel(services.services);
    QWidget console;
    int closes = 0;
    struct Counter : QObject {
        int &n;
        explicit Counter(int &c) : n(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close) {
                ++n;
                e->ignore(); // the console asks first; here it is answered No
                return true;
            }
            return false;
        }
    } counter(closes);
    console.installEventFilter(&counter);
    // As the program connects it: asked once the panel's close is over.
    connect(&panel, &Form1::closeRequested, &console, &QWidget::close, Qt::QueuedConnection);
    panel.show();
    QVERIFY(!panel.close());
    QVERIFY(panel.isVisible());
    QTRY_COMPARE(closes, 1);
}

QTEST_MAIN(TestForm1)
#include "tst_Form1.moc"
