// The LCD board's view of a stop: every ticket number's fare (past the 70
// cells too), the start section, 深夜料金, the next stops and the destination.
#include "route/LcdData.h"

#include <QTest>

namespace {

// Stops named A..; stop s has ticket number s and fare 10 * s + t for ticket t <= s.
DataIo route(int stops, int startSection = 1, int currentStop = 0)
{
    std::vector<StopRecord> records(static_cast<size_t>(stops));
    for (int s = 1; s <= stops; ++s) {
        StopRecord &r = records[size_t(s - 1)];
        r.name = QStringLiteral(" 停留所%1 ").arg(s);
        r.ticketNumber = int16_t(s);
        for (int t = 1; t <= s; ++t)
            r.column[size_t(t - 1)] = int16_t(10 * s + t);
        r.column[149] = 3; // data column 150: the step sound, not a fare
    }
    DataIo d;
    d.setStops(records);
    d.route.routeText = QStringLiteral("050");
    d.route.stopCount = int16_t(stops);
    d.route.startSection = int16_t(startSection);
    d.route.currentStop = int16_t(currentStop);
    return d;
}

} // namespace

class TestLcdData : public QObject {
    Q_OBJECT
private slots:
    void faresOfEveryTicketNumber();
    void startSectionAndLateNight();
    void nextStopsAndTheTerminal();
    void nothingShownWithoutARoute();
};

void TestLcdData::faresOfEveryTicketNumber()
{
    // 76 tickets: the last six lie past the fare cells; column 150 is no ticket.
    const DataIo d = route(76, 1, 75);
    const LcdView v = computeLcdView(d, false);
    QVERIFY(v.shown);
    QCOMPARE(v.fares.size(), size_t(76));
    QCOMPARE(v.fares[0], 761);
    QCOMPARE(v.fares[69], 830);
    QCOMPARE(v.fares[75], 836);
    // At a stop early on, the later ticket numbers have what the data says (0).
    const LcdView early = computeLcdView(route(76, 1, 2), false);
    QCOMPARE(early.fares.size(), size_t(76));
    QCOMPARE(early.fares[2], 33);
    QCOMPARE(early.fares[3], 0);
}

void TestLcdData::startSectionAndLateNight()
{
    DataIo d = route(8, 3, 5);
    d.SetStopData(6, 2 + 5, QVariant(-1)); // ticket 5 has no fare at stop 6
    const LcdView v = computeLcdView(d, true);
    // Before the start section the cells keep the route setting's 0.
    QCOMPARE(v.fares, (std::vector<int>{0, 0, 126, 128, -1, 132, 0, 0}));
    QVERIFY(v.lateNight);
}

void TestLcdData::nextStopsAndTheTerminal()
{
    const LcdView first = computeLcdView(route(6, 1, 1), false);
    QCOMPARE(first.routeText, QStringLiteral("050"));
    QCOMPARE(first.destination, QStringLiteral("停留所6"));
    QVERIFY(!first.terminal);
    QCOMPARE(first.stops, (std::vector<LcdStop>{{QStringLiteral("停留所2"), QString()},
                                                 {QStringLiteral("停留所3"), QString()},
                                                 {QStringLiteral("停留所4"), QString()},
                                                 {QStringLiteral("停留所5"), QString()}}));
    const LcdView nearEnd = computeLcdView(route(6, 1, 4), false);
    QCOMPARE(nearEnd.stops.size(), size_t(2));
    QVERIFY(!nearEnd.terminal);
    const LcdView last = computeLcdView(route(6, 1, 5), false);
    QCOMPARE(last.stops.size(), size_t(1));
    QVERIFY(last.terminal);
}

void TestLcdData::nothingShownWithoutARoute()
{
    QVERIFY(!computeLcdView(DataIo{}, false).shown);
    DataIo d = route(4);
    d.route.stopCount = 0; // a refused fare file
    QVERIFY(!computeLcdView(d, false).shown);
    d = route(4, 1, 4); // past the last stop
    QVERIFY(!computeLcdView(d, false).shown);
}

QTEST_APPLESS_MAIN(TestLcdData)
#include "tst_LcdData.moc"
