// The ride controller on its own: no widget, the board a recording fake,
// time on the fake clock (the route setting's 3-second pause included).
#include "SpeechRecorder.h"
#include "TestServices.h"
#include "ride/RideAccess.h"
#include "route/RouteFixtures.h"

#include "platform/Cp932.h"
#include "ride/RideController.h"
#include "sound/mdlM_Tape.h"

#include "TestFiles.h"

#include <QSignalSpy>
#include <QTest>

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The board as a ride sees it: every cell, the stop names in order, the clock.
class FakeBoard : public FareBoard {
public:
    void resetCell(int cell, bool lampTest) override
    {
        cells[size_t(cell - 1)] = QVariant();
        lamp[size_t(cell - 1)] = lampTest;
    }
    void setCellValue(int cell, const QVariant &value) override
    {
        cells[size_t(cell - 1)] = value;
        lamp[size_t(cell - 1)] = false;
    }
    QVariant cellValue(int cell) const override { return cells[size_t(cell - 1)]; }
    void setChimei(const QString &text) override { names << text; }
    void stopClock() override { ++clockStops; }
    void restartClockIfVisible() override { ++clockRestarts; }

    int fare(int cell) const { return cells[size_t(cell - 1)].toInt(); }
    bool allLamps() const { return std::all_of(lamp.begin(), lamp.end(), [](bool b) { return b; }); }
    bool allBlank() const
    {
        return std::all_of(cells.begin(), cells.end(), [](const QVariant &v) { return !v.isValid(); });
    }

    std::array<QVariant, kFareCells> cells{};
    std::array<bool, kFareCells> lamp{};
    QStringList names;
    int clockStops = 0;
    int clockRestarts = 0;
};

// Route 12 of three stops with its sounds and, when asked, announcement
// lines (by default two that each step the route); speech available.
struct Ride {
    explicit Ride(bool withLines = true,
                  const QString &lines = QStringLiteral("次は、停留所2です。,1,1\r\n次は、停留所3です。,1,1\r\n"))
    {
        clock().set(QDateTime(QDate(2031, 4, 1), QTime(9, 0)));
        writeFile(dir.filePath(QStringLiteral("12.qm3")), serializeFareFile(makeRoute(3)));
        for (const char *f : {"set.wav", "step.wav", "pre1.wav"})
            writeFile(dir.filePath(QLatin1String(f)), "RIFF");
        if (withLines)
            writeFile(dir.filePath(QStringLiteral("12tp.csv")), cp932::encode(lines));
        options = Options::defaults(clock().today());
        options.folder.fareFolder = dir.path();
        options.folder.announcementFolder = dir.path();
        options.sound.routeSetSound = dir.filePath(QStringLiteral("set.wav"));
        options.sound.stepSound = dir.filePath(QStringLiteral("step.wav"));
        options.sound.preAlways = 0;
        options.sound.preByFlag = kSelected;
        options.sound.preSoundFor = {dir.filePath(QStringLiteral("pre1.wav")), QString(), QString()};
        announcements.InitSpeech();
    }
    FixedClock &clock() { return services.clock; }
    FakeScheduler &time() { return services.scheduler; }
    QStringList &spoken() { return speech.log->calls; }

    QTemporaryDir dir;
    SoundDeviceRecorder sounds;
    SpeechRecorderMaker speech{true};
    TestServices services{&sounds, &speech};
    Announcements announcements{sounds, speech, QStringLiteral("Debian GNU/Linux 12 (bookworm)")};
    Options options;
    FakeBoard board;
    DataIo data;
    RideController ride{board, data, announcements, options, services.services};
};

} // namespace

class TestRideController : public QObject {
    Q_OBJECT
private slots:
    void wholeRideOnTheFakeClock();
    void nothingMovesWithoutARoute();
    void refusedRouteKeepsTheRideShown();
    void displayClearAndLateNight();
    void runWithoutAnnouncementsAndPause();
    void runSpeaksTheArrivalAtTheTerminal();
    void timetableNotUsedSaysWhyOnce();
    void stopRequestLampsLife();
};

