#include "TestFiles.h"
#include "platform/Cp932.h"
#include "route/FareFile.h"
#include "route/RouteTrips.h"
#include "sound/JTalkSetup.h"
#include "sound/Readings.h"
#include "sound/TapeFile.h"
#include "tools/qm3/GtfsFeed.h"
#include "tools/qm3/GtfsImport.h"
#include "tools/qm3/Qm3.h"
#include "tools/qm3/RouteCsv.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// One change to a file of the sample feed: from empty and to empty removes
// the file, from empty alone appends to, else the first from becomes to.
struct Edit {
    QString file;
    QByteArray from, to;
};
Q_DECLARE_METATYPE(Edit)

class TestGtfsImport : public QObject {
    Q_OBJECT
private slots:
    void sampleRoutes_data();
    void sampleRoutes();
    void listsRoutesAndPatterns();
    void picksWhatTheOptionsSay_data();
    void picksWhatTheOptionsSay();
    void csvAndRouteNumberOutputs();
    void zipArchives();
    void readsAtMostTheBound();
    void refusesBadFeeds_data();
    void refusesBadFeeds();
    void missingFareWrittenAsMinusOne();
    void fareRuleMatching_data();
    void fareRuleMatching();
    void loopFaresDoNotFall_data();
    void loopFaresDoNotFall();
    void timetableOfTheTrip_data();
    void timetableOfTheTrip();
    void timetableTargetRefused();
    void tripsFileReadBack();
    void feedTextReachesNoTerminalRaw();
    void halfWidthNames_data();
    void halfWidthNames();
    void routeNumbersTheConsoleCannotKey_data();
    void routeNumbersTheConsoleCannotKey();
    void announcements_data();
    void announcements();
    void secondImportAddsNothing();
    void announcementTargetsRefused();
    void sampleReadingsHeard();
    void departureNamesWhereTheTripGoes_data();
    void departureNamesWhereTheTripGoes();
    void phrasesFile_data();
    void phrasesFile();
    void phrasesKeepPercentSignsAndCommas();
    void readingEnds_data();
    void readingEnds();
    void readingChecksNameTheRoutesStops();
    void loopVisitsCountedByStation();
    void daysAUserCanUse();
    void checkReport_data();
    void checkReport();
    void validityAgainstToday_data();
    void validityAgainstToday();
    void largestRouteThatFits();
    void refusesWhatIsNotARegularFile();
};

namespace {

const QString kSample = QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/gtfs");
const QString kZips = QStringLiteral(GTFS_ZIPS);

int run(const QStringList &args, QByteArray &out, QByteArray &err)
{
    out.clear();
    err.clear();
    return qm3::run(args, out, err);
}

// A copy of the sample feed in dir, changed as the edits say.
bool sampleFeed(const QString &dir, const QList<Edit> &edits = {})
{
    for (const QString &name : QDir(kSample).entryList({"*.txt"}, QDir::Files))
        if (!QFile::copy(kSample + '/' + name, dir + '/' + name))
            return false;
    for (const Edit &e : edits) {
        const QString path = dir + '/' + e.file;
        QByteArray bytes = QFile::exists(path) ? readFile(path) : QByteArray(); // appending makes a new file
        if (e.from.isEmpty() && e.to.isEmpty()) {
            if (!QFile::remove(path))
                return false;
            continue;
        }
        if (e.from.isEmpty()) {
            bytes += e.to;
        } else {
            const qsizetype at = bytes.indexOf(e.from);
            if (at < 0) {
                qWarning("%s holds no \"%s\"", qPrintable(e.file), e.from.constData());
                return false;
            }
            bytes.replace(at, e.from.size(), e.to);
        }
        QFile::remove(path);
        writeFile(path, bytes);
    }
    return true;
}

// A feed of one route R over the stops named (a minute apart, the last for
// getting off), in one zone at 100 yen.
void smallFeed(const QString &dir, const QStringList &names, const QByteArray &longName = "線")
{
    QByteArray stops = "stop_id,stop_name,zone_id\n",
               times = "trip_id,stop_id,stop_sequence,departure_time,pickup_type\n";
    for (qsizetype i = 0; i < names.size(); ++i) {
        stops += "S" + QByteArray::number(i) + ",\"" + names[i].toUtf8().replace("\"", "\"\"") + "\",z\n";
        times += "T,S" + QByteArray::number(i) + ',' + QByteArray::number(i + 1) + ",08:0" + QByteArray::number(i)
                 + ":00," + (i + 1 < names.size() ? "0" : "1") + "\n";
    }
    writeFile(dir + "/stops.txt", stops);
    writeFile(dir + "/routes.txt", "route_id,route_short_name,route_long_name\nR,1,\"" + longName + "\"\n");
    writeFile(dir + "/trips.txt", "route_id,trip_id\nR,T\n");
    writeFile(dir + "/stop_times.txt", times);
    writeFile(dir + "/fare_attributes.txt", "fare_id,price\nF,100\n");
    writeFile(dir + "/fare_rules.txt", "fare_id\nF\n");
}

// The fare data file as the CSV lines qm3 dump would give.
QByteArray asCsv(const QString &qm3Path)
{
    const FareFile f = parseFareFile(readFile(qm3Path));
    return f.status == FareFile::Status::Ok ? routecsv::write(f.records) : QByteArray("(not loadable)");
}

// A trip of the given stops on route R50, for stop_times.txt and trips.txt.
QList<Edit> extraTrip(const QByteArray &id, int stops, int boarding)
{
    static const char *const line[] = {"100_01", "110_01", "120_01", "130_01",
                                       "140_01", "150_01", "160_01", "170_01"};
    QByteArray times;
    for (int i = 0; i < stops; ++i)
        times += id + ',' + QByteArray::number(i + 1) + ',' + line[i % 8] + ",08:00:00,08:00:00,"
                 + (i < boarding ? "0" : "1") + ",0,,0\n";
    return {{"trips.txt", {}, "R50,平日," + id + ",港ターミナル,0,,\n"}, {"stop_times.txt", {}, times}};
}

} // namespace

void TestGtfsImport::sampleRoutes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("csv");

    // Fares of route R50 rise with the number of zones between the stops;
    // 総合運動公園 is for getting off only towards the harbour, the terminal
    // for getting off only in both directions.
    QTest::newRow("R50 towards the harbour, the most trips")
        << QStringList{"--route", "R50"}
        << QByteArray("中央駅,1\n"
                      "本町二丁目,2,170\n"
                      "市民病院,3,190,170\n"
                      "県庁前,4,220,190,170\n"
                      "総合運動公園,4,250,220,190,170\n"
                      "緑ケ丘,5,280,250,220,190\n"
                      "港町,6,310,280,250,220,170\n"
                      "港ターミナル,6,340,310,280,250,190,170\n");
    QTest::newRow("R50 back to the station")
        << QStringList{"--route", "R50", "--direction", "1"}
        << QByteArray("港ターミナル,1\n"
                      "港町,2,170\n"
                      "緑ケ丘,3,190,170\n"
                      "総合運動公園,4,220,190,170\n"
                      "県庁前,5,250,220,190,170\n"
                      "市民病院,6,280,250,220,190,170\n"
                      "本町二丁目,7,310,280,250,220,190,170\n"
                      "中央駅,7,340,310,280,250,220,190,170\n");
    QTest::newRow("R50 short trip") << QStringList{"--route", "R50", "--pattern", "2"}
                                    << QByteArray("中央駅,1\n"
                                                  "本町二丁目,2,170\n"
                                                  "市民病院,3,190,170\n"
                                                  "県庁前,3,220,190,170\n");
    // The loop starts and ends at the same platform: two records. Its fares
    // come from rules for every route, while R50 over the same zones
    // (中央駅 - 本町二丁目) keeps its own 170.
    QTest::newRow("R60 loop") << QStringList{"--route", "R60"}
                              << QByteArray("中央駅,1\n"
                                            "市役所前,2,100\n"
                                            "図書館前,3,100,100\n"
                                            "城址公園,4,100,100,100\n"
                                            "大学病院,5,150,100,100,100\n"
                                            "本町二丁目,6,150,150,100,100,100\n"
                                            "中央駅,6,150,150,150,100,100,100\n");
}

void TestGtfsImport::sampleRoutes()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, csv);
    QTemporaryDir dir;
    const QString outPath = dir.filePath("route.qm3");
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", kSample, outPath} + options, out, err), 0);
    // The loop's one note.
    QCOMPARE(err, options.contains("R60") ? QByteArray("qm3: note: 中央駅 is visited 2 times in one trip (stops 1, 7): "
                                                       "each visit is a record of its own\n")
                                          : QByteArray());
    QCOMPARE(asCsv(outPath), csv);
    QVERIFY2(qm3::checkFareFile(readFile(outPath)).loadable, out.constData());
}

void TestGtfsImport::listsRoutesAndPatterns()
{
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, "--list"}, out, err), 0);
    QCOMPARE(out, QByteArray("route R50  50  みなと線  (みなと交通)\n"
                             "  pattern 1: direction 0, 中央駅 → 港ターミナル, 8 stops, 4 trips, departs 07:05–17:35, "
                             "Mon–Fri\n"
                             "  pattern 2: direction 0, 中央駅 → 県庁前, 4 stops, 1 trip, departs 18:40, Mon–Fri\n"
                             "  pattern 3: direction 1, 港ターミナル → 中央駅, 8 stops, 4 trips, departs 07:50–18:20, "
                             "Mon–Fri\n"
                             "route R60  60  まちなか循環  (みなと交通)\n"
                             "  pattern 1: direction 0, 中央駅 → 中央駅, 7 stops, 3 trips, departs 09:30–14:30, Sat, Sun\n"
                             "check:\n"
                             "  route R60 pattern 1: 中央駅 is visited 2 times in one trip (stops 1, 7): each visit "
                             "is a record of its own\n"));
    QCOMPARE(run({"import-gtfs", kSample, "--list", "--route", "R60"}, out, err), 0);
    QVERIFY(out.startsWith("route R60") && !out.contains("R50"));
    QCOMPARE(run({"import-gtfs", kSample, "--list", "--route", "R7"}, out, err), 1);
    QVERIFY2(err.contains("no route R7"), err.constData());
}

