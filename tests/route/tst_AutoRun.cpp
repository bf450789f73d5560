// The automatic run's timing on a clock the test sets, and the timetable file.
#include "route/AutoRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

constexpr qint64 s = 1000; // milliseconds in a second

// 07:00:00, 07:02:30, 07:04:00, arriving and leaving at once.
Timetable threeStops()
{
    return {{25200, 25200}, {25350, 25350}, {25440, 25440}};
}

// The same with stays: 07:02:30 to 07:02:40, 07:04:00 to 07:04:30.
Timetable threeStopsWithStays()
{
    return {{25200, 25200}, {25350, 25360}, {25440, 25470}};
}

// Runs the run from 0 ms in steps of 100 ms up to `untilMs`, doing what it
// asks; the times of the steps, in seconds. `speakingUntil` is the time the
// speech of a step ends after it, in ms from the step.
struct Ride {
    AutoRun run;
    int stop = 0;
    QList<qint64> steps;
    QList<qint64> restarts;
    QList<qint64> arrivals;
    bool arrivalLine = false; // the announcements end with the terminal's arrival
    qint64 speechMs = 0;
    qint64 speechEnds = -1;

    void until(qint64 untilMs)
    {
        for (qint64 t = 0; t <= untilMs; t += 100) {
            switch (run.poll(t, t < speechEnds)) {
            case AutoRun::Action::Step:
                ++stop;
                steps << t / s;
                speechEnds = t + speechMs;
                run.done(t, stop, arrivalLine);
                break;
            case AutoRun::Action::Announce:
                arrivals << t / s;
                speechEnds = t + speechMs;
                run.done(t, stop);
                break;
            case AutoRun::Action::Restart:
                stop = 0;
                restarts << t / s;
                run.done(t, stop);
                break;
            case AutoRun::Action::None:
                break;
            }
        }
    }
};

AutoRun::Settings settings(int interval, int speed, bool repeat = false)
{
    AutoRun::Settings st;
    st.intervalSeconds = interval;
    st.speed = speed;
    st.repeat = repeat;
    return st;
}

} // namespace

class TestAutoRun : public QObject {
    Q_OBJECT
private slots:
    void timing_data();
    void timing();
    void longAnnouncementDelaysTheNextStep();
    void pauseHandSteppingResume();
    void endsAtTheLastStop();
    void repeatSetsTheRouteAgainAfterTheDwell();
    void arrivalAnnouncedWhenTheBusArrives();
    void announcementWithoutAStepGoesOnAfterItsSpeech();
    void stopLeavesNothingDue();
    void timetableFiles_data();
    void timetableFiles();
    void timetableFifoAndSizeRefused();
    void timetableBesideTheFareFile();
    void timetableRefusalSaysWhy_data();
    void timetableRefusalSaysWhy();
    void timetableFileNamedInTheReason();
    void timetableWrittenReadsBack();
};

void TestAutoRun::timing_data()
{
    QTest::addColumn<QString>("timetable");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QList<qint64>>("steps");
    QTest::newRow("timetable x1") << "plain" << 20 << 1 << QList<qint64>{150, 240};
    QTest::newRow("timetable x10") << "plain" << 20 << 10 << QList<qint64>{15, 24};
    QTest::newRow("timetable x60") << "plain" << 20 << 60 << QList<qint64>{2, 4};
    // From departure to departure: 07:00:00 to 07:02:40, then to 07:04:30.
    QTest::newRow("timetable with stays") << "stays" << 20 << 1 << QList<qint64>{160, 270};
    QTest::newRow("no timetable, 20 s") << "none" << 20 << 1 << QList<qint64>{20, 40};
    QTest::newRow("no timetable, speed ignored") << "none" << 7 << 10 << QList<qint64>{7, 14};
}

