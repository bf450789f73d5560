// Every tool of the project that writes a file, against every kind of target:
// only a regular file is replaced, never the tool's own input, and a refusal
// leaves the target as it was. A tool that blocked on a FIFO fails the row
// after a few seconds instead of hanging.
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class TestWriteTargets : public QObject {
    Q_OBJECT
private slots:
    void targets_data();
    void targets();
};

namespace {

struct Tool {
    const char *name;
    QString program;
    const char *input;   // a file the tool reads, copied into the work folder; empty: none
    // The arguments with IN and OUT for the input and the target.
    QStringList arguments;
    const char *target;  // the file written, relative to OUT's folder when OUT is a folder
};

QList<Tool> tools()
{
    const QString src = QStringLiteral(FAREBOARD_SOURCE_DIR);
    return {
        {"tapecsv", QStringLiteral(TAPECSV), "in.txt", {"build", "IN", "OUT"}, nullptr},
        {"ticketplugin", QStringLiteral(TICKETPLUGIN), "in.4SP", {"render", "IN", "OUT"}, nullptr},
        {"qm3", QStringLiteral(QM3), "in.csv", {"build", "IN", "OUT"}, nullptr},
        {"soundgen", QStringLiteral(SOUNDGEN), nullptr, {"FOLDER"}, "key.wav"},
        {"cp932-tables", QStringLiteral(CP932_TABLES), nullptr, {"OUT"}, nullptr},
    };
}

QByteArray inputFor(const QString &name)
{
    if (name == u"in.txt")
        return "次は、市役所前です。,1,2\n";
    if (name == u"in.csv")
        return "中央駅前,1,170,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
               "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,0\n"
               "本町一丁目,2,170,170,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
               "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,6\n";
    QFile f(QStringLiteral(FAREBOARD_SOURCE_DIR "/samples/tickets/plain.4SP"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t kindOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}



} // namespace

void TestWriteTargets::targets_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: the tool writes
    const QString notRegular = QStringLiteral("exists and is not a regular file");
    const struct {
        const char *kind;
        QString refusal;
    } targets[] = {
        {"new file", {}},
        {"older file", {}},
        {"fifo", notRegular},
        {"device", notRegular},
        {"folder", notRegular},
        {"link to a fifo", notRegular},
        {"dangling link", QStringLiteral("is a symbolic link to nothing; not replaced")},
        {"read-only file", QStringLiteral("is read-only; not replaced")},
        {"the input", QStringLiteral("is the input file; not replaced")},
    };
    const QList<Tool> all = tools();
    for (int t = 0; t < all.size(); ++t)
        for (const auto &target : targets) {
            if (!all[t].input && QLatin1String(target.kind) == u"the input")
                continue; // the tool reads no file
            QTest::addRow("%s, %s", all[t].name, target.kind) << t << QString::fromLatin1(target.kind)
                                                               << target.refusal;
        }
}

void TestWriteTargets::targets()
{
    QFETCH(int, tool);
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    const Tool t = tools().at(tool);
    QTemporaryDir dir;
    const QString in = t.input ? dir.filePath(QLatin1String(t.input)) : QString();
    if (t.input) {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(inputFor(QLatin1String(t.input)));
    }
    const QString out = kind == u"the input" ? in
                        : t.target ? dir.filePath(QLatin1String(t.target))
                                   : dir.filePath(QStringLiteral("out"));
    const QByteArray native = QFile::encodeName(out);
    if (kind == u"older file" || kind == u"read-only file") {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("older");
        f.close();
        if (kind == u"read-only file") // root too must leave it
            QCOMPARE(::chmod(native.constData(), 0444), 0);
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == u"device") {
        if (const QString why = makeNullDevice(out); !why.isEmpty())
            QSKIP(qPrintable(why));
    } else if (kind == u"link to a fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("fifo")), out));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(out));
    } else if (kind == u"dangling link") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), out));
    }
    const mode_t before = kindOf(out);
    const QByteArray inputBefore = t.input ? contents(in) : QByteArray();

    QStringList args;
    for (const QString &a : t.arguments)
        args << (a == u"IN" ? in : a == u"OUT" ? out : a == u"FOLDER" ? dir.path() : a);
    QProcess p;
    p.start(t.program, args);
    QVERIFY(p.waitForStarted());
    const bool ended = p.waitForFinished(20000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    QVERIFY2(ended, "the tool did not end");
    const QString err = QString::fromUtf8(p.readAllStandardError());
    if (refusal.isEmpty()) {
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
        QCOMPARE(kindOf(out), mode_t(S_IFREG));
        QVERIFY(contents(out).size() > 5);
    } else {
        QVERIFY2(p.exitCode() != 0, "the tool said it succeeded");
        QVERIFY2(err.contains(out + u' ' + refusal), qPrintable(err));
        QCOMPARE(kindOf(out), before);
        if (kind == u"read-only file")
            QCOMPARE(contents(out), QByteArray("older"));
        if (t.input)
            QCOMPARE(contents(in), inputBefore);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QLatin1String(".part")),
             QStringList());
}

QTEST_GUILESS_MAIN(TestWriteTargets)
#include "tst_WriteTargets.moc"