void TestGtfsImport::picksWhatTheOptionsSay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("output"); // summary text, or error text

    QTest::newRow("the summary") << QStringList{"--route", "R50"} << 0
                                 << QByteArray("route R50  50  みなと線  (みなと交通)\n"
                                               "pattern 1: direction 0, 中央駅 → 港ターミナル, 8 stops, 4 trips\n"
                                               "ticket numbers: 1 to 6\n"
                                               "fares: 170 to 340 yen\n"
                                               "  25 pairs from rules of route R50 by origin and destination zone\n");
    QTest::newRow("a trip") << QStringList{"--trip", "50_0_90"} << 0
                            << QByteArray("pattern 2: direction 0, 中央駅 → 県庁前, 4 stops, 1 trip (picked by trip 50_0_90)");
    QTest::newRow("the loop: rules for every route") << QStringList{"--route", "R60"} << 0
                                                     << QByteArray("  21 pairs from rules for every route by origin "
                                                                   "and destination zone\n");
    QTest::newRow("pattern of the other direction") << QStringList{"--route", "R50", "--pattern", "3", "--direction", "0"}
                                                    << 1 << QByteArray("pattern 3 of route R50 runs in direction 1, not 0");
    QTest::newRow("no such pattern") << QStringList{"--route", "R50", "--pattern", "4"} << 1
                                     << QByteArray("route R50 has no pattern 4");
    QTest::newRow("no such direction") << QStringList{"--route", "R60", "--direction", "1"} << 1
                                       << QByteArray("route R60 has no trips in direction 1");
    QTest::newRow("no such trip") << QStringList{"--trip", "x"} << 1 << QByteArray("no trip x");
    QTest::newRow("no route or trip") << QStringList{} << 2 << QByteArray("give --route ID or --trip ID");
    QTest::newRow("both route and trip") << QStringList{"--route", "R50", "--trip", "50_0_90"} << 2
                                         << QByteArray("give --route ID or --trip ID");
    QTest::newRow("unknown option") << QStringList{"--route", "R50", "--fast"} << 2
                                    << QByteArray("unknown option --fast");
    QTest::newRow("missing fare other than -1") << QStringList{"--route", "R50", "--missing-fare=0"} << 2
                                                << QByteArray("--missing-fare takes -1");
}

void TestGtfsImport::picksWhatTheOptionsSay()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    const QString outPath = dir.filePath("route.qm3");
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", kSample, outPath} + options, out, err), status);
    QVERIFY2((status == 0 ? out : err).contains(output), (out + err).constData());
    QCOMPARE(QFile::exists(outPath), status == 0);
}

void TestGtfsImport::csvAndRouteNumberOutputs()
{
    QTemporaryDir dir;
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("a.qm3"), "--route", "R60"}, out, err), 0);
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("a.csv"), "--route", "R60"}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("a.csv")), asCsv(dir.filePath("a.qm3")));
    QCOMPARE(run({"build", dir.filePath("a.csv"), dir.filePath("b.qm3")}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("b.qm3")), readFile(dir.filePath("a.qm3")));

    QCOMPARE(run({"import-gtfs", kSample, dir.path(), "--route", "R60", "--route-number", "0060"}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("60.qm3")), readFile(dir.filePath("a.qm3")));
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("a.qm3"), "--route", "R60", "--route-number", "60"}, out, err), 1);
    QCOMPARE(err, "qm3: " + dir.filePath("a.qm3").toUtf8()
                      + ": with --route-number, OUT is the folder of the fare data files\n");
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("a.txt"), "--route", "R60"}, out, err), 2);
    QVERIFY(!QFile::exists(dir.filePath("a.txt")));
}

void TestGtfsImport::zipArchives()
{
    QTemporaryDir dir;
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("folder.qm3"), "--route", "R50"}, out, err), 0);
    for (const QString zip : {"minato.zip", "minato-in-folder.zip"}) {
        const QString path = kZips + '/' + zip;
        QCOMPARE(run({"import-gtfs", path, dir.filePath("zip.qm3"), "--route", "R50"}, out, err), 0);
        QCOMPARE(readFile(dir.filePath("zip.qm3")), readFile(dir.filePath("folder.qm3")));
        QCOMPARE(run({"import-gtfs", path, "--list"}, out, err), 0);
        QVERIFY(out.contains("pattern 3: direction 1"));
    }

    const QByteArray zip = readFile(kZips + "/minato.zip");
    QVERIFY(zip.startsWith("PK"));
    const struct {
        const char *name;
        QByteArray bytes;
    } bad[] = {{"text.zip", "stop_id,stop_name\n1,a\n"}, {"cut.zip", zip.left(zip.size() / 2)}, {"empty.zip", {}}};
    for (const auto &b : bad) {
        writeFile(dir.filePath(b.name), b.bytes);
        QCOMPARE(run({"import-gtfs", dir.filePath(b.name), dir.filePath("bad.qm3"), "--route", "R50"}, out, err), 1);
        QVERIFY2(err.contains("not a readable zip archive"), err.constData());
        QVERIFY(!QFile::exists(dir.filePath("bad.qm3")));
    }

    // Two entries of one name (trips.txt renamed stops.txt in both of its
    // headers), or one name in two folders at the same depth: refused, never
    // whichever an archive tool takes first.
    QVERIFY(zip.count("trips.txt") == 2 && !zip.contains("stops/"));
    writeFile(dir.filePath("twice.zip"), QByteArray(zip).replace("trips.txt", "stops.txt"));
    QCOMPARE(run({"import-gtfs", dir.filePath("twice.zip"), dir.filePath("bad.qm3"), "--route", "R50"}, out, err), 1);
    QVERIFY2(err.contains("twice.zip: the archive holds two entries named stops.txt; which one is meant is unclear, "
                          "so the feed is not read"), err.constData());
    const QByteArray inFolder = readFile(kZips + "/minato-in-folder.zip");
    QCOMPARE(inFolder.count("minato-gtfs/trips.txt"), 2);
    writeFile(dir.filePath("two-folders.zip"), QByteArray(inFolder).replace("minato-gtfs/trips.txt", "other-feeds/stops.txt"));
    QCOMPARE(run({"import-gtfs", dir.filePath("two-folders.zip"), dir.filePath("bad.qm3"), "--route", "R50"}, out, err), 1);
    QVERIFY2(err.contains("two-folders.zip: the archive holds stops.txt twice, as minato-gtfs/stops.txt and "
                          "other-feeds/stops.txt; which one is meant is unclear"), err.constData());
    QVERIFY(!QFile::exists(dir.filePath("bad.qm3")));
}

void TestGtfsImport::readsAtMostTheBound()
{
    const qint64 bound = 2000; // stop_times.txt is larger, stops.txt less than half
    QVERIFY(QFileInfo(kSample + "/stop_times.txt").size() > bound);
    QVERIFY(QFileInfo(kSample + "/stops.txt").size() * 5 > 2 * bound);
    QVERIFY(QFileInfo(kSample + "/stops.txt").size() * 4 < 2 * bound - 1);
    for (const QString &feed : {kSample, kZips + "/minato.zip"}) {
        QString error;
        const auto src = gtfs::FeedSource::open(feed, error, bound);
        QVERIFY2(src, qPrintable(error));
        QByteArray bytes;
        QCOMPARE(src->read("stops.txt", bytes, error), gtfs::FeedSource::Read::Ok);
        QCOMPARE(bytes, readFile(kSample + "/stops.txt"));
        QCOMPARE(src->read("stop_times.txt", bytes, error), gtfs::FeedSource::Read::Failed);
        QVERIFY2(error.contains("more than 2000 bytes"), qPrintable(error));
        QVERIFY(bytes.isEmpty());
        QCOMPARE(src->read("shapes.txt", bytes, error), gtfs::FeedSource::Read::Missing);
        // All files together: twice the bound, here four reads of stops.txt.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(src->read("stops.txt", bytes, error), gtfs::FeedSource::Read::Ok);
        QCOMPARE(src->read("stops.txt", bytes, error), gtfs::FeedSource::Read::Failed);
        QVERIFY2(error.contains("the feed holds more than 4000 bytes"), qPrintable(error));
    }
}

void TestGtfsImport::refusesBadFeeds_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    const QStringList r50{"--route", "R50"};

    QTest::newRow("no stop_times.txt") << QList<Edit>{{"stop_times.txt", {}, {}}} << r50
                                       << QStringLiteral("the feed has no stop_times.txt");
    QTest::newRow("no fare_rules.txt") << QList<Edit>{{"fare_rules.txt", {}, {}}} << r50
                                       << QStringLiteral("the feed has no fare_rules.txt");
    QTest::newRow("no stop_name column") << QList<Edit>{{"stops.txt", ",stop_name,", ",name,"}} << r50
                                         << QStringLiteral("stops.txt: no column stop_name in the header line");
    QTest::newRow("no stop_sequence column")
        << QList<Edit>{{"stop_times.txt", "stop_sequence", "seq"}} << r50
        << QStringLiteral("stop_times.txt: no column stop_sequence in the header line");
    QTest::newRow("missing fare") << QList<Edit>{{"fare_rules.txt", "F250,R50,130,170,\r\n", ""}} << r50
                                  << QStringLiteral("no fare rule of route R50 or of every route for 1 zone pair: "
                                                    "from 県庁前 (zone 130) to 港ターミナル (zone 170)");
    QTest::newRow("302 stops") << extraTrip("big", 302, 1) << QStringList{"--trip", "big"}
                               << QStringLiteral("the pattern has 302 stops; a fare data file holds at most 301");
    QTest::newRow("151 ticket numbers") << extraTrip("big", 152, 152) << QStringList{"--trip", "big"}
                                        << QStringLiteral("the pattern issues 151 ticket numbers; a fare data file "
                                                          "holds at most 150");
    QTest::newRow("name outside code page 932")
        << QList<Edit>{{"stops.txt", "港ターミナル", "港〜ターミナル"}} << r50
        << QStringLiteral("stop 8: the stop name \"港〜ターミナル\" holds U+301C \"〜\", which code page 932 "
                          "cannot hold; write U+FF5E \"～\" instead");
    QTest::newRow("stop not in stops.txt") << QList<Edit>{{"stop_times.txt", "50_0_01,2,110_01", "50_0_01,2,999"}}
                                           << r50 << QStringLiteral("stop_times.txt:3: stop_id 999 is not in stops.txt");
    QTest::newRow("stop_sequence twice")
        << QList<Edit>{{"stop_times.txt", "50_0_01,3,120_01", "50_0_01,2,120_01"}} << r50
        << QStringLiteral("trip 50_0_01 has stop_sequence 2 twice");
    QTest::newRow("price with sen") << QList<Edit>{{"fare_attributes.txt", "F170,170,", "F170,170.5,"}} << r50
                                    << QStringLiteral("fare_attributes.txt:4: price \"170.5\" is not a whole "
                                                      "number of yen from 0 to 32767");
    QTest::newRow("price too large") << QList<Edit>{{"fare_attributes.txt", "F170,170,", "F170,40000,"}} << r50
                                     << QStringLiteral("price \"40000\" is not a whole number of yen");
    QTest::newRow("not in yen") << QList<Edit>{{"fare_attributes.txt", "F170,170,JPY", "F170,170,USD"}} << r50
                                << QStringLiteral("currency_type USD; only JPY (yen) fares can be shown");
    QTest::newRow("rule of an unknown fare") << QList<Edit>{{"fare_rules.txt", "F170,R50,100,110", "F171,R50,100,110"}}
                                             << r50 << QStringLiteral("fare_rules.txt:2: fare_id F171 is not in "
                                                                      "fare_attributes.txt");
    QTest::newRow("quote not closed") << QList<Edit>{{"routes.txt", "\"Town loop, clockwise\"", "\"Town loop"}}
                                      << r50 << QStringLiteral("routes.txt:3: a quoted field is not closed");
    QTest::newRow("stop name not UTF-8") << QList<Edit>{{"stops.txt", "緑ケ丘", "\xFF\xFE"}} << r50
                                         << QStringLiteral("stops.txt:9: the stop_name is not valid UTF-8");
    QTest::newRow("pickup_type out of range")
        << QList<Edit>{{"stop_times.txt", "07:09:00,07:09:00,0,0", "07:09:00,07:09:00,4,0"}} << r50
        << QStringLiteral("stop_times.txt:3: pickup_type \"4\" is not 0, 1, 2 or 3");
    QTest::newRow("no such route") << QList<Edit>{} << QStringList{"--route", "R99"}
                                   << QStringLiteral("no route R99 (--list shows the routes)");
}

