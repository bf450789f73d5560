#include "MessageBoxRecorder.h"
#include "route/RouteFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>


class TestRouteSetting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keypad_data();
    void keypad();
    void listsJoin();
    void clampAndFileNumber_data();
    void clampAndFileNumber();
    void fareFilePathSeparators();
    void successRunsStepsInOrder();
    void failures_data();
    void failures();
    void failureKeepsPreviousRouteSteppable();
    void shorterRouteClearsOldRows();
    void listPageWithoutSelectionReadsRouteZero();
    void otherFailuresShowTheirReason();
    void onlyBoundedRegularFilesAreRead_data();
    void onlyBoundedRegularFilesAreRead();
    void ticketDateByChoice_data();
    void ticketDateByChoice();

private:
    QTemporaryDir m_dir;
    Options m_options;
    DataIo m_data;
    const QDate m_today{2026, 1, 30};
};

void TestRouteSetting::init()
{
    m_options = Options::defaults(m_today);
    m_options.folder.fareFolder = m_dir.path();
    m_options.folder.announcementFolder = QStringLiteral("ann");
    m_options.sound.routeSetSound = QStringLiteral("set.wav");
    m_data = DataIo();
}

void TestRouteSetting::keypad_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::newRow("digits go to the section at start") << QList<int>{1, 2} << QString() << QStringLiteral("12");
    QTest::newRow("route keeps five digits") << QList<int>{10, 1, 2, 3, 4, 5, 6} << QStringLiteral("12345") << QString();
    QTest::newRow("section keeps three digits") << QList<int>{11, 9, 8, 7, 6} << QString() << QStringLiteral("987");
    QTest::newRow("系統 restarts the route field") << QList<int>{10, 4, 4, 10, 7} << QStringLiteral("7") << QString();
    QTest::newRow("区間 restarts the section field") << QList<int>{3, 11, 5} << QString() << QStringLiteral("5");
    QTest::newRow("switching keeps the other field") << QList<int>{10, 1, 2, 11, 3, 10} << QString() << QStringLiteral("3");
    QTest::newRow("leading zeros kept") << QList<int>{10, 0, 0, 1, 2} << QStringLiteral("0012") << QString();
}

void TestRouteSetting::keypad()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, route);
    QFETCH(QString, section);
    KeypadState k;
    for (int key : keys)
        applyKeypadKey(k, key);
    QCOMPARE(k.routeField, route);
    QCOMPARE(k.sectionField, section);
}

void TestRouteSetting::listsJoin()
{
    const int route[5] = {0, 0, -1, 1, 2};
    QCOMPARE(joinListSelections(route, 5), QStringLiteral("0012"));
    const int none[3] = {-1, -1, -1};
    QCOMPARE(joinListSelections(none, 3), QString());
}

void TestRouteSetting::clampAndFileNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("fileNumber");
    QTest::newRow("empty") << QString() << 1 << QStringLiteral("0");
    QTest::newRow("000") << QStringLiteral("000") << 1 << QStringLiteral("0");
    QTest::newRow("007") << QStringLiteral("007") << 7 << QStringLiteral("7");
    QTest::newRow("300") << QStringLiteral("300") << 300 << QStringLiteral("300");
    QTest::newRow("301") << QStringLiteral("301") << 300 << QStringLiteral("301");
    QTest::newRow("999") << QStringLiteral("999") << 300 << QStringLiteral("999");
    QTest::newRow("00012") << QStringLiteral("00012") << 12 << QStringLiteral("12");
    QTest::newRow("99999") << QStringLiteral("99999") << 300 << QStringLiteral("99999");
}

void TestRouteSetting::clampAndFileNumber()
{
    QFETCH(QString, text);
    QFETCH(int, section);
    QFETCH(QString, fileNumber);
    QCOMPARE(int(clampStartSection(text)), section);
    QCOMPARE(routeFileNumber(text), fileNumber);
}

void TestRouteSetting::fareFilePathSeparators()
{
    QCOMPARE(fareFilePath(QString(), QStringLiteral("007")), QStringLiteral("7.qm3"));
    QCOMPARE(fareFilePath(QStringLiteral("/data/fares"), QStringLiteral("12")), QStringLiteral("/data/fares/12.qm3"));
    QCOMPARE(fareFilePath(QStringLiteral("/data/fares/"), QStringLiteral("12")), QStringLiteral("/data/fares/12.qm3"));
    QCOMPARE(fareFilePath(QStringLiteral("data\\fares\\"), QStringLiteral("12")), QStringLiteral("data/fares/12.qm3"));
}