void TestRideController::wholeRideOnTheFakeClock()
{
    Ride r;
    QSignalSpy set(&r.ride, &RideController::routeSet);
    QSignalSpy shown(&r.ride, &RideController::stopShown);
    QSignalSpy finished(&r.ride, &RideController::runFinished);
    QSignalSpy states(&r.ride, &RideController::runStateChanged);
    QVERIFY(r.ride.speechAvailable());
    QVERIFY(!r.ride.announcementsUsable()); // no route's lines yet

    // The route setting: the lamp test is on for the whole pause of 3 s.
    QString nameInPause;
    bool lampsInPause = false;
    r.time().singleShot(2999, [&] {
        nameInPause = r.board.names.last();
        lampsInPause = r.board.allLamps();
    });
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    QCOMPARE(nameInPause, QStringLiteral("系統選別中"));
    QVERIFY(lampsInPause);
    QCOMPARE(r.time().now(), 3000);
    QCOMPARE(r.board.names, (QStringList{QStringLiteral("系統選別中"), QStringLiteral("停留所1")}));
    QCOMPARE(r.board.fare(1), 101);
    QCOMPARE(r.board.fare(2), 0); // zeroed after the lamp test, beyond the stop's tickets
    QCOMPARE(r.sounds.played, QStringList{QStringLiteral("S1 set.wav 0")});
    QCOMPARE(set.size(), 1);
    QCOMPARE(shown.takeFirst().at(0).toInt(), 0);
    QVERIFY(r.ride.announcementsUsable());

    // An announcement: its sound, its words, then the step its flag asks for.
    r.sounds.played.clear();
    r.ride.announceNext();
    QCOMPARE(r.sounds.played, (QStringList{QStringLiteral("S3 pre1.wav 1"), QStringLiteral("S2 step.wav 0")}));
    QCOMPARE(r.spoken(), (QStringList{QStringLiteral("stop"), QStringLiteral("speak 次は、停留所2です。")}));
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
    QCOMPARE(r.board.fare(1), 201);

    // The automatic run, repeating: 20 s a stop by the next line, then 20 s
    // at the last stop and the route setting again.
    r.ride.setAutoRunSettings({20, 1, true});
    r.ride.runAutoRun();
    QCOMPARE(r.ride.runState(), RideController::RunState::Running);
    r.spoken().clear();
    r.time().advance(19999);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
    r.time().advance(1);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    QCOMPARE(r.spoken(), (QStringList{QStringLiteral("stop"), QStringLiteral("speak 次は、停留所3です。")}));
    r.time().advance(20000);
    // The repeat: lamp test, pause, start section, and the run goes on.
    QCOMPARE(r.board.names.mid(r.board.names.size() - 2),
             (QStringList{QStringLiteral("系統選別中"), QStringLiteral("停留所1")}));
    QCOMPARE(set.size(), 2);
    QCOMPARE(r.ride.runState(), RideController::RunState::Running);
    QVERIFY(finished.isEmpty());

    // Without repeat the next pass ends at the last stop, and says so once.
    AutoRun::Settings once{20, 1, false};
    r.ride.setAutoRunSettings(once);
    r.time().advance(40000);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(r.ride.runState(), RideController::RunState::Off);
    QCOMPARE(states.last().at(0).value<RideController::RunState>(), RideController::RunState::Off);
    QVERIFY(!RideAccess::autoRunTimerActive(r.ride));
    const QStringList names = r.board.names;
    r.time().advance(600000);
    QCOMPARE(r.board.names, names);
    QCOMPARE(finished.size(), 1);
}

void TestRideController::nothingMovesWithoutARoute()
{
    Ride r;
    QSignalSpy states(&r.ride, &RideController::runStateChanged);
    r.ride.stepForward();
    r.ride.stepBack();
    r.ride.announceNext();
    r.ride.runAutoRun();
    r.ride.setDisplayCleared(true);
    r.time().advance(60000);
    QCOMPARE(r.board.names, QStringList());
    QVERIFY(r.sounds.calls.isEmpty());
    QVERIFY(r.spoken().isEmpty());
    QVERIFY(states.isEmpty());
    QVERIFY(!r.ride.displayCleared());
}