void TestGtfsImport::refusesBadFeeds()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    QVERIFY(sampleFeed(feed, edits));
    const QString outPath = dir.filePath("route.qm3");
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", feed, outPath} + options, out, err), 1);
    QVERIFY2(QString::fromUtf8(err).contains(message), err.constData());
    QVERIFY2(err.contains("route.qm3 not written"), err.constData());
    QVERIFY(out.isEmpty());
    QVERIFY(!QFile::exists(outPath));
}

void TestGtfsImport::missingFareWrittenAsMinusOne()
{
    QTemporaryDir dir;
    QVERIFY(sampleFeed(dir.path(), {{"fare_rules.txt", "F250,R50,130,170,\r\n", ""}}));
    const QString outPath = dir.filePath("route.qm3");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), outPath, "--route", "R50", "--missing-fare=-1"}, out, err), 0);
    QVERIFY2(out.contains("  1 pair without a fare rule, written as -1\n"), out.constData());
    // Only 県庁前 (ticket 4) -> 港ターミナル changes.
    QVERIFY(asCsv(outPath).endsWith("港町,6,310,280,250,220,170\n"
                                    "港ターミナル,6,340,310,280,-1,190,170\n"));
}

void TestGtfsImport::fareRuleMatching_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QByteArray>("fares"); // columns of 乙 and 丙駅
    QTest::addColumn<QByteArrayList>("summary");

    QTest::newRow("both zones before a flat fare of the route")
        << QByteArray("F200,R,,\nF150,R,a,b\n") << QByteArray("150|200,200")
        << QByteArrayList{"1 pair from rules of route R by origin and destination zone",
                          "2 pairs from rules of route R without zones"};
    QTest::newRow("the route's flat fare before every route's zones")
        << QByteArray("F150,,a,b\nF200,R,,\n") << QByteArray("200|200,200")
        << QByteArrayList{"3 pairs from rules of route R without zones"};
    QTest::newRow("every route's zones where the route has no rule")
        << QByteArray("F150,,a,b\nF300,,a,p\nF200,,b,p\n") << QByteArray("150|300,200")
        << QByteArrayList{"3 pairs from rules for every route by origin and destination zone"};
    QTest::newRow("origin only before destination only")
        << QByteArray("F300,R,a,\nF150,R,,p\n") << QByteArray("300|300,150")
        << QByteArrayList{"2 pairs from rules of route R by origin zone only",
                          "1 pair from rules of route R by destination zone only"};
    QTest::newRow("the lowest of several prices where the ticket had none before")
        << QByteArray("F300,R,a,b\nF150,R,a,b\nF200,R,,\n") << QByteArray("150|200,200")
        << QByteArrayList{"fares: 150 to 200 yen"};
    QTest::newRow("rules through zones are left out")
        << QByteArray("F300,R,a,b,x\nF200,R,,,\n") << QByteArray("200|200,200")
        << QByteArrayList{"3 pairs from rules of route R without zones"};
}

void TestGtfsImport::fareRuleMatching()
{
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, fares);
    QFETCH(QByteArrayList, summary);
    // 甲 (zone a) -> 乙 (zone b) -> platform 3 of 丙駅, whose zone is the
    // station's (p).
    QTemporaryDir dir;
    writeFile(dir.filePath("stops.txt"), "stop_id,stop_name,zone_id,parent_station,location_type\n"
                                         "A,甲,a,,0\nB,乙,b,,0\nP,丙駅,p,,1\nC,丙駅 3番のりば,,P,0\n");
    writeFile(dir.filePath("routes.txt"), "route_id,route_short_name\nR,1\n");
    writeFile(dir.filePath("trips.txt"), "route_id,trip_id\nR,T\n");
    writeFile(dir.filePath("stop_times.txt"), "trip_id,stop_id,stop_sequence\nT,A,1\nT,B,2\nT,C,3\n");
    writeFile(dir.filePath("fare_attributes.txt"),
              "fare_id,price,currency_type\nF150,150,JPY\nF200,200.00,JPY\nF300,300,JPY\n");
    writeFile(dir.filePath("fare_rules.txt"), "fare_id,route_id,origin_id,destination_id,contains_id\n" + rules);
    const QString outPath = dir.filePath("out.csv");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), outPath, "--route", "R"}, out, err), 0);
    const QByteArrayList f = fares.split('|');
    QCOMPARE(readFile(outPath), "甲,1\n乙,2," + f[0] + "\n丙駅,2," + f[1] + "\n");
    for (const QByteArray &line : summary)
        QVERIFY2(out.contains(line), out.constData());
    QCOMPARE(err.contains("1 fare rule with contains_id not used"), rules.contains(",x"));
}

void TestGtfsImport::loopFaresDoNotFall_data()
{
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArrayList>("summary");

    // The loop 駅 (zone t) -> 東 (a) -> 北 (b) -> 東 -> 駅: both visits of 東
    // have the rules t-a and a-t, priced 150 for the short ride and 250 for
    // the long one; a rule cannot say which visit it means.
    const QByteArray plain = "F300,R,t,t\nF200,R,t,b\nF150,R,a,b\nF200,R,a,a\nF150,R,b,a\nF200,R,b,t\n";
    QTest::newRow("the price that keeps each fare from falling")
        << plain + "F150,R,t,a\nF250,R,t,a\nF250,R,a,t\nF150,R,a,t\n"
        << QByteArray("駅,1\n"
                      "東,2,150\n"
                      "北,3,200,150\n"
                      "東,4,250,200,150\n"
                      "駅,4,300,250,200,150\n")
        << QByteArrayList{"  2 zone pairs with more than one price",
                          "    from 駅 (zone t) to 東 (zone a): 150 or 250\n"
                          "    from 東 (zone a) to 駅 (zone t): 150 or 250\n"};
    // The same price twice is one price.
    QTest::newRow("a rule given twice is not ambiguous")
        << plain + "F150,R,t,a\nF250,R,t,a\nF150,R,a,t\nF150,R,a,t\n"
        << QByteArray("駅,1\n"
                      "東,2,150\n"
                      "北,3,200,150\n"
                      "東,4,250,200,150\n"
                      "駅,4,300,150,200,150\n")
        << QByteArrayList{"  1 zone pair with more than one price",
                          "    from 駅 (zone t) to 東 (zone a): 150 or 250\n"};
    // Every price below the one before: the least fall.
    QTest::newRow("a fall the prices cannot avoid")
        << QByteArray("F300,R,t,b\nF100,R,t,a\nF150,R,t,a\nF300,R,a,b\nF200,R,b,a\nF150,R,t,t\n"
                      "F150,R,a,a\nF150,R,a,t\nF150,R,b,t\n")
        << QByteArray("駅,1\n"
                      "東,2,100\n"
                      "北,3,300,300\n"
                      "東,4,150,150,200\n"
                      "駅,4,150,150,150,150\n")
        << QByteArrayList{"  1 zone pair with more than one price",
                          "    from 駅 (zone t) to 東 (zone a): 100 or 150\n",
                          "    1 fare where every price is below the fare at the stop before (the highest was taken)\n"};
}

void TestGtfsImport::loopFaresDoNotFall()
{
    QFETCH(QByteArray, rules);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArrayList, summary);
    QTemporaryDir dir;
    writeFile(dir.filePath("stops.txt"), "stop_id,stop_name,zone_id\nT,駅,t\nA,東,a\nB,北,b\n");
    writeFile(dir.filePath("routes.txt"), "route_id,route_short_name\nR,1\n");
    writeFile(dir.filePath("trips.txt"), "route_id,trip_id\nR,L\n");
    writeFile(dir.filePath("stop_times.txt"), "trip_id,stop_id,stop_sequence,pickup_type\n"
                                              "L,T,1,0\nL,A,2,0\nL,B,3,0\nL,A,4,0\nL,T,5,1\n");
    QByteArray prices = "fare_id,price\n";
    for (int yen : {100, 150, 200, 250, 300})
        prices += "F" + QByteArray::number(yen) + ',' + QByteArray::number(yen) + '\n';
    writeFile(dir.filePath("fare_attributes.txt"), prices);
    writeFile(dir.filePath("fare_rules.txt"), "fare_id,route_id,origin_id,destination_id\n" + rules);
    const QString outPath = dir.filePath("out.csv");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), outPath, "--route", "R"}, out, err), 0);
    QCOMPARE(readFile(outPath), csv);
    for (const QByteArray &line : summary)
        QVERIFY2(out.contains(line), out.constData());
}

