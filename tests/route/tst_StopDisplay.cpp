/*
 * Checks what computeStopView() returns for one stop: an optional value per fare cell, the stop
 * name and an optional plugin call. Qt Test runs init() before each test function and data row, so
 * options, route and row start afresh and a test changes only the fields it is about. The clock is
 * a constant handed in, which keeps the date and time texts fixed. Cells are indexed from 0, so
 * cell 70 is cells[69], and an empty cell is not the same as a cell holding 0.
 */
#include "route/RouteFixtures.h"
#include "route/StopDisplay.h"

#include <QTest>

class TestStopDisplay : public QObject {
    Q_OBJECT
private slots:
    void init();
    void faresFromStartSection();
    void startSectionAbove70WritesNoFare();
    void lateNight_data();
    void lateNight();
    void informationNumbers_data();
    void informationNumbers();
    void laterInformationNumberWins();
    void dateText_data();
    void dateText();
    void pluginCall();
    void noPluginCallWhenPreviewOff();

private:
    Options m_options;
    RouteState m_route;
    StopRecord m_row;
    // Day, month, hour, minute and second have one digit each, so the expected texts 03-04-2026
    // and 09:05:07 check the zero padding too.
    const QDateTime m_now{QDate(2026, 3, 4), QTime(9, 5, 7)};
};

void TestStopDisplay::init()
{
    // This day becomes the fixed date 2026/03/01. It differs from the ticket date and from m_now,
    // so dateText() can tell which source was used.
    m_options = Options::defaults(QDate(2026, 3, 1));
    m_route = RouteState{};
    // The leading zeros tell the entered text from its number: a cell shows 00012, the plugin call
    // carries 12.
    m_route.routeText = QStringLiteral("00012");
    m_route.startSection = 1;
    m_route.ticketDate = QStringLiteral("02-28-2026");
    m_row = makeRoute(12)[11]; // stop 12: fares 1201..1212 for tickets 1..12
}

void TestStopDisplay::faresFromStartSection()
{
    m_route.startSection = 5;
    StopView v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    for (int cell = 1; cell <= 4; ++cell)
        QVERIFY2(!v.cells[size_t(cell - 1)].has_value(), "cells below the start section are left alone");
    // Fares stay in their own cells: cell 5 shows the fifth fare, 1205, and does not start again
    // at 1201.
    QCOMPARE(v.cells[4]->toInt(), 1205);
    QCOMPARE(v.cells[11]->toInt(), 1212);
    // Beyond the twelve fares of the row the cells are still written, with 0, unlike those below
    // the start section.
    QCOMPARE(v.cells[12]->toInt(), 0);
    QCOMPARE(v.cells[69]->toInt(), 0);
    QCOMPARE(v.name, QStringLiteral("停留所12"));
}

void TestStopDisplay::startSectionAbove70WritesNoFare()
{
    m_route.startSection = 71;
    m_options.digit.showTicketNumber = 1;
    m_options.digit.ticketNumberCell = 69;
    // Stop number 80 goes with the row of stop 12, so neither the 12 nor the name expected below
    // can come from that number.
    StopView v = computeStopView(m_row, 80, m_route, false, m_options, m_now, -1);
    for (int cell = 1; cell < 70; ++cell)
        QVERIFY(!v.cells[size_t(cell - 1)].has_value());
    QCOMPARE(v.cells[69]->toInt(), 12);
    QCOMPARE(v.name, QStringLiteral("停留所12"));
}

void TestStopDisplay::lateNight_data()
{
    QTest::addColumn<int>("fare");
    QTest::addColumn<bool>("late");
    QTest::addColumn<int>("shown");
    QTest::newRow("day fare") << 150 << false << 150;
    QTest::newRow("late fare doubles") << 150 << true << 300;
    // The exception is for the value -1, not for the sign: the next row doubles -5 to -10.
    QTest::newRow("-1 never doubles") << -1 << true << -1;
    QTest::newRow("other negative doubles") << -5 << true << -10;
    QTest::newRow("zero stays zero") << 0 << true << 0;
    // Fares are stored as int16_t, the shown value is an int: 40000 squeezed back into 16 bits
    // would read -25536.
    QTest::newRow("double past 16 bits stays whole") << 20000 << true << 40000;
    QTest::newRow("largest fare") << 32767 << true << 65534;
}

void TestStopDisplay::lateNight()
{
    QFETCH(int, fare);
    QFETCH(bool, late);
    QFETCH(int, shown);
    m_row.column[0] = int16_t(fare);
    StopView v = computeStopView(m_row, 12, m_route, late, m_options, m_now, -1);
    QCOMPARE(v.cells[0]->toInt(), shown);
}

