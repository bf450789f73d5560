// Following a feed: against a scripted HTTP server on the loopback interface
// (steps, a skipped stop, an older message, a 500, a body that is not a feed,
// a stale feed, the vehicle gone, a cancelled trip, a slow answer), and the
// sample replay of route 50 from start to end; time on the fake clock.
#include "SpeechRecorder.h"
#include "TestFiles.h"
#include "TestServices.h"
#include "follow/FeedFollower.h"
#include "follow/FeedMessage.h"
#include "model/FileNames.h"
#include "platform/Cp932.h"
#include "ride/RideController.h"
#include "route/FareFile.h"
#include "route/RouteFixtures.h"
#include "sound/mdlM_Tape.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimeZone>

namespace {

class FakeBoard : public FareBoard {
public:
    void resetCell(int cell, bool) override { cells[size_t(cell - 1)] = QVariant(); }
    void setCellValue(int cell, const QVariant &value) override { cells[size_t(cell - 1)] = value; }
    QVariant cellValue(int cell) const override { return cells[size_t(cell - 1)]; }
    void setChimei(const QString &text) override { names << text; }
    void stopClock() override {}
    void restartClockIfVisible() override {}
    std::array<QVariant, kFareCells> cells{};
    QStringList names;
};

struct Ride {
    explicit Ride(const QString &fareFolder = {})
    {
        clock().set(QDateTime(QDate(2026, 4, 6), QTime(7, 0), QTimeZone(9 * 3600)));
        options = Options::defaults(clock().today());
        options.folder.fareFolder = fareFolder.isEmpty() ? dir.path() : fareFolder;
        options.folder.announcementFolder = dir.path();
        if (fareFolder.isEmpty())
            writeFile(dir.filePath(QStringLiteral("12.qm3")), serializeFareFile(makeRoute(5)));
    }
    FixedClock &clock() { return services.clock; }
    FakeScheduler &time() { return services.scheduler; }
    // The route set, its 3-second pause run on the fake clock.
    void setRoute(const QString &route)
    {
        time().singleShot(0, [this, route] { ride.setRoute(RouteEntry{route, QStringLiteral("1")}); });
        time().advance(5000);
        QVERIFY(ride.hasRoute());
    }
    qint64 now() { return clock().now().toSecsSinceEpoch(); }

    QTemporaryDir dir;
    SoundDeviceRecorder sounds;
    SpeechRecorderMaker speech{false};
    TestServices services{&sounds, &speech};
    Announcements announcements{sounds, speech, QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    Options options;
    FakeBoard board;
    DataIo data;
    RideController ride{board, data, announcements, options, services.services};
};

// Route 12's five stops S1..S5 (sequences by tens) and its trip T.
RouteTrips fiveStops()
{
    RouteTrips t;
    t.trips = {{"T", "平日", 0x1F, 7 * 3600, 8 * 3600}};
    for (int i = 1; i <= 5; ++i)
        t.stops.push_back({"S" + QByteArray::number(i), i * 10});
    return t;
}

QByteArray position(qint64 header, const QByteArray &trip, int sequence, feed::StopStatus status,
                    feed::TripRelation relation = feed::TripRelation::Scheduled)
{
    feed::Message m;
    m.timestamp = header;
    feed::VehiclePosition v;
    v.trip.tripId = trip;
    v.trip.relation = relation;
    v.vehicleId = "bus";
    v.stopSequence = sequence;
    v.status = status;
    m.entities.push_back({"e", false, v, std::nullopt});
    return feed::encode(m);
}

// Answers each request with the next of its script: a status and a body, or
// (hold) nothing at all.
class ScriptedServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool hold = false;
    };
    QList<Answer> script;
    int served = 0;
    QList<QTcpSocket *> held;

    ScriptedServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    if (!s->readAll().contains("\r\n\r\n") || served >= script.size())
                        return;
                    const Answer a = script[served++];
                    if (a.hold) {
                        held << s;
                        return;
                    }
                    s->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: application/x-protobuf\r\n"
                             "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n"
                             + a.body);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/feed.pb").arg(serverPort()); }
};

} // namespace

class TestFeedFollower : public QObject {
    Q_OBJECT
private slots:
    void scriptedFeed();
    void networkDown();
    void sampleReplayRidesRoute50();
    void sourceRefused();
};