void TestGtfsImport::timetableOfTheTrip_data()
{
    QTest::addColumn<QByteArray>("times");   // stop_times.txt rows of trips A, B, C over 甲 乙 丙
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("timetable"); // empty: none written
    QTest::addColumn<QByteArray>("message");   // in the output or the notes

    const QByteArray abc = "B,1,X,08:00:00,08:00:30\nB,2,Y,08:04:00,08:04:00\nB,3,Z,08:10:00,08:10:00\n"
                           "C,1,X,06:00:00,06:00:00\nC,2,Y,06:03:00,06:03:00\nC,3,Z,06:07:00,06:07:00\n";
    // B and A share their running times, C is alone: the earlier of A and B.
    QTest::newRow("the running times most trips share")
        << abc + "A,1,X,09:00:00,09:00:30\nA,2,Y,09:04:00,09:04:00\nA,3,Z,09:10:00,09:10:00\n"
        << QStringList{"--route", "R"} << QByteArray("08:00:00,08:00:30\n08:04:00,08:04:00\n08:10:00,08:10:00\n")
        << QByteArray("ptt.csv: the times of trip B (08:00:00 → 08:10:00)");
    QTest::newRow("the earlier of two sharing, listed first")
        << abc + "A,1,X,07:00:00,07:00:30\nA,2,Y,07:04:00,07:04:00\nA,3,Z,07:10:00,07:10:00\n"
        << QStringList{"--route", "R"} << QByteArray("07:00:00,07:00:30\n07:04:00,07:04:00\n07:10:00,07:10:00\n")
        << QByteArray("ptt.csv: the times of trip A (07:00:00 → 07:10:00)");
    QTest::newRow("the trip asked for")
        << abc + "A,1,X,09:00:00,09:00:30\nA,2,Y,09:04:00,09:04:00\nA,3,Z,09:10:00,09:10:00\n"
        << QStringList{"--trip", "C"} << QByteArray("06:00:00,06:00:00\n06:03:00,06:03:00\n06:07:00,06:07:00\n")
        << QByteArray("the times of trip C");
    QTest::newRow("past midnight, one digit of hours, one time given")
        << QByteArray("A,1,X,23:58:00,23:59:00\nA,2,Y,,24:03:00\nA,3,Z,25:10:05,\n") << QStringList{"--trip", "A"}
        << QByteArray("23:58:00,23:59:00\n24:03:00,24:03:00\n25:10:05,25:10:05\n") << QByteArray("the times of trip A");
    QTest::newRow("a stop without times between two with")
        << QByteArray("A,1,X,7:00:00,7:00:00\nA,2,Y,,\nA,3,Z,07:10:00,07:10:00\n") << QStringList{"--trip", "A"}
        << QByteArray("07:00:00,07:00:00\n07:05:00,07:05:00\n07:10:00,07:10:00\n") << QByteArray("the times of trip A");
    QTest::newRow("a time a spreadsheet cut")
        << QByteArray("A,1,X,07:00:00,07:00:00\nA,2,Y,7:04,7:04\nA,3,Z,07:10:00,07:10:00\n") << QStringList{"--trip", "A"}
        << QByteArray("07:00:00,07:00:00\n07:05:00,07:05:00\n07:10:00,07:10:00\n")
        << QByteArray("2 times in stop_times.txt not in the form H:MM:SS, taken as not given");
    QTest::newRow("no time at the last stop")
        << QByteArray("A,1,X,07:00:00,07:00:00\nA,2,Y,07:04:00,07:04:00\nA,3,Z,,\n") << QStringList{"--trip", "A"}
        << QByteArray() << QByteArray("no timetable written: trip A gives no time at its first or last stop");
    QTest::newRow("times going backwards")
        << QByteArray("A,1,X,07:00:00,07:00:00\nA,2,Y,06:59:00,07:04:00\nA,3,Z,07:10:00,07:10:00\n")
        << QStringList{"--trip", "A"} << QByteArray()
        << QByteArray("no timetable written: the times of trip A go backwards at stop 2");
    QTest::newRow("leaving before arriving")
        << QByteArray("A,1,X,07:00:00,07:00:00\nA,2,Y,07:05:00,07:04:00\nA,3,Z,07:10:00,07:10:00\n")
        << QStringList{"--trip", "A"} << QByteArray()
        << QByteArray("no timetable written: the times of trip A go backwards at stop 2");
}

void TestGtfsImport::timetableOfTheTrip()
{
    QFETCH(QByteArray, times);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, timetable);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    writeFile(feed + "/stops.txt", "stop_id,stop_name,zone_id\nX,甲,a\nY,乙,a\nZ,丙,a\n");
    writeFile(feed + "/routes.txt", "route_id,route_short_name\nR,1\n");
    writeFile(feed + "/trips.txt", "route_id,trip_id,service_id\nR,A,s\nR,B,s\nR,C,s\n");
    writeFile(feed + "/stop_times.txt", "trip_id,stop_sequence,stop_id,arrival_time,departure_time\n" + times);
    writeFile(feed + "/fare_attributes.txt", "fare_id,price\nF,100\n");
    writeFile(feed + "/fare_rules.txt", "fare_id\nF\n");
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", feed, dir.filePath("p.qm3")} + options, out, err), 0);
    QVERIFY2((out + err).contains(message), (out + err).constData());
    QCOMPARE(readFile(dir.filePath("ptt.csv")), timetable.isEmpty() ? QByteArray("(missing)") : timetable);
    QVERIFY(QFile::exists(dir.filePath("p.qm3")));
}

void TestGtfsImport::timetableTargetRefused()
{
    // A folder where the timetable goes: nothing is written, not even the
    // fare data file; an older timetable is kept when the trip has no times.
    QTemporaryDir dir;
    QVERIFY(QDir().mkdir(dir.filePath("50tt.csv")));
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, dir.path(), "--route", "R50", "--route-number", "50"}, out, err), 1);
    QVERIFY2(err.contains("50tt.csv exists and is not a regular file"), err.constData());
    QVERIFY(!QFile::exists(dir.filePath("50.qm3")));
    QVERIFY(QDir().rmdir(dir.filePath("50tt.csv")));

    QCOMPARE(run({"import-gtfs", kSample, dir.path(), "--route", "R50", "--route-number", "50"}, out, err), 0);
    QCOMPARE(readFile(dir.filePath("50tt.csv")).left(18), QByteArray("07:05:00,07:05:00\n"));
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    QVERIFY(sampleFeed(feed, {{"stop_times.txt", "50_0_01,8,170_01,07:35:00,07:35:00", "50_0_01,8,170_01,,"}}));
    writeFile(dir.filePath("50tt.csv"), "mine\n");
    QCOMPARE(run({"import-gtfs", feed, dir.path(), "--trip", "50_0_01", "--route-number", "50"}, out, err), 0);
    QVERIFY2(err.contains("50tt.csv is left as it was"), err.constData());
    QCOMPARE(readFile(dir.filePath("50tt.csv")), QByteArray("mine\n"));
}

void TestGtfsImport::tripsFileReadBack()
{
    // What following a live feed reads: the pattern's trips (not those of
    // the other direction or of a shorter pattern), the stops with their ids
    // and sequences, read back by the program's own reader.
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    // Sequences by tens, as many feeds number them.
    QList<Edit> tens;
    for (const char *stop : {"100_01", "110_01", "120_01", "130_01", "140_01", "150_01", "160_01", "170_01"}) {
        const QByteArray n = QByteArray::number(tens.size() + 1);
        tens.append({"stop_times.txt", "50_0_01," + n + ',' + stop, "50_0_01," + n + "0," + stop});
    }
    QVERIFY(sampleFeed(feed, tens));
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", feed, dir.path(), "--route", "R50", "--route-number", "50"}, out, err), 0);
    QVERIFY2(out.contains("50trips.csv: 4 trips for following a live feed"), out.constData());
    QString why;
    const std::optional<RouteTrips> t = loadRouteTrips(dir.filePath("50trips.csv"), 8, &why);
    QVERIFY2(t, qPrintable(why));
    QCOMPARE(t->trips.size(), size_t(4));
    QCOMPARE(t->trips.front(), (RouteTrips::Trip{"50_0_01", "平日", 0x1F, 7 * 3600 + 5 * 60, 7 * 3600 + 35 * 60}));
    QVERIFY(!t->trip("50_0_90") && !t->trip("50_1_01") && t->trip("50_0_04"));
    QCOMPARE(t->stops.front(), (RouteTrips::Stop{"100_01", 10}));
    QCOMPARE(t->stops.back(), (RouteTrips::Stop{"170_01", 80}));
    QCOMPARE(t->stops[1], (RouteTrips::Stop{"110_01", 20}));
    QCOMPARE(t->recordOfSequence(30), 2);
    QCOMPARE(t->recordOfStop("120_01"), 2);

    // A route whose trips file is missing (imported before) says to import again.
    QVERIFY(QFile::remove(dir.filePath("50trips.csv")));
    QVERIFY(!loadRouteTrips(dir.filePath("50trips.csv"), 8, &why));
    QVERIFY2(why.contains("import the route again"), qPrintable(why));
}

void TestGtfsImport::feedTextReachesNoTerminalRaw()
{
    // A screen clear, a title change (OSC ... BEL), a NUL and a C1 CSI in
    // the route's name, an escape in a stop's.
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    smallFeed(feed, {"甲", QString::fromUtf8("乙\x1b[31m"), "丙"},
              QByteArray("線\x1b[2J\x1b]0;owned\x07", 17) + QByteArray(1, '\0') + "x\xc2\x9b" "1m");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", feed, "--list"}, out, err), 0);
    QCOMPARE(out, QByteArray("route R  1  線␛[2J␛]0;owned␇␀x\xef\xbf\xbd" "1m\n"
                             "  pattern 1: direction (none), 甲 → 丙, 3 stops, 1 trip, departs 08:00\n"));
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("r.qm3"), "--trip", "T"}, out, err), 0);
    QVERIFY2(out.startsWith("route R  1  線␛[2J␛]0;owned␇␀x"), out.constData());
    // A bad route in --trip's message, and a stop name in an error.
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("r.qm3"), "--trip", "T\x1b[2J"}, out, err), 1);
    QVERIFY2(err.contains("no trip T␛[2J"), err.constData());
    for (const QByteArray &text : {out, err})
        for (char c : text)
            QVERIFY2(uchar(c) >= 0x20 || c == '\n', text.constData());
    // The fare data file keeps the name as the feed has it.
    const FareFile f = parseFareFile(readFile(dir.filePath("r.qm3")));
    QCOMPARE(f.records.at(1).name, QString::fromUtf8("乙\x1b[31m"));
}

void TestGtfsImport::halfWidthNames_data()
{
    QTest::addColumn<bool>("fullWidth");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("note"); // empty: no note

    const QByteArray asFed = "寿町3丁目,1\nNHK前,2,100\n1号公園入口,3,100,100\nJRアパート前,3,100,100,100\n";
    QTest::newRow("as the feed has them") << false << asFed
                                          << QByteArray("qm3: note: 4 stop names hold half-width characters (the "
                                                        "display gives each a cell of its own; --full-width makes "
                                                        "letters and digits full-width, as boards print them): "
                                                        "寿町3丁目, NHK前, 1号公園入口, JRアパート前\n");
    QTest::newRow("full-width") << true
                                << QByteArray("寿町３丁目,1\nＮＨＫ前,2,100\n１号公園入口,3,100,100\n"
                                              "ＪＲアパート前,3,100,100,100\n")
                                << QByteArray();
}

void TestGtfsImport::halfWidthNames()
{
    QFETCH(bool, fullWidth);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, note);
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    smallFeed(feed, {"寿町3丁目", "NHK前", "1号公園入口", "JRアパート前"});
    QByteArray out, err;
    QStringList args{"import-gtfs", feed, dir.filePath("r.csv"), "--route", "R"};
    if (fullWidth)
        args << "--full-width";
    QCOMPARE(run(args, out, err), 0);
    QCOMPARE(readFile(dir.filePath("r.csv")), csv);
    QCOMPARE(err, note);
}