void TestAutoRun::timing()
{
    QFETCH(QString, timetable);
    QFETCH(int, interval);
    QFETCH(int, speed);
    QFETCH(QList<qint64>, steps);
    Ride ride;
    const std::optional<Timetable> t = timetable == u"plain"   ? std::optional(threeStops())
                                       : timetable == u"stays" ? std::optional(threeStopsWithStays())
                                                               : std::nullopt;
    ride.run.start(0, 0, 3, t, settings(interval, speed));
    ride.until(400 * s);
    QCOMPARE(ride.steps, steps);
    QVERIFY(!ride.run.running()); // ended at the last stop
}

void TestAutoRun::longAnnouncementDelaysTheNextStep()
{
    Ride ride;
    ride.speechMs = 30 * s; // each step's announcement lasts 30 s
    ride.run.start(0, 0, 4, std::nullopt, settings(20, 1));
    ride.until(200 * s);
    // 20: first step; its speech ends at 50, past the 40 the interval asks.
    QCOMPARE(ride.steps, (QList<qint64>{20, 50, 80}));
}

void TestAutoRun::pauseHandSteppingResume()
{
    AutoRun run;
    run.start(0, 0, 5, std::nullopt, settings(20, 1));
    QCOMPARE(run.dueAt(), std::optional<qint64>(20 * s));
    run.pause();
    QVERIFY(run.paused() && run.running());
    QCOMPARE(run.dueAt(), std::nullopt);
    QCOMPARE(run.poll(60 * s, false), AutoRun::Action::None);
    // Two stops forward by hand while paused; going on from the stop shown.
    run.resume(100 * s, 2);
    QVERIFY(!run.paused());
    QCOMPARE(run.dueAt(), std::optional<qint64>(120 * s));
    QCOMPARE(run.poll(120 * s, false), AutoRun::Action::Step);
    run.done(120 * s, 3);
    QCOMPARE(run.dueAt(), std::optional<qint64>(140 * s));
    // A hand step to the last stop while paused: resuming ends the run.
    run.pause();
    run.resume(150 * s, 4);
    QVERIFY(!run.running());
}

void TestAutoRun::endsAtTheLastStop()
{
    AutoRun run;
    run.start(0, 3, 5, std::nullopt, settings(20, 1));
    QCOMPARE(run.poll(20 * s, false), AutoRun::Action::Step);
    run.done(20 * s, 4);
    QVERIFY(!run.running());
    QCOMPARE(run.dueAt(), std::nullopt);
    // Started at the last stop: nothing to run.
    run.start(0, 4, 5, std::nullopt, settings(20, 1));
    QVERIFY(!run.running());
    // Unless it repeats: the dwell, then the route set again.
    run.start(0, 4, 5, std::nullopt, settings(20, 1, true));
    QVERIFY(run.running());
    QCOMPARE(run.poll(19 * s, false), AutoRun::Action::None);
    QCOMPARE(run.poll(20 * s, false), AutoRun::Action::Restart);
    // Paused, stepped to the last stop by hand, resumed: likewise.
    run.start(0, 2, 5, std::nullopt, settings(20, 1, true));
    run.pause();
    run.resume(50 * s, 4);
    QVERIFY(run.running());
    QCOMPARE(run.poll(70 * s, false), AutoRun::Action::Restart);
}

void TestAutoRun::repeatSetsTheRouteAgainAfterTheDwell()
{
    Ride ride;
    ride.run.start(0, 0, 3, threeStops(), settings(30, 10, true));
    ride.until(120 * s);
    // 15, 24 by the timetable at x10; the dwell of 30 s; the route set again
    // at 54, then 69 and 78 again.
    QCOMPARE(ride.steps, (QList<qint64>{15, 24, 69, 78}));
    QCOMPARE(ride.restarts, (QList<qint64>{54, 108}));
    QVERIFY(ride.run.running());
}

