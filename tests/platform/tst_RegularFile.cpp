#include "platform/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void unreadableFileTellsWhy();
    void emptyPathIsNoFile();
};

namespace {

using Status = FileRead::Status;

// Makes what the row names at `path` inside `dir`.
bool make(const QString &kind, const QString &path, const QString &dir)
{
    auto write = [](const QString &p, const QByteArray &bytes) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    if (kind == QLatin1String("ten bytes"))
        return write(path, "0123456789");
    if (kind == QLatin1String("eleven bytes"))
        return write(path, "0123456789A");
    if (kind == QLatin1String("empty"))
        return write(path, {});
    if (kind == QLatin1String("folder"))
        return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("link to /dev/zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("link to a file"))
        return write(dir + QStringLiteral("/target"), "0123456789") && QFile::link(dir + QStringLiteral("/target"), path);
    if (kind == QLatin1String("dangling link"))
        return QFile::link(dir + QStringLiteral("/nowhere"), path);
    return kind == QLatin1String("nothing");
}

} // namespace

void TestRegularFile::kinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exists"); // regularFileExists
    QTest::addColumn<QString>("problem");
    const QString notRegular = QStringLiteral("not a regular file (a FIFO, a device or a socket)");
    QTest::newRow("regular file at the bound") << "ten bytes" << int(Status::Ok) << QByteArray("0123456789") << true << QString();
    QTest::newRow("empty file") << "empty" << int(Status::Ok) << QByteArray() << true << QString();
    QTest::newRow("one byte over the bound") << "eleven bytes" << int(Status::TooLarge) << QByteArray() << true
                                             << QStringLiteral("larger than 10 bytes");
    QTest::newRow("nothing there") << "nothing" << int(Status::Missing) << QByteArray() << false
                                   << QStringLiteral("no such file");
    QTest::newRow("folder") << "folder" << int(Status::Folder) << QByteArray() << false << QStringLiteral("it is a folder");
    QTest::newRow("fifo, no writer: no wait") << "fifo" << int(Status::NotRegular) << QByteArray() << false << notRegular;
    QTest::newRow("link to an endless device") << "link to /dev/zero" << int(Status::NotRegular) << QByteArray() << false
                                               << notRegular;
    QTest::newRow("link to a regular file") << "link to a file" << int(Status::Ok) << QByteArray("0123456789") << true
                                            << QString();
    QTest::newRow("dangling link") << "dangling link" << int(Status::Missing) << QByteArray() << false
                                   << QStringLiteral("no such file");
}

void TestRegularFile::kinds()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exists);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f"));
    QVERIFY(make(kind, path, dir.path()));
    const FileRead r = readRegularFile(path, 10);
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.bytes, bytes);
    if (r.status == Status::TooLarge)
        QCOMPARE(r.size, qint64(11));
    QCOMPARE(regularFileExists(path), exists);
    QCOMPARE(r.problem(), problem);
}

void TestRegularFile::emptyPathIsNoFile()
{
    QVERIFY(!regularFileExists(QString()));
    QCOMPARE(int(readRegularFile(QString(), 10).status), int(Status::Missing));
}

void TestRegularFile::unreadableFileTellsWhy()
{
    if (::geteuid() == 0)
        QSKIP("root reads any file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY(f.setPermissions({}));
    const FileRead r = readRegularFile(path, 10);
    QCOMPARE(int(r.status), int(Status::OpenFailed));
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.problem(), r.error); // the system's own words
}

QTEST_GUILESS_MAIN(TestRegularFile)
#include "tst_RegularFile.moc"
