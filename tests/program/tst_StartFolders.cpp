#include "Application.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Which folders the program starts with: an installed copy started where
// there is no fare data opens on its installed samples.
class TestStartFolders : public QObject {
    Q_OBJECT
private slots:
    void folders_data();
    void folders();
    void savedAsSetUnlessChanged_data();
    void savedAsSetUnlessChanged();
};

void TestStartFolders::folders_data()
{
    QTest::addColumn<QString>("fareSet");
    QTest::addColumn<QString>("tapeSet");
    QTest::addColumn<bool>("fareDataHere");
    QTest::addColumn<QString>("installed"); // the installed samples, empty for a build folder
    QTest::addColumn<QString>("fare");
    QTest::addColumn<QString>("tape");
    const QString s = QStringLiteral("/usr/share/fareboard/samples");
    QTest::newRow("first start of an installed copy") << "" << "" << false << s << s << s;
    QTest::newRow("announcement folder kept") << "" << "/home/u/tape" << false << s << s << "/home/u/tape";
    QTest::newRow("fare data here") << "" << "" << true << s << "" << "";
    QTest::newRow("fare folder set") << "/home/u/routes" << "" << false << s << "/home/u/routes" << "";
    QTest::newRow("build folder") << "" << "" << false << "" << "" << "";
}

void TestStartFolders::folders()
{
    QFETCH(QString, fareSet);
    QFETCH(QString, tapeSet);
    QFETCH(bool, fareDataHere);
    QFETCH(QString, installed);
    QFETCH(QString, fare);
    QFETCH(QString, tape);
    QTemporaryDir here;
    // Other files are no fare data: only N.qm3 is.
    QFile(here.filePath(QStringLiteral("1tp.csv"))).open(QIODevice::WriteOnly);
    if (fareDataHere)
        QVERIFY(QFile(here.filePath(QStringLiteral("12.qm3"))).open(QIODevice::WriteOnly));
    const FolderInfo got = startFolders(FolderInfo{fareSet, tapeSet}, here.path(), installed);
    QCOMPARE(got.fareFolder, fare);
    QCOMPARE(got.announcementFolder, tape);
}

void TestStartFolders::savedAsSetUnlessChanged_data()
{
    // set: the settings file's; run: what the run used instead; shown: the
    // options at the quit. saved: what the settings file keeps.
    QTest::addColumn<FolderInfo>("set");
    QTest::addColumn<FolderInfo>("run");
    QTest::addColumn<FolderInfo>("shown");
    QTest::addColumn<FolderInfo>("saved");
    const QString s = QStringLiteral("/usr/share/fareboard/samples");
    const QString mine = QStringLiteral("/home/u/routes");
    QTest::newRow("installed samples stay the run's") << FolderInfo{} << FolderInfo{s, s} << FolderInfo{s, s} << FolderInfo{};
    QTest::newRow("a folder chosen in the options") << FolderInfo{} << FolderInfo{s, s} << FolderInfo{mine, s}
                                                    << FolderInfo{mine, QString()};
    QTest::newRow("--fare-folder") << FolderInfo{mine, u"ann"_s} << FolderInfo{u"/tmp/x"_s, u"ann"_s}
                                   << FolderInfo{u"/tmp/x"_s, u"ann"_s} << FolderInfo{mine, u"ann"_s};
    QTest::newRow("nothing replaced") << FolderInfo{mine, QString()} << FolderInfo{mine, QString()}
                                      << FolderInfo{u"/b"_s, u"/c"_s} << FolderInfo{u"/b"_s, u"/c"_s};
}

void TestStartFolders::savedAsSetUnlessChanged()
{
    QFETCH(FolderInfo, set);
    QFETCH(FolderInfo, run);
    QFETCH(FolderInfo, shown);
    QFETCH(FolderInfo, saved);
    const FolderInfo got = savedFolders(set, run, shown);
    QCOMPARE(got.fareFolder, saved.fareFolder);
    QCOMPARE(got.announcementFolder, saved.announcementFolder);
}

QTEST_GUILESS_MAIN(TestStartFolders)
#include "tst_StartFolders.moc"