void TestFeedFollower::scriptedFeed()
{
    Ride r;
    r.setRoute(QStringLiteral("12"));
    QSignalSpy shown(&r.ride, &RideController::stopShown);
    const qint64 t0 = r.now();
    using S = feed::StopStatus;
    ScriptedServer server;
    // Polls come every 15 s on the fake clock (the slow answer takes its 10 s more).
    server.script = {
        {200, position(t0, "T", 20, S::InTransitTo)},                    // → stop 2
        {200, position(t0 + 15, "T", 40, S::StoppedAt)},                 // stop 3 skipped: at 4 in one step
        {200, position(t0 + 1, "T", 50, S::StoppedAt)},                  // older than the last: nothing
        {500, "oops"},
        {200, "<html><body>maintenance</body></html>"},
        {200, position(t0 + 60 - 600, "T", 50, S::StoppedAt)},            // stale
        {200, position(t0 + 75, "OTHER", 50, S::StoppedAt)},              // no vehicle on the route's trips
        {200, position(t0 + 90, "T", 50, S::StoppedAt, feed::TripRelation::Canceled)},
        {200, {}, true},                                                  // slow: no answer
        {200, position(t0 + 130, "T", 50, S::IncomingAt)},                // resumes by itself → stop 5
    };
    QVERIFY(server.listen(QHostAddress::LocalHost));
    FeedFollower f(r.ride, r.services.services);
    QSignalSpy states(&f, &FeedFollower::stateChanged);
    FeedFollower::Settings s;
    s.source = server.url();
    s.intervalSeconds = 1; // raised to the 5-second floor
    QVERIFY(f.start(fiveStops(), s));

    struct Step {
        qint64 advanceMs;
        int served, currentStop;
        const char *state;
    };
    const Step steps[] = {
        {0, 1, 1, "追跡中（便 T、次は）"},
        {5000, 2, 3, "追跡中（便 T、停車中）"},
        {5000, 3, 3, "追跡中（便 T、停車中）"},
        {5000, 4, 3, "フィードがエラー 500 を返しました。再試行します"},
        {5000, 5, 3, "フィードの内容が GTFS-Realtime ではありません。再試行します"},
        {5000, 6, 3, "フィードが更新されていません。更新を待っています"},
        {5000, 7, 3, "この系統の便の車両がフィードにありません。現れるのを待っています"},
        {5000, 8, 3, "この便は運休です。次の便を待っています"},
        {5000, 9, 3, nullptr},
        {10000, 9, 3, "フィードの応答が遅すぎます。再試行します"},
        {5000, 10, 4, "追跡中（便 T、まもなく）"},
    };
    for (const Step &st : steps) {
        r.time().advance(st.advanceMs);
        QTRY_COMPARE(server.served, st.served);
        if (st.state)
            QTRY_COMPARE(f.stateText(), QString::fromUtf8(st.state));
        QCOMPARE(r.ride.route().currentStop, st.currentStop);
    }
    // Each stop shown once, the skipped one never, nothing shown twice or back.
    QList<int> stops;
    for (const QList<QVariant> &a : shown)
        stops << a.at(0).toInt();
    QCOMPARE(stops, (QList<int>{1, 3, 4}));
    QVERIFY(!r.board.names.contains(QStringLiteral("停留所3")));
}

void TestFeedFollower::networkDown()
{
    Ride r;
    r.setRoute(QStringLiteral("12"));
    quint16 port = 0;
    {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        port = gone.serverPort();
    }
    FeedFollower f(r.ride, r.services.services);
    FeedFollower::Settings s;
    s.source = QStringLiteral("http://127.0.0.1:%1/feed.pb").arg(port);
    QVERIFY(f.start(fiveStops(), s));
    r.time().advance(0);
    QTRY_VERIFY(f.stateText().startsWith(QStringLiteral("フィードに接続できません")));
    QCOMPARE(r.ride.route().currentStop, 0);
    QVERIFY(f.following()); // it tries again by itself
}

void TestFeedFollower::sampleReplayRidesRoute50()
{
    const QString samples = QStringLiteral(FAREBOARD_BINARY_DIR "/samples");
    Ride r(samples);
    r.setRoute(QStringLiteral("50"));
    QString why;
    std::optional<RouteTrips> trips = loadRouteTrips(tripsFilePath(samples, QStringLiteral("50")), 8, &why);
    QVERIFY2(trips, qPrintable(why));
    QSignalSpy shown(&r.ride, &RideController::stopShown);
    FeedFollower f(r.ride, r.services.services);
    QSignalSpy done(&f, &FeedFollower::replayFinished);
    FeedFollower::Settings s;
    s.source = samples + QStringLiteral("/replay50");
    s.speed = 10;
    QVERIFY2(f.start(std::move(*trips), s, &why), qPrintable(why));
    for (int i = 0; i < 400 && done.isEmpty(); ++i)
        r.time().advance(3000);
    QCOMPARE(done.size(), 1);
    QList<int> stops;
    for (const QList<QVariant> &a : shown)
        stops << a.at(0).toInt();
    QCOMPARE(stops, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(f.stateText(), QStringLiteral("記録したフィードの再生が終わりました"));
}

void TestFeedFollower::sourceRefused()
{
    Ride r;
    r.setRoute(QStringLiteral("12"));
    FeedFollower f(r.ride, r.services.services);
    FeedFollower::Settings s;
    QString why;
    s.source = QStringLiteral("ftp://example.invalid/feed");
    QVERIFY(!f.start(fiveStops(), s, &why));
    QVERIFY2(why.contains("neither an http"), qPrintable(why));
    s.source = r.dir.path(); // a folder without messages
    QVERIFY(!f.start(fiveStops(), s, &why));
    QVERIFY2(why.contains("no recorded messages"), qPrintable(why));
    QCOMPARE(FeedFollower::replayFileTime(FeedFollower::replayFileName(1775426640)), 1775426640);
    QCOMPARE(FeedFollower::replayFileTime(QStringLiteral("x.pb")), -1);
}

QTEST_MAIN(TestFeedFollower)
#include "tst_FeedFollower.moc"