void TestRideController::refusedRouteKeepsTheRideShown()
{
    Ride r;
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("2")}));
    QSignalSpy errors(&r.ride, &RideController::errorOccurred);
    const auto cells = r.board.cells;
    const qint64 before = r.time().now();

    QVERIFY(!r.ride.setRoute({QStringLiteral("7"), QStringLiteral("1")}));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.first().at(0).toString(), QStringLiteral("指定した系統のデータがありません..."));
    QCOMPARE(r.board.cells, cells);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
    QCOMPARE(r.time().now(), before); // no lamp test, no pause
    QCOMPARE(r.ride.route().routeText, QStringLiteral("7")); // the number keyed is kept

    // The route set before still steps.
    r.ride.stepForward();
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    r.ride.stepForward(); // the last stop: nothing more
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    QCOMPARE(r.board.names.count(QStringLiteral("停留所3")), 1);
}

void TestRideController::displayClearAndLateNight()
{
    Ride r(false);
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    r.ride.setAutoRunSettings({20, 1, false});
    r.ride.runAutoRun();
    QSignalSpy cleared(&r.ride, &RideController::displayClearedChanged);

    r.ride.setDisplayCleared(true);
    QVERIFY(r.board.allBlank());
    QCOMPARE(r.board.names.last(), QString());
    QCOMPARE(r.board.clockStops, 1);
    QCOMPARE(r.ride.runState(), RideController::RunState::Off); // ended, not paused
    // Nothing steps, runs or sets a route while cleared.
    r.ride.stepForward();
    r.ride.runAutoRun();
    QVERIFY(!r.ride.setRoute({QStringLiteral("12"), QStringLiteral("2")}));
    r.time().advance(60000);
    QVERIFY(r.board.allBlank());
    QCOMPARE(r.ride.runState(), RideController::RunState::Off);

    // 深夜料金 counts from the next stop shown: the restore shows it doubled.
    r.ride.setLateNight(true);
    QVERIFY(r.board.allBlank());
    r.ride.setDisplayCleared(false);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所1"));
    QCOMPARE(r.board.fare(1), 202);
    QCOMPARE(r.board.clockRestarts, 1);
    QCOMPARE(cleared.size(), 2);
    r.ride.stepForward();
    QCOMPARE(r.board.fare(1), 402);
    r.ride.setLateNight(false);
    r.ride.stepBack();
    QCOMPARE(r.board.fare(1), 101);
}

void TestRideController::runWithoutAnnouncementsAndPause()
{
    // No lines for the route: the run steps plainly, with the step sound.
    Ride r(false);
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    QVERIFY(!r.ride.announcementsUsable());
    r.ride.setAutoRunSettings({10, 1, false});
    r.ride.runAutoRun();
    r.sounds.played.clear();
    r.time().advance(10000);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
    QCOMPARE(r.sounds.played, QStringList{QStringLiteral("S2 step.wav 0")});

    // Paused: held where it is, the speech stopped; a step by hand meanwhile;
    // resumed a whole stop's time from then.
    r.ride.pauseAutoRun();
    QCOMPARE(r.ride.runState(), RideController::RunState::Paused);
    QCOMPARE(r.spoken(), QStringList{QStringLiteral("stop")});
    r.time().advance(60000);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
    QVERIFY(r.ride.autoRunWanted()); // kept on for the next start
    r.ride.stepBack();
    r.ride.runAutoRun();
    QCOMPARE(r.ride.runState(), RideController::RunState::Running);
    r.time().advance(9999);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所1"));
    r.time().advance(1);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));

    // The quit question ends it and keeps that it ran.
    r.ride.endAutoRunForQuit();
    QCOMPARE(r.ride.runState(), RideController::RunState::Off);
    QVERIFY(r.ride.autoRunWanted());
}

void TestRideController::runSpeaksTheArrivalAtTheTerminal()
{
    // Lines as qm3 import-gtfs --announcements writes them: the departure and
    // the arrival without a step. The run speaks the arrival one interval
    // after stepping onto the terminal, then ends.
    Ride r(true, QStringLiteral("発車です。,0,1\r\n次は、停留所2です。,1,1\r\n次は、終点、停留所3です。,1,3\r\n"
                                "終点、停留所3です。,0,0\r\n"));
    QSignalSpy finished(&r.ride, &RideController::runFinished);
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    r.ride.setAutoRunSettings({20, 1, false});
    r.ride.runAutoRun();
    r.spoken().clear();
    r.time().advance(40000);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    QCOMPARE(r.spoken(), (QStringList{QStringLiteral("stop"), QStringLiteral("speak 発車です。"), QStringLiteral("stop"),
                                      QStringLiteral("speak 次は、停留所2です。"), QStringLiteral("stop"),
                                      QStringLiteral("speak 次は、終点、停留所3です。")}));
    QVERIFY(finished.isEmpty());
    QCOMPARE(r.ride.runState(), RideController::RunState::Running);
    r.spoken().clear();
    r.time().advance(19999);
    QVERIFY(r.spoken().isEmpty());
    r.time().advance(1);
    QCOMPARE(r.spoken(), (QStringList{QStringLiteral("stop"), QStringLiteral("speak 終点、停留所3です。")}));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(r.ride.runState(), RideController::RunState::Off);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所3"));
    r.time().advance(600000);
    QCOMPARE(finished.size(), 1);
}

