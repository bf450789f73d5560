// Where an installed copy's data is, and which manual page ヘルプ opens.
#include "platform/InstalledData.h"

#include "TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestInstalledData : public QObject {
    Q_OBJECT
private slots:
    void dataFolder();
    void manualPage_data();
    void manualPage();
};

void TestInstalledData::dataFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(QDir().mkpath(root + u"/usr/bin"_s));
    QVERIFY(QDir().mkpath(root + u"/build"_s));
    QVERIFY(QDir().mkpath(root + u"/other/bin"_s));
    QVERIFY(QDir().mkpath(root + u"/usr/share/fareboard/samples"_s));
    QVERIFY(QDir().mkpath(root + u"/other/share/fareboard"_s)); // no samples: not an installed copy
    QCOMPARE(installedDataFolder(root + u"/usr/bin"_s), root + u"/usr/share/fareboard"_s);
    QCOMPARE(installedDataFolder(root + u"/other/bin"_s), QString());
    QCOMPARE(installedDataFolder(root + u"/build"_s), QString());
    QCOMPARE(installedDataFolder(QString()), QString());
}

// Layouts: "installed" is <root>/bin with <root>/share/fareboard/{samples,manual};
// "build" is a build folder with manual/ beside the program. `pages` are the
// languages whose page exists.
void TestInstalledData::manualPage_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<QString>("expected"); // relative to the root, "" for none

    const QStringList both{u"en"_s, u"ja"_s};
    QTest::newRow("installed, Japanese locale") << u"installed"_s << both << true
                                                << u"share/fareboard/manual/manual.ja.html"_s;
    QTest::newRow("installed, other locale") << u"installed"_s << both << false
                                             << u"share/fareboard/manual/manual.en.html"_s;
    QTest::newRow("Japanese missing: English") << u"installed"_s << QStringList{u"en"_s} << true
                                               << u"share/fareboard/manual/manual.en.html"_s;
    QTest::newRow("English missing: Japanese") << u"installed"_s << QStringList{u"ja"_s} << false
                                               << u"share/fareboard/manual/manual.ja.html"_s;
    QTest::newRow("installed without pages") << u"installed"_s << QStringList{} << true << QString();
    QTest::newRow("build folder") << u"build"_s << both << true << u"manual/manual.ja.html"_s;
    QTest::newRow("build folder without pages") << u"build"_s << QStringList{} << false << QString();
}

void TestInstalledData::manualPage()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, pages);
    QFETCH(bool, japanese);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString root = dir.path();
    const bool installed = layout == u"installed"_s;
    const QString exeDir = installed ? root + u"/bin"_s : root;
    const QString manual = installed ? root + u"/share/fareboard/manual"_s : root + u"/manual"_s;
    QVERIFY(QDir().mkpath(exeDir));
    QVERIFY(QDir().mkpath(manual));
    if (installed)
        QVERIFY(QDir().mkpath(root + u"/share/fareboard/samples"_s));
    for (const QString &lang : pages)
        writeFile(manual + u"/manual."_s + lang + u".html"_s, "<html></html>");
    // A folder with a page's name is no page.
    if (!pages.contains(u"ja"_s))
        QVERIFY(QDir().mkpath(manual + u"/manual.ja.html"_s));

    QCOMPARE(::manualPage(exeDir, japanese), expected.isEmpty() ? QString() : root + u'/' + expected);
}

QTEST_GUILESS_MAIN(TestInstalledData)
#include "tst_InstalledData.moc"
