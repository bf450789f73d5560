// The route number names the fare data file and the announcement file by one
// rule, and the options' folders become prefixes by one rule.
#include "model/FileNames.h"
#include "route/RouteSetting.h"
#include "route/Timetable.h"
#include "sound/mdlM_Tape.h"

#include <QTest>

class tst_FileNames : public QObject {
    Q_OBJECT
private slots:
    void routeNumber_data();
    void routeNumber();
    void folderPrefix_data();
    void folderPrefix();
    void nameInFolder();
};

void tst_FileNames::routeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("fareFile");
    QTest::addColumn<QString>("announcementFile");
    QTest::newRow("12") << "12" << qint64(12) << "12.qm3" << "12tp.csv";
    QTest::newRow("leading zeros") << "00012" << qint64(12) << "12.qm3" << "12tp.csv";
    QTest::newRow("sign dropped") << "-12" << qint64(12) << "12.qm3" << "12tp.csv";
    QTest::newRow("exponent is no number") << "1e3" << qint64(0) << "0.qm3" << "0tp.csv";
    QTest::newRow("trailing letter") << "12a" << qint64(0) << "0.qm3" << "0tp.csv";
    QTest::newRow("empty") << "" << qint64(0) << "0.qm3" << "0tp.csv";
    QTest::newRow("spaces") << " 7 " << qint64(7) << "7.qm3" << "7tp.csv";
    QTest::newRow("all zeros") << "00000" << qint64(0) << "0.qm3" << "0tp.csv";
    QTest::newRow("largest") << "9223372036854775807" << qint64(9223372036854775807)
                             << "9223372036854775807.qm3" << "9223372036854775807tp.csv";
    QTest::newRow("lowest has no positive") << "-9223372036854775808" << qint64(0) << "0.qm3" << "0tp.csv";
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << qint64(0) << "0.qm3" << "0tp.csv";
}

void tst_FileNames::routeNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, fareFile);
    QFETCH(QString, announcementFile);
    QCOMPARE(routeNumberValue(text), value);
    QCOMPARE(fareFilePath(QString(), text), fareFile);
    QCOMPARE(TapeFilePath(QString(), text), announcementFile);
}

void tst_FileNames::folderPrefix_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("empty: the current folder") << "" << "";
    QTest::newRow("separator added") << "/data/fares" << "/data/fares/";
    QTest::newRow("separator kept") << "/data/fares/" << "/data/fares/";
    QTest::newRow("written on Windows") << "data\\fares\\" << "data/fares/";
    QTest::newRow("Windows, no end") << "data\\fares" << "data/fares/";
    QTest::newRow("root") << "/" << "/";
}

void tst_FileNames::folderPrefix()
{
    QFETCH(QString, folder);
    QFETCH(QString, prefix);
    QCOMPARE(withTrailingSeparator(folder), prefix);
    // Both files of a route take the folder the same way, once.
    QCOMPARE(fareFilePath(folder, QStringLiteral("0012")), prefix + QStringLiteral("12.qm3"));
    QCOMPARE(TapeFilePath(folder, QStringLiteral("0012")), prefix + QStringLiteral("12tp.csv"));
    QCOMPARE(timetablePath(folder, QStringLiteral("0012")), prefix + QStringLiteral("12tt.csv"));
    QCOMPARE(tripsFilePath(folder, QStringLiteral("0012")), prefix + QStringLiteral("12trips.csv"));
}

void tst_FileNames::nameInFolder()
{
    QCOMPARE(inFolder(QStringLiteral("/home/u/.config"), QStringLiteral("a.in4")), QStringLiteral("/home/u/.config/a.in4"));
    QCOMPARE(inFolder(QStringLiteral("/opt/"), QStringLiteral("a.in4")), QStringLiteral("/opt/a.in4"));
    // A system folder's name may hold "\": it stays as it is.
    QCOMPARE(inFolder(QStringLiteral("/tmp/a\\b"), QStringLiteral("c")), QStringLiteral("/tmp/a\\b/c"));
}

QTEST_GUILESS_MAIN(tst_FileNames)
#include "tst_FileNames.moc"