void TestStopDisplay::informationNumbers_data()
{
    QTest::addColumn<int>("which"); // 0 stop order, 1 ticket number, 2 route, 3 data column
    QTest::addColumn<bool>("fromZero");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("stop order") << 0 << false << QVariant(5);
    // Counted from 0, stop 5 shows as 4.
    QTest::newRow("stop order from 0") << 0 << true << QVariant(4);
    QTest::newRow("ticket number") << 1 << false << QVariant(12);
    QTest::newRow("route as entered") << 2 << false << QVariant(QStringLiteral("00012"));
    QTest::newRow("data column 150") << 3 << false << QVariant(0); // 12 % 4
}

void TestStopDisplay::informationNumbers()
{
    QFETCH(int, which);
    QFETCH(bool, fromZero);
    QFETCH(QVariant, value);
    DigitOptionInfo &d = m_options.digit;
    d.countFromZero = fromZero ? 1 : 0;
    const int16_t cell = 69; // cell 70
    switch (which) {
    case 0: d.showStopOrder = 1; d.stopOrderCell = cell; break;
    case 1: d.showTicketNumber = 1; d.ticketNumberCell = cell; break;
    case 2: d.showRouteNumber = 1; d.routeNumberCell = cell; break;
    case 3: d.showDataColumn = 1; d.dataColumnCell = cell; d.dataColumn = 149; break;
    }
    StopView v = computeStopView(m_row, 5, m_route, false, m_options, m_now, -1);
    QCOMPARE(*v.cells[69], value);
    // QVariant can treat two different numeric types as equal, so the type is compared as well:
    // int for the numbers, QString for the route text.
    QCOMPARE(v.cells[69]->typeId(), value.typeId());
}

void TestStopDisplay::laterInformationNumberWins()
{
    DigitOptionInfo &d = m_options.digit;
    // All of them aim at cell 3, whose own fare is 1203. The route number replaces the stop order
    // and the ticket number; both of those would read 12, so the zeros in 00012 show which one is
    // left.
    d.showStopOrder = 1; d.stopOrderCell = 2;
    d.showTicketNumber = 1; d.ticketNumberCell = 2;
    d.showRouteNumber = 1; d.routeNumberCell = 2;
    StopView v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    QCOMPARE(v.cells[2]->toString(), QStringLiteral("00012"));
    // Data column index 0 is the first fare, 1201. It replaces the route number and cannot be
    // mistaken for the cell's own 1203.
    d.showDataColumn = 1; d.dataColumnCell = 2; d.dataColumn = 0;
    v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    QCOMPARE(v.cells[2]->toInt(), 1201);
}

void TestStopDisplay::dateText_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("date");
    QTest::newRow("today at each print") << 0 << QStringLiteral("03-04-2026");
    QTest::newRow("kept from the route setting") << 1 << QStringLiteral("02-28-2026");
    QTest::newRow("fixed") << 2 << QStringLiteral("2026/03/01");
}

void TestStopDisplay::dateText()
{
    QFETCH(int, choice);
    QFETCH(QString, date);
    SeirikenOptionInfo &s = m_options.seiriken;
    s.previewOn = 1;
    // One choice is selected per row and the other two are cleared, whatever the defaults were.
    s.datePerPrint = choice == 0 ? kSelected : 0;
    s.datePerRoute = choice == 1 ? kSelected : 0;
    s.dateFixed = choice == 2 ? kSelected : 0;
    StopView v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    // QVERIFY returns on failure, so the access below is not reached without a plugin call.
    QVERIFY(v.plugin);
    QCOMPARE(v.plugin->dateText, date);
}

void TestStopDisplay::pluginCall()
{
    m_options.seiriken.previewOn = 1;
    m_options.seiriken.pluginFile = QStringLiteral("/opt/t/a.4SP");
    StopView v = computeStopView(m_row, 12, m_route, false, m_options, m_now, 2);
    // With the default options the date is that of m_now, and the last argument, 2, comes back as
    // the company index.
    PluginCall expected{QStringLiteral("/opt/t/a.4SP"), QStringLiteral("停留所12"),
                        QStringLiteral("03-04-2026"), QStringLiteral("09:05:07"), 12, 12, 12, 2};
    QCOMPARE(*v.plugin, expected);
    // With no route text the route number is 0, and a company index of -1 is passed on as it is.
    m_route.routeText.clear();
    v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    QCOMPARE(v.plugin->routeNumber, 0);
    QCOMPARE(int(v.plugin->companyIndex), -1);
}

void TestStopDisplay::noPluginCallWhenPreviewOff()
{
    // The default options leave the preview off, and then no plugin call is filled in.
    StopView v = computeStopView(m_row, 12, m_route, false, m_options, m_now, -1);
    QVERIFY(!v.plugin);
}

QTEST_GUILESS_MAIN(TestStopDisplay)
#include "tst_StopDisplay.moc"
