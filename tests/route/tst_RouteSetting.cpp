#include "route/RouteFixtures.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestRouteSetting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keypad_data();
    void keypad();
    void keypadKeyingAnEntry_data();
    void keypadKeyingAnEntry();
    void listsJoin();
    void clampAndFileNumber_data();
    void clampAndFileNumber();
    void fareFilePathSeparators();
    void acceptedRouteFillsTable();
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
    // The loading half of a route setting as the console runs it: the
    // number is kept, the route accepted or its message returned.
    QString set(const QString &route, const QString &section)
    {
        m_data.route.routeText = route;
        const RouteLoad load = loadRoute(m_options.folder.fareFolder, {route, section});
        if (load.accepted())
            acceptRoute(m_data, load);
        return load.message;
    }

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

void TestRouteSetting::keypadKeyingAnEntry_data()
{
    QTest::addColumn<QString>("routeText");
    QTest::addColumn<QString>("sectionText");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("section");
    QTest::newRow("both") << QStringLiteral("0012") << QStringLiteral("3") << QStringLiteral("0012") << QStringLiteral("3");
    QTest::newRow("no section") << QStringLiteral("5") << QString() << QStringLiteral("5") << QString();
    QTest::newRow("no route") << QString() << QStringLiteral("007") << QString() << QStringLiteral("007");
    QTest::newRow("longer than the fields") << QStringLiteral("1234567") << QStringLiteral("98765")
                                            << QStringLiteral("12345") << QStringLiteral("987");
    QTest::newRow("not digits left out") << QStringLiteral("1a2") << QStringLiteral("-4") << QStringLiteral("12")
                                         << QStringLiteral("4");
}

void TestRouteSetting::keypadKeyingAnEntry()
{
    QFETCH(QString, routeText);
    QFETCH(QString, sectionText);
    QFETCH(QString, route);
    QFETCH(QString, section);
    KeypadState k = keypadKeying(RouteEntry{routeText, sectionText});
    QCOMPARE(k.routeField, route);
    QCOMPARE(k.sectionField, section);
    // The next digit goes on where the keying left off: in the section.
    applyKeypadKey(k, 1);
    QCOMPARE(k.routeField, route);
    QCOMPARE(k.sectionField, (section + QStringLiteral("1")).left(3));
}

void TestRouteSetting::listsJoin()
{
    const int route[5] = {0, 0, -1, 1, 2};
    QCOMPARE(joinListSelections(route, 5), QStringLiteral("0012"));
    const int none[3] = {-1, -1, -1};
    QCOMPARE(joinListSelections(none, 3), QString());
    // And back: the lists that show a field join to that field again.
    for (const QString &field : {u"0012"_s, u"12345"_s, u"7"_s, QString()}) {
        int lists[5];
        listSelectionsOf(field, lists, 5);
        QCOMPARE(joinListSelections(lists, 5), field);
    }
    int lists[3];
    listSelectionsOf(u"07"_s, lists, 3);
    QCOMPARE((QList<int>{lists[0], lists[1], lists[2]}), (QList<int>{-1, 0, 7}));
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

void TestRouteSetting::acceptedRouteFillsTable()
{
    writeFile(m_dir.filePath(QStringLiteral("12.qm3")), serializeFareFile(makeRoute(10)));
    const RouteLoad load = loadRoute(m_options.folder.fareFolder, {QStringLiteral("00012"), QStringLiteral("3")});
    QVERIFY(load.accepted());
    QCOMPARE(int(load.startSection), 3);
    QCOMPARE(int(load.fare.count), 10);
    // Nothing changes before the route is accepted.
    QCOMPARE(m_data.loadedCount(), 0);
    acceptRoute(m_data, load);
    QCOMPARE(int(m_data.route.startSection), 3);
    QCOMPARE(int(m_data.route.currentStop), 2);
    QCOMPARE(int(m_data.route.stopCount), 10);
    QCOMPARE(m_data.loadedCount(), 10);
    QCOMPARE(m_data.row(10).name, QStringLiteral("停留所10"));
    QCOMPARE(int(m_data.row(10).ticketNumber), 10);
    QCOMPARE(int(m_data.row(10).col(3)), 1003);
    QCOMPARE(int(m_data.row(10).col(150)), 2); // the last column too
    QCOMPARE(m_data.row(11), StopRecord{});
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
    const QString missing = QStringLiteral("指定した系統のデータがありません...");
    const QString empty = QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
    const QString beyond = QStringLiteral("指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");
    const QString tooManyText = QStringLiteral("指定した系統はデータの数が301を超えています...\r\n  解決法：停留所を301以下にしたデータを使用して下さい.");
    const QString cutText = QStringLiteral("指定した系統のデータが途中で切れています(ファイルが壊れている可能性があります)...");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("1") << missing;
    QTest::newRow("count 0") << QByteArray("\0\0", 2) << QStringLiteral("1") << empty;
    QTest::newRow("count 0, a record after it") << QByteArray(two).replace(0, 2, QByteArray("\0\0", 2))
                                                << QStringLiteral("1") << empty;
    QTest::newRow("empty file counts as 0") << QByteArray() << QStringLiteral("1") << empty;
    QTest::newRow("2 stops, section 2") << two << QStringLiteral("2") << beyond;
    QTest::newRow("negative count") << negative << QStringLiteral("1") << beyond;
    QTest::newRow("count above 301") << tooMany << QStringLiteral("1") << tooManyText;
    QTest::newRow("cut in a record") << cut.left(cut.size() - 7) << QStringLiteral("1") << cutText;
    QTest::newRow("cut in a name") << cut.left(2 + 2 + 3) << QStringLiteral("1") << cutText;
    QTest::newRow("one byte") << QByteArray("\x05", 1) << QStringLiteral("1") << cutText;
    QTest::newRow("cut, section beyond count") << cut.left(100) << QStringLiteral("5") << beyond;
}

void TestRouteSetting::failures()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, message);
    const QString path = m_dir.filePath(QStringLiteral("7.qm3"));
    QFile::remove(path);
    if (!QTest::currentDataTag() || QByteArray(QTest::currentDataTag()) != "missing file")
        writeFile(path, file);

    // A 4-stop route is loaded and stepped to its third stop before.
    writeFile(m_dir.filePath(QStringLiteral("40.qm3")), serializeFareFile(makeRoute(4)));
    QCOMPARE(set(QStringLiteral("40"), QStringLiteral("1")), QString());
    m_data.route.currentStop = 2;

    QCOMPARE(set(QStringLiteral("007"), section), message);
    // Only a missing file says where it was looked for (standard error).
    const RouteLoad load = loadRoute(m_options.folder.fareFolder, {QStringLiteral("007"), section});
    if (QByteArray(QTest::currentDataTag()) == "missing file")
        QCOMPARE(load.lookedFor, QStringLiteral("route 007: no fare data file 7.qm3 in %1 (the fare folder)")
                                     .arg(QDir::toNativeSeparators(m_dir.path())));
    else
        QCOMPARE(load.lookedFor, QString());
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
    QCOMPARE(set(QStringLiteral("1"), QStringLiteral("10")), QString());
    QVERIFY(!set(QStringLiteral("2"), QStringLiteral("5")).isEmpty());
    QCOMPARE(int(m_data.route.stopCount), 40);
    QCOMPARE(int(m_data.route.currentStop), 9);
    QCOMPARE(int(m_data.route.startSection), 10);
}

