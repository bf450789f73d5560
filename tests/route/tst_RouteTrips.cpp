#include "route/RouteTrips.h"

#include <QTest>

class TestRouteTrips : public QObject {
    Q_OBJECT
private slots:
    void writtenThenRead();
    void refused_data();
    void refused();
};

void TestRouteTrips::writtenThenRead()
{
    RouteTrips t;
    t.trips = {{"A", "平日", 0x1F, 7 * 3600, 25 * 3600 + 61}, {"B", "", 0, 0, 0}};
    t.stops = {{"S1", 1}, {"S2", 5}, {"S1", 9}};
    const QByteArray bytes = writeRouteTrips(t);
    QCOMPARE(bytes, QByteArray("trip,A,平日,1111100,07:00:00,25:01:01\ntrip,B,,0000000,00:00:00,00:00:00\n"
                               "stop,S1,1\nstop,S2,5\nstop,S1,9\n"));
    const std::optional<RouteTrips> back = parseRouteTrips(bytes, 3);
    QVERIFY(back);
    QCOMPARE(back->trips, t.trips);
    QCOMPARE(back->stops, t.stops);
    QCOMPARE(back->recordOfStop("S1", 1), 2); // a loop: the visit after the one given
    QCOMPARE(back->recordOfSequence(4), -1);

    t.trips[0].id = "a,b";
    QString why;
    QVERIFY(writeRouteTrips(t, &why).isEmpty());
    QVERIFY(why.contains("comma"));
}

void TestRouteTrips::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    const QByteArray trip = "trip,A,s,1111100,07:00:00,07:10:00\n";
    QTest::newRow("empty") << QByteArray() << "the file is empty";
    QTest::newRow("no trip") << QByteArray("stop,S,1\n") << "no trip line";
    QTest::newRow("too few stops") << trip + "stop,S,1\n" << "1 stop lines for the 2 stops";
    QTest::newRow("sequence not rising") << trip + "stop,S,2\nstop,T,2\n" << "line 3: the stop sequence does not rise";
    QTest::newRow("days") << QByteArray("trip,A,s,11111,07:00:00,07:10:00\n") << "line 1: not \"trip,";
    QTest::newRow("days not 0/1") << QByteArray("trip,A,s,1111102,07:00:00,07:10:00\n") << "line 1: the days";
    QTest::newRow("arrival first") << QByteArray("trip,A,s,1111100,07:10:00,07:00:00\n") << "line 1: the times";
    QTest::newRow("minutes") << QByteArray("trip,A,s,1111100,07:60:00,08:00:00\n") << "line 1: the times";
    QTest::newRow("trip after stops") << trip + "stop,S,1\n" + trip << "line 3: a trip line after";
    QTest::newRow("other line") << trip + "bus,S,1\n" << "line 2: neither";
    QTest::newRow("a carriage return inside an id") << trip + "stop,S\rT,1\nstop,U,2\n" << "line 2: a quote or";
    QTest::newRow("stop without number") << trip + "stop,S,x\nstop,T,3\n" << "line 2: not \"stop,";
}

void TestRouteTrips::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QString got;
    QVERIFY(!parseRouteTrips(bytes, 2, &got));
    QVERIFY2(got.startsWith(why), qPrintable(got));
}

QTEST_GUILESS_MAIN(TestRouteTrips)
#include "tst_RouteTrips.moc"
