#include "TestFiles.h"
#include "platform/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The one write routine itself; tests/tools/tst_WriteTargets.cpp runs every
// tool against the same kinds of target.
class TestFileWrite : public QObject {
    Q_OBJECT
private slots:
    void targets_data();
    void targets();
    void linkedFileIsReplacedAndTheLinkStays();
    void replacedFileKeepsItsPermissions();
    void failureLeavesTheOldFileWhole();
    void finishedFileMovedUnderTheSameRules();
};

namespace {

using Status = FileWriteResult::Status;

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

mode_t kindOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}



} // namespace

void TestFileWrite::targets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // with OUT for the path
    QTest::newRow("nothing there") << "nothing" << int(Status::Ok) << "";
    QTest::newRow("older file") << "file" << int(Status::Ok) << "";
    QTest::newRow("fifo") << "fifo" << int(Status::NotRegular)
                          << "OUT exists and is not a regular file (a folder, a device, a FIFO or a socket); not replaced";
    QTest::newRow("device") << "device" << int(Status::NotRegular)
                            << "OUT exists and is not a regular file (a folder, a device, a FIFO or a socket); not replaced";
    QTest::newRow("folder") << "folder" << int(Status::NotRegular)
                            << "OUT exists and is not a regular file (a folder, a device, a FIFO or a socket); not replaced";
    QTest::newRow("dangling link") << "dangling link" << int(Status::DanglingLink)
                                   << "OUT is a symbolic link to nothing; not replaced";
    QTest::newRow("read-only file") << "read-only" << int(Status::ReadOnly) << "OUT is read-only; not replaced";
    QTest::newRow("the input") << "input" << int(Status::IsInput) << "OUT is the input file; not replaced";
    QTest::newRow("a hard link to the input") << "hard link to input" << int(Status::IsInput)
                                              << "OUT is the input file; not replaced";
}

void TestFileWrite::targets()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString in = dir.filePath(QStringLiteral("in"));
    QVERIFY(put(in, "input"));
    const QByteArray outNative = QFile::encodeName(out);
    if (kind == u"file" || kind == u"input" || kind == u"read-only")
        QVERIFY(put(out, "older"));
    if (kind == u"read-only") // what a user's chmod a-w gives; root too must leave it
        QCOMPARE(::chmod(outNative.constData(), 0444), 0);
    else if (kind == u"fifo")
        QCOMPARE(::mkfifo(outNative.constData(), 0600), 0);
    else if (kind == u"device") {
        if (const QString why = makeNullDevice(out); !why.isEmpty())
            QSKIP(qPrintable(why));
    } else if (kind == u"folder")
        QVERIFY(QDir().mkdir(out));
    else if (kind == u"dangling link")
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), out));
    else if (kind == u"hard link to input")
        QCOMPARE(::link(QFile::encodeName(in).constData(), outNative.constData()), 0);
    const QStringList inputs = {in};
    const QString readFrom = kind == u"input" ? out : in;
    const mode_t before = kindOf(out);

    const FileWriteResult r = writeFileReplacing(out, "new bytes", kind == u"input" ? QStringList{out} : inputs);
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.message, QString(message).replace(QLatin1String("OUT"), out));
    QCOMPARE(writeTargetProblem(out, kind == u"input" ? QStringList{out} : inputs), r.message);
    if (r.ok()) {
        QCOMPARE(contents(out), QByteArray("new bytes"));
    } else {
        QCOMPARE(kindOf(out), before);
        if (kind == u"read-only")
            QCOMPARE(contents(out), QByteArray("older"));
        QCOMPARE(contents(readFrom), kind == u"input" ? QByteArray("older") : QByteArray("input"));
    }
    // No half-written file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QLatin1String(".part")),
             QStringList());
}

void TestFileWrite::linkedFileIsReplacedAndTheLinkStays()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString real = dir.filePath(QStringLiteral("real/file"));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(put(real, "older"));
    QVERIFY(QFile::link(real, link));
    QVERIFY(writeFileReplacing(link, "newer").ok());
    QCOMPARE(kindOf(link), mode_t(S_IFLNK));
    QCOMPARE(contents(real), QByteArray("newer"));
}

void TestFileWrite::replacedFileKeepsItsPermissions()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(put(out, "older"));
    QCOMPARE(::chmod(QFile::encodeName(out).constData(), 0640), 0);
    QVERIFY(writeFileReplacing(out, "newer").ok());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

// A file another program wrote (the recording, the settings file kept
// aside) takes its place only where a write could: never over a read-only
// file, a folder or a link to nothing, and the finished file stays.
void TestFileWrite::finishedFileMovedUnderTheSameRules()
{
    QTemporaryDir dir;
    const QString part = dir.filePath(QStringLiteral("a.part"));
    const QString out = dir.filePath(QStringLiteral("a.mp4"));
    QVERIFY(put(part, "finished"));
    QVERIFY(put(out, "older"));
    QVERIFY(moveFileReplacing(part, out).ok());
    QCOMPARE(contents(out), QByteArray("finished"));
    QVERIFY(!QFileInfo::exists(part));

    QVERIFY(put(part, "finished"));
    QCOMPARE(::chmod(QFile::encodeName(out).constData(), 0444), 0);
    QCOMPARE(int(moveFileReplacing(part, out).status), int(Status::ReadOnly));
    QCOMPARE(contents(out), QByteArray("finished"));
    QCOMPARE(contents(part), QByteArray("finished"));

    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    QCOMPARE(int(moveFileReplacing(part, folder).status), int(Status::NotRegular));
    const QString dangling = dir.filePath(QStringLiteral("dangling"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing")), dangling));
    QCOMPARE(int(moveFileReplacing(part, dangling).status), int(Status::DanglingLink));
    QVERIFY(QFileInfo(part).isFile());
    // A link to a file: the file is replaced, the link stays.
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    QVERIFY(put(target, "older"));
    QVERIFY(QFile::link(target, link));
    QVERIFY(moveFileReplacing(part, link).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(contents(target), QByteArray("finished"));
}

void TestFileWrite::failureLeavesTheOldFileWhole()
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QVERIFY(put(plain, "a file"));
    const FileWriteResult onTheWay = writeFileReplacing(plain + QStringLiteral("/out"), "newer");
    QCOMPARE(int(onTheWay.status), int(Status::Failed));
    QCOMPARE(onTheWay.error, ENOTDIR);
    QCOMPARE(contents(plain), QByteArray("a file"));

    if (::geteuid() == 0)
        QSKIP("root may write into a read-only folder");
    const QString sub = dir.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkdir(sub));
    const QString out = sub + QStringLiteral("/out");
    QVERIFY(put(out, "older"));
    QCOMPARE(::chmod(QFile::encodeName(sub).constData(), 0500), 0);
    const FileWriteResult r = writeFileReplacing(out, "newer");
    ::chmod(QFile::encodeName(sub).constData(), 0700);
    QCOMPARE(int(r.status), int(Status::Failed));
    QCOMPARE(r.error, EACCES);
    QCOMPARE(r.message, QStringLiteral("cannot write %1: Permission denied").arg(out));
    QCOMPARE(contents(out), QByteArray("older"));
}

QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_FileWrite.moc"