// A timetable that is there but wrong: the run steps at the interval and
// standard error says why once, not at every start of the run; one with the
// byte order mark a spreadsheet writes is used.
void TestRideController::timetableNotUsedSaysWhyOnce()
{
    Ride r(false);
    const QString timetable = r.dir.filePath(QStringLiteral("12tt.csv"));
    writeFile(timetable, "09:00:00,09:00:00\n09:00:30,09:00:10\n09:01:00,09:01:00\n");
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    r.ride.setAutoRunSettings({10, 1, false});

    const QString log = r.dir.filePath(QStringLiteral("stderr.txt"));
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QVERIFY(saved >= 0 && fd >= 0);
    ::dup2(fd, 2);
    ::close(fd);
    r.ride.runAutoRun();
    r.time().advance(10000);
    const QString second = r.board.names.last();
    r.ride.endAutoRunForQuit();
    r.ride.runAutoRun(); // the same fault: not said again
    r.ride.endAutoRunForQuit();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    QCOMPARE(second, QStringLiteral("停留所2"));
    QCOMPARE(readFile(log), "fareboard: " + timetable.toLocal8Bit()
                                + ": line 2: the departure 09:00:10 is before the arrival 09:00:30; the automatic "
                                  "run steps at the fixed interval\n");

    // Marked and right: 40 s at the first stop, from its departure to the next one's.
    writeFile(timetable, "\xEF\xBB\xBF" "09:00:00,09:00:00\r\n09:00:30,09:00:40\r\n09:01:00,09:01:00\r\n");
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    r.ride.runAutoRun();
    r.time().advance(39999);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所1"));
    r.time().advance(1);
    QCOMPARE(r.board.names.last(), QStringLiteral("停留所2"));
}

void TestRideController::stopRequestLampsLife()
{
    Ride r;
    QSignalSpy lamp(&r.ride, &RideController::stopRequestChanged);
    // Before a route: nothing to stop at.
    r.ride.requestStop();
    QVERIFY(!r.ride.stopRequested());
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    r.ride.requestStop();
    QVERIFY(r.ride.stopRequested());
    r.ride.requestStop(); // pressed again: already lit
    QCOMPARE(lamp.size(), 1);
    QCOMPARE(lamp[0][0].toBool(), true);
    // The same stop shown again (the name restarted) keeps it lit ...
    r.ride.restartStopName();
    r.ride.DispData(1);
    QVERIFY(r.ride.stopRequested());
    // ... the board stepping past that stop puts it out.
    r.ride.stepForward();
    QVERIFY(!r.ride.stopRequested());
    QCOMPARE(lamp.size(), 2);
    QCOMPARE(lamp[1][0].toBool(), false);
    // Stepping back past it too; 表示消去 and a new route setting as well.
    r.ride.requestStop();
    r.ride.stepBack();
    QVERIFY(!r.ride.stopRequested());
    r.ride.requestStop();
    r.ride.setDisplayCleared(true);
    QVERIFY(!r.ride.stopRequested());
    r.ride.requestStop(); // cleared: no lamp
    QVERIFY(!r.ride.stopRequested());
    r.ride.setDisplayCleared(false);
    r.ride.requestStop();
    QVERIFY(r.ride.setRoute({QStringLiteral("12"), QStringLiteral("1")}));
    QVERIFY(!r.ride.stopRequested());
    QCOMPARE(lamp.size(), 8);
}

QTEST_GUILESS_MAIN(TestRideController)
#include "tst_RideController.moc"
