// Where the save choosers start: the user's pictures or videos folder only
// when it is there, else the home folder.
#include "platform/SaveFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test fills the table from the _data slot and then runs the test slot once for each row, so
// each row gets a temporary home of its own.
class tst_SaveFolder : public QObject {
    Q_OBJECT
private slots:
    void startsWhereTheFileCanBeWritten_data();
    void startsWhereTheFileCanBeWritten();
};

void tst_SaveFolder::startsWhereTheFileCanBeWritten_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("made");     // what is at HOME/<made> ("dir:" a folder, "file:" a file)
    QTest::addColumn<QString>("userDirs"); // a user-dirs.dirs line, or empty
    QTest::addColumn<QString>("expected"); // relative to HOME; "" is HOME itself
    // The locations travel through the table as int, a type the column needs no registration for;
    // the test casts them back.
    const int pictures = int(QStandardPaths::PicturesLocation);
    const int videos = int(QStandardPaths::MoviesLocation);
    QTest::newRow("pictures folder there") << pictures << "dir:Pictures" << "" << "Pictures";
    QTest::newRow("pictures folder missing") << pictures << "" << "" << "";
    QTest::newRow("a file where the folder would be") << pictures << "file:Pictures" << "" << "";
    QTest::newRow("videos folder there") << videos << "dir:Videos" << "" << "Videos";
    QTest::newRow("videos folder missing") << videos << "" << "" << "";
    QTest::newRow("the user's own videos folder") << videos << "dir:Films"
                                                  << "XDG_VIDEOS_DIR=\"$HOME/Films\"" << "Films";
    // The configured folder is named but not created, so the setting alone must not win: home is
    // expected.
    QTest::newRow("the user's own folder, missing") << videos << "" << "XDG_VIDEOS_DIR=\"$HOME/Films\"" << "";
}

void tst_SaveFolder::startsWhereTheFileCanBeWritten()
{
    QFETCH(int, kind);
    QFETCH(QString, made);
    QFETCH(QString, userDirs);
    QFETCH(QString, expected);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables must change before saveFolder() runs: on Unix, QStandardPaths looks up
    // user-dirs.dirs below XDG_CONFIG_HOME and expands $HOME, and the settings of whoever runs the
    // test must not leak in.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    QDir(home.path()).mkpath(QStringLiteral(".config"));
    if (made.startsWith(QLatin1String("dir:")))
        QVERIFY(QDir(home.path()).mkpath(made.mid(4)));
    if (made.startsWith(QLatin1String("file:"))) {
        QFile f(home.filePath(made.mid(5)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The inner scope closes the file, which flushes the line to disk before the lookup below.
    if (!userDirs.isEmpty()) {
        QFile f(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(userDirs.toUtf8() + '\n');
    }
    // The result is kept and the environment put back before the comparison, because a failing
    // QCOMPARE returns from the slot at once.
    const QString got = saveFolder(QStandardPaths::StandardLocation(kind));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(got, expected.isEmpty() ? home.path() : home.filePath(expected));
}

QTEST_GUILESS_MAIN(tst_SaveFolder)
#include "tst_SaveFolder.moc"