void TestGtfsImport::routeNumbersTheConsoleCannotKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("note"); // after "qm3: note: PATH: "; empty: none

    QTest::newRow("six digits") << "104300.qm3"
                                << QByteArray("the console keys route numbers of at most 5 digits, so route "
                                              "104300 cannot be chosen\n");
    QTest::newRow("five digits") << "99999.qm3" << QByteArray();
    QTest::newRow("leading zeros") << "0012.qm3"
                                   << QByteArray("the board reads route 12 from 12.qm3 (no leading zeros), never "
                                                 "from this file\n");
    QTest::newRow("zeros before five digits") << "0099999.qm3"
                                              << QByteArray("the board reads route 99999 from 99999.qm3");
    QTest::newRow("route 0") << "0.qm3" << QByteArray();
    QTest::newRow("not a number") << "route.qm3" << QByteArray();
    QTest::newRow("the CSV form") << "104300.csv" << QByteArray();
}

void TestGtfsImport::routeNumbersTheConsoleCannotKey()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, note);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, path, "--route", "R50"}, out, err), 0);
    const QByteArray prefix = "qm3: note: " + path.toUtf8() + ": ";
    QCOMPARE(err.contains(prefix + note), !note.isEmpty());
    if (note.isEmpty())
        QVERIFY2(err.isEmpty(), err.constData());
    // qm3 build notes the same.
    if (name.endsWith(".qm3")) {
        writeFile(dir.filePath("in.csv"), "甲,1\n乙,1,100\n");
        QCOMPARE(run({"build", dir.filePath("in.csv"), path}, out, err), 0);
        QCOMPARE(err.contains(prefix + note), !note.isEmpty());
    }
}

void TestGtfsImport::announcements_data()
{
    QTest::addColumn<QByteArray>("translations"); // empty: no translations.txt
    QTest::addColumn<QByteArray>("oldReadings");  // "(none)": no readings.csv yet
    QTest::addColumn<QByteArray>("readings");     // readings.csv after the import
    QTest::addColumn<QByteArray>("names");        // 1names.csv
    QTest::addColumn<QByteArray>("note");         // in the notes; empty: none

    const QByteArray header = "# 読みの直し: 書き方,読み（かな）。長いものから先に当てはまります。\n";
    // The phrases' reading of 行き first, then the stops'.
    const QByteArray all = "行き,ユキ\n東町,ヒガシマチ\n東町ターミナル,ヒガシマチターミナル\n御崎,ミサキ\n";
    const QByteArray allNames = "東町,ヒガシマチ,Higashimachi\n東町ターミナル,ヒガシマチターミナル,\n"
                                "御崎,ミサキ,\"Misaki, Cape\"\n";
    // Stops S0 東町, S1 東町ターミナル, S2 御崎: by record_id, by
    // field_value, hiragana made katakana; other tables are not stop names.
    const QByteArray current = "table_name,field_name,language,translation,record_id,record_sub_id,field_value\n"
                               "stops,stop_name,ja-Hrkt,ひがしまち,S0,,\n"
                               "stops,stop_name,en,Higashimachi,S0,,\n"
                               "stops,stop_name,ja-Hrkt,ひがしまち ターミナル,,,東町ターミナル\n"
                               "stops,stop_name,ja-Hrkt,ミサキ,S2,,\n"
                               "stops,stop_name,en,\"Misaki, Cape\",S2,,\n"
                               "routes,route_long_name,ja-Hrkt,せん,R,,\n";
    QTest::newRow("current form") << current << QByteArray("(none)") << header + all << allNames << QByteArray();
    QTest::newRow("older form with a byte order mark")
        << QByteArray("\xEF\xBB\xBFtrans_id,lang,translation\r\n東町,ja-Hrkt,ひがしまち\r\n東町,en,Higashimachi\r\n"
                      "東町ターミナル,ja-Hrkt,ヒガシマチターミナル\r\n御崎,ja-Hrkt,みさき\r\n"
                      "御崎,en,\"Misaki, Cape\"\r\n")
        << QByteArray("(none)") << header + all << allNames << QByteArray();
    QTest::newRow("a reading missing, one not in kana")
        << QByteArray("trans_id,lang,translation\n東町,ja-Hrkt,ひがしまち\n御崎,ja-Hrkt,Misaki\n")
        << QByteArray("(none)") << header + "行き,ユキ\n東町,ヒガシマチ\n"
        << QByteArray("東町,ヒガシマチ,\n東町ターミナル,,\n御崎,,\n")
        << QByteArray("the feed gives no reading (translations.txt, ja-Hrkt) for 2 stop names: 東町ターミナル, 御崎");
    // The first reading of a name counts; English of a region too.
    QTest::newRow("first reading, en-US")
        << QByteArray("trans_id,lang,translation\n東町,ja-Hrkt,ひがしまち\n東町,ja-Hrkt,とうちょう\n"
                      "東町,en-US,Higashimachi\n東町,en,East Town\n東町ターミナル,ja-Hrkt,ヒガシマチターミナル\n"
                      "御崎,ja-Hrkt,みさき\n御崎,en-GB,\"Misaki, Cape\"\n")
        << QByteArray("(none)") << header + all << allNames << QByteArray();
    // The iteration marks in katakana as the rest of the reading.
    QTest::newRow("iteration marks")
        << QByteArray("trans_id,lang,translation\n東町,ja-Hrkt,いすゞ\n御崎,ja-Hrkt,みゝ\n")
        << QByteArray("(none)") << header + "行き,ユキ\n東町,イスヾ\n御崎,ミヽ\n"
        << QByteArray("東町,イスヾ,\n東町ターミナル,,\n御崎,ミヽ,\n") << QByteArray("for 1 stop name: 東町ターミナル");
    // The readings file stays within what the program reads: the new
    // entries fit to the last byte, or the file is left as it was.
    const qsizetype pad = 64 * 1024 - all.size() - 2;
    const QByteArray fits = "# " + QByteArray(pad - 1, 'x') + "\n";
    const QByteArray over = "# " + QByteArray(pad, 'x') + "\n";
    QTest::newRow("readings up to the bound")
        << current << fits << fits + all << allNames << QByteArray();
    QTest::newRow("readings past the bound")
        << current << over << over << allNames
        << QByteArray("readings.csv not changed: with the new readings it would be larger than 65536 bytes");
    QTest::newRow("no translations.txt") << QByteArray() << QByteArray("(none)") << header + "行き,ユキ\n"
                                         << QByteArray("東町,,\n東町ターミナル,,\n御崎,,\n")
                                         << QByteArray("for 3 stop names");
    // The user's file: comments, blank lines and their own reading stay;
    // its CR LF and byte order mark too.
    QTest::newRow("the user's readings win")
        << current << QByteArray("\xEF\xBB\xBF# mine\r\n\r\n御崎 , オンザキ\r\n下野,シモノ")
        << QByteArray("\xEF\xBB\xBF# mine\r\n\r\n御崎 , オンザキ\r\n下野,シモノ\r\n行き,ユキ\r\n東町,ヒガシマチ\r\n"
                      "東町ターミナル,ヒガシマチターミナル\r\n")
        << allNames << QByteArray();
    QTest::newRow("a readings file that is not UTF-8 is left alone")
        << current << QByteArray("\x93\x8C,\x83\x7D\n") << QByteArray("\x93\x8C,\x83\x7D\n") << allNames
        << QByteArray("readings.csv not changed: it is not UTF-8 text; it is left as it was");
    QTest::newRow("a translations.txt of neither form")
        << QByteArray("lang,text\n") << QByteArray("(none)") << header + "行き,ユキ\n"
        << QByteArray("東町,,\n東町ターミナル,,\n御崎,,\n")
        << QByteArray("no readings taken: translations.txt has neither form's columns");
    // What is wrong with the file comes first, not only the names left without a reading.
    QTest::newRow("a translations.txt in Shift_JIS")
        << QByteArray("trans_id,lang,translation\n\x93\x8C\x92\xAC,ja-Hrkt,\x82\xD0\x82\xAA\x82\xB5\n")
        << QByteArray("(none)") << header + "行き,ユキ\n" << QByteArray("東町,,\n東町ターミナル,,\n御崎,,\n")
        << QByteArray("qm3: note: no readings taken: translations.txt: line 2 is not UTF-8 (GTFS files are UTF-8)\n"
                      "qm3: note: so no reading for 3 stop names");
    QTest::newRow("a binary translations.txt")
        << QByteArray("PK\x03\x04\n\0\0\x08", 8) << QByteArray("(none)") << header + "行き,ユキ\n"
        << QByteArray("東町,,\n東町ターミナル,,\n御崎,,\n")
        << QByteArray("no readings taken: translations.txt: line 2 holds a NUL byte: a binary file, not a table");
}

void TestGtfsImport::announcements()
{
    QFETCH(QByteArray, translations);
    QFETCH(QByteArray, oldReadings);
    QFETCH(QByteArray, readings);
    QFETCH(QByteArray, names);
    QFETCH(QByteArray, note);
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed) && QDir().mkdir(dir.filePath("tape")));
    smallFeed(feed, {"東町", "東町ターミナル", "御崎"});
    if (!translations.isEmpty())
        writeFile(feed + "/translations.txt", translations);
    const QString tape = dir.filePath("tape");
    if (oldReadings != "(none)")
        writeFile(tape + "/readings.csv", oldReadings);
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("1.qm3"), "--route", "R", "--announcements=" + tape}, out, err), 0);
    QCOMPARE(readFile(tape + "/readings.csv"), readings);
    QCOMPARE(readFile(tape + "/1names.csv"), names);
    if (note.isEmpty())
        QVERIFY2(err.isEmpty(), err.constData());
    else
        QVERIFY2(err.contains(note), err.constData());
    // The program's own reader takes the readings file as a whole.
    if (readings != "(none)" && readings.startsWith("\xEF\xBB\xBF#"))
        QVERIFY(Readings::parse(readings));

    // The announcement file as the program loads it: a departure line, then
    // one line per later stop that steps onto it and names it, then the
    // arrival without a step.
    const QByteArray bytes = readFile(tape + "/1tp.csv");
    QCOMPARE(cp932::decode(bytes),
             u"ご乗車ありがとうございます。このバスは、御崎行きです。,0,1\r\n"
             u"次は、東町ターミナルです。お降りの方は、お近くのボタンでお知らせください。,1,1\r\n"
             u"次は、終点、御崎です。,1,3\r\n"
             u"終点、御崎です。ご乗車ありがとうございました。お忘れ物のないようご注意ください。,0,0\r\n"_qs);
    const TapeFile t = parseTapeFile(bytes);
    QCOMPARE(t.status, TapeFile::Status::Ok);
    QCOMPARE(t.lineCount, 4);
    QCOMPARE(t.lines.at(0).stepFlag, int16_t(0));
    QCOMPARE(t.lines.at(1).stepFlag, int16_t(1));
    QCOMPARE(t.lines.at(2).stepFlag, int16_t(1));
    QCOMPARE(t.lines.at(2).soundFlag, int16_t(3));
    QCOMPARE(t.lines.at(3).stepFlag, int16_t(0));
    QVERIFY(!QFile::exists(dir.filePath("1tp.csv")));
}

