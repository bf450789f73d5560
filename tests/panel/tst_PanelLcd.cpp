// The LCD board in the panel window: chosen in the menu 表示器, drawn over the
// board area at the panel's size (so 画像として保存 and the recording show it),
// the cells' rules handed to it, and the LED board as it was when it comes back.
#include "panel/StartedPanel.h"
#include "display/LcdScreen.h"
#include "display/M_DegitEmNB.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

LcdView view76()
{
    LcdView v;
    v.shown = true;
    v.routeText = QStringLiteral("50");
    v.destination = QStringLiteral("市民病院");
    v.stops = {{QStringLiteral("中央駅"), QStringLiteral("チュウオウエキ")}, {QStringLiteral("県庁前"), QString()}};
    for (int t = 1; t <= 76; ++t)
        v.fares.push_back(t == 3 ? 0 : 150 + 10 * t);
    return v;
}

QAction *menuAction(Form1 &panel, const QString &name)
{
    return panel.contextMenu()->findChild<QAction *>(name);
}

} // namespace

class TestPanelLcd : public QObject {
    Q_OBJECT
private slots:
    void chosenInTheMenuAndBack();
    void drawnForTheBoardsSize();
    void cellsRulesHandedToIt();
};

void TestPanelLcd::chosenInTheMenuAndBack()
{
    StartedPanel s;
    Form1 &panel = s.panel;
    for (int n = 1; n <= kFareCells; ++n)
        panel.setCellValue(n, QVariant(100 + n));
    panel.setChimei(QStringLiteral("中央駅"));
    const QImage led = panel.boardImage();
    QSignalSpy told(&panel, &Form1::boardStyleChanged);
    QAction *lcdAction = menuAction(panel, QStringLiteral("boardLcd"));
    QAction *ledAction = menuAction(panel, QStringLiteral("boardLed"));
    QVERIFY(lcdAction && ledAction);
    panel.contextMenu(); // synced as it opens
    QMetaObject::invokeMethod(panel.contextMenu(), "aboutToShow");
    QVERIFY(ledAction->isChecked() && !lcdAction->isChecked());

    panel.setLcdView(view76());
    lcdAction->trigger();
    QCOMPARE(panel.boardStyle(), BoardStyle::Lcd);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0][0].value<BoardStyle>(), BoardStyle::Lcd);
    QVERIFY(panel.lcdScreen()->isVisible());
    QVERIFY(panel.boardImage() != led);

    ledAction->trigger();
    QCOMPARE(panel.boardStyle(), BoardStyle::Led);
    QCOMPARE(told.size(), 2);
    QVERIFY(!panel.lcdScreen()->isVisible());
    QCOMPARE(panel.boardImage(), led);
    // Choosing what is shown tells nothing.
    ledAction->trigger();
    QCOMPARE(told.size(), 2);
}

void TestPanelLcd::drawnForTheBoardsSize()
{
    StartedPanel s;
    Form1 &panel = s.panel;
    panel.setStartBoardStyle(BoardStyle::Lcd);
    panel.setLcdView(view76());
    for (int percent : {100, 200}) {
        panel.setZoom(PanelZoom{percent, false});
        const QRect board = panel.boardRect();
        QCOMPARE(panel.lcdScreen()->geometry(), board);
        // The saved picture is the LCD board drawn at that size (the
        // rounded corners aside).
        const QImage saved = panel.boardImage();
        QCOMPARE(saved.size(), board.size());
        const QImage drawn = panel.lcdScreen()->image(board.size());
        const QRect inner = QRect(QPoint(), board.size()).adjusted(40, 40, -40, -40);
        QCOMPARE(saved.copy(inner).convertToFormat(QImage::Format_RGB32),
                 drawn.copy(inner).convertToFormat(QImage::Format_RGB32));
    }
}

void TestPanelLcd::cellsRulesHandedToIt()
{
    StartedPanel s;
    Form1 &panel = s.panel;
    panel.Degit(3)->setZeroMode(3); // 0 shows as 0 in cell 3
    panel.Degit(70)->setZeroMode(3);
    panel.setLcdView(view76());
    const lcd::Look &look = panel.lcdScreen()->look();
    QCOMPARE(lcd::fareText(0, 3, look), QStringLiteral("0"));
    QCOMPARE(lcd::fareText(0, 2, look), QString());
    QCOMPARE(lcd::fareText(0, 76, look), QStringLiteral("0"));
}

QTEST_MAIN(TestPanelLcd)
#include "tst_PanelLcd.moc"