void TestRouteSetting::successRunsStepsInOrder()
{
    writeFile(m_dir.filePath(QStringLiteral("12.qm3")), serializeFareFile(makeRoute(10)));
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("00012"), QStringLiteral("3")}, m_today));
    QVERIFY(boxes.shown.isEmpty());
    const QStringList expected{
        QStringLiteral("sound set.wav S1 0 0"),
        QStringLiteral("announcements ann/ 00012"),
        QStringLiteral("chimei 系統選別中"),
        QStringLiteral("reset 1 1"), QStringLiteral("reset 70 1"),
        QStringLiteral("events"),
        QStringLiteral("pause 3000"),
        QStringLiteral("value 1 0"), QStringLiteral("value 70 0"),
        QStringLiteral("enable"),
        QStringLiteral("disp 3"),
    };
    QCOMPARE(host.calls, expected);
    QCOMPARE(host.resets, 70);
    QCOMPARE(host.values, 70);
    QCOMPARE(m_data.route.routeText, QStringLiteral("00012"));
    QCOMPARE(int(m_data.route.startSection), 3);
    QCOMPARE(int(m_data.route.currentStop), 2);
    QCOMPARE(int(m_data.route.stopCount), 10);
    QCOMPARE(m_data.loadedCount(), 10);
    QCOMPARE(m_data.row(10).name, QStringLiteral("停留所10"));
    QCOMPARE(int(m_data.row(10).col(3)), 1003);
    QCOMPARE(m_data.route.ticketDate, QStringLiteral("01-30-2026"));
}

// Every refusal: its message, and that the loaded route is untouched.
void TestRouteSetting::failures_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file at all
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    QByteArray two = serializeFareFile(makeRoute(2));
    QByteArray cut = serializeFareFile(makeRoute(5));
    QByteArray tooMany(2, 0);
    tooMany[0] = char(302 & 0xFF);
    tooMany[1] = char(302 >> 8);
    QByteArray negative("\xff\xff", 2);
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("1") << routemsg::kMissing;
    QTest::newRow("count 0") << QByteArray("\0\0", 2) << QStringLiteral("1") << routemsg::kEmpty;
    QTest::newRow("empty file counts as 0") << QByteArray() << QStringLiteral("1") << routemsg::kEmpty;
    QTest::newRow("2 stops, section 2") << two << QStringLiteral("2") << routemsg::kSectionBeyond;
    QTest::newRow("negative count") << negative << QStringLiteral("1") << routemsg::kSectionBeyond;
    QTest::newRow("count above 301") << tooMany << QStringLiteral("1") << routemsg::kTooMany;
    QTest::newRow("cut in a record") << cut.left(cut.size() - 7) << QStringLiteral("1") << routemsg::kTruncated;
    QTest::newRow("cut in a name") << cut.left(2 + 2 + 3) << QStringLiteral("1") << routemsg::kTruncated;
    QTest::newRow("one byte") << QByteArray("\x05", 1) << QStringLiteral("1") << routemsg::kTruncated;
    QTest::newRow("cut, section beyond count") << cut.left(100) << QStringLiteral("5") << routemsg::kSectionBeyond;
}

void TestRouteSetting::failures()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("7.qm3"));
    QFile::remove(path);
    if (message != routemsg::kMissing)
        writeFile(path, file);

    // A 4-stop route is loaded and stepped to its third stop before.
    writeFile(m_dir.filePath(QStringLiteral("40.qm3")), serializeFareFile(makeRoute(4)));
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("40"), QStringLiteral("1")}, m_today));
    m_data.route.currentStop = 2;
    host.calls.clear();

    QVERIFY(!runRouteSetting(host, m_data, m_options, {QStringLiteral("007"), section}, m_today));
    QCOMPARE(boxes.shown, QStringList{message});
    // The sound of the setting plays also when it fails, and the
    // announcements of the new number are loaded before the file is read.
    QCOMPARE(host.calls.value(0), QStringLiteral("sound set.wav S1 0 0"));
    QCOMPARE(host.calls.value(1), QStringLiteral("announcements ann/ 007"));
    QCOMPARE(host.calls.size(), 2);
    QCOMPARE(m_data.route.routeText, QStringLiteral("007"));
    QCOMPARE(int(m_data.route.startSection), 1); // still the loaded route's
    QCOMPARE(int(m_data.route.currentStop), 2);
    QCOMPARE(int(m_data.route.stopCount), 4);
    QCOMPARE(m_data.loadedCount(), 4);
    QCOMPARE(m_data.row(4).name, QStringLiteral("停留所4"));
}

void TestRouteSetting::failureKeepsPreviousRouteSteppable()
{
    // A 40-stop route, then a refused 3-stop file with section 5: the panel
    // still shows and steps the 40 stops.
    writeFile(m_dir.filePath(QStringLiteral("1.qm3")), serializeFareFile(makeRoute(40)));
    writeFile(m_dir.filePath(QStringLiteral("2.qm3")), serializeFareFile(makeRoute(3)));
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("1"), QStringLiteral("10")}, m_today));
    QVERIFY(!runRouteSetting(host, m_data, m_options, {QStringLiteral("2"), QStringLiteral("5")}, m_today));
    QCOMPARE(int(m_data.route.stopCount), 40);
    QCOMPARE(int(m_data.route.currentStop), 9);
    QCOMPARE(int(m_data.route.startSection), 10);
}

