#include "follow/FollowLogic.h"

#include <QTest>

using namespace follow;
using feed::StopStatus;

namespace {

constexpr qint64 kNow = 1775426640;

RouteTrips route()
{
    RouteTrips t;
    t.trips = {{"early", "s", 0x1F, 7 * 3600, 8 * 3600}, {"late", "s", 0x1F, 9 * 3600, 10 * 3600}};
    for (int i = 1; i <= 4; ++i)
        t.stops.push_back({"S" + QByteArray::number(i), i * 10});
    return t;
}

feed::Entity vehicle(const QByteArray &trip, const QByteArray &id, std::optional<int> seq, QByteArray stop = {},
                     StopStatus status = StopStatus::InTransitTo)
{
    feed::VehiclePosition v;
    v.trip.tripId = trip;
    v.vehicleId = id;
    v.stopSequence = seq;
    v.stopId = stop;
    v.status = status;
    return {id, false, v, std::nullopt};
}

feed::Entity update(const QByteArray &trip, std::vector<feed::StopTimeUpdate> stops)
{
    feed::TripUpdate u;
    u.trip.tripId = trip;
    u.stops = std::move(stops);
    return {"u" + trip, false, std::nullopt, u};
}

} // namespace

Q_DECLARE_METATYPE(feed::Message)
Q_DECLARE_METATYPE(follow::Selection)

class TestFollowLogic : public QObject {
    Q_OBJECT
private slots:
    void locate_data();
    void locate();
};

void TestFollowLogic::locate_data()
{
    QTest::addColumn<feed::Message>("message");
    QTest::addColumn<Selection>("selection");
    QTest::addColumn<QByteArray>("locked");
    QTest::addColumn<int>("record");   // -1: none
    QTest::addColumn<QByteArray>("trip");
    QTest::addColumn<int>("fault");

    auto msg = [](std::vector<feed::Entity> e, qint64 header = kNow) {
        feed::Message m;
        m.timestamp = header;
        m.entities = std::move(e);
        return m;
    };
    const Selection none;
    QTest::newRow("the earliest trip running")
        << msg({vehicle("late", "b2", 40), vehicle("early", "b1", 20)}) << none << QByteArray() << 1
        << QByteArray("early") << int(Fault::None);
    QTest::newRow("the trip followed kept")
        << msg({vehicle("early", "b1", 20), vehicle("late", "b2", 30)}) << none << QByteArray("late") << 2
        << QByteArray("late") << int(Fault::None);
    QTest::newRow("the vehicle named")
        << msg({vehicle("early", "b1", 20), vehicle("late", "b2", 30)}) << Selection{{}, "b2"} << QByteArray() << 2
        << QByteArray("late") << int(Fault::None);
    QTest::newRow("by stop id without a sequence")
        << msg({vehicle("early", "b1", std::nullopt, "S4")}) << none << QByteArray() << 3 << QByteArray("early")
        << int(Fault::None);
    QTest::newRow("a vehicle on another trip (the other direction)")
        << msg({vehicle("back", "b9", 20)}) << Selection{{}, "b9"} << QByteArray() << -1 << QByteArray()
        << int(Fault::NotOnRoute);
    QTest::newRow("off the route's stops (a detour)")
        << msg({vehicle("early", "b1", 25, "X")}) << none << QByteArray() << -1 << QByteArray()
        << int(Fault::NotOnRoute);
    QTest::newRow("none on the route's trips") << msg({vehicle("back", "b9", 20)}) << none << QByteArray() << -1
                                               << QByteArray() << int(Fault::NoVehicle);
    feed::Entity cancelled = vehicle("early", "b1", 20);
    cancelled.vehicle->trip.relation = feed::TripRelation::Canceled;
    QTest::newRow("cancelled") << msg({cancelled}) << none << QByteArray() << -1 << QByteArray()
                               << int(Fault::Cancelled);
    feed::Entity deleted = vehicle("early", "b1", 20);
    deleted.deleted = true;
    QTest::newRow("a deleted entity is gone") << msg({deleted}) << none << QByteArray() << -1 << QByteArray()
                                              << int(Fault::NoVehicle);
    QTest::newRow("stale") << msg({vehicle("early", "b1", 20)}, kNow - kStaleSeconds - 1) << none << QByteArray()
                           << -1 << QByteArray() << int(Fault::Stale);
    QTest::newRow("the feed's clock ahead")
        << msg({vehicle("early", "b1", 20)}, kNow + kClockAheadSeconds + 1) << none << QByteArray() << -1
        << QByteArray() << int(Fault::ClockAhead);
    // Trip updates where there is no position: the first stop still to come,
    // a skipped one passed over.
    QTest::newRow("trip update, skipped stop passed")
        << msg({update("early", {{10, {}, kNow - 60, {}, false, false}, {20, {}, kNow + 60, {}, true, false},
                                 {30, {}, kNow + 120, {}, false, false}})})
        << none << QByteArray() << 2 << QByteArray("early") << int(Fault::None);
    QTest::newRow("trip update without times to come")
        << msg({update("early", {{10, {}, kNow - 60, {}, false, false}})}) << none << QByteArray() << -1
        << QByteArray() << int(Fault::NoVehicle);
}

void TestFollowLogic::locate()
{
    QFETCH(feed::Message, message);
    QFETCH(Selection, selection);
    QFETCH(QByteArray, locked);
    QFETCH(int, record);
    QFETCH(QByteArray, trip);
    QFETCH(int, fault);
    const Reading r = follow::locate(route(), message, selection, locked, kNow);
    QCOMPARE(int(r.fault), fault);
    QCOMPARE(r.where ? r.where->record : -1, record);
    if (r.where)
        QCOMPARE(r.where->trip, trip);
}

QTEST_GUILESS_MAIN(TestFollowLogic)
#include "tst_FollowLogic.moc"
