// The LCD board: which ticket numbers each fare page holds, the child fare,
// the state and destination texts, the cells' rules on its fares, the pages
// turned on the fake clock and what the drawing shows.
#include "TestServices.h"
#include "display/LcdScreen.h"

#include <QPainter>
#include <QTest>

namespace {

LcdView view(int tickets, bool terminal = false)
{
    LcdView v;
    v.shown = true;
    v.routeText = QStringLiteral("50");
    v.destination = QStringLiteral("市民病院");
    v.stops = {{QStringLiteral("中央駅"), QStringLiteral("チュウオウエキ")},
               {QStringLiteral("本町二丁目"), QString()},
               {QStringLiteral("県庁前"), QString()}};
    v.terminal = terminal;
    for (int t = 1; t <= tickets; ++t)
        v.fares.push_back(100 + 10 * t);
    return v;
}

// Pixels of `image` inside `r` that differ from the colour at r's top-left corner.
int marked(const QImage &image, const QRect &r)
{
    const QRgb ground = image.pixel(r.topLeft());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) != ground;
    return n;
}

} // namespace

class TestLcdBoard : public QObject {
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void childFareRoundsUpToTenYen_data();
    void childFareRoundsUpToTenYen();
    void stateAndDestination();
    void faresFollowTheCellsRules();
    void pagesTurnOnTheTimer();
    void drawing();
};

void TestLcdBoard::pages_data()
{
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<int>("tickets");
    QTest::addColumn<bool>("child");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("firstOfPages"); // the first ticket number of each page
    QTest::addColumn<int>("last");                 // the last page's last ticket number
    const QSizeF board = lcd::fareGridArea().size(); // 462 x 319 at the board's design size
    QTest::newRow("76 at the board's size") << board << 76 << false << 8 << 7 << QList<int>{1, 57} << 76;
    QTest::newRow("76 with the child row") << board << 76 << true << 8 << 5 << QList<int>{1, 41} << 76;
    QTest::newRow("150, the most a file holds") << board << 150 << false << 8 << 7 << QList<int>{1, 57, 113} << 150;
    QTest::newRow("56 fill one page") << board << 56 << false << 8 << 7 << QList<int>{1} << 56;
    QTest::newRow("20: only the rows needed") << board << 20 << false << 8 << 3 << QList<int>{1} << 20;
    QTest::newRow("5: one row of larger cells") << board << 5 << false << 5 << 1 << QList<int>{1} << 5;
    QTest::newRow("a tiny area: one a page") << QSizeF(30, 20) << 3 << false << 1 << 1 << QList<int>{1, 2, 3} << 3;
    QTest::newRow("twice the size: more a page") << QSizeF(924, 638) << 150 << false << 16 << 10 << QList<int>{1} << 150;
}

void TestLcdBoard::pages()
{
    QFETCH(QSizeF, area);
    QFETCH(int, tickets);
    QFETCH(bool, child);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<int>, firstOfPages);
    QFETCH(int, last);
    const lcd::Grid g = lcd::fareGrid(area, tickets, child);
    QCOMPARE(g.columns, columns);
    QCOMPARE(g.rows, rows);
    const int pages = lcd::pageCount(tickets, g.perPage());
    QCOMPARE(pages, int(firstOfPages.size()));
    int next = 1;
    for (int p = 0; p < pages; ++p) {
        const std::vector<int> on = lcd::pageTickets(p, g.perPage(), tickets);
        QVERIFY(!on.empty());
        QCOMPARE(on.front(), firstOfPages[p]);
        // Every ticket number once, in order, across the pages.
        for (int t : on)
            QCOMPARE(t, next++);
    }
    QCOMPARE(next - 1, last);
    // The page after the last is the first again.
    QCOMPARE(lcd::pageTickets(pages, g.perPage(), tickets).front(), 1);
    QCOMPARE(lcd::pageMark(pages - 1, pages), pages > 1 ? QStringLiteral("%1/%1").arg(pages) : QString());
}

void TestLcdBoard::childFareRoundsUpToTenYen_data()
{
    QTest::addColumn<int>("adult");
    QTest::addColumn<int>("child");
    QTest::newRow("even tens") << 200 << 100;
    QTest::newRow("five yen up") << 210 << 110;
    QTest::newRow("230") << 230 << 120;
    QTest::newRow("170") << 170 << 90;
    QTest::newRow("ten") << 10 << 10;
    QTest::newRow("odd yen") << 145 << 80;
    QTest::newRow("late night 460") << 460 << 230;
    QTest::newRow("zero stays") << 0 << 0;
    QTest::newRow("no fare stays") << -1 << -1;
}

void TestLcdBoard::childFareRoundsUpToTenYen()
{
    QFETCH(int, adult);
    QFETCH(int, child);
    QCOMPARE(lcd::childFare(adult), child);
}