void TestAutoRun::arrivalAnnouncedWhenTheBusArrives()
{
    // Steps at 160 and 270 s; the bus reaches the terminal at 07:04:00, 80 s
    // after leaving the stop before: the arrival is announced then, and the
    // run ends after it.
    Ride ride;
    ride.arrivalLine = true;
    ride.run.start(0, 0, 3, threeStopsWithStays(), settings(30, 1));
    ride.until(300 * s);
    QCOMPARE(ride.steps, (QList<qint64>{160, 270}));
    QVERIFY(ride.run.running());
    ride.until(1000 * s);
    QCOMPARE(ride.arrivals, QList<qint64>{350});
    QVERIFY(!ride.run.running());
    QCOMPARE(ride.run.dueAt(), std::nullopt);

    // Repeating: the dwell of 30 s follows the arrival; a long arrival
    // speech holds the route setting until it has ended.
    Ride again;
    again.arrivalLine = true;
    again.speechMs = 40 * s;
    again.run.start(0, 0, 3, threeStopsWithStays(), settings(30, 1, true));
    again.until(400 * s);
    QCOMPARE(again.arrivals, QList<qint64>{350});
    QCOMPARE(again.restarts, QList<qint64>{390});

    // Without a timetable the arrival comes one interval after the last step;
    // held meanwhile, it is due one interval after the resume.
    AutoRun run;
    run.start(0, 3, 5, std::nullopt, settings(20, 1));
    run.done(20 * s, 4, true);
    QCOMPARE(run.dueAt(), std::optional<qint64>(40 * s));
    run.pause();
    run.resume(100 * s, 4);
    QCOMPARE(run.poll(119 * s, false), AutoRun::Action::None);
    QCOMPARE(run.poll(120 * s, false), AutoRun::Action::Announce);
    run.done(120 * s, 4);
    QVERIFY(!run.running());
}

void TestAutoRun::announcementWithoutAStepGoesOnAfterItsSpeech()
{
    AutoRun run;
    run.start(0, 1, 5, std::nullopt, settings(20, 1));
    QCOMPARE(run.poll(20 * s, false), AutoRun::Action::Step);
    run.done(20 * s, 1); // spoken, but the line did not step
    QCOMPARE(run.dueAt(), std::optional<qint64>(20 * s));
    QCOMPARE(run.poll(21 * s, true), AutoRun::Action::None); // still speaking
    QCOMPARE(run.poll(26 * s, false), AutoRun::Action::Step);
    run.done(26 * s, 2); // this one stepped: a whole stay again
    QCOMPARE(run.dueAt(), std::optional<qint64>(46 * s));
}

void TestAutoRun::stopLeavesNothingDue()
{
    AutoRun run;
    run.start(0, 0, 5, threeStops(), settings(20, 1)); // a timetable of the wrong count is not used
    QVERIFY(!run.timed());
    run.stop();
    QVERIFY(!run.running());
    QCOMPARE(run.dueAt(), std::nullopt);
    QCOMPARE(run.poll(1000 * s, false), AutoRun::Action::None);
    run.done(1000 * s, 1); // a late report changes nothing
    QCOMPARE(run.dueAt(), std::nullopt);
}

