#include "Application.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Which folders the program starts with: an installed copy started where
// there is no fare data opens on its installed samples.
class TestStartFolders : public QObject {
    Q_OBJECT
private slots:
    void folders_data();
    void folders();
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

QTEST_GUILESS_MAIN(TestStartFolders)
#include "tst_StartFolders.moc"
