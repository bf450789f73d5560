#include "follow/FeedMessage.h"

#include <QTest>

using namespace feed;

class TestFeedMessage : public QObject {
    Q_OBJECT
private slots:
    void bytesOfTheStandard();
    void everyStatusAndRelation_data();
    void everyStatusAndRelation();
    void missingFields();
    void refused_data();
    void refused();
};

// A message written byte by byte by the standard's field numbers, so that a
// wrong number in the .proto shows here and not only against a real feed.
void TestFeedMessage::bytesOfTheStandard()
{
    const QByteArray header = QByteArray::fromHex("0a0b" "0a03322e30" "189ccb91d206");  // version 2.0, timestamp
    const QByteArray trip = QByteArray::fromHex("0a07") + "50_0_01" + QByteArray::fromHex("2a03") + "R50";
    QByteArray vehicle = QByteArray::fromHex("0a") + char(trip.size()) + trip;        // trip = 1
    vehicle += QByteArray::fromHex("4206" "0a04") + "bus1";                           // vehicle = 8 { id = 1 }
    vehicle += QByteArray::fromHex("1803" "2001" "3a06") + "120_01";                  // seq 3, STOPPED_AT, stop_id = 7
    vehicle += QByteArray::fromHex("28929b91d206");                                   // timestamp = 5
    QByteArray entity = QByteArray::fromHex("0a02") + "v1" + QByteArray::fromHex("22") + char(vehicle.size()) + vehicle;
    QByteArray update = QByteArray::fromHex("0a") + char(trip.size()) + trip;
    const QByteArray stu = QByteArray::fromHex("0804" "1206" "10e8d391d206" "2801");   // seq 4, arrival.time, SKIPPED
    update += QByteArray::fromHex("12") + char(stu.size()) + stu;
    QByteArray entity2 = QByteArray::fromHex("0a02") + "t1" + QByteArray::fromHex("1a") + char(update.size()) + update;
    const QByteArray bytes = header + QByteArray::fromHex("12") + char(entity.size()) + entity
                             + QByteArray::fromHex("12") + char(entity2.size()) + entity2;
    QString why;
    const std::optional<Message> m = decode(bytes, &why);
    QVERIFY2(m, qPrintable(why));
    QCOMPARE(m->version, QByteArray("2.0"));
    QCOMPARE(m->timestamp, std::optional<qint64>(1782867356));
    QCOMPARE(m->entities.size(), size_t(2));
    const VehiclePosition &v = *m->entities[0].vehicle;
    QCOMPARE(v.trip.tripId, QByteArray("50_0_01"));
    QCOMPARE(v.trip.routeId, QByteArray("R50"));
    QCOMPARE(v.vehicleId, QByteArray("bus1"));
    QCOMPARE(v.stopSequence, std::optional<int>(3));
    QCOMPARE(v.stopId, QByteArray("120_01"));
    QCOMPARE(v.status, StopStatus::StoppedAt);
    QCOMPARE(v.timestamp, std::optional<qint64>(1782861202));
    QVERIFY(!m->entities[0].tripUpdate);
    const TripUpdate &u = *m->entities[1].tripUpdate;
    QCOMPARE(u.stops.size(), size_t(1));
    QCOMPARE(u.stops[0].stopSequence, std::optional<int>(4));
    QCOMPARE(u.stops[0].arrival, std::optional<qint64>(1782868456));
    QVERIFY(u.stops[0].skipped && !u.stops[0].departure);
    // What encode writes is what the standard's numbers say.
    QCOMPARE(decode(encode(*m))->entities[0].vehicle->stopId, QByteArray("120_01"));
}

void TestFeedMessage::everyStatusAndRelation_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("relation");
    QTest::newRow("incoming, scheduled") << int(StopStatus::IncomingAt) << int(TripRelation::Scheduled);
    QTest::newRow("stopped, added") << int(StopStatus::StoppedAt) << int(TripRelation::Added);
    QTest::newRow("in transit, canceled") << int(StopStatus::InTransitTo) << int(TripRelation::Canceled);
    QTest::newRow("in transit, deleted") << int(StopStatus::InTransitTo) << int(TripRelation::Deleted);
    QTest::newRow("stopped, duplicated") << int(StopStatus::StoppedAt) << int(TripRelation::Duplicated);
}

void TestFeedMessage::everyStatusAndRelation()
{
    QFETCH(int, status);
    QFETCH(int, relation);
    Message m;
    m.timestamp = 100;
    VehiclePosition v;
    v.status = StopStatus(status);
    v.trip.relation = TripRelation(relation);
    v.stopSequence = 7;
    m.entities.push_back({"e", false, v, std::nullopt});
    const std::optional<Message> back = decode(encode(m));
    QVERIFY(back);
    QCOMPARE(int(back->entities.at(0).vehicle->status), status);
    QCOMPARE(int(back->entities.at(0).vehicle->trip.relation), relation);
}

void TestFeedMessage::missingFields()
{
    // Only the header's version is required: a vehicle without its status
    // is in transit (the standard's default), without a sequence has none.
    const QByteArray vehicleOnly = QByteArray::fromHex("0a050a03322e30" "1205" "0a0176" "2200");
    const std::optional<Message> m = decode(vehicleOnly);
    QVERIFY(m);
    QVERIFY(!m->timestamp);
    const VehiclePosition &v = *m->entities.at(0).vehicle;
    QCOMPARE(v.status, StopStatus::InTransitTo);
    QVERIFY(!v.stopSequence && !v.timestamp && v.trip.tripId.isEmpty() && v.vehicleId.isEmpty());
    QVERIFY(!v.trip.directionId);
}

void TestFeedMessage::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("empty") << QByteArray() << "the answer is empty";
    QTest::newRow("an HTML page") << QByteArray("<html><body>503</body></html>") << "not a GTFS-Realtime";
    QTest::newRow("JSON") << QByteArray("{\"header\":{}}") << "not a GTFS-Realtime";
    QTest::newRow("no header") << QByteArray::fromHex("1203" "0a0176") << "not a GTFS-Realtime";
    QTest::newRow("cut short") << QByteArray::fromHex("0a050a03322e") << "not a GTFS-Realtime";
    QTest::newRow("too large") << QByteArray(kMaxFeedBytes + 1, '\0') << "8388609 bytes, more than";
}

void TestFeedMessage::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QString got;
    QVERIFY(!decode(bytes, &got));
    QVERIFY2(got.startsWith(why), qPrintable(got));
}

QTEST_GUILESS_MAIN(TestFeedMessage)
#include "tst_FeedMessage.moc"