void TestGtfsImport::secondImportAddsNothing()
{
    // Beside the fare data file; a second import (the other direction too)
    // adds no entry twice, and a name with a comma or a quote stays one field.
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    smallFeed(feed, {"甲", "乙, \"東\"", "丙"});
    writeFile(feed + "/translations.txt", "trans_id,lang,translation\n甲,ja-Hrkt,こう\n丙,ja-Hrkt,へい\n");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("7.qm3"), "--route", "R", "--announcements"}, out, err), 0);
    QVERIFY2(out.contains("readings.csv: 3 readings added, 0 kept"), out.constData()); // 行き too
    const QByteArray first = readFile(dir.filePath("readings.csv"));
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("8.qm3"), "--route", "R", "--announcements"}, out, err), 0);
    QVERIFY2(out.contains("readings.csv: 0 readings added, 3 kept"), out.constData());
    QCOMPARE(readFile(dir.filePath("readings.csv")), first);
    const TapeFile t = parseTapeFile(readFile(dir.filePath("8tp.csv")));
    QCOMPARE(t.status, TapeFile::Status::Ok);
    QCOMPARE(t.lines.at(1).text, u"次は、乙, ＂東＂です。お降りの方は、お近くのボタンでお知らせください。"_qs);
    QCOMPARE(readFile(dir.filePath("8names.csv")), QByteArray("甲,コウ,\n\"乙, \"\"東\"\"\",,\n丙,ヘイ,\n"));
}

void TestGtfsImport::announcementTargetsRefused()
{
    // No folder, or a FIFO where readings.csv goes: nothing at all is
    // written, and the FIFO is not waited on.
    QTemporaryDir dir;
    QByteArray out, err;
    const QStringList r50{"--route", "R50", "--route-number", "50"};
    QCOMPARE(run(QStringList{"import-gtfs", kSample, dir.path(), "--announcements=" + dir.filePath("none")} + r50,
                 out, err), 1);
    QVERIFY2(err.contains("--announcements=DIR is not a folder"), err.constData());
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("readings.csv")).constData(), 0600), 0);
    QCOMPARE(run(QStringList{"import-gtfs", kSample, dir.path(), "--announcements"} + r50, out, err), 1);
    QVERIFY2(err.contains("readings.csv exists and is not a regular file"), err.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"readings.csv"});

    // A read-only readings.csv in a folder that may be written stays as it was (root too).
    QVERIFY(QFile::remove(dir.filePath("readings.csv")));
    writeFile(dir.filePath("readings.csv"), "# mine\n");
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("readings.csv")).constData(), 0444), 0);
    err.clear();
    QCOMPARE(run(QStringList{"import-gtfs", kSample, dir.path(), "--announcements"} + r50, out, err), 1);
    QVERIFY2(err.contains("readings.csv is read-only; not replaced"), err.constData());
    QCOMPARE(readFile(dir.filePath("readings.csv")), QByteArray("# mine\n"));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("readings.csv")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"readings.csv"});
}

void TestGtfsImport::sampleReadingsHeard()
{
    // What Open JTalk makes of every sample stop name once readings.csv is
    // applied: its text analysis (-ot) must read the feed's reading.
    const jtalk::Installation inst = jtalk::findInstallation();
    if (!inst.ok())
        QSKIP(qPrintable("Open JTalk is not installed (" + inst.missing.join(", ") + ")"));
    QTemporaryDir dir;
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("50.qm3"), "--route", "R50", "--announcements"}, out, err), 0);
    const auto readings = Readings::parse(readFile(dir.filePath("readings.csv")));
    QVERIFY(readings);
    const QList<QByteArray> lines = readFile(dir.filePath("50names.csv")).split('\n');
    auto hear = [&](const QString &text) {
        writeFile(dir.filePath("in.txt"), text.toUtf8());
        QProcess p;
        p.start(inst.program, {"-x", inst.dictionary, "-m", inst.voices.first(), "-ow", dir.filePath("o.wav"),
                               "-ot", dir.filePath("o.txt"), dir.filePath("in.txt")});
        if (!p.waitForFinished(30000))
            return QStringLiteral("(open_jtalk did not end)");
        // Lines of the text analysis: surface,part of speech ×6,base,reading,...
        QString heard;
        bool in = false;
        for (const QByteArray &t : readFile(dir.filePath("o.txt")).split('\n')) {
            if (t.startsWith('['))
                in = t.startsWith("[Text analysis result]");
            else if (in && !t.isEmpty())
                heard += QString::fromUtf8(t.split(',').value(8));
        }
        return heard;
    };
    int checked = 0;
    QStringList misheard; // without the readings
    for (const QByteArray &l : lines) {
        const QList<QByteArray> f = l.split(',');
        if (f.size() < 2 || f[1].isEmpty())
            continue;
        const QString name = QString::fromUtf8(f[0]), reading = QString::fromUtf8(f[1]);
        QCOMPARE(hear(readings->apply(name)) + " (" + name + ")", reading + " (" + name + ")");
        if (hear(name) != reading)
            misheard << name;
        ++checked;
    }
    QCOMPARE(misheard, QStringList{"港町"});
    QCOMPARE(checked, 8);

    // The loop's announcements as the program speaks them: the readings put
    // in, cut into phrases; each line heard phrase by phrase reads as the
    // whole line does (no cut inside a word), and 行き is ユキ.
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("60.qm3"), "--route", "R60", "--announcements"}, out, err), 0);
    const auto all = Readings::parse(readFile(dir.filePath("readings.csv")));
    QVERIFY(all);
    const TapeFile tape = parseTapeFile(readFile(dir.filePath("60tp.csv")));
    QCOMPARE(tape.status, TapeFile::Status::Ok);
    for (const AnnouncementLine &l : tape.lines) {
        const SpeechText line = all->put(l.text);
        QString byPhrase;
        for (const QString &p : jtalk::splitPhrases(line))
            byPhrase += hear(p);
        QCOMPARE(byPhrase, hear(line.spoken()));
    }
    QCOMPARE(hear(all->apply(tape.lines.front().text)),
             u"ゴジョウシャアリガトウゴザイマス、コノバスハ、ジョウシコウエンケイユ、チュウオウエキユキデス、"_qs);
}

void TestGtfsImport::departureNamesWhereTheTripGoes_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("departure"); // the first line's text
    const QString thanks = u"ご乗車ありがとうございます。このバスは、"_qs;
    const Edit noRoutesJp{"routes_jp.txt", {}, {}};
    // routes_jp.txt gives R50 via 県庁前 and the loop R60 via 城址公園.
    QTest::newRow("the feed's via stop") << QList<Edit>{} << QStringList{"--route", "R50"}
                                        << thanks + u"県庁前経由、港ターミナル行きです。"_qs;
    QTest::newRow("a short trip that ends at the via stop")
        << QList<Edit>{} << QStringList{"--route", "R50", "--pattern", "2"} << thanks + u"県庁前行きです。"_qs;
    QTest::newRow("the way back passes it too") << QList<Edit>{} << QStringList{"--route", "R50", "--direction", "1"}
                                               << thanks + u"県庁前経由、中央駅行きです。"_qs;
    // GTFS-JP's pattern_jp.txt names the via stop of a trip's pattern; it
    // wins over the route's.
    QTest::newRow("the trip's pattern's via stop")
        << QList<Edit>{{"trips.txt", "block_id,shape_id", "block_id,jp_pattern_id"},
                       {"trips.txt", "R50,平日,50_0_01,港ターミナル,0,,", "R50,平日,50_0_01,港ターミナル,0,,P1"},
                       {"pattern_jp.txt", {}, "jp_pattern_id,route_update_date,origin_stop,via_stop,destination_stop\n"
                                              "P1,20260401,中央駅,緑ケ丘,港ターミナル\n"}}
        << QStringList{"--trip", "50_0_01"} << thanks + u"緑ケ丘経由、港ターミナル行きです。"_qs;
    QTest::newRow("the loop by the feed's via stop") << QList<Edit>{{"routes_jp.txt", "城址公園", "図書館前"}}
                                                    << QStringList{"--route", "R60"}
                                                    << thanks + u"図書館前経由、中央駅行きです。"_qs;
    // Without routes_jp.txt a loop is named by its middle stop, never by
    // its start alone.
    QTest::newRow("a loop without via stops") << QList<Edit>{noRoutesJp} << QStringList{"--route", "R60"}
                                              << thanks + u"城址公園経由、中央駅行きです。"_qs;
    QTest::newRow("no via stops") << QList<Edit>{noRoutesJp} << QStringList{"--route", "R50"}
                                  << thanks + u"港ターミナル行きです。"_qs;
    QTest::newRow("a headsign with its via stop")
        << QList<Edit>{noRoutesJp, {"trips.txt", "50_0_01,港ターミナル", "50_0_01,市民病院経由 港ターミナル行"}}
        << QStringList{"--trip", "50_0_01"} << thanks + u"市民病院経由、港ターミナル行きです。"_qs;
    QTest::newRow("the headsign, not the last stop")
        << QList<Edit>{noRoutesJp, {"trips.txt", "50_0_01,港ターミナル", "50_0_01,みなと港"}}
        << QStringList{"--trip", "50_0_01"} << thanks + u"みなと港行きです。"_qs;
    QTest::newRow("no headsign: the last stop")
        << QList<Edit>{noRoutesJp, {"trips.txt", "50_0_01,港ターミナル", "50_0_01,"}} << QStringList{"--trip", "50_0_01"}
        << thanks + u"港ターミナル行きです。"_qs;
}

void TestGtfsImport::departureNamesWhereTheTripGoes()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, options);
    QFETCH(QString, departure);
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed) && sampleFeed(feed, edits));
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", feed, dir.filePath("5.qm3"), "--announcements"} + options, out, err), 0);
    const TapeFile t = parseTapeFile(readFile(dir.filePath("5tp.csv")));
    QCOMPARE(t.status, TapeFile::Status::Ok);
    QCOMPARE(t.lines.front().text, departure);
    // The terminal's arrival names the last stop, whatever the headsign says.
    QVERIFY2(t.lines.back().text.startsWith(u"終点、"_qs + t.lines.at(t.lines.size() - 2).text.mid(6, 3)),
             qPrintable(t.lines.back().text));
}

