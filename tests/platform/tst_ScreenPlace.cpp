/*
 * Checks the arithmetic that puts a window back where the user can reach it. A saved position is
 * either kept or replaced by a fallback point, a widened window is shifted left until it fits, and
 * twips become pixels. The _data slots fill tables that the slots of the same name read row by
 * row. The screens are plain rectangles passed in, so no result depends on the real display.
 */
#include "platform/ScreenPlace.h"
#include "platform/Twips.h"

#include <QTest>

#include <climits>

class TestScreenPlace : public QObject {
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void extremeTwips();
    void widenedWithinTheScreen_data();
    void widenedWithinTheScreen();
};

void TestScreenPlace::places_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("secondScreen");
    QTest::addColumn<QPoint>("expected");
    // Must equal the fallback point that places() passes in.
    const QPoint here(10, 20);
    const QSize console(353, 173);
    // One screen 1600 x 900, the second (when there) to its right, 1280 x 1024.
    QTest::newRow("on the screen") << QPoint(1247, 727) << console << false << QPoint(1247, 727);
    QTest::newRow("partly off, a corner reachable") << QPoint(1560, 860) << console << false << QPoint(1560, 860);
    // 1600 - 1569 = 31 columns stay visible, too few to grab; at 1568 there are 32 and the place
    // is kept.
    QTest::newRow("31 pixels across left") << QPoint(1569, 100) << console << false << here;
    QTest::newRow("32 pixels across left") << QPoint(1568, 100) << console << false << QPoint(1568, 100);
    // Only 173 - 160 = 13 rows reach into the screen.
    QTest::newRow("above the screen") << QPoint(100, -160) << console << false << here;
    QTest::newRow("far off, damaged file") << QPoint(13333, -3333) << console << false << here;
    QTest::newRow("on a screen since removed") << QPoint(2000, 300) << console << false << here;
    QTest::newRow("on the second screen") << QPoint(2000, 300) << console << true << QPoint(2000, 300);
    QTest::newRow("across both screens") << QPoint(1580, 300) << console << true << QPoint(1580, 300);
    QTest::newRow("negative, on no screen") << QPoint(-20000, 26667) << QSize(789, 367) << true << here;
    // The whole window is visible, which is enough although it is under 32 pixels.
    QTest::newRow("a window smaller than the grip") << QPoint(1590, 890) << QSize(10, 10) << false << QPoint(1590, 890);
}

void TestScreenPlace::places()
{
    QFETCH(QPoint, saved);
    QFETCH(QSize, size);
    QFETCH(bool, secondScreen);
    QFETCH(QPoint, expected);
    QList<QRect> screens{QRect(0, 0, 1600, 900)};
    if (secondScreen)
        screens.append(QRect(1600, 0, 1280, 1024));
    QCOMPARE(reachablePlace(saved, size, screens, QPoint(10, 20)), expected);
}

void TestScreenPlace::extremeTwips()
{
    // Any 32-bit value of a settings file turns into a pixel without overflow.
    static_assert(twipsToPixels(INT_MAX) == int((INT_MAX + 7LL) / 15));
    // INT_MIN is widened before the negation, which would overflow an int. An overflow inside
    // twipsToPixels() would not compile either, being in a constant expression.
    static_assert(twipsToPixels(INT_MIN) == -int((-(long long)INT_MIN + 7) / 15));
    // Rounds to nearest, alike on both sides of zero: (22 + 7) / 15 = 1, (23 + 7) / 15 = 2.
    static_assert(twipsToPixels(22) == 1 && twipsToPixels(23) == 2 && twipsToPixels(-23) == -2);
    QCOMPARE(reachablePlace(QPoint(twipsToPixels(INT_MAX), 0), QSize(100, 100), {QRect(0, 0, 800, 600)}, QPoint(3, 4)),
             QPoint(3, 4));
}

void TestScreenPlace::widenedWithinTheScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("left");
    // A 1280-px screen starting at 0; the widened console is 600 px wide.
    QTest::newRow("fits") << QRect(100, 700, 600, 200) << 100;
    QTest::newRow("ends at the edge") << QRect(680, 700, 600, 200) << 680;
    // 681 + 600 = 1281, so the window moves left by one.
    QTest::newRow("one past") << QRect(681, 700, 600, 200) << 680;
    QTest::newRow("bottom-right start place") << QRect(921, 700, 600, 200) << 680;
    // 1280 - 1400 would give -120; the screen's left edge wins.
    QTest::newRow("wider than the screen") << QRect(10, 0, 1400, 200) << 0;
}

void TestScreenPlace::widenedWithinTheScreen()
{
    QFETCH(QRect, frame);
    QFETCH(int, left);
    QCOMPARE(leftWithinScreen(frame, QRect(0, 0, 1280, 1024)), left);
    // The same on a second screen to the right of the first.
    QCOMPARE(leftWithinScreen(frame.translated(1280, 0), QRect(1280, 0, 1280, 1024)), left + 1280);
}

QTEST_MAIN(TestScreenPlace)
#include "tst_ScreenPlace.moc"
