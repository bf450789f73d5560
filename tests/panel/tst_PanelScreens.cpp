// The panel fitted to the screen it is on, on two simulated screens of
// 1920 x 1080 and 1280 x 1024 side by side (the offscreen platform's screen
// configuration): the window covers that screen, the board keeps its
// proportions and lies in the middle, black around it.
#include "StartedPanel.h"
#include "display/M_DegitEmNB.h"
#include "panel/Form1.h"
#include "panel/PanelAccess.h"
#include "panel/PanelFrame.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QRegularExpression>
#include <QTest>

class TestPanelScreens : public QObject {
    Q_OBJECT
private slots:
    void twoScreens();
    void fitOnEachScreen_data();
    void fitOnEachScreen();
    void fullScreenOnTheSecondScreen();
    void sizesThatFitTheScreen_data();
    void sizesThatFitTheScreen();
    void startSizeReducedWithAWord();
};

void TestPanelScreens::twoScreens()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens[0]->geometry(), QRect(0, 0, 1920, 1080));
    QCOMPARE(screens[1]->geometry(), QRect(1920, 0, 1280, 1024));
}

void TestPanelScreens::fitOnEachScreen_data()
{
    QTest::addColumn<QPoint>("place");   // the 100 % place
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("board");    // in the window
    QTest::newRow("1920 x 1080") << QPoint(100, 100) << QRect(0, 0, 1920, 1080) << QRect(0, 93, 1920, 893);
    QTest::newRow("1280 x 1024") << QPoint(2000, 300) << QRect(1920, 0, 1280, 1024) << QRect(0, 214, 1280, 595);
}

void TestPanelScreens::fitOnEachScreen()
{
    QFETCH(QPoint, place);
    QFETCH(QRect, board);
    StartedPanel s;
    Form1 &p = s.panel;
    p.SetFormInfo(FormInfo{place.x() * 15, place.y() * 15});
    QCOMPARE(p.pos(), place);
    p.setZoom(PanelZoom{100, true});
    QTEST(p.geometry(), "window");
    QCOMPARE(PanelAccess::boardRect(p), board);
    // The proportions of 789 x 367, within a pixel.
    QVERIFY(std::abs(board.width() * 367.0 / 789.0 - board.height()) < 1.0);
    // The board's cells are where the design puts them, times the scale.
    const qreal scale = p.boardScale();
    QCOMPARE(p.Degit(1)->geometry().topLeft(), board.topLeft() + QPoint(qRound(173 * scale), qRound(49 * scale)));
    // Black above and below the board, the board itself drawn.
    const QImage shown = p.grab().toImage();
    QCOMPARE(shown.pixel(board.center().x(), board.top() - 5), qRgb(0, 0, 0));
    QCOMPARE(shown.pixel(board.center().x(), board.bottom() + 5), qRgb(0, 0, 0));
    QVERIFY(shown.pixel(board.left() + board.width() / 4, board.top() + 3) != qRgb(0, 0, 0));
    // The settings keep the 100 % place; back at 100 % the panel is there.
    QCOMPARE(p.GetFormInfo().left, place.x() * 15);
    p.setZoom(PanelZoom{100, false});
    QCOMPARE(p.geometry(), QRect(place, QSize(789, 367)));
}

void TestPanelScreens::fullScreenOnTheSecondScreen()
{
    StartedPanel s;
    Form1 &p = s.panel;
    p.SetFormInfo(FormInfo{2100 * 15, 500 * 15});
    p.setZoom(PanelZoom{150, false});
    p.setBoardFullScreen(true);
    QCOMPARE(p.geometry(), QRect(1920, 0, 1280, 1024));
    QCOMPARE(PanelAccess::boardRect(p), QRect(0, 214, 1280, 595));
    p.setBoardFullScreen(false);
    QCOMPARE(p.geometry(), QRect(2100, 500, 1184, 551));
}

void TestPanelScreens::sizesThatFitTheScreen_data()
{
    // On the 1920 x 1080 screen 243 % is the largest (1917 x 892), on the
    // 1280 x 1024 one 162 % (1278 x 595).
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("largest");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("1920 x 1080") << QPoint(100, 100) << 243 << QStringList{"zoom100", "zoom150", "zoom200", "zoomFit"};
    QTest::newRow("1280 x 1024") << QPoint(2000, 300) << 162 << QStringList{"zoom100", "zoom150", "zoomFit"};
}

void TestPanelScreens::sizesThatFitTheScreen()
{
    QFETCH(QPoint, place);
    QFETCH(int, largest);
    QFETCH(QStringList, offered);
    StartedPanel s;
    Form1 &p = s.panel;
    p.SetFormInfo(FormInfo{place.x() * 15, place.y() * 15});
    // The menu offers only what fits.
    QMenu *menu = p.contextMenu();
    emit menu->aboutToShow();
    QStringList enabled;
    for (QAction *a : menu->findChild<QMenu *>(QStringLiteral("zoomMenu"))->actions())
        if (a->isEnabled())
            enabled << a->objectName();
    QCOMPARE(enabled, offered);
    // Nor does it take more.
    const QScreen *screen = QGuiApplication::screenAt(place);
    p.setZoom(PanelZoom{300, false});
    QCOMPARE(p.size(), boardSize(largest / 100.0));
    QVERIFY(screen->availableGeometry().contains(QRect(screen->geometry().topLeft(), p.size())));
    p.setZoom(PanelZoom{150, false});
    QCOMPARE(p.size(), QSize(1184, 551));
}

void TestPanelScreens::startSizeReducedWithAWord()
{
    // A size the command line or the configuration asks for that does not
    // fit is reduced to the largest that does, and said so.
    StartedPanel s;
    QTest::ignoreMessage(QtWarningMsg, "fareboard: the panel at 300 % does not fit its screen (1920 x 1080); "
                                       "shown at 243 %");
    s.panel.setStartView(PanelZoom{300, false}, false, false);
    QCOMPARE(s.panel.size(), QSize(1917, 892));
    // One that fits is kept, without a word.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not fit")));
    s.panel.setStartView(PanelZoom{200, false}, false, false);
    QCOMPARE(s.panel.size(), QSize(1578, 734));
    // Moved by the settings onto the smaller screen, it takes what fits there.
    s.panel.SetFormInfo(FormInfo{2000 * 15, 300 * 15});
    QCOMPARE(s.panel.geometry(), QRect(2000, 300, 1278, 595));
}

int main(int argc, char **argv)
{
    // Two screens side by side, whatever platform ctest names.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" FAREBOARD_SOURCE_DIR "/tests/panel/two-screens.json");
    QApplication app(argc, argv);
    TestPanelScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelScreens.moc"