void TestGtfsImport::phrasesFile_data()
{
    QTest::addColumn<QByteArray>("phrases");
    QTest::addColumn<QByteArray>("problem"); // empty: taken
    const QByteArray all = "departure=発車、{destination}ゆき。\n"
                           "departure-via=発車、{via}まわり{destination}ゆき。\n"
                           "next=つぎ{stop}。\n"
                           "next-last=おわり{stop}。\n"
                           "arrival=\n";
    QTest::newRow("all keys, no arrival") << all << QByteArray();
    QTest::newRow("a byte order mark, comments, CR LF, readings")
        << QByteArray("\xEF\xBB\xBF# mine\r\n") + QByteArray(all).replace("\n", "\r\n") + "reading=発車,ハッシャ\r\n"
        << QByteArray();
    QTest::newRow("a key missing") << QByteArray(all).replace("next-last=おわり{stop}。\n", "")
                                   << QByteArray("no next-last line");
    QTest::newRow("a key twice") << all + "next=また{stop}\n" << QByteArray("line 6: next is given twice");
    QTest::newRow("an unknown key") << "depart=x\n" + all << QByteArray("line 1: unknown key depart");
    QTest::newRow("an unknown placeholder") << QByteArray(all).replace("{stop}。\n", "{name}。\n")
                                            << QByteArray("line 3: unknown {name}");
    QTest::newRow("not key=text") << all + "お降りの方は\n" << QByteArray("line 6: not key=text");
    QTest::newRow("a reading not in kana") << all + "reading=発車,hassha\n" << QByteArray("line 6: reading=");
    QTest::newRow("a required text empty") << QByteArray(all).replace("next=つぎ{stop}。", "next=")
                                           << QByteArray("line 3: next is empty");
    QTest::newRow("beyond code page 932") << QByteArray(all).replace("つぎ", "😀") << QByteArray("line 3: a character code page 932 cannot hold");
    QTest::newRow("not UTF-8") << QByteArray("next=\xff\n") << QByteArray("it is not UTF-8 text");
}

void TestGtfsImport::phrasesFile()
{
    QFETCH(QByteArray, phrases);
    QFETCH(QByteArray, problem);
    QTemporaryDir dir;
    writeFile(dir.filePath("p.txt"), phrases);
    QByteArray out, err;
    const int status = run({"import-gtfs", kSample, dir.filePath("50.qm3"), "--route", "R50", "--announcements",
                            "--phrases", dir.filePath("p.txt")}, out, err);
    if (!problem.isEmpty()) {
        QCOMPARE(status, 1);
        QVERIFY2(err.contains(problem), err.constData());
        QVERIFY(!QFile::exists(dir.filePath("50.qm3")) && !QFile::exists(dir.filePath("50tp.csv")));
        return;
    }
    QCOMPARE(status, 0);
    // Its texts, and no arrival line (it is empty).
    const TapeFile t = parseTapeFile(readFile(dir.filePath("50tp.csv")));
    QCOMPARE(t.lineCount, 8);
    QCOMPARE(t.lines.front().text, u"発車、県庁前まわり港ターミナルゆき。"_qs);
    QCOMPARE(t.lines.at(1).text, u"つぎ本町二丁目。"_qs);
    QCOMPARE(t.lines.back().text, u"おわり港ターミナル。"_qs);
    // Its readings go into readings.csv; none of the built-in ones.
    const QByteArray readings = readFile(dir.filePath("readings.csv"));
    QCOMPARE(readings.contains("発車,ハッシャ"), phrases.contains("reading="));
    QVERIFY(!readings.contains("行き"));
}

void TestGtfsImport::phrasesKeepPercentSignsAndCommas()
{
    // A "%1" in a phrase once took the line's step flag, and a comma split its field.
    QTemporaryDir dir;
    writeFile(dir.filePath("p.txt"), "departure=発車%1、{destination}ゆき。\n"
                                     "departure-via=発車%1、{via}まわり{destination}ゆき。\n"
                                     "next=つぎ%2,{stop}。\n"
                                     "next-last=おわり%3{stop}。\n"
                                     "arrival=\n");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", kSample, dir.filePath("50.qm3"), "--route", "R50", "--announcements", "--phrases",
                  dir.filePath("p.txt")},
                 out, err),
             0);
    const TapeFile t = parseTapeFile(readFile(dir.filePath("50tp.csv")));
    QCOMPARE(t.status, TapeFile::Status::Ok);
    QCOMPARE(t.lineCount, 8);
    QCOMPARE(t.lines.front().text, u"発車%1、県庁前まわり港ターミナルゆき。"_qs);
    QCOMPARE(t.lines.front().stepFlag, 0);
    QCOMPARE(t.lines.at(1).text, u"つぎ%2,本町二丁目。"_qs);
    QCOMPARE(t.lines.at(1).stepFlag, 1);
    QCOMPARE(t.lines.back().text, u"おわり%3港ターミナル。"_qs);
}

void TestGtfsImport::readingEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("problem"); // empty: they agree
    // A real feed's slips: a reading without 前, one without 1丁目.
    QTest::newRow("前 left out") << u"清滝不動尊前"_qs << u"キヨタキフドウソン"_qs << u"前 is read マエ or ゼン"_qs;
    QTest::newRow("丁目 left out") << u"高砂1丁目"_qs << u"サカサゴ"_qs << u"丁目 is read チョウメ"_qs;
    QTest::newRow("入口 before 口") << u"白鳥台入口"_qs << u"ハクチョウダイグチ"_qs << u"入口 is read イリグチ or イリクチ"_qs;
    QTest::newRow("駅") << u"中央駅"_qs << u"チュウオウ"_qs << u"駅 is read エキ"_qs;
    QTest::newRow("a katakana end") << u"港ターミナル"_qs << u"ミナトタ"_qs << u"ターミナル is read ターミナル"_qs;
    QTest::newRow("a hiragana end") << u"ひばりが丘けやき"_qs << u"ヒバリガオカ"_qs << u"けやき is read ケヤキ"_qs;
    QTest::newRow("入口 read イリグチ") << u"白鳥台入口"_qs << u"ハクチョウダイイリグチ"_qs << QString();
    QTest::newRow("口 read クチ") << u"東口"_qs << u"ひがしくち"_qs << QString();
    QTest::newRow("町 read チョウ") << u"寿町"_qs << u"コトブキチョウ"_qs << QString();
    QTest::newRow("a middle dot") << u"みたら・水族館前"_qs << u"ミタラ・スイゾクカンマエ"_qs << QString();
    QTest::newRow("an end that tells nothing") << u"緑ケ丘"_qs << u"ミドリガオカ"_qs << QString();
}

void TestGtfsImport::readingEnds()
{
    QFETCH(QString, name);
    QFETCH(QString, reading);
    QFETCH(QString, problem);
    QCOMPARE(gtfs::readingEndProblem(name, reading), problem);
}

void TestGtfsImport::readingChecksNameTheRoutesStops()
{
    // Route R runs 清滝不動尊前 → みたら・水族館前 → 高砂一丁目; 遠い駅 is a
    // stop of the feed the route never passes.
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    smallFeed(feed, {"清滝不動尊前", "みたら・水族館前", "高砂一丁目"});
    QByteArray stops = readFile(feed + "/stops.txt");
    writeFile(feed + "/stops.txt", stops + "X,遠い駅,z\n");
    writeFile(feed + "/translations.txt", "trans_id,lang,translation\n"
                                          "清滝不動尊前,ja-Hrkt,きよたきふどうそん\n"
                                          "みたら・水族館前,ja-Hrkt,みたら・すいぞくかんまえ\n"
                                          "高砂一丁目,ja-Hrkt,たかさごいっちょうめ\n"
                                          "遠い駅,ja-Hrkt,Toi\n");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("3.qm3"), "--route", "R", "--announcements"}, out, err), 0);
    QVERIFY2(err.contains("qm3: note: translations.txt reads 清滝不動尊前 as キヨタキフドウソン, but 前 is read マエ or "
                          "ゼン: check it"), err.constData());
    // The middle dot is a reading's own mark: taken, and not noted.
    QVERIFY2(!err.contains("みたら") && !err.contains("高砂"), err.constData());
    QVERIFY(readFile(dir.filePath("readings.csv")).contains("みたら・水族館前,ミタラ・スイゾクカンマエ\n"));
    QVERIFY(Readings::parse(readFile(dir.filePath("readings.csv"))));
    // A bad reading of a stop the route does not pass is not this route's business.
    QVERIFY2(!err.contains("遠い駅"), err.constData());
    // --list reports it for the pattern.
    QCOMPARE(run({"import-gtfs", feed, "--list"}, out, err), 0);
    QVERIFY2(out.contains("  route R pattern 1: translations.txt reads 清滝不動尊前 as キヨタキフドウソン"), out.constData());
    // Once the user's readings.csv has their own, the import says nothing.
    writeFile(dir.filePath("readings.csv"), "清滝不動尊前,キヨタキフドウソンマエ\n");
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("3.qm3"), "--route", "R", "--announcements"}, out, err), 0);
    QVERIFY2(!err.contains("清滝"), err.constData());
    // A reading of the route's that is not kana is noted with its stop.
    writeFile(feed + "/translations.txt", "trans_id,lang,translation\n高砂一丁目,ja-Hrkt,Takasago\n");
    QCOMPARE(run({"import-gtfs", feed, dir.filePath("3.qm3"), "--route", "R", "--announcements"}, out, err), 0);
    QVERIFY2(err.contains("translations.txt reads 高砂一丁目 as Takasago, which is not kana; not used"), err.constData());
}

void TestGtfsImport::loopVisitsCountedByStation()
{
    // 東町中央 is one station with platforms C and D: the loop calls at C,
    // C again and D; 東町ターミナル at its start and end.
    QTemporaryDir dir;
    writeFile(dir.filePath("stops.txt"), "stop_id,stop_name,zone_id,location_type,parent_station\n"
                                         "T,東町ターミナル,z,0,\nP,東町中央,z,1,\nC,東町中央 C,z,0,P\n"
                                         "D,東町中央 D,z,0,P\nX,西町,z,0,\nY,北町,z,0,\n");
    writeFile(dir.filePath("routes.txt"), "route_id,route_short_name\nR,1\n");
    writeFile(dir.filePath("trips.txt"), "route_id,trip_id\nR,L\n");
    QByteArray times = "trip_id,stop_id,stop_sequence,departure_time,pickup_type\n";
    int seq = 0;
    for (const char *stop : {"T", "C", "X", "C", "Y", "D", "T"}) {
        ++seq;
        times += "L," + QByteArray(stop) + ',' + QByteArray::number(seq) + ",08:00:00," + (seq < 7 ? "0" : "1") + '\n';
    }
    writeFile(dir.filePath("stop_times.txt"), times);
    writeFile(dir.filePath("fare_attributes.txt"), "fare_id,price\nF,100\n");
    writeFile(dir.filePath("fare_rules.txt"), "fare_id\nF\n");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), dir.filePath("9.qm3"), "--route", "R"}, out, err), 0);
    QCOMPARE(err, QByteArray("qm3: note: 東町ターミナル is visited 2 times in one trip (stops 1, 7): each visit is a "
                             "record of its own\n"
                             "qm3: note: 東町中央 is visited 3 times in one trip (stops 2, 4, 6): each visit is a "
                             "record of its own\n"));
}