void TestRouteSetting::shorterRouteClearsOldRows()
{
    writeFile(m_dir.filePath(QStringLiteral("1.qm3")), serializeFareFile(makeRoute(40)));
    writeFile(m_dir.filePath(QStringLiteral("2.qm3")), serializeFareFile(makeRoute(10, QStringLiteral("駅"))));
    QCOMPARE(set(QStringLiteral("1"), QString()), QString());
    QCOMPARE(set(QStringLiteral("2"), QString()), QString());
    QCOMPARE(m_data.row(10).name, QStringLiteral("駅10"));
    for (int r = 11; r <= 40; ++r) {
        QCOMPARE(m_data.row(r), StopRecord{});
    }
}

void TestRouteSetting::listPageWithoutSelectionReadsRouteZero()
{
    writeFile(m_dir.filePath(QStringLiteral("0.qm3")), serializeFareFile(makeRoute(3)));
    const int none[5] = {-1, -1, -1, -1, -1};
    QCOMPARE(set(joinListSelections(none, 5), joinListSelections(none, 3)), QString());
    QCOMPARE(m_data.route.routeText, QString());
    QCOMPARE(int(m_data.route.startSection), 1);
    QCOMPARE(int(m_data.route.currentStop), 0);
}

void TestRouteSetting::otherFailuresShowTheirReason()
{
    // A fare folder that does not exist is not a missing route.
    m_options.folder.fareFolder = m_dir.filePath(QStringLiteral("no-such-folder"));
    QCOMPARE(set(QStringLiteral("1"), QString()), QStringLiteral("パスが見つかりません。\r\n") + m_options.folder.fareFolder);
    QCOMPARE(loadRoute(m_options.folder.fareFolder, {QStringLiteral("1"), QString()}).lookedFor,
             QStringLiteral("route 1: no fare data file 1.qm3 in %1 (the fare folder)")
                 .arg(QDir::toNativeSeparators(m_options.folder.fareFolder)));
    // An empty fare folder is the current one, and says so.
    QVERIFY(loadRoute(QString(), {QStringLiteral("99999"), QString()})
                .lookedFor.endsWith(QStringLiteral("99999.qm3 in %1 (the fare folder is empty: the current folder)")
                                        .arg(QDir::toNativeSeparators(QDir::currentPath()))));
    // A folder where the file should be.
    m_options.folder.fareFolder = m_dir.path();
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("3.qm3")));
    QCOMPARE(set(QStringLiteral("3"), QString()),
             QStringLiteral("運賃データを開けませんでした。\r\n%1\r\nフォルダーです。").arg(m_dir.filePath(QStringLiteral("3.qm3"))));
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
    // A hang here is the test command's time-out.
    const QString shown = set(QStringLiteral("8"), QStringLiteral("1"));
    QCOMPARE(shown, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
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
    QCOMPARE(routeSettingTicketDate(m_options, m_today), date);
}

QTEST_GUILESS_MAIN(TestRouteSetting)
#include "tst_RouteSetting.moc"