void TestLcdBoard::stateAndDestination()
{
    QCOMPARE(lcd::stateText(lcd::stopState(view(3), false)), QStringLiteral("次は"));
    QCOMPARE(lcd::stateText(lcd::stopState(view(3), true)), QStringLiteral("まもなく"));
    // The last stop is 終点 however near it is.
    QCOMPARE(lcd::stateText(lcd::stopState(view(3, true), true)), QStringLiteral("終点"));
    QCOMPARE(lcd::destinationText(view(3)), QStringLiteral("市民病院行き"));
    QCOMPARE(lcd::destinationText(LcdView{}), QString());
}

void TestLcdBoard::faresFollowTheCellsRules()
{
    lcd::Look look;
    // Without rules: the cells' defaults (0 blank, four digits).
    QCOMPARE(lcd::fareText(0, 1, look), QString());
    QCOMPARE(lcd::fareText(230, 1, look), QStringLiteral("230"));
    QCOMPARE(lcd::fareText(12345, 1, look), QStringLiteral("2345"));
    // A ticket past the cells takes the last cell's rules.
    look.rules = {DegitRules{0, 0, 0, 4}, DegitRules{3, 0, 0, 4}};
    QCOMPARE(lcd::fareText(0, 1, look), QString());
    QCOMPARE(lcd::fareText(0, 2, look), QStringLiteral("0"));
    QCOMPARE(lcd::fareText(-1, 76, look), QStringLiteral("0"));
}

void TestLcdBoard::pagesTurnOnTheTimer()
{
    TestServices s;
    LcdScreen screen(s.services.scheduler, s.services.clock);
    screen.resize(789, 367);
    screen.setView(view(76));
    screen.show();
    QCOMPARE(screen.pages(), 2);
    QCOMPARE(screen.page(), 0);
    QCOMPARE(screen.look().clock, QTime(9, 0));
    s.scheduler.advance(lcd::kDefaultPageMs - 1);
    QCOMPARE(screen.page(), 0);
    s.scheduler.advance(1);
    QCOMPARE(screen.page(), 1);
    s.scheduler.advance(lcd::kDefaultPageMs);
    QCOMPARE(screen.page(), 0);
    // The clock follows the clock handed in, by the minute.
    s.scheduler.advance(60 * 1000);
    QCOMPARE(screen.look().clock, QTime(9, 1));
    // On the second page, a stop with fewer tickets starts from the first.
    if (screen.page() == 0)
        s.scheduler.advance(lcd::kDefaultPageMs);
    QCOMPARE(screen.page(), 1);
    screen.setView(view(30));
    QCOMPARE(screen.pages(), 1);
    QCOMPARE(screen.page(), 0);
    s.scheduler.advance(lcd::kDefaultPageMs);
    QCOMPARE(screen.page(), 0);
    // Hidden, it turns nothing.
    screen.setView(view(76));
    screen.hide();
    s.scheduler.advance(lcd::kDefaultPageMs * 3);
    QCOMPARE(screen.page(), 0);
}

void TestLcdBoard::drawing()
{
    TestServices s;
    LcdScreen screen(s.services.scheduler, s.services.clock);
    const QSize size(789, 367);
    const QRect fares = lcd::fareGridArea().toAlignedRect().adjusted(2, 2, -2, -2);
    const QRect name = lcd::nameScreen().toAlignedRect().adjusted(4, 60, -4, -4);
    // Nothing shown: the fare screen is dark, the name screen has only its clock.
    const QImage dark = screen.image(size);
    QCOMPARE(marked(dark, fares), 0);
    QCOMPARE(marked(dark, name), 0);

    screen.setView(view(76));
    const QImage first = screen.image(size);
    QVERIFY(marked(first, fares) > 2000);
    // The next stop's name in large type: many pixels in the name screen.
    QVERIFY(marked(first, name) > 1500);
    s.scheduler.advance(lcd::kDefaultPageMs);
    screen.show();
    s.scheduler.advance(lcd::kDefaultPageMs);
    const QImage second = screen.image(size);
    QCOMPARE(screen.page(), 1);
    QVERIFY(second.copy(fares) != first.copy(fares));
    QCOMPARE(second.copy(name), first.copy(name));
    // 「とまります」 lights in its place only when pressed.
    const QRect lamp = lcd::stopLamp().toAlignedRect();
    QCOMPARE(marked(second, lamp), 0);
    screen.setStopRequested(true);
    const QImage lit = screen.image(size);
    QVERIFY(marked(lit, lamp.adjusted(10, 6, -10, -6)) > 300);
    screen.setStopRequested(false);

    // Drawn for its size: twice the size is the same picture, twice as fine.
    const QImage twice = screen.image(size * 2);
    const QImage down = twice.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int far = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            far += qAbs(qGray(down.pixel(x, y)) - qGray(second.pixel(x, y))) > 96;
    QVERIFY2(far < size.width() * size.height() / 50, qPrintable(QString::number(far)));
}

QTEST_MAIN(TestLcdBoard)
#include "tst_LcdBoard.moc"