void TestGtfsImport::daysAUserCanUse()
{
    // Holidays: the weekday service stops and the weekend one runs on
    // 2026-04-29 (Wed) and 2026-05-04 (Mon); a date added on a day the
    // service runs anyway changes nothing. The way back runs on three dates
    // of calendar_dates.txt only.
    QTemporaryDir dir;
    QList<Edit> edits;
    for (const char *trip : {"50_1_01", "50_1_02", "50_1_03", "50_1_04"})
        edits << Edit{"trips.txt", "R50,平日," + QByteArray(trip), "R50,臨時," + QByteArray(trip)};
    QVERIFY(sampleFeed(dir.path(), edits));
    writeFile(dir.filePath("calendar_dates.txt"),
              "service_id,date,exception_type\n平日,20260429,2\n平日,20260504,2\n土休日,20260429,1\n"
              "土休日,20260504,1\n平日,20260430,1\n土休日,20260502,1\n臨時,20260801,1\n臨時,20260802,1\n"
              "臨時,20260808,1\n");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), "--list"}, out, err), 0);
    QVERIFY2(out.contains("pattern 1: direction 0, 中央駅 → 港ターミナル, 8 stops, 4 trips, departs 07:05–17:35, "
                          "Mon–Fri except 2 dates (2026-04-29, 2026-05-04)\n"), out.constData());
    QVERIFY2(out.contains("pattern 3: direction 1, 港ターミナル → 中央駅, 8 stops, 4 trips, departs 07:50–18:20, "
                          "3 dates from 2026-08-01 to 2026-08-08, on Sat, Sun\n"), out.constData());
    QVERIFY2(out.contains("7 stops, 3 trips, departs 09:30–14:30, Sat, Sun and 2 more dates (2026-04-29, 2026-05-04)\n"),
             out.constData());
}

void TestGtfsImport::checkReport_data()
{
    QTest::addColumn<QList<Edit>>("edits");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArrayList>("report"); // in the output and the notes

    QTest::newRow("a terminal where people may board")
        << QList<Edit>{{"stop_times.txt", "50_0_01,8,170_01,07:35:00,07:35:00,1,0", "50_0_01,8,170_01,07:35:00,07:35:00,0,0"}}
        << QStringList{"--trip", "50_0_01"}
        << QByteArrayList{"ticket numbers: 1 to 6\n",
                          "qm3: note: the last stop, 港ターミナル, has pickup_type 0; it issues no ticket number "
                          "(nobody boards at the end of a trip to ride on)\n"};
    QTest::newRow("a terminal for getting off only") << QList<Edit>{} << QStringList{"--trip", "50_0_01"}
                                                     << QByteArrayList{"ticket numbers: 1 to 6\n"};
    QTest::newRow("an agency_id in exponent form")
        << QList<Edit>{{"routes.txt", "R50,7010001999999", "R50,7.01E+12"}} << QStringList{"--route", "R50"}
        << QByteArrayList{"qm3: note: 1 id looks like one a spreadsheet may have rewritten (a number in exponent "
                          "form, a date): routes.txt:2: agency_id 7.01E+12; ids are text"};
    QTest::newRow("ids made dates")
        << QList<Edit>{{"trips.txt", "R50,平日,50_0_01", "R50,4月1日,50_0_01"},
                       {"trips.txt", "R50,平日,50_0_02", "R50,2026/4/1,50_0_02"}}
        << QStringList{"--route", "R50"}
        << QByteArrayList{"2 ids look like ones a spreadsheet may have rewritten (a number in exponent form, a "
                          "date): trips.txt:2: service_id 4月1日; trips.txt:3: service_id 2026/4/1;"};
    QTest::newRow("a name longer than the display shows")
        << QList<Edit>{{"stops.txt", "県庁前", QByteArray(QString(300, QChar(u'県')).toUtf8())}}
        << QStringList{"--route", "R50"}
        << QByteArrayList{"qm3: note: stop 4: the name takes 600 bytes", "the stop-name display shows only"};
}

void TestGtfsImport::checkReport()
{
    QFETCH(QList<Edit>, edits);
    QFETCH(QStringList, options);
    QFETCH(QByteArrayList, report);
    QTemporaryDir dir;
    QVERIFY(sampleFeed(dir.path(), edits));
    QByteArray out, err;
    QCOMPARE(run(QStringList{"import-gtfs", dir.path(), dir.filePath("r.qm3")} + options, out, err), 0);
    for (const QByteArray &r : report)
        QVERIFY2((out + err).contains(r), (out + err).constData());
    if (report.size() == 1 && report[0].startsWith("ticket"))
        QVERIFY2(err.isEmpty(), err.constData());
    // --list reports the same for the whole feed.
    QCOMPARE(run({"import-gtfs", dir.path(), "--list"}, out, err), 0);
    for (const QByteArray &r : report)
        if (r.startsWith("qm3: note: ") && !r.contains("stop 4"))
            QVERIFY2(out.contains("check:\n") && out.contains(r.mid(11)), out.constData());
}

void TestGtfsImport::validityAgainstToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("warning"); // empty: none
    QTest::newRow("before") << QDate(2026, 3, 31)
                            << "the feed starts on 2026-04-01 (today is 2026-03-31): until then the operator's "
                               "current fares may differ";
    QTest::newRow("first day") << QDate(2026, 4, 1) << QString();
    QTest::newRow("last day") << QDate(2099, 12, 31) << QString();
    QTest::newRow("after") << QDate(2100, 1, 1)
                           << "the feed ran until 2099-12-31 (today is 2100-01-01): fares and times may have "
                              "changed since; the operator may publish a newer feed";
}

void TestGtfsImport::validityAgainstToday()
{
    QFETCH(QDate, today);
    QFETCH(QString, warning);
    // feed_info.txt's dates, else the services' from calendar.txt.
    for (const bool withInfo : {true, false}) {
        QTemporaryDir dir;
        QVERIFY(sampleFeed(dir.path(), withInfo ? QList<Edit>{} : QList<Edit>{{"feed_info.txt", {}, {}}}));
        QString error;
        const auto src = gtfs::FeedSource::open(dir.path(), error);
        gtfs::Feed feed;
        QVERIFY(src && gtfs::loadFeed(*src, true, feed, error));
        QCOMPARE(gtfs::feedWarnings(feed, today), warning.isEmpty() ? QStringList() : QStringList{warning});
    }
}

void TestGtfsImport::largestRouteThatFits()
{
    // 301 stops, 150 of them issuing tickets; the stops repeat, so pairs in
    // one zone have no rule.
    QTemporaryDir dir;
    QVERIFY(sampleFeed(dir.path(), extraTrip("big", 301, 150)));
    const QString outPath = dir.filePath("route.qm3");
    QByteArray out, err;
    QCOMPARE(run({"import-gtfs", dir.path(), outPath, "--trip", "big", "--missing-fare", "-1"}, out, err), 0);
    QVERIFY2(err.contains("ticket numbers 71 to 150 are stored, but the panel shows only 1 to 70"), err.constData());
    const FareFile f = parseFareFile(readFile(outPath));
    QCOMPARE(f.count, int16_t(301));
    QCOMPARE(f.records[149].ticketNumber, int16_t(150));
    QCOMPARE(f.records[300].ticketNumber, int16_t(150));
    // Stop 301 is 総合運動公園 (zone 140). Ticket 150 came from 緑ケ丘 (zone
    // 150), 145 from 中央駅 (100), 144 from 港ターミナル (170), 149 from
    // 総合運動公園 itself.
    QCOMPARE(f.records[300].col(150), int16_t(170));
    QCOMPARE(f.records[300].col(145), int16_t(250));
    QCOMPARE(f.records[300].col(144), int16_t(220));
    QCOMPARE(f.records[300].col(149), int16_t(-1));
}

void TestGtfsImport::refusesWhatIsNotARegularFile()
{
    QTemporaryDir dir;
    const QString feed = dir.filePath("feed");
    QVERIFY(QDir().mkdir(feed));
    QVERIFY(sampleFeed(feed));
    QByteArray out, err;
    const QStringList route{"--route", "R50"};

    // A FIFO in place of a feed file is not waited on.
    const QByteArray stops = readFile(feed + "/stops.txt");
    QVERIFY(QFile::remove(feed + "/stops.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(feed + "/stops.txt").constData(), 0600), 0);
    QCOMPARE(run(QStringList{"import-gtfs", feed, dir.filePath("a.qm3")} + route, out, err), 1);
    QVERIFY2(err.contains("stops.txt: not a regular file"), err.constData());
    QCOMPARE(run(QStringList{"import-gtfs", feed + "/stops.txt", dir.filePath("a.qm3")} + route, out, err), 1);
    QVERIFY2(err.contains("neither a folder nor a regular file"), err.constData());
    QVERIFY(QFile::remove(feed + "/stops.txt"));
    writeFile(feed + "/stops.txt", stops);

    // An output that is a folder, or a file of the feed under another name.
    QVERIFY(QDir().mkdir(dir.filePath("folder.qm3")));
    QCOMPARE(run(QStringList{"import-gtfs", feed, dir.filePath("folder.qm3")} + route, out, err), 1);
    QVERIFY2(err.contains("exists and is not a regular file"), err.constData());
    QVERIFY(QFile::link(feed + "/stops.txt", dir.filePath("stops.csv")));
    QCOMPARE(run(QStringList{"import-gtfs", feed, dir.filePath("stops.csv")} + route, out, err), 1);
    QVERIFY2(err.contains("is a file of the feed"), err.constData());
    QCOMPARE(readFile(feed + "/stops.txt"), stops);
    QVERIFY(QFile::copy(kZips + "/minato.zip", dir.filePath("feed.zip")));
    QVERIFY(QFile::link(dir.filePath("feed.zip"), dir.filePath("zip.qm3")));
    QCOMPARE(run(QStringList{"import-gtfs", dir.filePath("feed.zip"), dir.filePath("zip.qm3")} + route, out, err), 1);
    QVERIFY2(err.contains("is the input file"), err.constData());
    QCOMPARE(readFile(dir.filePath("feed.zip")), readFile(kZips + "/minato.zip"));
}

QTEST_GUILESS_MAIN(TestGtfsImport)
#include "tst_GtfsImport.moc"