void TestAutoRun::timetableFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three lines") << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n") << true;
    QTest::newRow("no last line end") << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00")
                                      << true;
    QTest::newRow("CR LF") << QByteArray("07:00:00,07:00:00\r\n07:02:30,07:02:40\r\n07:04:00,07:04:00\r\n") << true;
    QTest::newRow("past 24 hours") << QByteArray("23:59:00,23:59:30\n24:01:00,24:01:00\n25:00:00,25:00:00\n")
                                   << true;
    QTest::newRow("two lines") << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:40\n") << false;
    QTest::newRow("four lines") << QByteArray("07:00:00,07:00:00\n07:01:00,07:01:00\n07:02:30,07:02:40\n"
                                              "07:04:00,07:04:00\n")
                                << false;
    QTest::newRow("empty line") << QByteArray("07:00:00,07:00:00\n\n07:04:00,07:04:00\n") << false;
    // Read as 08:00:00 and 07:03:00 the times would go forward.
    QTest::newRow("minute 60") << QByteArray("07:00:00,07:00:00\n07:60:00,07:60:00\n08:04:00,08:04:00\n") << false;
    QTest::newRow("second 60") << QByteArray("07:00:00,07:00:00\n07:02:60,07:02:60\n07:04:00,07:04:00\n") << false;
    QTest::newRow("one-digit hour") << QByteArray("7:00:00,7:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n")
                                    << false;
    QTest::newRow("one time") << QByteArray("07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n") << false;
    QTest::newRow("three fields") << QByteArray("07:00:00,07:00:00,x\n07:02:30,07:02:40\n07:04:00,07:04:00\n")
                                  << false;
    QTest::newRow("spaces") << QByteArray("07:00:00, 07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n") << false;
    QTest::newRow("header") << QByteArray("arrival,departure\n07:02:30,07:02:40\n07:04:00,07:04:00\n") << false;
    QTest::newRow("leaves before it arrives")
        << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:20\n07:04:00,07:04:00\n") << false;
    QTest::newRow("arrives before the last left")
        << QByteArray("07:00:00,07:03:00\n07:02:30,07:03:30\n07:04:00,07:04:00\n") << false;
    QTest::newRow("sign") << QByteArray("+7:00:00,07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestAutoRun::timetableFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    const std::optional<Timetable> t = parseTimetable(bytes, 3);
    QCOMPARE(bool(t), accepted);
    if (t && bytes.startsWith("07:00:00,07:00:00\n07:02:30"))
        QCOMPARE(*t, (Timetable{{25200, 25200}, {25350, 25360}, {25440, 25440}}));
}

void TestAutoRun::timetableFifoAndSizeRefused()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("12tt.csv"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!loadTimetable(fifo, 3)); // returns at once: a FIFO is not waited on

    // A valid timetable of exactly 16 KiB + 1: 5 lines ending in CR LF
    // (19 bytes) and 905 in LF (18 bytes).
    QByteArray big;
    const int lines = 910;
    for (int i = 0; i < lines; ++i) {
        const QByteArray t = QTime(0, 0).addSecs(i).toString(u"HH:mm:ss").toLatin1();
        big += t + ',' + t + (i < 5 ? "\r\n" : "\n");
    }
    QCOMPARE(big.size(), 16 * 1024 + 1);
    QVERIFY(parseTimetable(big, lines));
    const QString large = dir.filePath(QStringLiteral("big.csv"));
    QFile f(large);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();
    QVERIFY(!loadTimetable(large, lines));
    // One line less is within the bound and read.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(big.left(big.size() - 18));
    f.close();
    QVERIFY(loadTimetable(large, lines - 1));
}

void TestAutoRun::timetableBesideTheFareFile()
{
    QCOMPARE(timetablePath(QStringLiteral("/data/fares"), QStringLiteral("00012")),
             QStringLiteral("/data/fares/12tt.csv"));
    QCOMPARE(timetablePath(QString(), QStringLiteral("50")), QStringLiteral("50tt.csv"));
}