void TestRouteSetting::shorterRouteClearsOldRows()
{
    writeFile(m_dir.filePath(QStringLiteral("1.qm3")), serializeFareFile(makeRoute(40)));
    writeFile(m_dir.filePath(QStringLiteral("2.qm3")), serializeFareFile(makeRoute(10, QStringLiteral("駅"))));
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("1"), QString()}, m_today));
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("2"), QString()}, m_today));
    QCOMPARE(m_data.row(10).name, QStringLiteral("駅10"));
    for (int r = 11; r <= 40; ++r) {
        QCOMPARE(m_data.row(r), StopRecord{});
    }
}

void TestRouteSetting::listPageWithoutSelectionReadsRouteZero()
{
    writeFile(m_dir.filePath(QStringLiteral("0.qm3")), serializeFareFile(makeRoute(3)));
    const int none[5] = {-1, -1, -1, -1, -1};
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options,
                            {joinListSelections(none, 5), joinListSelections(none, 3)}, m_today));
    QCOMPARE(m_data.route.routeText, QString());
    QCOMPARE(int(m_data.route.startSection), 1);
    QCOMPARE(host.calls.last(), QStringLiteral("disp 1"));
}

void TestRouteSetting::otherFailuresShowTheirReason()
{
    MessageBoxRecorder boxes;
    RecordingHost host;
    // A fare folder that does not exist is not a missing route.
    m_options.folder.fareFolder = m_dir.filePath(QStringLiteral("no-such-folder"));
    QVERIFY(!runRouteSetting(host, m_data, m_options, {QStringLiteral("1"), QString()}, m_today));
    QCOMPARE(boxes.shown.size(), 1);
    QVERIFY(boxes.shown[0].startsWith(QStringLiteral("パスが見つかりません。")));
    QVERIFY(boxes.shown[0].contains(QStringLiteral("no-such-folder")));
    // A folder where the file should be.
    m_options.folder.fareFolder = m_dir.path();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("3.qm3")));
    QVERIFY(!runRouteSetting(host, m_data, m_options, {QStringLiteral("3"), QString()}, m_today));
    QCOMPARE(boxes.shown.size(), 2);
    QVERIFY(boxes.shown[1].startsWith(QStringLiteral("運賃データを開けませんでした。")));
    QCOMPARE(m_data.loadedCount(), 0);
}

// A fare file that is a FIFO would block the window for ever, a link to an
// endless device would be read without end: both are refused at once.
void TestRouteSetting::onlyBoundedRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString broken = QStringLiteral("指定した系統のデータが途中で切れています(ファイルが壊れている可能性があります)...");
    QTest::newRow("fifo") << "fifo" << QStringLiteral("運賃データを開けませんでした。\r\n%1\r\n通常のファイルではありません。");
    QTest::newRow("link to /dev/zero") << "zero" << QStringLiteral("運賃データを開けませんでした。\r\n%1\r\n通常のファイルではありません。");
    QTest::newRow("larger than any fare file") << "huge" << broken;
}

void TestRouteSetting::onlyBoundedRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("8.qm3"));
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        // 301 records of 65535-byte names and one byte more; sparse, so cheap.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QByteArray start = serializeFareFile(makeRoute(2));
        QVERIFY(f.write(start) == start.size());
        QVERIFY(f.resize(2 + 301 * (304 + 65535) + 1));
    }
    MessageBoxRecorder boxes;
    RecordingHost host;
    QElapsedTimer t;
    t.start();
    QVERIFY(!runRouteSetting(host, m_data, m_options, {QStringLiteral("8"), QStringLiteral("1")}, m_today));
    QVERIFY(t.elapsed() < 5000); // a hang, not a speed
    QCOMPARE(boxes.shown, QStringList{message.contains(QLatin1String("%1")) ? message.arg(path) : message});
    QCOMPARE(m_data.loadedCount(), 0);
}

void TestRouteSetting::ticketDateByChoice_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("date");
    QTest::newRow("per print") << 0 << QStringLiteral("01-30-2026");
    QTest::newRow("per route") << 1 << QStringLiteral("01-30-2026");
    QTest::newRow("fixed") << 2 << QStringLiteral("2009/12/24");
}

void TestRouteSetting::ticketDateByChoice()
{
    QFETCH(int, choice);
    QFETCH(QString, date);
    m_options.seiriken.datePerPrint = choice == 0 ? kSelected : 0;
    m_options.seiriken.datePerRoute = choice == 1 ? kSelected : 0;
    m_options.seiriken.dateFixed = choice == 2 ? kSelected : 0;
    m_options.seiriken.fixedDate = QStringLiteral("2009/12/24");
    writeFile(m_dir.filePath(QStringLiteral("5.qm3")), serializeFareFile(makeRoute(3)));
    MessageBoxRecorder boxes;
    RecordingHost host;
    QVERIFY(runRouteSetting(host, m_data, m_options, {QStringLiteral("5"), QString()}, m_today));
    QCOMPARE(m_data.route.ticketDate, date);
}

QTEST_GUILESS_MAIN(TestRouteSetting)
#include "tst_RouteSetting.moc"