// What a refused timetable says (for standard error), and the byte order
// mark a spreadsheet's "CSV UTF-8" writes, which is no fault.
void TestAutoRun::timetableRefusalSaysWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why"); // empty: accepted
    const QByteArray good("07:00:00,07:00:00\n07:02:30,07:02:40\n07:04:00,07:04:00\n");
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + good << QString();
    QTest::newRow("byte order mark, CR LF")
        << QByteArray("\xEF\xBB\xBF" "07:00:00,07:00:00\r\n07:02:30,07:02:40\r\n07:04:00,07:04:00\r\n") << QString();
    QTest::newRow("a mark only") << QByteArray("\xEF\xBB\xBF") << u"the file is empty"_qs;
    QTest::newRow("two marks") << "\xEF\xBB\xBF\xEF\xBB\xBF" + good
                               << u"line 1: not \"HH:MM:SS,HH:MM:SS\" (arrival, departure)"_qs;
    QTest::newRow("header") << QByteArray("arrival,departure\n07:02:30,07:02:40\n07:04:00,07:04:00\n")
                            << u"line 1: not \"HH:MM:SS,HH:MM:SS\" (arrival, departure)"_qs;
    QTest::newRow("empty line") << QByteArray("07:00:00,07:00:00\n\n07:04:00,07:04:00\n") << u"line 2: the line is empty"_qs;
    // Minute 60 with times that go forward whichever way it is read.
    QTest::newRow("minute 60") << QByteArray("07:00:00,07:00:00\n07:60:00,07:60:00\n09:04:00,09:04:00\n")
                               << u"line 2: minutes and seconds run from 00 to 59"_qs;
    QTest::newRow("leaves before it arrives") << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:20\n07:04:00,07:04:00\n")
                                              << u"line 2: the departure 07:02:20 is before the arrival 07:02:30"_qs;
    QTest::newRow("arrives before the last left")
        << QByteArray("07:00:00,07:03:00\n07:02:30,07:03:30\n07:04:00,07:04:00\n")
        << u"line 2: the arrival 07:02:30 is before the departure 07:03:00 of line 1"_qs;
    QTest::newRow("two lines") << QByteArray("07:00:00,07:00:00\n07:02:30,07:02:40\n")
                               << u"2 lines for the 3 stops of the route (one line a stop)"_qs;
    QTest::newRow("control bytes are not echoed") << QByteArray("\x1b]0;x\x07,07:00:00\n") << u"line 1: not \"HH:MM:SS,HH:MM:SS\" (arrival, departure)"_qs;
}

void TestAutoRun::timetableRefusalSaysWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QString said = QStringLiteral("(unset)");
    const std::optional<Timetable> t = parseTimetable(bytes, 3, &said);
    QCOMPARE(bool(t), why.isEmpty());
    if (t)
        QCOMPARE(*t, (Timetable{{25200, 25200}, {25350, 25360}, {25440, 25440}}));
    else
        QCOMPARE(said, why);
}

void TestAutoRun::timetableFileNamedInTheReason()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("12tt.csv"));
    QString why = QStringLiteral("(unset)");
    QVERIFY(!loadTimetable(path, 3, &why));
    QCOMPARE(why, QString()); // no timetable: nothing to say
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("07:00:00,07:00:00\n");
    f.close();
    QVERIFY(!loadTimetable(path, 3, &why));
    QCOMPARE(why, path + QStringLiteral(": 1 line for the 3 stops of the route (one line a stop)"));
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    QVERIFY(!loadTimetable(path, 3, &why));
    QCOMPARE(why, path + QStringLiteral(": it is a folder"));
}

// The import writes what the run reads: past midnight and past 24 hours
// included; a time the form cannot hold is not written at all.
void TestAutoRun::timetableWrittenReadsBack()
{
    const Timetable t{{6 * 3600, 6 * 3600 + 30}, {23 * 3600 + 59 * 60 + 59, 24 * 3600}, {99 * 3600 + 59 * 60 + 59, 99 * 3600 + 59 * 60 + 59}};
    const std::optional<QByteArray> bytes = writeTimetable(t);
    QVERIFY(bytes);
    QCOMPARE(*bytes, QByteArray("06:00:00,06:00:30\n23:59:59,24:00:00\n99:59:59,99:59:59\n"));
    QCOMPARE(parseTimetable(*bytes, 3), std::optional<Timetable>(t));
    QVERIFY(!writeTimetable({{0, 100 * 3600}}));
    QVERIFY(!writeTimetable({{-1, 0}}));
}

QTEST_GUILESS_MAIN(TestAutoRun)
#include "tst_AutoRun.moc"
